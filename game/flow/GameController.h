// The game-flow object: scores, the scoreboard, the sound sources by index, the goal
// particles, the match camera and referee references and the character templates that
// the match code reads. One per scene, reachable through `instance` (set in Awake).
// The menus, match clock, tournament and kits add their members here in later work.
#pragma once
#include <array>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Sequence.h"
#include "game/tournament/TournamentRecords.h"

namespace engine {
class AudioSource;
class Image;
class GameObject;
class Material;
class ParticleSystem;
class Text;
}  // namespace engine

namespace game {

namespace tournament {
struct CupOdds;
}
class GUIManager;
class MatchController;
class SmoothFollow;
class TeamDataObject;
class PlayerController;
class PlayerDataObject;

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
  std::string GameTitle = "CHAMPIONSHIP";  // authored English title; the language step may replace it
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
  // The team table: every TeamDataObject on TeamDataParent and its active descendants, in
  // scene order; a team id is an index into it. Filled by FillTeamTable at start-up.
  std::vector<TeamDataObject*> TeamDataObjects;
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

  // --- team table (GameControllerTeams.cpp) ---
  void FillTeamTable();
  // The record of team `teamID`, or null for an id outside the table (99 included).
  TeamDataObject* TeamData(int32_t teamID) const;

  // --- start-up and quick match (GameControllerMenu.cpp) ---
  std::vector<engine::GameObject*> CharactersUIHomeParent;  // menu slots, home figure
  std::vector<engine::GameObject*> CharactersUIAwayParent;
  // Second start-up phase: panels 0-2, stored tournament team, continue button, music,
  // picker logos, title labels, menu and line-up referee figures. Runs from Start.
  void MenuStartUp();
  // Registers the operations the interface's buttons call by name (flow, match, shoot-out).
  void RegisterBindings();
  void CheckContinueTournamentButton();
  // Lifts the start-up curtain once the first frame is drawn, so the menus lie over the
  // stadium (and the kit previews) in the menu camera's view. Left alone when a match
  // intro has started meanwhile (a restart goes straight into one).
  engine::Sequence RevealMenu();
  void QuickMatchOpen();
  void SelectQuickMatchHomeTeam(int32_t selectedTeamID);
  void SelectQuickMatchAwayTeam(int32_t selectedTeamID);
  // Ignored while matchInit is set; otherwise sets up a quick match and starts the intro.
  void StartQuickMatch();

  // --- match frame (GameControllerMatch.cpp) ---
  int32_t MatchTimerCorrected = 0;  // elapsed match seconds of the half
  int32_t CompletedMatches = 0;     // full-time finishes this run
  engine::Vec3 HalfEndBallPosition{0.f};  // where the ball lay when the clock ended a half
  engine::Sequence MatchIntro();
  // A press in the intro (tap, click, key, pad button): the first skips to the line-up, the
  // second to kick-off. Every step still runs, briefly. Ignored outside the intro.
  void SkipIntro();
  int32_t IntroSkips = 0;  // skips of the running intro, 0-2
  // The whistle's aftermath at the start of either half: the clock runs, the match controls
  // show and play is live with the user's footballer chosen.
  void KickOff(GUIManager* gui, MatchController* mc);
  // One clock tick; starts the next itself until the half ends.
  engine::Sequence TimerRun();
  engine::Sequence EndHalf();
  // Bound to interface object 4; ignored unless the first half has ended and is waiting.
  void StartSecondHalf();
  engine::Sequence SecondHalfSequence();
  bool IsAwaitingSecondHalf() const { return awaitingSecondHalf_; }

  // Clock rules, shared with tests and the simulator.
  static constexpr int32_t kHalfSeconds = 2700;
  static constexpr int32_t kClockStep = 10;
  static constexpr float kClockTickWait = 0.22f;
  static constexpr int32_t kAddedTimeFrom = -7;  // MatchTimer below this: added time
  static constexpr float kHalfEndCentreDistance = 25.f;
  // Added time never runs past five displayed minutes: at this MatchTimer the clock stops
  // and the half ends at the first moment no goal or restart is under way.
  static constexpr int32_t kAddedTimeCap = -300;
  static constexpr int32_t kFirstKnockoutMatch = 48;
  // "mm:ss" of elapsed match seconds into `buf` (no heap).
  static std::string_view ClockText(int32_t elapsedSeconds, char (&buf)[16]);
  // The half may end: the ball lies near the centre and no goal has just been scored.
  static bool HalfMayEnd(const engine::Vec3& ball, bool isGoalScored);
  // A level second half goes to penalties in a quick match and in a cup knockout match.
  static bool GoesToPenalties(int32_t half, int32_t home, int32_t away, int32_t matchType,
                              int32_t tournamentMatchID, bool cupConfiguration);
  // Label 6 of the intro for a tournament match in the column the start-up picks for a
  // system language (the intro itself shows the current column).
  static std::string_view TournamentCaption(std::string_view language);
  // The team table plays the cup (more than 20 teams); true until the table says otherwise.
  bool IsCupConfiguration() const;

  // --- kits, dressing and poses (GameControllerKits.cpp) ---
  // Materials are shared: material 0 of a side is the kit every footballer and the kit
  // preview figure of that side render with (material 1 holds the side's other kit), so
  // swapping its texture re-dresses the whole side. The scene builder makes them all.
  std::vector<engine::Image*> ButtonLogoTeams;  // 0..31, 32..63, 64..95: three pickers
  enum TeamPicker : int { kPickerQuickHome = 0, kPickerQuickAway = 1, kPickerTournament = 2 };
  // Tints the chosen team's slot of one picker and clears the others'.
  void MarkPickerChoice(int picker, int32_t teamID);
  std::array<std::shared_ptr<engine::Material>, 2> HomeTeamMaterials{};
  std::array<std::shared_ptr<engine::Material>, 2> AwayTeamMaterials{};
  std::shared_ptr<engine::Material> HomeBodyMaterial, AwayBodyMaterial;  // preview figures' skin
  std::shared_ptr<engine::Material> HomeHairMaterial, AwayHairMaterial;  // preview figures' hair
  std::vector<std::shared_ptr<engine::Material>> PlayerHairMaterials;    // by PlayerHairColor
  std::vector<std::shared_ptr<engine::Material>> PlayerBootsMaterials;   // drawn at random
  int32_t KitHomeTeamID = 0;  // 0: the team's home kit, 1: its away kit
  int32_t KitAwayTeamID = 0;
  // The two goalkeepers' and the referee's kit materials; match dressing keeps their
  // shirts apart from both outfield kits.
  std::array<std::shared_ptr<engine::Material>, 2> GoalkeeperMaterials{};
  std::shared_ptr<engine::Material> RefereeMaterial;
  // Shows the team's home kit on a side's preview and writes its squad list (labels 19
  // and 21 for home, 20 for away).
  void UpdateUniformSelection(bool isHome, int32_t teamID);
  void UpdateHomeUniform();  // the tournament team's home kit preview
  void ChangeUniformColor(bool isHome);            // quick-match sides
  void ChangeTournamentUniformColor(bool isHome);  // sides of the current match
  // Kits, skin, eyes, hair, boots and name labels of both sides from the current teams'
  // records. Turns CurrentAwayTeamID 99 (no team) into 0.
  void PlayerCustomization();
  // 0 line-up before kick-off, 1 team photo, 2 trophy photo; after PlayerCustomization.
  void PoseInit(int32_t poseID);
  void UpdateButtonLogos();
  // One "number. name" line per footballer slot of a side (11) for team `teamID`.
  std::string SquadListText(int32_t teamID) const;

 private:
  // The kit switch of one side for team `teamID` (quick-match or current sides).
  void SwitchKit(bool isHome, int32_t teamID);
  // Puts the away side in its other kit when the one it wears looks like the home side's.
  void AvoidKitClash();
  // Goalkeepers in their teams' keeper kits and the referee in his, each changed for a
  // spare when it looks like an outfield kit.
  void DressOfficials(const TeamDataObject* home, const TeamDataObject* away);
  void DressFootballer(PlayerController& footballer, const PlayerDataObject& record);

 public:
  // English display name of a team id ("" when unknown) and its logo on an image.
  std::string TeamDisplayName(int32_t teamID) const;
  void ApplyTeamLogo(engine::Image* image, int32_t teamID) const;

  // --- tournament screen widgets (scene data: the interface builder wires them from the
  // tournament layout; the tournament code only writes into them) ---
  // Cup group tables: row r (0..3) of group g (0..7) at index 4g + r.
  std::vector<engine::Text*> LeaderboardTeamNames, LeaderboardTeamPts, LeaderboardTeamGb;
  std::vector<engine::Image*> LeaderboardTeamLogo;
  // Knockout bracket slots: 0..7 matches 48..55, 8..11 56..59, 12 and 13 60 and 61, 14 the
  // third-place match 62, 15 the final 63.
  std::vector<engine::Image*> TournamentHomeTeams, TournamentAwayTeams;
  std::vector<engine::Text*> TournamentScores;
  std::string knobSprite = "knob";  // placeholder logo of an undecided bracket slot
  // League table rows 0..19 (the Gb column shows the number of wins).
  std::vector<engine::Text*> RRLeaderboardTeamNames, RRLeaderboardTeamPts, RRLeaderboardTeamGb;
  std::vector<engine::Image*> RRLeaderboardTeamLogo;
  // Cup odds beside the tables: a team's chance of winning the tournament, same layout as
  // the group rows (32) and the league rows (20); and the tournament team's chance of
  // reaching each stage, one label per stage (round of 16, quarter-final, semi-final,
  // final, champion; the league uses only the last).
  std::vector<engine::Text*> LeaderboardTeamOdds;
  std::vector<engine::Text*> RRLeaderboardTeamOdds;
  std::vector<engine::Text*> TournamentStageOdds;

  // --- tournament (GameControllerTournament.cpp; the rules are game/tournament's, run on
  // the settings store's entries, so every query re-reads what is stored) ---
  using Match = tournament::Match;
  using TeamRanked = tournament::TeamRanked;
  // Knockout teams of matches 56 + k (k = 0..7; entry 8 unused), kNoTeam while undecided.
  // Rewritten by UpdateFinals2 from the stored results.
  std::array<int32_t, 9> FinalsMatchesHomeTeam{};
  std::array<int32_t, 9> FinalsMatchesAwayTeam{};
  std::vector<Match> Matches() const;
  int32_t GetCurrentRound() const;
  void ResetTournament();
  std::vector<TeamRanked> TeamsRanked(int32_t groupID) const;
  // Draws and stores the result of every unplayed match of `round`.
  void SimulateMatches(int32_t round);
  float GetTeamForce(int32_t TeamID) const;
  int32_t GetHomeScore(float forceDiference) const;
  int32_t GetAwayScore(float forceDiference) const;
  // Refreshes the whole tournament screen (tables, bracket, league table) and asks for
  // fresh cup odds.
  void UpdateLeaderboardMatches();
  std::vector<Match> MatchesFinals() const;
  std::vector<Match> MatchesFinals2() const;
  void UpdateFinals2();
  int32_t GetWinnerTeamID(int32_t matchID) const;
  int32_t GetLoserTeamID(int32_t matchID) const;
  engine::Sequence EndTournament();
  void NewTournamentPopUp();
  void StartNewTournament();
  void SelectTournamentTeam(int32_t selectedTeamID);
  void ContinueTournament();
  engine::Sequence ContinueTournamentSequence();
  void ExitTournament();
  engine::Sequence ExitTournamentSequence();
  void StartTournamentMatch();
  void PreMatch();
  // Ignored while matchInit is set; otherwise starts the tournament match's intro.
  void PreMatchAdvance();
  void PreMatchBack();
  // The stored "tournamentTeamID"; an entry that is not a team of the table (negative, too
  // large, not a number) reads as team 0, with a log line.
  int32_t ReadTournamentTeamID() const;
  // Strength of every team of the table, by id.
  std::vector<float> TeamForces() const;
  // Finds the tournament team's match of the current round: sets TournamentMatchID, the
  // current sides and the user's side. False when the team has no match left.
  bool FindTournamentMatch();
  // Tournament full time: saves the user's result, simulates the rest of the round.
  void SaveTournamentResult(int32_t round);
  bool IsTournamentScreenShown() const;
  // Cup odds: worked out on a worker from a copy of the entries and written into the
  // odds labels by a later frame; never changes what is stored.
  static constexpr int kCupOddsTrials = 4000;
  static constexpr int kCupOddsPickUpFrames = 10;  // frames after the request
  bool ShowCupOdds = true;
  int32_t CupOddsUpdates = 0;  // odds written into the labels so far
  std::string CupOddsText(int32_t teamID) const;  // "" when none is known

 private:
  void ShowTournamentScreen();
  void HideTournamentScreen();
  void RequestCupOdds();
  engine::Sequence PickUpCupOdds(std::shared_future<std::shared_ptr<const tournament::CupOdds>> pending);
  engine::Sequence ChampionSequence();
  std::shared_ptr<const tournament::CupOdds> cupOdds_;
  uint64_t cupOddsRequest_ = 0;

 public:

 private:
  void FinishMatch();
  bool awaitingSecondHalf_ = false;
 public:
};

}  // namespace game
