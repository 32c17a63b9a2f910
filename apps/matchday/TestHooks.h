// The --trace, --half-seconds and --shoot-out hooks of the windowed game, which the
// headless replay runs too (they change the match as recorded). Owned by main, or by the
// replay run, for the session. No SDL: the simulator links it.
#pragma once
#include <string>

namespace engine {
class Scene;
}

namespace matchday {

// Hooks for tests that drive the real game from outside (end-to-end runs):
// --trace prints what the interface and the match did, one "trace: ..." line each on
// stdout, flushed: buttons clicked (with their caption), panels shown and hidden,
// operations called, and changes of the match's command flags, selected footballer,
// half, time scale and shoot-out aim (with the side of the screen it points to); when a
// tournament page comes up, its tables ("group A: name pts gb, ..." per group, "league:
// ..."), and when the line-up comes up, its two sides ("pre-match HOME v AWAY").
// --half-seconds N shortens every half to N match seconds; --shoot-out makes every
// match level when its second half runs out, so it goes to the shoot-out. Owned
// by main; Frame once a frame after the scene's tick. Costs nothing when none is asked for.
class TestHooks {
 public:
  TestHooks(bool trace, int halfSeconds, bool shootOut = false)
      : trace_(trace), halfSeconds_(halfSeconds), shootOut_(shootOut) {}
  void Frame(engine::Scene& scene);
  static void Say(const std::string& line);  // "trace: <line>", flushed

 private:
  void Attach(engine::Scene& scene);
  void Watch(engine::Scene& scene);

  bool trace_;
  int halfSeconds_;
  bool shootOut_;
  bool attached_ = false;
  int shortenedHalf_ = 0;
  const void* shortenedFor_ = nullptr;  // the game controller of the half last shortened
  // Last values seen, printed when they change.
  struct Seen {
    int playing = -1, pass = -1, shoot = -1, tackle = -1, dribble = -1, pressure = -1, half = -1, shootOut = -1;
    int aim = -1;
    int introSkips = 0;
    bool lineUp = false, intro = false;
    float timeScale = -1.f;
    const void* selected = nullptr;
    const void* match = nullptr;
  } seen_;
};

}  // namespace matchday
