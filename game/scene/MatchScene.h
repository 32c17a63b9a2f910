// Builds the match scene from assets/stadium.json: pitch, goals and their aim points,
// the out-of-play and goal zones, restart and ceremony points, the 22 footballers with
// their markers, volumes and models, the ball, the referee, the camera, the sounds and
// the game, match and interface singletons. Call BuildMatchScene from a Scene builder;
// the scene's Build then runs the two-phase start-up over everything made here.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"

namespace engine {
class PhysicsWorld;
}

namespace game {

class BallObject;
class GameController;
class GUIManager;
class MatchController;
class PlayerController;
class RefereeController;
class SmoothFollow;

// Physics layers the game's code and data agree on.
namespace layers {
inline constexpr int kDefault = 0;          // ground, goal frames, nets
inline constexpr int kBall = 6;
inline constexpr int kHomeContact = 8;      // footballer contact volumes
inline constexpr int kAwayContact = 9;
inline constexpr int kSideExit = 10;
inline constexpr int kAwayScores = 11;      // goal mouth at negative x
inline constexpr int kHomeScores = 12;      // goal mouth at positive x
inline constexpr int kHomeEndLine = 13;     // beyond the goal line at negative x
inline constexpr int kAwayEndLine = 14;     // beyond the goal line at positive x
inline constexpr int kHomeRay = 15;         // colliders the pass-lane ray sees
inline constexpr int kAwayRay = 16;
inline constexpr int kKeeperSideVolume = 17;
inline constexpr int kBody = 20;
inline constexpr int kBoots = 21;
inline constexpr int kIgnored = 22;
inline constexpr int kHairParent = 23;
inline constexpr int kBallPoint = 24;
}  // namespace layers

// Which layers touch: the ball meets the ground and frames, the footballer volumes, the
// zones and the goalkeeper side volumes; footballer volumes meet each other; the ray
// colliders meet nothing (only rays see them).
void ConfigureMatchLayers(engine::PhysicsWorld& world);

// The data folder: engine::AssetDir (set folder, MATCHDAY_ASSETS, or beside the binary).
std::string AssetDir();

struct MatchSceneOptions {
  std::string assetDir;          // empty: AssetDir()
  bool buildInterface = true;    // the canvas and panels of assets/ui
  bool drawKitTextures = true;   // full shirt textures per team (off: one-texel stand-ins)
  bool drawParticles = true;     // goal bursts simulated (off: they keep only their clock)
  std::string teamsFile;         // empty: teams.json of the asset folder (a 20-team file plays the league)
};

struct [[nodiscard]] MatchSceneBuild {
  // The stadium and teams files read (false: the scene stands on defaults, which the
  // window plays on and the simulator refuses, saying NotBuiltWhy).
  bool ok = false;
  std::vector<std::string> errors;  // what was wrong with the data (safe defaults used)
  // Why no match can be played with this data (see InterfaceBuild::unplayable); the
  // apps print these and exit 1 rather than show a game that can never end.
  std::vector<std::string> unplayable;
  GameController* gameController = nullptr;
  MatchController* matchController = nullptr;
  GUIManager* guiManager = nullptr;
  BallObject* ball = nullptr;
  SmoothFollow* camera = nullptr;
  RefereeController* referee = nullptr;
};

// What the simulator says, after the data's own lines, when it will not play a scene: on
// defaults (the data could not be read), or without the controllers a match needs.
inline const char* NotBuiltWhy(const MatchSceneBuild& built) {
  return built.ok ? "the match scene could not be built"
                  : "not played: the simulator plays only on the data it was given, and the lines above say what it "
                    "could not read (the windowed game plays on with the defaults they name)";
}

// Creates every object of the match scene. Footballers and the referee start inactive
// (the match intro activates them); their models are already built from the templates.
MatchSceneBuild BuildMatchScene(engine::Scene& scene, const MatchSceneOptions& options = {});

// What a quick match's start and intro do, in one step: the user takes a side (home in a
// quick match), both sides and the referee are activated, the kick-off is placed
// (`homeKicksOff`), control goes to the user and open play starts.
void StartOpenPlay(MatchController& match, bool homeKicksOff = true, bool userPlaysHome = true);

}  // namespace game
