#include "apps/matchday/Input.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "game/flow/GUIManager.h"
#include "game/match/MatchController.h"

namespace matchday {

namespace {

// Panel ids of the interface layout.
constexpr int kPanelMatchControls = 17;
constexpr int kPanelPause = 29;

constexpr const char* kPass = "PassButton";
constexpr const char* kShoot = "ShootButton";
constexpr const char* kRun = "SpeedButton";
constexpr const char* kPauseButton = "PauseButton";
constexpr const char* kResumeButton = "ResumeButton";
// The on-screen controls that fade while keys or a pad drive the game.
constexpr std::array<const char*, 5> kOnScreen{"General", kPass, kShoot, kRun, kPauseButton};

engine::Button* ButtonNamed(const engine::Scene& scene, const char* name) {
  engine::GameObject* o = scene.Find(name);
  return o ? o->GetComponent<engine::Button>() : nullptr;
}

float StickAxis(SDL_GameController* pad, SDL_GameControllerAxis axis) {
  return static_cast<float>(SDL_GameControllerGetAxis(pad, axis)) / 32767.f;
}

}  // namespace

void InputRouter::Open() {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    engine::Log::Write(std::string("input: no game controller support: ") + SDL_GetError());
    return;
  }
  open_ = true;
  // Pads already plugged in arrive as device-added events at start, opened in Handle.
}

void InputRouter::Close() {
  for (SDL_GameController*& p : pads_)
    if (p) {
      SDL_GameControllerClose(p);
      p = nullptr;
    }
  if (open_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  open_ = false;
}

int InputRouter::padCount() const {
  return static_cast<int>(std::count_if(pads_.begin(), pads_.end(), [](SDL_GameController* p) { return p; }));
}

bool InputRouter::ControlsShown(const engine::Scene& scene) const {
  (void)scene;
  game::GUIManager* gui = game::GUIManager::instance;
  return gui && gui->IsPanelActive(kPanelMatchControls);
}

bool InputRouter::Paused(const engine::Scene& scene) const {
  (void)scene;
  game::GUIManager* gui = game::GUIManager::instance;
  return gui && gui->IsPanelActive(kPanelPause);
}

bool InputRouter::MenuKeys(const engine::Scene& scene) const { return !ControlsShown(scene) || Paused(scene); }

void InputRouter::Command(engine::Scene& scene, const char* name, bool down, bool holdButton) {
  engine::Button* b = ButtonNamed(scene, name);
  if (!b) return;
  if (holdButton) {
    if (down) b->Press();
    else b->Release(true);
  } else if (down) {
    b->Click();
  }
}

void InputRouter::Pause(engine::Scene& scene) {
  if (!ControlsShown(scene) || Paused(scene)) return;
  game::MatchController* mc = game::MatchController::instance;
  if (!mc || !mc->PlayingMatch) return;
  if (engine::Button* b = ButtonNamed(scene, kPauseButton); b && b->interactable) b->Click();
  else mc->ButtonPauseClick();
}

void InputRouter::TogglePause(engine::Scene& scene) {
  if (Paused(scene)) {
    if (engine::Button* b = ButtonNamed(scene, kResumeButton)) b->Click();
  } else {
    Pause(scene);
  }
}

bool InputRouter::Handle(const SDL_Event& e, engine::Scene& scene) {
  const bool play = ControlsShown(scene) && !Paused(scene);
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
      if (!pad) return true;
      for (SDL_GameController*& slot : pads_)
        if (!slot) {
          slot = pad;
          return true;
        }
      SDL_GameControllerClose(pad);  // more pads than slots: the extra one is ignored
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
      for (SDL_GameController*& slot : pads_)
        if (slot && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(slot)) == e.cdevice.which) {
          SDL_GameControllerClose(slot);
          slot = nullptr;
          Pause(scene);  // the player lost the pad mid-match
        }
      return true;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
          e.window.event == SDL_WINDOWEVENT_HIDDEN)
        Pause(scene);
      return false;  // the interface lets go of its pointers too
    case SDL_APP_WILLENTERBACKGROUND:
      Pause(scene);
      return false;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_FINGERDOWN:
      keysDriving_ = false;  // a touch brings the on-screen controls back
      return false;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool down = e.type == SDL_KEYDOWN;
      const SDL_Keycode k = e.key.keysym.sym;
      if (k == SDLK_ESCAPE || k == SDLK_p) {
        if (down && !e.key.repeat && ControlsShown(scene)) {
          TogglePause(scene);
          return true;
        }
        return ControlsShown(scene);
      }
      if (!play) return false;
      keysDriving_ = true;
      if (e.key.repeat) return true;
      switch (k) {
        case SDLK_j:
        case SDLK_SPACE: Command(scene, kPass, down, false); return true;
        case SDLK_k: Command(scene, kShoot, down, false); return true;
        case SDLK_l:
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: Command(scene, kRun, down, true); return true;
        default: return true;  // steering keys are read each frame
      }
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_START) {
        if (down && ControlsShown(scene)) TogglePause(scene);
        return ControlsShown(scene);
      }
      if (!play) return false;
      keysDriving_ = true;
      switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A: Command(scene, kPass, down, false); return true;
        case SDL_CONTROLLER_BUTTON_B: Command(scene, kShoot, down, false); return true;
        case SDL_CONTROLLER_BUTTON_X: Command(scene, kRun, down, true); return true;
        default: return true;
      }
    }
    case SDL_CONTROLLERAXISMOTION:
      if (play && e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
        bool held = static_cast<float>(e.caxis.value) / 32767.f > kTriggerThreshold;
        if (held != triggerHeld_) Command(scene, kRun, held, true);
        triggerHeld_ = held;
      }
      return play;
    default: return false;
  }
}

void InputRouter::Frame(engine::Scene& scene, float unscaledDt) {
  const float target = keysDriving_ ? kFadedAlpha : 1.f;
  const float step = unscaledDt / kFadeSeconds;
  alpha_ = alpha_ < target ? std::min(target, alpha_ + step) : std::max(target, alpha_ - step);

  engine::Joystick* js = engine::Joystick::Find(scene);
  if (!js || js->isHeld()) {
    wroteAxes_ = false;
    return;
  }
  float x = 0.f, y = 0.f;
  if (ControlsShown(scene) && !Paused(scene)) {
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    x = static_cast<float>((keys[SDL_SCANCODE_D] || keys[SDL_SCANCODE_RIGHT]) - (keys[SDL_SCANCODE_A] || keys[SDL_SCANCODE_LEFT]));
    y = static_cast<float>((keys[SDL_SCANCODE_W] || keys[SDL_SCANCODE_UP]) - (keys[SDL_SCANCODE_S] || keys[SDL_SCANCODE_DOWN]));
    if (x == 0.f && y == 0.f) {
      for (SDL_GameController* pad : pads_) {
        if (!pad) continue;
        float px = StickAxis(pad, SDL_CONTROLLER_AXIS_LEFTX), py = -StickAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
        if (std::hypot(px, py) > kStickDeadZone) {
          x = px;
          y = py;
          keysDriving_ = true;
          break;
        }
      }
    }
  }
  if (x != 0.f || y != 0.f) {
    js->SetAxes(x, y);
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
