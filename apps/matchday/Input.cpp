#include "apps/matchday/Input.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/sdl/SdlUiInput.h"
#include "engine/audio/AudioSource.h"
#include "game/flow/GUIManager.h"
#include "game/flow/GameController.h"
#include "game/match/MatchController.h"
#include "game/view/InterfaceIds.h"

namespace matchday {

using namespace game::ids;

namespace {

// Panel ids of the interface layout.

constexpr const char* kPass = "PassButton";
constexpr const char* kShoot = "ShootButton";
constexpr const char* kRun = "SpeedButton";
constexpr const char* kPauseButton = "PauseButton";
constexpr const char* kResumeButton = "ResumeButton";
// The on-screen controls that fade while keys or a pad drive the game.
constexpr std::array<const char*, 5> kOnScreen{"General", kPass, kShoot, kRun, kPauseButton};

// Steering keys by position (scancodes), so WASD sits under the same fingers on every
// keyboard layout. Bit i of the held mask; the direction each key pushes.
struct SteerKey {
  SDL_Scancode code;
  float x, y;
};
constexpr std::array<SteerKey, 8> kSteerKeys{{{SDL_SCANCODE_W, 0.f, 1.f},
                                              {SDL_SCANCODE_UP, 0.f, 1.f},
                                              {SDL_SCANCODE_S, 0.f, -1.f},
                                              {SDL_SCANCODE_DOWN, 0.f, -1.f},
                                              {SDL_SCANCODE_A, -1.f, 0.f},
                                              {SDL_SCANCODE_LEFT, -1.f, 0.f},
                                              {SDL_SCANCODE_D, 1.f, 0.f},
                                              {SDL_SCANCODE_RIGHT, 1.f, 0.f}}};

int SteerBit(SDL_Scancode code) {
  for (size_t i = 0; i < kSteerKeys.size(); ++i)
    if (kSteerKeys[i].code == code) return static_cast<int>(i);
  return -1;
}

engine::Button* ButtonNamed(const engine::Scene& scene, const char* name) {
  engine::GameObject* o = scene.Find(name);
  return o ? o->GetComponent<engine::Button>() : nullptr;
}

float AxisValue(Sint16 v) { return std::clamp(static_cast<float>(v) / 32767.f, -1.f, 1.f); }

}  // namespace

int InputRouter::padCount() const {
  return static_cast<int>(std::count_if(pads_.begin(), pads_.end(), [](const Pad& p) { return p.handle != nullptr; }));
}

InputRouter::Pad* InputRouter::PadById(SDL_JoystickID id) {
  for (Pad& p : pads_)
    if (p.handle && p.id == id) return &p;
  return nullptr;
}

bool InputRouter::ControlsShown() const {
  game::GUIManager* gui = game::GUIManager::instance;
  return gui && gui->IsPanelActive(kPanelMatchControls);
}

bool InputRouter::Paused() const {
  game::GUIManager* gui = game::GUIManager::instance;
  return gui && gui->IsPanelActive(kPanelPause);
}

bool InputRouter::Playing() const { return ControlsShown() && !Paused(); }

bool InputRouter::MenuKeys(const engine::Scene&) const { return !Playing(); }

void InputRouter::Click(engine::Scene& scene, const char* name) {
  if (engine::Button* b = ButtonNamed(scene, name)) b->Click();
}

void InputRouter::HoldRun(engine::Scene& scene, uint8_t holder, bool down) {
  const uint8_t before = runHolders_;
  runHolders_ = down ? static_cast<uint8_t>(runHolders_ | holder) : static_cast<uint8_t>(runHolders_ & ~holder);
  engine::Button* b = ButtonNamed(scene, kRun);
  if (!b) return;
  // The first holder presses, the last one to let go releases. A release always goes
  // through, in play or not, so a run held into a pause does not outlast the key.
  if (!before && runHolders_ && Playing()) b->Press();
  else if (before && !runHolders_) b->Release(true);
}

void InputRouter::LetGo(engine::Scene& scene) {
  steerKeys_ = 0;
  triggerPads_ = 0;
  if (runHolders_) HoldRun(scene, runHolders_, false);
}

bool InputRouter::IsFullscreenToggle(const SDL_Event& e) {
  if (e.type != SDL_KEYDOWN || e.key.repeat) return false;
  const SDL_Keycode k = e.key.keysym.sym;
  return k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT));
}

// From the intro to the end of the result panel, the half-time break and the shoot-out
// included: whenever a clock or a sequence of the match runs.
bool InputRouter::MatchUnderWay() const {
  const game::GameController* gc = game::GameController::instance;
  const game::MatchController* mc = game::MatchController::instance;
  const game::GUIManager* gui = game::GUIManager::instance;
  if (gc && (gc->matchInit || gc->IsAwaitingSecondHalf())) return true;
  if (mc && (mc->PlayingMatch || mc->IsPenaltyShooting)) return true;
  if (!gui) return false;
  for (int id : {kPanelScoreboard, kPanelResult, kPanelMatchControls, kPanelPenaltyAim, kPanelShootOut})
    if (gui->IsPanelActive(id)) return true;
  return false;
}

void InputRouter::Background(engine::Scene& scene) {
  LetGo(scene);
  engine::AudioListener::SetFocusMute(true);
  if (Paused()) return;
  if (Playing()) {
    Pause(scene);  // through the pause button, as a player's press would
    return;
  }
  if (!MatchUnderWay()) return;
  if (game::MatchController* mc = game::MatchController::instance) mc->ButtonPauseClick();
}

void InputRouter::Foreground() { engine::AudioListener::SetFocusMute(false); }

void InputRouter::Pause(engine::Scene& scene) {
  if (!Playing()) return;
  game::MatchController* mc = game::MatchController::instance;
  if (!mc || !mc->PlayingMatch) return;
  if (engine::Button* b = ButtonNamed(scene, kPauseButton); b && b->interactable) b->Click();
  else mc->ButtonPauseClick();
}

void InputRouter::TogglePause(engine::Scene& scene) {
  // Over the pause window the exit card asks first: Esc answers "keep playing" and
  // leaves the pause window up.
  game::GUIManager* gui = game::GUIManager::instance;
  if (gui && gui->IsPanelActive(game::ids::kPanelExitConfirm)) {
    gui->DisablePanel(game::ids::kPanelExitConfirm);
    return;
  }
  if (Paused()) Click(scene, kResumeButton);
  else Pause(scene);
}

bool InputRouter::Dispatch(const SDL_Event& e, engine::Scene& scene, engine::Canvas* canvas,
                           engine::Vec2 windowToPixels) {
  if (Handle(e, scene)) return true;
  if (!canvas) return false;
  engine::SdlUiInputOptions o;
  o.windowToPixels = windowToPixels;
  o.menuKeys = MenuKeys(scene);
  return engine::HandleSdlUiEvent(*canvas, e, o);
}

bool InputRouter::IsIntroSkip(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN: return e.button.which != SDL_TOUCH_MOUSEID;  // a tap counts once, as a finger
    case SDL_FINGERDOWN:
    case SDL_CONTROLLERBUTTONDOWN: return true;
    case SDL_KEYDOWN: return !e.key.repeat;
    default: return false;
  }
}

bool InputRouter::Handle(const SDL_Event& e, engine::Scene& scene) {
  const bool play = Playing();
  // A press in the intro hurries it on; the press itself still goes where it would.
  if (IsIntroSkip(e))
    if (game::GameController* gc = game::GameController::instance) gc->SkipIntro();
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      // `which` is a device index here; the pad's events carry its instance id.
      if (!devices_) return true;
      SDL_JoystickID id = -1;
      SDL_GameController* pad = devices_->open(e.cdevice.which, id);
      if (!pad) return true;
      if (PadById(id)) {  // already open (SDL reports pads present at start-up once more)
        devices_->close(pad);
        return true;
      }
      for (Pad& slot : pads_)
        if (!slot.handle) {
          slot = Pad{pad, id, engine::Vec2(0.f)};
          return true;
        }
      devices_->close(pad);  // more pads than slots: the extra one is ignored
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      Pad* p = PadById(e.cdevice.which);
      if (!p) return true;
      const size_t slot = static_cast<size_t>(p - pads_.data());
      if (devices_) devices_->close(p->handle);
      *p = Pad{};
      if (triggerPads_ & (1u << slot)) {
        triggerPads_ = static_cast<uint8_t>(triggerPads_ & ~(1u << slot));
        if (!triggerPads_) HoldRun(scene, kRunTrigger, false);
      }
      if (padCount() == 0) HoldRun(scene, kRunPadX, false);
      // The player lost the pad mid-match. Plugging it back in does not resume: the
      // player does that when ready.
      Pause(scene);
      return true;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
          e.window.event == SDL_WINDOWEVENT_HIDDEN)
        Background(scene);
      else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
        Foreground();
      else if (e.window.event == SDL_WINDOWEVENT_SHOWN && devices_ && devices_->windowFocused(e.window.windowID))
        Foreground();  // a page's tab in front again (it keeps the focus it had)
      return false;  // the interface lets go of its pointers too
    case SDL_APP_WILLENTERBACKGROUND:
      Background(scene);
      return false;
    case SDL_APP_DIDENTERFOREGROUND:
      Foreground();
      return false;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_FINGERDOWN:
      keysDriving_ = false;  // a touch brings the on-screen controls back
      return false;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool down = e.type == SDL_KEYDOWN;
      const SDL_Scancode code = e.key.keysym.scancode;
      if (code == SDL_SCANCODE_ESCAPE || code == SDL_SCANCODE_P) {
        // A pause taken outside open play (focus lost in the intro) is left the same way.
        if (!ControlsShown() && !Paused()) return false;
        if (down && !e.key.repeat) TogglePause(scene);
        return true;
      }
      // Let-go always counts, so nothing stays held after the key is up.
      const int steer = SteerBit(code);
      if (steer >= 0) {
        if (down) steerKeys_ = static_cast<uint8_t>(steerKeys_ | (1u << steer));
        else steerKeys_ = static_cast<uint8_t>(steerKeys_ & ~(1u << steer));
      }
      const bool runKey = code == SDL_SCANCODE_L || code == SDL_SCANCODE_LSHIFT || code == SDL_SCANCODE_RSHIFT;
      if (runKey && !down) HoldRun(scene, code == SDL_SCANCODE_L ? kRunKeyL : kRunKeyShift, false);
      if (!play) return false;
      keysDriving_ = true;
      if (e.key.repeat || !down) return true;
      switch (code) {
        case SDL_SCANCODE_J:
        case SDL_SCANCODE_SPACE: Click(scene, kPass); return true;
        case SDL_SCANCODE_K: Click(scene, kShoot); return true;
        case SDL_SCANCODE_L: HoldRun(scene, kRunKeyL, true); return true;
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT: HoldRun(scene, kRunKeyShift, true); return true;
        default: return true;  // steering keys are read each frame; the rest does nothing in play
      }
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      if (!PadById(e.cbutton.which)) return true;
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_START) {
        if (!ControlsShown() && !Paused()) return false;
        if (down) TogglePause(scene);
        return true;
      }
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_X && !down) HoldRun(scene, kRunPadX, false);
      if (!play) return false;
      keysDriving_ = true;
      if (!down) return true;
      switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A: Click(scene, kPass); return true;
        case SDL_CONTROLLER_BUTTON_B: Click(scene, kShoot); return true;
        case SDL_CONTROLLER_BUTTON_X: HoldRun(scene, kRunPadX, true); return true;
        default: return true;
      }
    }
    case SDL_CONTROLLERAXISMOTION: {
      Pad* p = PadById(e.caxis.which);
      if (!p) return true;
      const float v = AxisValue(e.caxis.value);
      switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: p->stick.x = v; break;
        case SDL_CONTROLLER_AXIS_LEFTY: p->stick.y = -v; break;  // SDL's stick y points down
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
          const auto bit = static_cast<uint8_t>(1u << (p - pads_.data()));
          const bool held = v > kTriggerThreshold;
          const bool was = (triggerPads_ & bit) != 0;
          if (held == was) break;
          triggerPads_ = held ? static_cast<uint8_t>(triggerPads_ | bit) : static_cast<uint8_t>(triggerPads_ & ~bit);
          if (held && play) {
            keysDriving_ = true;
            HoldRun(scene, kRunTrigger, true);
          } else if (!triggerPads_) {
            HoldRun(scene, kRunTrigger, false);
          }
          break;
        }
        default: break;
      }
      return play;
    }
    default: return false;
  }
}

void InputRouter::Frame(engine::Scene& scene, float unscaledDt) {
  const float target = keysDriving_ ? kFadedAlpha : 1.f;
  const float step = std::max(unscaledDt, 0.f) / kFadeSeconds;
  alpha_ = alpha_ < target ? std::min(target, alpha_ + step) : std::max(target, alpha_ - step);

  engine::Joystick* js = engine::Joystick::Find(scene);
  if (!js || js->isHeld()) {  // a finger on the stick wins
    wroteAxes_ = false;
    return;
  }
  engine::Vec2 keys(0.f);
  bool stick = false;
  engine::Vec2 pad(0.f);
  if (Playing()) {
    // Each direction is pushed or not (W and Up together are one push up); opposite
    // directions cancel.
    bool up = false, down = false, left = false, right = false;
    for (size_t i = 0; i < kSteerKeys.size(); ++i) {
      if (!(steerKeys_ & (1u << i))) continue;
      up |= kSteerKeys[i].y > 0.f;
      down |= kSteerKeys[i].y < 0.f;
      left |= kSteerKeys[i].x < 0.f;
      right |= kSteerKeys[i].x > 0.f;
    }
    keys = engine::Vec2(static_cast<float>(right) - static_cast<float>(left), static_cast<float>(up) - static_cast<float>(down));
    if (keys == engine::Vec2(0.f)) {
      for (const Pad& p : pads_)
        if (p.handle && glm::length(p.stick) > kStickDeadZone) {
          pad = p.stick;
          stick = true;
          keysDriving_ = true;
          break;
        }
    }
  }
  if (keys != engine::Vec2(0.f)) {
    js->SetAxes(keys.x, keys.y);
    wroteAxes_ = true;
  } else if (stick) {
    // The pad's own dead zone replaces the finger's: a worn stick rests off centre.
    js->SetAxesWithDeadZone(pad.x, pad.y, kStickDeadZone);
    wroteAxes_ = true;
  } else if (wroteAxes_) {
    js->SetAxes(0.f, 0.f);  // keys let go: the footballer stops as when a finger lifts
    wroteAxes_ = false;
  }
}

void InputRouter::FadeControls(engine::UiDrawList& list) const {
  if (alpha_ >= 1.f) return;
  for (engine::UiDrawItem& item : list.mutableItems()) {
    const engine::Component* c = item.image ? static_cast<const engine::Component*>(item.image)
                                             : static_cast<const engine::Component*>(item.text);
    if (!c) continue;
    for (const engine::GameObject* o = c->gameObject; o; o = o->parent()) {
      const std::string& n = o->name;
      if (std::find_if(kOnScreen.begin(), kOnScreen.end(), [&](const char* s) { return n == s; }) != kOnScreen.end()) {
        item.color.w *= alpha_;
        break;
      }
    }
  }
}

}  // namespace matchday
