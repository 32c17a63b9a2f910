// Widget state as the game and the player see it: joystick readings, button events,
// slider ranges and the panel fade, including while the game is paused.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/PanelAnimator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UIEvents.h"

using namespace engine;

namespace {
// Puts a widget under test on a live canvas without the game's own interface: the constructor
// builds an empty scene with a 1280x720 canvas, and Widget() adds one child of that canvas per
// call. Each test makes its own, so widgets and listeners are not shared between tests.
struct WidgetScene {
  Scene scene;
  GameObject* root;
  Canvas* canvas;
  WidgetScene() {
    // Time is static, so a timeScale set by an earlier test would otherwise carry over into this
    // one.
    Time::Reset();
    scene.Build();  // started: objects added from here on wake as they are made
    root = scene.CreateObject("Canvas");
    canvas = root->AddComponent<Canvas>();
    canvas->SetScreenSize(1280, 720);
  }
  // Both anchors are the same point, so the rectangle does not stretch with its parent and
  // sizeDelta is its whole size. A 200x20 widget anchored at 0.5 on the 1280 wide canvas covers x
  // 640 - 100 to 640 + 100.
  template <class T>
  T* Widget(const char* name, Vec2 anchor = Vec2(0.5f), Vec2 size = Vec2(100.f)) {
    GameObject* o = scene.CreateObject(name, root);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->sizeDelta = size;
    return o->AddComponent<T>();
  }
};
}  // namespace

TEST(Joystick, DeadZoneAndUnitCircleShapeTheReading) {
  WidgetScene s;
  auto* j = s.Widget<Joystick>("General");
  j->deadZone = 0.2f;
  struct Case {
    Vec2 in;
    Vec2 out;
  };
  // Travel beyond the dead zone is stretched back over 0..1, so the reading starts from 0 at its
  // edge instead of jumping to 0.2. In the NAN row the bad axis counts as 0 and the good one still
  // reads (0.7 - 0.2) / 0.8 = 0.625.
  const Case cases[] = {
      {{0.f, 0.f}, {0.f, 0.f}},
      {{0.15f, 0.1f}, {0.f, 0.f}},       // inside the dead zone: rest
      {{0.6f, 0.f}, {0.5f, 0.f}},        // (0.6 - 0.2) / 0.8
      {{1.f, 0.f}, {1.f, 0.f}},          // full travel still reads 1
      {{1.f, 1.f}, {0.70710677f, 0.70710677f}},  // corner limited to the circle
      {{-5.f, 0.f}, {-1.f, 0.f}},        // out of range clamps
      {{NAN, 0.7f}, {0.f, 0.625f}},      // garbage from a device reads as rest on that axis
  };
  for (const auto& c : cases) {
    j->SetAxes(c.in.x, c.in.y);
    SCOPED_TRACE(std::to_string(c.in.x) + "," + std::to_string(c.in.y));
    EXPECT_NEAR(j->Horizontal(), c.out.x, 1e-5f);
    EXPECT_NEAR(j->Vertical(), c.out.y, 1e-5f);
    // Checked for each row, since two axes that are each within 1 can still make a vector longer
    // than 1. The small margin absorbs float rounding at the corner.
    EXPECT_LE(glm::length(j->Axes()), 1.f + 1e-5f);
  }
}

TEST(Joystick, DisabledReadsRestAndIgnoresInputUntilEnabled) {
  WidgetScene s;
  auto* j = s.Widget<Joystick>("General");
  j->SetAxes(1.f, 0.f);
  j->Disable();
  EXPECT_EQ(j->Axes(), Vec2(0.f));
  j->SetAxes(0.f, 1.f);  // e.g. a bot still steering while play is stopped
  j->Enable();
  EXPECT_EQ(j->Axes(), Vec2(0.f)) << "input given while disabled must not surface later";
  j->SetAxes(0.f, 1.f);
  EXPECT_FLOAT_EQ(j->Vertical(), 1.f);
}

// The lookup goes by joystickName, not by the object's name: the object is called "Stick" but
// answers to "General", the name a joystick has until it is given another. The second one is
// renamed so that each name has a single match.
TEST(Joystick, IsFoundByNameWhileItsPanelIsSwitchedOff) {
  WidgetScene s;
  auto* j = s.Widget<Joystick>("Stick");
  auto* other = s.Widget<Joystick>("Other");
  other->joystickName = "Aim";
  j->gameObject->SetActive(false);
  EXPECT_EQ(Joystick::Find(s.scene, "General"), j);
  EXPECT_EQ(Joystick::Find(s.scene, "Aim"), other);
  EXPECT_EQ(Joystick::Find(s.scene, "Missing"), nullptr);
  Scene elsewhere;  // another scene never sees this one's joystick
  EXPECT_EQ(Joystick::Find(elsewhere, "General"), nullptr);
}

TEST(Joystick, TouchDragsFromWhereTheThumbLandsAndLiftReturnsToRest) {
  WidgetScene s;
  auto* j = s.Widget<Joystick>("General", {0.f, 0.f}, {260.f, 260.f});  // centred on (0,0): 130 radius
  // Without a dead zone the reading is plain offset over radius, so 65 / 130 gives exactly 0.5
  // below.
  j->deadZone = 0.f;
  // Nothing hands the handle to the joystick; its name and its place as a child are the only link
  // between them.
  GameObject* h = s.scene.CreateObject(std::string(Joystick::kHandleName), j->gameObject);
  auto* handleRt = h->AddComponent<RectTransform>();
  handleRt->sizeDelta = Vec2(110.f);
  Vec2 landing(60.f, 60.f);
  // The landing point becomes the zero of the drag, so a touch away from the centre reads rest
  // until the thumb moves. Later moves are measured from there, and the drop of 400 is limited to
  // a full -1.
  ASSERT_TRUE(s.canvas->PointerDown(7, s.canvas->CanvasToScreen(landing)));
  EXPECT_EQ(j->Axes(), Vec2(0.f));
  s.canvas->PointerMove(7, s.canvas->CanvasToScreen(landing + Vec2(65.f, 0.f)));
  EXPECT_NEAR(j->Horizontal(), 0.5f, 1e-4f);
  // The drawn handle sits under the thumb.
  Vec2 handle = handleRt->CanvasRect().center();
  EXPECT_NEAR(handle.x, landing.x + 65.f, 1e-3f);
  EXPECT_NEAR(handle.y, landing.y, 1e-3f);
  s.canvas->PointerMove(7, s.canvas->CanvasToScreen(landing + Vec2(0.f, -400.f)));
  EXPECT_NEAR(j->Vertical(), -1.f, 1e-4f);
  s.canvas->PointerUp(7, s.canvas->CanvasToScreen(landing));
  EXPECT_FALSE(j->isHeld());
  EXPECT_EQ(j->Axes(), Vec2(0.f));
  EXPECT_EQ(handleRt->CanvasRect().center(), Vec2(0.f)) << "the handle returns to the base";

  // Hiding the controls mid-drag lets go too.
  s.canvas->PointerDown(8, s.canvas->CanvasToScreen(landing));
  // A real deflection first, about 100 / 130, so the rest reading after hiding proves that it was
  // cleared.
  s.canvas->PointerMove(8, s.canvas->CanvasToScreen(landing + Vec2(100.f, 0.f)));
  j->gameObject->SetActive(false);
  EXPECT_EQ(j->Axes(), Vec2(0.f));
}

// The three listeners write to one log, so each comparison checks the order of the events as well
// as their number. The log is cleared between steps.
TEST(Button, EventsFollowPressReleaseAndClickRules) {
  WidgetScene s;
  auto* b = s.Widget<Button>("Sprint");
  std::vector<std::string> log;
  b->onPress.push_back([&] { log.push_back("press"); });
  b->onRelease.push_back([&] { log.push_back("release"); });
  b->onClick.push_back([&] { log.push_back("click"); });

  b->Click();
  EXPECT_EQ(log, (std::vector<std::string>{"press", "release", "click"}));
  log.clear();

  b->Press();
  b->Press();  // no second press while held
  // The false argument ends the hold without counting it as a click.
  b->Release(false);
  EXPECT_EQ(log, (std::vector<std::string>{"press", "release"}));
  log.clear();

  // A held button whose panel is hidden releases (a held sprint must stop), no click.
  b->Press();
  b->gameObject->SetActive(false);
  EXPECT_EQ(log, (std::vector<std::string>{"press", "release"}));
  EXPECT_FALSE(b->isPressed());
  log.clear();
  b->Click();  // hidden: deaf
  EXPECT_TRUE(log.empty());

  // Shown again before it is made non-interactable, so the silence that follows can only come from
  // SetInteractable.
  b->gameObject->SetActive(true);
  b->SetInteractable(false);
  b->Click();
  EXPECT_TRUE(log.empty());
  // Only the very first Click() counted; the ones made while hidden or non-interactable leave no
  // trace here either.
  EXPECT_EQ(b->clickCount(), 1);
}

TEST(Slider, ValueStaysInRangeAndNotifiesOnlyOnChange) {
  WidgetScene s;
  auto* sl = s.Widget<Slider>("Slider", Vec2(0.5f), Vec2(200.f, 20.f));  // x 540..740
  std::vector<float> seen;
  sl->onValueChanged.push_back([&](float v) { seen.push_back(v); });
  sl->SetValue(0.5f);
  sl->SetValue(0.5f);
  sl->SetValue(3.f);
  sl->SetValue(-1.f);
  sl->SetValue(NAN);
  // Five calls, three notifications: the repeated 0.5 is silent, 3 is clamped to 1, -1 to 0, and
  // NAN is dropped without touching the value.
  EXPECT_EQ(seen, (std::vector<float>{0.5f, 1.f, 0.f}));
  // The slider starts at x 540 and is 200 wide, so 590 is (590 - 540) / 200 = 0.25 of the way
  // along.
  sl->DragTo(590.f);
  EXPECT_FLOAT_EQ(sl->value, 0.25f);
  sl->minValue = 2.f;
  sl->maxValue = 2.f;
  EXPECT_FLOAT_EQ(sl->normalizedValue(), 0.f);  // empty range: no division by zero
}

TEST(PanelAnimator, FadesInScaledTimeAndFreezesWhilePausedUnlessUnscaled) {
  WidgetScene s;
  auto* menu = s.Widget<PanelAnimator>("Menu");
  auto* pause = s.Widget<PanelAnimator>("Pause");
  pause->useUnscaledTime = true;
  menu->SnapTo(false);
  pause->SnapTo(false);
  // Recording starts after the snaps, so the counts at the end cover the triggers alone.
  s.scene.System<UIEvents>().StartRecording();

  menu->SetTrigger("show");
  pause->SetTrigger("show");
  Time::timeScale = 0.f;  // the game is paused
  // Ten ticks make 0.5 s of real time, more than the 0.3 s fade needs, while scaled time stands
  // still.
  for (int i = 0; i < 10; ++i) s.scene.Tick(0.05f);
  EXPECT_FLOAT_EQ(menu->alpha(), 0.f);
  EXPECT_FLOAT_EQ(pause->alpha(), 1.f);
  EXPECT_FLOAT_EQ(pause->scale(), 1.f);

  Time::timeScale = 1.f;
  // Half of the 0.3 s fade; the second 0.15 s completes it. Had the paused ticks counted, the menu
  // would already be at 1 here.
  s.scene.Tick(0.15f);
  EXPECT_NEAR(menu->alpha(), 0.5f, 1e-4f);
  EXPECT_NEAR(menu->scale(), 0.95f, 1e-4f);
  EXPECT_TRUE(menu->isAnimating());
  s.scene.Tick(0.15f);
  EXPECT_FLOAT_EQ(menu->alpha(), 1.f);

  menu->SetTrigger("hide");
  // No tick has run since the trigger: isShown() follows the request at once and does not wait for
  // the fade to end.
  EXPECT_FALSE(menu->isShown());
  EXPECT_EQ(menu->lastTrigger(), "hide");
  {
    Log::Capture cap;
    // An unknown trigger is reported by name in the log and changes nothing else, so lastTrigger()
    // stays at "hide".
    menu->SetTrigger("explode");
    EXPECT_TRUE(cap.Contains("explode"));
  }
  EXPECT_EQ(menu->lastTrigger(), "hide");
  auto& ev = s.scene.System<UIEvents>();
  // Counts are kept by panel name, so the other panel's own "show" does not raise this one.
  EXPECT_EQ(ev.Count(UIEventKind::PanelShow, "Menu"), 1);
  EXPECT_EQ(ev.Count(UIEventKind::PanelHide, "Menu"), 1);
}
