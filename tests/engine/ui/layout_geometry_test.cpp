// Canvas scaling, safe area and rectangle layout: where elements land on screens of
// different shapes, and that pointer input reaches the element drawn there.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PanelAnimator.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

void ExpectRect(const Rect& r, Vec2 min, Vec2 max) {
  EXPECT_NEAR(r.min.x, min.x, 1e-3f);
  EXPECT_NEAR(r.min.y, min.y, 1e-3f);
  EXPECT_NEAR(r.max.x, max.x, 1e-3f);
  EXPECT_NEAR(r.max.y, max.y, 1e-3f);
}

// Objects made after start-up: the scene runs their Awake/OnEnable as they are added.
struct CanvasScene {
  Scene scene;
  GameObject* root = nullptr;
  Canvas* canvas = nullptr;
  CanvasScene(int w, int h) {
    Time::Reset();
    scene.Build();
    root = scene.CreateObject("Canvas");
    canvas = root->AddComponent<Canvas>();
    canvas->SetScreenSize(w, h);
  }
  RectTransform* Add(const char* name, GameObject* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 pos,
                     Vec2 size) {
    GameObject* o = scene.CreateObject(name, parent ? parent : root);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->SetAnchoredPosition(pos);
    rt->sizeDelta = size;
    return rt;
  }
};

}  // namespace

TEST(CanvasScaling, NeverSqueezesTheReferenceLayout) {
  struct Case {
    int w, h;
    float scale;  // canvas unit -> pixels
    Vec2 size;    // canvas units across and up the window
  };
  const Case cases[] = {
      {1280, 720, 1.f, {1280.f, 720.f}},   // the reference
      {2560, 1440, 2.f, {1280.f, 720.f}},  // same shape, twice the pixels
      {2400, 1080, 1.5f, {1600.f, 720.f}}, // a 20:9 phone: more room at the sides
      {1024, 768, 0.8f, {1280.f, 960.f}},  // a 4:3 tablet: more room above and below
      {0, -5, 1.f, {1280.f, 720.f}},       // nonsense from the platform: the reference
  };
  for (const auto& c : cases) {
    CanvasScene s(c.w, c.h);
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_NEAR(s.canvas->scaleFactor(), c.scale, 1e-4f);
    EXPECT_NEAR(s.canvas->rootRect().width(), c.size.x, 1e-2f);
    EXPECT_NEAR(s.canvas->rootRect().height(), c.size.y, 1e-2f);
  }
}

TEST(CanvasScaling, MatchModeBlendsWidthAndHeight) {
  CanvasScene s(2400, 1080);
  s.canvas->scaleMode = Canvas::ScaleMode::MatchWidthOrHeight;
  s.canvas->matchWidthOrHeight = 0.f;
  s.canvas->SetScreenSize(2400, 1080);
  EXPECT_NEAR(s.canvas->rootRect().width(), 1280.f, 1e-2f);
  s.canvas->matchWidthOrHeight = 0.5f;
  s.canvas->SetScreenSize(2400, 1080);
  EXPECT_NEAR(s.canvas->scaleFactor(), std::sqrt(1.875f * 1.5f), 1e-4f);
}

TEST(CanvasSafeArea, ConvertsTopLeftPixelsToCanvasUnitsAndRejectsBadReports) {
  CanvasScene s(2400, 1080);  // scale 1.5
  // A notch of 120 px on the left and a 60 px bar at the top.
  s.canvas->SetSafeArea(Rect{{120.f, 60.f}, {2400.f, 1080.f}});
  ExpectRect(s.canvas->safeAreaRect(), {80.f, 0.f}, {1600.f, 680.f});

  uint32_t before = s.canvas->layoutVersion();
  s.canvas->SetSafeArea(Rect{{500.f, 500.f}, {500.f, 900.f}});  // zero width: platform glitch
  ExpectRect(s.canvas->safeAreaRect(), {0.f, 0.f}, {1600.f, 720.f});
  EXPECT_NE(s.canvas->layoutVersion(), before);

  s.canvas->SetSafeArea(Rect{{-50.f, -50.f}, {5000.f, 5000.f}});  // beyond the window
  ExpectRect(s.canvas->safeAreaRect(), {0.f, 0.f}, {1600.f, 720.f});
}

TEST(RectLayout, AnchorsPivotsAndSafeAreaPlaceElements) {
  CanvasScene s(2400, 1080);  // canvas 1600 x 720
  s.canvas->SetSafeArea(Rect{{120.f, 0.f}, {2400.f, 1080.f}});
  // Bottom-right control, 40 in from the corner.
  auto* br = s.Add("br", nullptr, {1, 0}, {1, 0}, {1, 0}, {-40, 40}, {130, 130});
  ExpectRect(br->CanvasRect(), {1430.f, 40.f}, {1560.f, 170.f});
  // Stretched bar across the top, 64 high, inset 10 each side.
  auto* bar = s.Add("bar", nullptr, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {-20, 64});
  ExpectRect(bar->CanvasRect(), {10.f, 656.f}, {1590.f, 720.f});
  // A child centred in the bar follows it.
  auto* child = s.Add("child", bar->gameObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 40});
  ExpectRect(child->CanvasRect(), {750.f, 668.f}, {850.f, 708.f});
  // A safe-area panel keeps its content clear of the notch.
  auto* safe = s.Add("safe", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  safe->fitSafeArea = true;
  auto* left = s.Add("left", safe->gameObject, {0, 0}, {0, 0}, {0, 0}, {40, 40}, {260, 260});
  ExpectRect(left->CanvasRect(), {120.f, 40.f}, {380.f, 300.f});
  // Pixels come back top-left, y down.
  ExpectRect(left->PixelRect(), {180.f, 1080.f - 450.f}, {570.f, 1080.f - 60.f});
}

TEST(RectLayout, ScaleMirrorsAboutThePivotAndCarriesToChildren) {
  CanvasScene s(1280, 720);
  auto* mini = s.Add("mini", nullptr, {0, 1}, {0, 1}, {0, 1}, {20, -20}, {220, 140});
  auto* dot = s.Add("dot", mini->gameObject, {0, 0}, {0, 0}, {0.5f, 0.5f}, {30, 20}, {10, 10});
  ExpectRect(dot->CanvasRect(), {45.f, 575.f}, {55.f, 585.f});
  mini->transform->SetLocalScale(Vec3(-1.f, 1.f, 1.f));  // the user's side plays the other way
  EXPECT_TRUE(mini->mirroredX());
  ExpectRect(mini->CanvasRect(), {-200.f, 560.f}, {20.f, 700.f});
  ExpectRect(dot->CanvasRect(), {-15.f, 575.f}, {-5.f, 585.f});
  EXPECT_TRUE(dot->mirroredX());
}

TEST(RectLayout, SetWidthWorksForPointAndStretchedAnchors) {
  CanvasScene s(1280, 720);
  auto* arrow = s.Add("arrow", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {95, 30});
  arrow->SetWidth(140.f);
  EXPECT_FLOAT_EQ(arrow->width(), 140.f);
  EXPECT_FLOAT_EQ(arrow->height(), 30.f);
  auto* bar = s.Add("bar", nullptr, {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 50});
  bar->SetWidth(1000.f);
  EXPECT_FLOAT_EQ(bar->width(), 1000.f);
  EXPECT_FLOAT_EQ(bar->sizeDelta.x, -280.f);
}

TEST(CanvasPointer, TouchReachesTheTopmostLiveButtonWithAMinimumTarget) {
  CanvasScene s(2560, 1440);  // 2 px per canvas unit
  auto* lowRt = s.Add("low", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
  auto* topRt = s.Add("top", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {20, 20});
  auto* low = lowRt->gameObject->AddComponent<Button>();
  auto* top = topRt->gameObject->AddComponent<Button>();
  int lowClicks = 0, topClicks = 0;
  low->onClick.push_back([&] { ++lowClicks; });
  top->onClick.push_back([&] { ++topClicks; });

  // 20 units wide, but a touch 22 units off its centre still hits it (48-unit target).
  Vec2 nearTop = s.canvas->CanvasToScreen(Vec2(640.f + 22.f, 360.f));
  ASSERT_TRUE(s.canvas->PointerDown(1, nearTop));
  EXPECT_TRUE(top->isPressed());
  s.canvas->PointerUp(1, nearTop);
  EXPECT_EQ(topClicks, 1);

  // Sliding off before lifting releases without a click.
  s.canvas->PointerDown(2, nearTop);
  s.canvas->PointerUp(2, s.canvas->CanvasToScreen(Vec2(1200.f, 100.f)));
  EXPECT_EQ(topClicks, 1);
  EXPECT_FALSE(top->isPressed());

  // A greyed-out or hidden button lets the touch through to the one below.
  top->SetInteractable(false);
  s.canvas->PointerDown(3, nearTop);
  s.canvas->PointerUp(3, nearTop);
  EXPECT_EQ(lowClicks, 1);
  top->SetInteractable(true);
  topRt->gameObject->SetActive(false);
  s.canvas->PointerDown(4, nearTop);
  s.canvas->PointerUp(4, nearTop);
  EXPECT_EQ(lowClicks, 2);
  EXPECT_EQ(topClicks, 1);

  // Controls of a panel that is hiding stop responding at once, and a blocking
  // backdrop of a pop-up keeps touches from the buttons beneath it.
  topRt->gameObject->SetActive(true);
  auto* panelRt = s.Add("panel", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  auto* panel = panelRt->gameObject->AddComponent<PanelAnimator>();
  auto* inPanelRt = s.Add("inPanel", panelRt->gameObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {60, 60});
  auto* inPanel = inPanelRt->gameObject->AddComponent<Button>();
  EXPECT_EQ(s.canvas->ButtonAt(Vec2(640.f, 360.f)), inPanel);
  panel->SetTrigger("hide");
  EXPECT_EQ(s.canvas->ButtonAt(Vec2(640.f, 360.f)), top);
  auto* modalRt = s.Add("modal", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  modalRt->gameObject->AddComponent<Image>()->raycastTarget = true;
  EXPECT_EQ(s.canvas->ButtonAt(Vec2(640.f, 360.f)), nullptr);
  EXPECT_FALSE(s.canvas->PointerDown(9, nearTop));

  // A held button destroyed before the finger lifts: the lift touches nothing.
  modalRt->gameObject->SetActive(false);
  ASSERT_TRUE(s.canvas->PointerDown(10, nearTop));
  s.scene.Destroy(topRt->gameObject);
  s.scene.Tick(0.016f);
  s.canvas->PointerUp(10, nearTop);
  EXPECT_EQ(topClicks, 1);

  // Nothing there: the touch is not taken.
  EXPECT_FALSE(s.canvas->PointerDown(5, s.canvas->CanvasToScreen(Vec2(10.f, 10.f))));
}
