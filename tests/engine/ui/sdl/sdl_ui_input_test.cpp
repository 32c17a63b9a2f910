// SDL events as the platform delivers them reach the interface: clicks, touches (taken
// once, though SDL also reports them as mouse clicks), drags, menu keys and the pad.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/sdl/SdlUiInput.h"

using namespace engine;

namespace {

struct InputScene {
  Scene scene;
  Canvas* canvas = nullptr;
  std::vector<std::string> log;
  Button* left = nullptr;
  Button* right = nullptr;
  Joystick* stick = nullptr;
  InputScene() {
    Time::Reset();
    scene.Build();
    GameObject* root = scene.CreateObject("Canvas");
    canvas = root->AddComponent<Canvas>();
    canvas->SetScreenSize(2560, 1440);  // drawable pixels: 2 per canvas unit
    left = AddButton(root, "Left", {400.f, 360.f});
    right = AddButton(root, "Right", {880.f, 360.f});
    GameObject* js = scene.CreateObject("General", root);
    auto* rt = js->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = Vec2(0.f);
    rt->SetAnchoredPosition({150.f, 150.f});
    rt->sizeDelta = Vec2(260.f);
    stick = js->AddComponent<Joystick>();
    stick->deadZone = 0.f;
  }
  Button* AddButton(GameObject* root, const char* name, Vec2 at) {
    GameObject* o = scene.CreateObject(name, root);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = Vec2(0.f);
    rt->SetAnchoredPosition(at);
    rt->sizeDelta = Vec2(200.f, 100.f);
    auto* b = o->AddComponent<Button>();
    b->onClick.push_back([this, name] { log.push_back(std::string("click ") + name); });
    return b;
  }
};

SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.which = which;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  return e;
}
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}
SDL_Event Key(Uint32 type, SDL_Keycode k) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = k;
  return e;
}

}  // namespace

TEST(SdlUiInput, MouseAndTouchReachControlsInDrawablePixels) {
  InputScene s;
  SdlUiInputOptions o;
  o.windowToPixels = Vec2(2.f);  // a high-DPI window: 1280x720 points, 2560x1440 pixels
  // The left button spans canvas 300..500 x 310..410: window point (400, 360) is on it.
  EXPECT_TRUE(HandleSdlUiEvent(*s.canvas, Mouse(SDL_MOUSEBUTTONDOWN, 400, 360), o));
  HandleSdlUiEvent(*s.canvas, Mouse(SDL_MOUSEBUTTONUP, 400, 360), o);
  EXPECT_EQ(s.log, std::vector<std::string>{"click Left"});
  EXPECT_FALSE(HandleSdlUiEvent(*s.canvas, Mouse(SDL_MOUSEBUTTONDOWN, 640, 100), o)) << "empty space is the game's";

  // A tap on the right button: SDL sends the finger and a copy as a mouse click.
  float fx = 880.f / 1280.f, fy = 360.f / 720.f;
  EXPECT_TRUE(HandleSdlUiEvent(*s.canvas, Finger(SDL_FINGERDOWN, 42, fx, fy), o));
  EXPECT_FALSE(HandleSdlUiEvent(*s.canvas, Mouse(SDL_MOUSEBUTTONDOWN, 880, 360, SDL_TOUCH_MOUSEID), o));
  HandleSdlUiEvent(*s.canvas, Mouse(SDL_MOUSEBUTTONUP, 880, 360, SDL_TOUCH_MOUSEID), o);
  HandleSdlUiEvent(*s.canvas, Finger(SDL_FINGERUP, 42, fx, fy), o);
  EXPECT_EQ(s.log, (std::vector<std::string>{"click Left", "click Right"}));

  // Two fingers at once: one steers, the other taps.
  HandleSdlUiEvent(*s.canvas, Finger(SDL_FINGERDOWN, 1, 150.f / 1280.f, 1.f - 150.f / 720.f), o);
  HandleSdlUiEvent(*s.canvas, Finger(SDL_FINGERMOTION, 1, 215.f / 1280.f, 1.f - 150.f / 720.f), o);
  HandleSdlUiEvent(*s.canvas, Finger(SDL_FINGERDOWN, 2, fx, fy), o);
  HandleSdlUiEvent(*s.canvas, Finger(SDL_FINGERUP, 2, fx, fy), o);
  EXPECT_NEAR(s.stick->Horizontal(), 0.5f, 1e-3f);
  EXPECT_EQ(s.log.back(), "click Right");

  // Losing the window lets go of everything.
  SDL_Event lost{};
  lost.type = SDL_WINDOWEVENT;
  lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  HandleSdlUiEvent(*s.canvas, lost, o);
  EXPECT_FALSE(s.stick->isHeld());
  EXPECT_EQ(s.stick->Axes(), Vec2(0.f));
}

TEST(SdlUiInput, MenuKeysWalkAndPressTheFocusOnlyWhenAllowed) {
  InputScene s;
  SdlUiInputOptions o;
  EXPECT_TRUE(HandleSdlUiEvent(*s.canvas, Key(SDL_KEYDOWN, SDLK_RIGHT), o));
  EXPECT_EQ(s.canvas->focused(), s.left) << "the first move picks the first control";
  HandleSdlUiEvent(*s.canvas, Key(SDL_KEYDOWN, SDLK_RIGHT), o);
  EXPECT_EQ(s.canvas->focused(), s.right);
  EXPECT_TRUE(HandleSdlUiEvent(*s.canvas, Key(SDL_KEYDOWN, SDLK_RETURN), o));
  EXPECT_TRUE(s.right->isPressed());
  HandleSdlUiEvent(*s.canvas, Key(SDL_KEYUP, SDLK_RETURN), o);
  EXPECT_EQ(s.log, std::vector<std::string>{"click Right"});

  SDL_Event pad{};
  pad.type = SDL_CONTROLLERBUTTONDOWN;
  pad.cbutton.button = SDL_CONTROLLER_BUTTON_DPAD_LEFT;
  HandleSdlUiEvent(*s.canvas, pad, o);
  EXPECT_EQ(s.canvas->focused(), s.left);
  pad.cbutton.button = SDL_CONTROLLER_BUTTON_A;
  HandleSdlUiEvent(*s.canvas, pad, o);
  pad.type = SDL_CONTROLLERBUTTONUP;
  HandleSdlUiEvent(*s.canvas, pad, o);
  EXPECT_EQ(s.log.back(), "click Left");

  o.menuKeys = false;  // in play the arrows steer the footballer
  EXPECT_FALSE(HandleSdlUiEvent(*s.canvas, Key(SDL_KEYDOWN, SDLK_RIGHT), o));
  EXPECT_EQ(s.canvas->focused(), s.left);
}

TEST(SdlUiInput, TabWalksTheButtonsInReadingOrderAndShiftTabWalksBack) {
  InputScene s;
  // Left and Right share a row; a third button sits below, nearer Right than Left.
  Button* below = s.AddButton(s.canvas->gameObject, "Below", {900.f, 150.f});
  SdlUiInputOptions o;
  auto tab = [&](bool shift) {
    // Shift comes with the event itself (as in a recorded or synthetic session).
    SDL_Event down = Key(SDL_KEYDOWN, SDLK_TAB), up = Key(SDL_KEYUP, SDLK_TAB);
    down.key.keysym.mod = up.key.keysym.mod = shift ? KMOD_LSHIFT : KMOD_NONE;
    EXPECT_TRUE(HandleSdlUiEvent(*s.canvas, down, o));
    HandleSdlUiEvent(*s.canvas, up, o);
    return s.canvas->focused();
  };
  struct Step {
    bool shift;
    Button* expect;
  };
  const Step steps[] = {{false, s.left}, {false, s.right}, {false, below}, {false, s.left},  // wraps round
                        {true, below},   {true, s.right},  {true, s.left}};
  for (const Step& st : steps) EXPECT_EQ(tab(st.shift), st.expect);
  // From no focus, Shift+Tab starts at the last button.
  s.canvas->SetFocus(nullptr);
  EXPECT_EQ(tab(true), below);
}
