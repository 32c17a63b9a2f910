/*
 * Plays the game by watching which panels and buttons are up and queuing mouse, key and game
 * controller input for them; only the match timer is changed directly. Frame is the entry point:
 * stage_ names the menu step, and with the mouse it moves on only when Click found its button
 * live, so a slow menu just costs another try. In Stage::Match the screen decides instead: an aim
 * first, then play, then the panels around it. Every pause is measured in the caller's `now`.
 * steerTurn_ is shared by stick, key choice and shoot-out aim, so advancing it for one shifts the
 * others.
 */
#include "apps/matchday/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Device.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvents.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/PanelAnimator.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/GUIManager.h"
#include "game/flow/GameController.h"
#include "game/match/MatchController.h"
#include "game/players/PlayerController.h"
#include "game/view/InterfaceIds.h"
#include "game/view/SmoothFollow.h"

namespace matchday {

using namespace game::ids;

namespace {

constexpr float kStickTravel = 0.8f;  // of the joystick's radius

// False as well while there is no GUIManager yet, so a stage that waits for its panel simply keeps
// waiting.
bool PanelShown(int id) {
  game::GUIManager* gui = game::GUIManager::instance;
  return gui && gui->IsPanelActive(id);
}

// Drawable pixels to window coordinates (they differ on high-DPI screens).
engine::Vec2 ToWindow(SDL_Window* window, engine::Vec2 px) {
  int ww = 0, wh = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(window, &ww, &wh);
  SDL_GL_GetDrawableSize(window, &dw, &dh);
  // A drawable size of zero would divide by zero, so the point passes through unscaled. Example:
  // with a 1280x720 window over 2560x1440 pixels, (1000, 500) becomes (500, 250).
  if (dw <= 0 || dh <= 0) return px;
  return {px.x * static_cast<float>(ww) / static_cast<float>(dw), px.y * static_cast<float>(wh) / static_cast<float>(dh)};
}

// `at` must already be in window coordinates, as SDL mouse events are. `held` matters for motion
// only: a drag has to carry the left button in its state, while press and release take theirs from
// `type`.
void PushMouse(Uint32 type, engine::Vec2 at, bool held) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = static_cast<Sint32>(std::lround(at.x));
    e.motion.y = static_cast<Sint32>(std::lround(at.y));
    e.motion.state = held ? SDL_BUTTON_LMASK : 0;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = static_cast<Sint32>(std::lround(at.x));
    e.button.y = static_cast<Sint32>(std::lround(at.y));
  }
  SDL_PushEvent(&e);
}

// The live button of that name, looked for under `under` when given (several panels
// have a "BackButton" or a "Team07").
engine::Button* LiveButton(engine::Scene& scene, const char* name, const char* under) {
  // When `under` is given but not found, the result is null; there is no fallback to a scene-wide
  // search, which could hit another panel's button of the same name.
  engine::GameObject* o = nullptr;
  if (under) {
    if (engine::GameObject* parent = scene.Find(under)) o = parent->FindDeep(name);
  } else {
    o = scene.Find(name);
  }
  // Hidden and non-interactable buttons count as absent. Frame relies on this to tell from a
  // button alone which state the match is in.
  if (!o || !o->activeInHierarchy()) return nullptr;
  engine::Button* b = o->GetComponent<engine::Button>();
  return b && b->interactable ? b : nullptr;
}

}  // namespace

// The pad gives way to the tournament because its menu steps only know the way to the quick match.
AutoplayDriver::AutoplayDriver(int homeTeam, int awayTeam, bool virtualPad, bool tournament)
    : home_(homeTeam), away_(awayTeam), virtualPad_(virtualPad && !tournament), tournament_(tournament) {
  if (const char* env = std::getenv("MATCHDAY_AUTOPLAY_HALF_SECONDS")) {
    char* end = nullptr;
    long n = std::strtol(env, &end, 10);
    // The whole value must be a number in range: "60" is taken, while "60s", "0" and an empty
    // value are refused and halfSeconds_ stays 0. A number too big for long is clamped by strtol
    // and then fails the upper bound.
    if (end != env && *end == '\0' && n >= 1 && n <= game::GameController::kHalfSeconds)
      halfSeconds_ = static_cast<int>(n);
    else
      std::fprintf(stderr, "matchday: MATCHDAY_AUTOPLAY_HALF_SECONDS=%s ignored (1..%d)\n", env,
                   game::GameController::kHalfSeconds);
  }
}

// On failure the caller decides: the menu step drops to the mouse, while PadPlay just leaves out
// its message.
bool AutoplayDriver::PlugPad() {
  if (pad_.Plug()) return true;
  std::fprintf(stderr, "matchday: no virtual game controller: %s\n", SDL_GetError());
  return false;
}

bool AutoplayDriver::PadMenuStep(engine::Scene& scene) {
  // One step per call, a menu step apart: d-pad down (the first press shows the focus on
  // the first button), let go, A on the focused QUICK MATCH, let go.
  switch (padMenuTurn_++) {
    case 0:
      if (!PlugPad()) {
        // Clearing the flag makes Frame go on to the mouse click within this same step, and keeps
        // PadPlay out of the match later.
        virtualPad_ = false;
        return false;
      }
      Say("virtual pad plugged in");
      return false;
    case 1: pad_.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true); return false;
    case 2: pad_.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false); return false;
    case 3: {
      engine::Canvas* canvas = scene.FindComponent<engine::Canvas>();
      engine::Button* focus = canvas ? canvas->focused() : nullptr;
      // A is pressed only with the focus confirmed, otherwise it could open another menu. Setting
      // the turn to 1 repeats d-pad down and release, and leaves the pad plugged in.
      if (!focus || focus->gameObject->name != "QuickMatchButton") {
        padMenuTurn_ = 1;  // not there yet (the menu was still coming up): again
        return false;
      }
      pad_.Button(SDL_CONTROLLER_BUTTON_A, true);
      return false;
    }
    default:
      pad_.Button(SDL_CONTROLLER_BUTTON_A, false);
      Say("virtual pad opened the quick-match menu");
      return true;
  }
}

// Each step sets the time of the next. Counted from the first call: stick at 1.0 s, stick centred
// and B down at 2.0, B up at 2.3, unplugged at 3.3, plugged in again at 6.3. padPlayAt_ starts
// below zero, so the first call is not held back.
void AutoplayDriver::PadPlay(double now) {
  if (now < padPlayAt_) return;
  switch (padPlayTurn_++) {
    case 0: padPlayAt_ = now + 1.0; break;  // play has just begun
    case 1:
      pad_.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0.8f);
      Say("virtual pad stick pushed");
      padPlayAt_ = now + 1.0;
      break;
    case 2:
      pad_.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0.f);
      pad_.Button(SDL_CONTROLLER_BUTTON_B, true);
      Say("virtual pad B pressed");
      padPlayAt_ = now + 0.3;
      break;
    case 3:
      pad_.Button(SDL_CONTROLLER_BUTTON_B, false);
      padPlayAt_ = now + 1.0;
      break;
    case 4:
      pad_.Unplug();
      Say("virtual pad unplugged");
      padPlayAt_ = now + 3.0;
      break;
    case 5:
      if (PlugPad()) Say("virtual pad plugged back in");
      // Far enough ahead that no further step comes due in a session.
      padPlayAt_ = now + 1e9;
      break;
    default: break;
  }
}

void AutoplayDriver::Say(const char* what) {
  std::printf("autoplay: %s\n", what);
  std::fflush(stdout);
}

// True means the press and release were queued, not that the button has acted yet. Callers advance
// stage_ on it, so the next stage has to check for itself that its panel or button is there.
bool AutoplayDriver::Click(engine::Scene& scene, SDL_Window* window, const char* name, const char* under) {
  engine::Button* b = LiveButton(scene, name, under);
  if (!b) return false;
  const engine::RectTransform* rt = b->gameObject->GetComponent<engine::RectTransform>();
  if (!rt) return false;
  engine::Vec2 at = ToWindow(window, rt->PixelRect().center());
  PushMouse(SDL_MOUSEBUTTONDOWN, at, true);
  PushMouse(SDL_MOUSEBUTTONUP, at, false);
  return true;
}

// Down and up are queued together, so the key is tapped and not held. The event is reused so that
// both halves carry the same key and scancode.
void AutoplayDriver::Key(SDL_Keycode key) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = key;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  SDL_PushEvent(&e);
  e.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  SDL_PushEvent(&e);
}

void AutoplayDriver::LiftStick() {
  // Without a press of its own outstanding, a release here would be a stray event, so calling this
  // repeatedly is harmless.
  if (!stickHeld_) return;
  int x = 0, y = 0;
  SDL_GetMouseState(&x, &y);
  PushMouse(SDL_MOUSEBUTTONUP, engine::Vec2(static_cast<float>(x), static_cast<float>(y)), false);
  stickHeld_ = false;
}

// Holds one direction for kSteerSeconds, then lets go and presses afresh from the centre.
void AutoplayDriver::Steer(engine::Scene& scene, SDL_Window* window, double now) {
  engine::Joystick* js = engine::Joystick::Find(scene);
  if (!js || !js->isEnabled() || !js->gameObject || !js->gameObject->activeInHierarchy()) {
    LiftStick();
    return;
  }
  // The time only counts while the stick is held: after a shoot-out or a pause has lifted it,
  // steering resumes at once.
  if (now < nextSteer_ && stickHeld_) return;
  nextSteer_ = now + kSteerSeconds;
  const engine::RectTransform* rt = js->gameObject->GetComponent<engine::RectTransform>();
  if (!rt) return;
  LiftStick();
  // Mostly up the pitch, now and then across it: the footballer chases play about.
  static constexpr float kAngles[] = {0.f, 35.f, -35.f, 90.f, 0.f, -90.f, 150.f, 20.f};
  // Angle 0 points right on the screen and 90 up; after eight turns the table starts over.
  float a = kAngles[steerTurn_++ % 8] * engine::kPi / 180.f;
  engine::Rect r = rt->PixelRect();
  engine::Vec2 c = r.center();
  // The drag covers 0.35 x 0.8 = 0.28 of the shorter side, so a 200 pixel square gives 56 pixels
  // from the centre.
  float radius = 0.35f * std::min(r.width(), r.height()) * kStickTravel;
  // Pixel rects are y down: up on screen is a smaller y.
  engine::Vec2 to = c + engine::Vec2(std::cos(a), -std::sin(a)) * radius;
  PushMouse(SDL_MOUSEBUTTONDOWN, ToWindow(window, c), true);
  PushMouse(SDL_MOUSEMOTION, ToWindow(window, to), true);
  stickHeld_ = true;
}

void AutoplayDriver::Frame(engine::Scene& scene, SDL_Window* window, double now) {
  if (finished_ || !window) return;
  if (stage_ == Stage::Match) {
    // A shoot-out kick waits for an aim whatever else is on screen.
    if (PanelShown(kPanelPenaltyAim)) {
      LiftStick();
      if (!sawShootOut_) Say("shoot-out");
      sawShootOut_ = true;
      // Checked after the stage is reported, so the line appears on first sight of the panel while
      // the aim itself keeps to the menu pace.
      if (now < nextStep_) return;
      nextStep_ = now + kStepSeconds;
      static constexpr const char* kAims[] = {"AimLeftButton", "AimRightButton", "AimCenterButton"};
      Click(scene, window, kAims[steerTurn_++ % 3]);
      return;
    }
    game::MatchController* mc = game::MatchController::instance;
    const bool play = PanelShown(kPanelMatchControls) && mc && mc->PlayingMatch;
    // Once the pad has begun, this branch holds even when play stops. Unplugging pauses the game,
    // and without the second condition the step that plugs the pad back in would not be reached.
    // It also means a pad run does not go on to the end-of-match checks below.
    if (play || (virtualPad_ && padPlayTurn_ > 0)) {
      if (!sawPlay_) Say("kick-off");
      sawPlay_ = true;
      if (virtualPad_) {  // the pad plays; the mouse and keys keep off
        LiftStick();
        PadPlay(now);
        return;
      }
      game::GameController* gc = game::GameController::instance;
      // Done once per half, and min can only shorten: with 60 asked for, a timer of 2700 drops to
      // 60 and one of 40 stays. shortenedHalf_ starts at 0, so this acts on halves with any other
      // number.
      if (halfSeconds_ > 0 && gc && shortenedHalf_ != gc->MatchHalf) {
        shortenedHalf_ = gc->MatchHalf;
        gc->MatchTimer = std::min(gc->MatchTimer, halfSeconds_);
      }
      Steer(scene, window, now);
      if (now >= nextCommand_) {
        nextCommand_ = now + kCommandSeconds;
        Key((steerTurn_ % 3 == 0) ? SDLK_k : SDLK_j);
      }
      return;
    }
    // Play is off, so the drag must end before any menu click; otherwise the mouse button would
    // still be down.
    LiftStick();
    if (now < nextStep_) return;
    nextStep_ = now + kStepSeconds;
    // An advert card over the result panel or the menu: closed as a player would.
    if (Click(scene, window, "AdCloseButton")) {
      Say("advert closed");
      return;
    }
    if (LiveButton(scene, "SecondHalfButton", nullptr)) {
      // The first sight only reports and puts off the next step by kResultLookSeconds. Later steps
      // click, and click again if the button is still there.
      if (!sawHalfTime_) {
        sawHalfTime_ = true;
        Say("half time");
        nextStep_ = now + kResultLookSeconds;
        return;
      }
      Click(scene, window, "SecondHalfButton");
      return;
    }
    // The same result panel serves half time and full time. It counts as the end only after half
    // time was seen and with the second-half button gone.
    if (sawHalfTime_ && !sawFullTime_ && PanelShown(kPanelResult) && !LiveButton(scene, "SecondHalfButton", nullptr)) {
      sawFullTime_ = true;
      Say("end of the match");
    }
    // sawPlay_ is essential: just after the start button is clicked, stage_ is already Match while
    // this menu may still be showing, and the run would end before kick-off.
    if (sawPlay_ && PanelShown(kPanelQuickMatchMenu) && LiveButton(scene, "StartMatchButton", "QuickMatchMenu")) {
      finished_ = true;
      Say("full time, back at the quick-match menu");
    }
    if (tournament_ && sawPlay_ && PanelShown(kPanelTournamentFrame) && LiveButton(scene, "PlayButton", "TournamentFrame")) {
      finished_ = true;
      Say("full time, back at the tournament screen");
    }
    return;
  }
  if (tournament_) {
    if (now < nextStep_) return;
    nextStep_ = now + kStepSeconds;
    TournamentStep(scene, window);
    return;
  }
  if (now < nextStep_) return;
  nextStep_ = now + kStepSeconds;
  // Holds "Team07" with its terminator and one character to spare; ids below ten are padded to two
  // digits.
  char slot[8];
  switch (stage_) {
    case Stage::MainMenu:
      if (virtualPad_) {
        if (PadMenuStep(scene)) stage_ = Stage::HomePicker;
        if (virtualPad_) break;  // else the pad could not be plugged in: the mouse goes on
      }
      if (Click(scene, window, "QuickMatchButton")) stage_ = Stage::HomePicker;
      break;
    case Stage::HomePicker:
      if (Click(scene, window, "HomeTeamPickerButton")) stage_ = Stage::HomeTeam;
      break;
    case Stage::HomeTeam:
      std::snprintf(slot, sizeof slot, "Team%02d", home_);
      if (!PanelShown(kPanelHomePicker)) break;
      if (Click(scene, window, slot, "HomeTeamPickerGrid")) stage_ = Stage::AwayPicker;
      break;
    case Stage::AwayPicker:
      // The home picker has to be gone first. Closing it leaves stage_ alone, so the away picker
      // is opened on a later step; Start treats the away picker the same way.
      if (PanelShown(kPanelHomePicker)) Click(scene, window, "CloseButton", "HomeTeamPicker");
      else if (Click(scene, window, "AwayTeamPickerButton")) stage_ = Stage::AwayTeam;
      break;
    case Stage::AwayTeam:
      std::snprintf(slot, sizeof slot, "Team%02d", away_);
      if (!PanelShown(kPanelAwayPicker)) break;
      if (Click(scene, window, slot, "AwayTeamPickerGrid")) stage_ = Stage::Start;
      break;
    case Stage::Start:
      if (PanelShown(kPanelAwayPicker)) Click(scene, window, "CloseButton", "AwayTeamPicker");
      else if (Click(scene, window, "StartMatchButton", "QuickMatchMenu")) stage_ = Stage::Match;
      break;
    default: break;
  }
}

// Frame has already applied the step delay, so one call makes at most one click.
void AutoplayDriver::TournamentStep(engine::Scene& scene, SDL_Window* window) {
  char slot[8];
  switch (stage_) {
    case Stage::MainMenu:
      if (Click(scene, window, "TournamentButton")) stage_ = Stage::TournamentEntry;
      break;
    case Stage::TournamentEntry:
      if (!PanelShown(kPanelTournamentEntry)) break;
      // CONTINUE is pressable only while a tournament is saved.
      if (Click(scene, window, "ContinueTournamentButton", "TournamentEntryMenu")) {
        continued_ = true;
        Say("continue the saved tournament");
        stage_ = Stage::TournamentScreen;
      } else if (Click(scene, window, "StartNewTournamentButton", "TournamentEntryMenu")) {
        Say("new tournament");
        stage_ = Stage::TournamentTeam;
      }
      break;
    case Stage::TournamentTeam:
      std::snprintf(slot, sizeof slot, "Team%02d", home_);
      if (!PanelShown(kPanelTeamChoice)) break;
      if (Click(scene, window, slot, "TournamentTeamPicker")) stage_ = Stage::TournamentChoice;
      break;
    case Stage::TournamentChoice:
      if (Click(scene, window, "ContinueButton", "TournamentTeamChoice")) stage_ = Stage::TournamentScreen;
      break;
    case Stage::TournamentScreen:
      // The play button comes with the frame, the page a moment later: a player presses
      // play once the tables are up.
      if (!PanelShown(kPanelTournamentFrame) || PanelShown(kPanelTeamChoice)) break;
      if (!PanelShown(kPanelGroupsPage) && !PanelShown(kPanelBracketPage) && !PanelShown(kPanelLeagueTable)) break;
      if (Click(scene, window, "PlayButton", "TournamentFrame")) {
        Say("tournament screen, play");
        stage_ = Stage::TournamentPreMatch;
      }
      break;
    case Stage::TournamentPreMatch:
      if (!PanelShown(kPanelPreMatch)) break;
      // stage_ never becomes Match on this path, so the saved tournament's next match is left
      // unplayed.
      if (continued_) {  // the next match is offered: that is as far as a continued run goes
        finished_ = true;
        Say("the next match is offered");
        break;
      }
      if (Click(scene, window, "StartMatchButton", "PreMatch")) stage_ = Stage::Match;
      break;
    default: break;
  }
}

}  // namespace matchday
