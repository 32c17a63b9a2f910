// The game-flow object: scores, the scoreboard, the sound sources by index, the goal
// particles, the match camera and referee references and the character templates that
// the match code reads. One per scene, reachable through `instance` (set in Awake).
// The menus, match clock, tournament and kits add their members here in later work.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Sequence.h"

namespace engine {
class AudioSource;
class GameObject;
class Material;
class ParticleSystem;
}  // namespace engine

namespace game {

class GUIManager;
class MatchController;
class SmoothFollow;

// Indexes of GameController::AudioSources.
enum SoundIndex : int {
  kSoundMenuMusic = 0,
  kSoundCrowd = 1,
  kSoundWhistleStart = 2,  // kick-off and restart signal
  kSoundWhistleEnd = 3,    // end of half, shoot-out start
  kSoundKick = 4,
  kSoundGoal = 5,
  kSoundPost = 6,
  kSoundCount = 7,
};

// Indexes of GameController::CharacterTemplates.
enum CharacterTemplateIndex : int {
  kTemplateMenuHome = 0,
  kTemplateMenuAway = 1,
  kTemplateHomeOutfield = 2,
  kTemplateAwayOutfield = 3,
  kTemplateHomeGoalkeeper = 4,
  kTemplateAwayGoalkeeper = 5,
  kTemplateReferee = 6,
  kTemplateCount = 7,
};

inline constexpr int32_t kNoTeam = 99;
inline constexpr float kGameTimeScale = 0.65f;
inline constexpr int kTargetFrameRate = 60;

class GameController : public engine::ComponentOf<GameController> {
 public:
  static inline GameController* instance = nullptr;
  GUIManager* guiManager = nullptr;
  MatchController* matchController = nullptr;
  std::string GameTitle;
  int32_t TournamentTeamID = 0;
  int32_t QuickMatchHomeTeamID = 0;
  int32_t QuickMatchAwayTeamID = 1;
  int32_t CurrentHomeTeamID = 0;
  int32_t CurrentAwayTeamID = 1;
  int32_t CurrentMatchType = 0;  // 0 quick match, 1 tournament match
  int32_t TournamentMatchID = 0;
  int32_t MatchTimer = 2700;  // match seconds left in the half
  int32_t MatchHalf = 1;
  int32_t HomeScore = 0;
  int32_t AwayScore = 0;
  int32_t HomePenaltyScore = 0;
  int32_t AwayPenaltyScore = 0;
  int32_t TrophyID = 0;
  bool matchInit = false;
  bool playerGenerated = false;  // footballer models exist (built once per run)
  engine::GameObject* TeamDataParent = nullptr;
  std::vector<engine::GameObject*> CharacterTemplates;  // see CharacterTemplateIndex
  std::vector<engine::GameObject*> RefereePerfilados;
  std::vector<std::shared_ptr<engine::Material>> PlayerBodyType0Materials;  // skin
  std::vector<std::shared_ptr<engine::Material>> PlayerEyesMaterials;
  std::vector<engine::AudioSource*> AudioSources;      // see SoundIndex
  std::vector<engine::ParticleSystem*> GoalParticles;  // played together at a goal
  SmoothFollow* cameraSmoothFollow = nullptr;
  engine::GameObject* RefereeParent = nullptr;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Home score to labels 11 and 13, away score to labels 12 and 14.
  void UpdateScoreBoard();
  // Plays AudioSources[index] when it exists (a missing source is an authoring error).
  void PlaySound(int index);
  void PlayGoalParticles();
  // Builds the footballer models under both rosters from the templates, once per run.
  void GenerateFootballerModels();
};

}  // namespace game
