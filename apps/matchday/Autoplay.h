// --autoplay: a player made of synthetic input. Each frame it looks at what the screen
// shows and pushes the SDL events a person would make: mouse clicks on the real menu
// buttons (quick match, both team pickers, start), a held drag on the on-screen joystick
// and J/K key presses in play, the second-half control at half time and an aim in a
// shoot-out, until the match has ended and the quick-match menu is back. In its
// tournament mode it goes through the tournament menus instead: CONTINUE when a
// tournament is saved (then play, up to the line-up of the next match), else a new
// tournament with the home team, its next match played, back to the tournament screen.
// Owned by main.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>

#include "apps/matchday/TestHooks.h"
#include "apps/matchday/VirtualPad.h"

namespace engine {
class Scene;
}

namespace matchday {

class AutoplayDriver {
 public:
  static constexpr double kStepSeconds = 0.45;      // between two menu clicks
  static constexpr double kSteerSeconds = 2.5;      // one joystick direction held this long
  static constexpr double kCommandSeconds = 1.7;    // between two pass or shoot presses

  static constexpr double kResultLookSeconds = 2.0;  // the result panel is read first

  // MATCHDAY_AUTOPLAY_HALF_SECONDS=N (1..2700) shortens each half to N match seconds,
  // so end-to-end runs reach half time and full time in a minute.
  // With `virtualPad` the driver plugs in a virtual game controller (through SDL's game
  // controller API, as a real pad arrives), opens the quick-match menu with its d-pad
  // and A button, and once play runs pushes its stick, presses B, unplugs it (the game
  // pauses) and plugs it back in (the game stays paused); then it leaves the game be.
  AutoplayDriver(int homeTeam, int awayTeam, bool virtualPad = false, bool tournament = false);
  AutoplayDriver(const AutoplayDriver&) = delete;
  AutoplayDriver& operator=(const AutoplayDriver&) = delete;

  // Call once a frame before the events are polled; `now` is seconds of play.
  void Frame(engine::Scene& scene, SDL_Window* window, double now);
  // Each stage reached is printed on stdout as one "autoplay: ..." line (kick-off, half
  // time, shoot-out, full time), flushed, so a test watching the output can act on it.
  // A whole match was played and the quick-match menu is showing again.
  bool finished() const { return finished_; }
  // MATCHDAY_AUTOPLAY_HALF_SECONDS, 0 when not set.
  int halfSeconds() const { return halfSeconds_; }

 private:
  enum class Stage {
    MainMenu, HomePicker, HomeTeam, AwayPicker, AwayTeam, Start, Match,
    // The tournament: its menu, CONTINUE or START, the team choice, the screen, the line-up.
    TournamentEntry, TournamentTeam, TournamentChoice, TournamentScreen, TournamentPreMatch
  };
  void TournamentStep(engine::Scene& scene, SDL_Window* window);
  bool Click(engine::Scene& scene, SDL_Window* window, const char* name, const char* under = nullptr);
  void Steer(engine::Scene& scene, SDL_Window* window, double now);
  void LiftStick();
  void Key(SDL_Keycode key);
  static void Say(const char* what);
  bool PlugPad();  // says why on stderr when SDL cannot make the pad
  // The virtual pad's menu step; true once the quick-match menu was asked for.
  bool PadMenuStep(engine::Scene& scene);
  void PadPlay(double now);

  int home_, away_;
  Stage stage_ = Stage::MainMenu;
  double nextStep_ = 1.0;  // the first click waits for the menu to be up
  double nextSteer_ = 0.0, nextCommand_ = 0.0;
  bool stickHeld_ = false;
  int steerTurn_ = 0;
  bool sawPlay_ = false;
  bool sawHalfTime_ = false;
  bool sawShootOut_ = false;
  bool sawFullTime_ = false;
  int halfSeconds_ = 0;  // 0: halves of normal length
  int shortenedHalf_ = 0;
  bool finished_ = false;
  bool virtualPad_ = false;
  bool tournament_ = false;
  bool continued_ = false;  // the tournament was a saved one
  VirtualPad pad_;
  int padMenuTurn_ = 0;
  int padPlayTurn_ = 0;
  double padPlayAt_ = -1.0;        // when the next step of the pad's play begins
};

}  // namespace matchday
