// Recording and replaying a session of the windowed game. A session is recorded from
// start-up (seed, build, data, settings, then every input event, interface size, frame
// step and state hash) and replays exactly, in the window (--replay) or headless
// (matchday-sim --replay), because both run each frame through StepFrame with the
// recorded steps. Owned by main (and the simulator's replay run) for the session.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/look/TeamLook.h"
#include "game/replay/MatchRecord.h"
#include "game/scene/MatchScene.h"

namespace engine {
class Scene;
}

namespace matchday {

class InputRouter;
class TestHooks;

// The simulation half of one frame of the windowed game, in its order: held keys and the
// stick, the scene's step, the test hooks, the settings flush, the looks of a rebuilt
// scene. The window and the headless replay both go through here.
void StepFrame(engine::Scene& scene, InputRouter& input, TestHooks& hooks, float dt,
               const std::function<void()>& dressRebuilt);

// What the windowed game builds into its scene: the match scene and the build's own
// promotions in place of an advertising service. The window and the headless replay both
// build through here, so a recorded session meets the same scene on replay.
game::MatchSceneBuild BuildPlayScene(engine::Scene& scene);

// The team looks as the game loads them (two plain teams when the table is unusable),
// and the dressing of the scene for the teams of the current choice.
std::vector<game::TeamLook> LoadLooksForPlay();
void DressForPlay(engine::Scene& scene, const std::vector<game::TeamLook>& teams, int homeTeam, int awayTeam);

// The folder of the game's data files (assets/).
std::string AssetFolder();

// The header of a record of this session: build, data digest, seed, language, test
// options and the settings as loaded.
game::MatchRecord SessionHeader(uint32_t seed, int homeTeam, int awayTeam, int halfSeconds, bool shootOut);

// Puts the process where the recorded session began: clock, random stream, language and
// a settings store in memory holding the recorded settings (the player's are not touched).
void BeginReplayedSession(const game::MatchRecord& record);

// Input events as record lines and back. Only what the game reads is kept: keys, mouse,
// touch, window and app state. `windowToPixels` travels with pointer events.
bool EncodeEvent(const SDL_Event& e, engine::Vec2 windowToPixels, int64_t frame, game::RecordedEvent& out);
SDL_Event DecodeEvent(const game::RecordedEvent& e, engine::Vec2& windowToPixels);

// Records the session as it runs; every call is cheap and allocation-free once open.
class SessionRecorder {
 public:
  bool Open(const std::string& path, const game::MatchRecord& header, std::string& error);
  bool isOpen() const { return writer_.isOpen(); }
  // An event about to be dispatched in the current frame.
  void Event(const SDL_Event& e, engine::Vec2 windowToPixels);
  // The interface was given a new size; it counts from the next frame's events on.
  void Screen(int width, int height);
  // After the frame's step: its time step and the hash it ended with.
  void EndFrame(float dt, const engine::Scene& scene);
  void Close() { writer_.Close(); }
  int64_t frame() const { return frame_; }

 private:
  game::MatchRecordWriter writer_;
  int64_t frame_ = 0;
};

// Feeds a record back frame by frame and checks the hash after each step.
class SessionReplay {
 public:
  explicit SessionReplay(game::MatchRecord record) : record_(std::move(record)) {}
  const game::MatchRecord& record() const { return record_; }
  bool done() const { return frame_ >= static_cast<int64_t>(record_.frames.size()); }
  int64_t frame() const { return frame_; }
  // Before the step: the recorded interface size and input events of this frame,
  // dispatched as the game dispatched them.
  void Inject(engine::Scene& scene, InputRouter& input);
  float dt() const { return record_.frames[static_cast<size_t>(frame_)].dt; }
  // After the step: compares the hash with the recorded one and moves to the next frame.
  // False from the first frame that differs on (firstMismatch() says which).
  bool Check(const engine::Scene& scene);
  int64_t firstMismatch() const { return firstMismatch_; }
  uint64_t lastHash() const { return lastHash_; }
  // The interface size the record starts with (the window opens at it), or 0 0.
  void FirstScreen(int& width, int& height) const;

 private:
  game::MatchRecord record_;
  int64_t frame_ = 0;
  size_t nextEvent_ = 0, nextScreen_ = 0;
  int64_t firstMismatch_ = -1;
  uint64_t lastHash_ = 0;
};

// A whole record replayed headless, as matchday-sim --replay runs it.
struct HeadlessReplay {
  bool ok = false;           // every frame ended with the recorded hash
  std::string error;         // why the record could not be replayed at all
  int64_t frames = 0;        // frames stepped
  int64_t firstMismatch = -1;
  uint64_t hash = 0;         // the hash of the last frame stepped
  uint64_t recordedHash = 0;  // and what the record says it was
  bool complete = false;     // the record had its end line
};
HeadlessReplay ReplayHeadless(const game::MatchRecord& record);

}  // namespace matchday
