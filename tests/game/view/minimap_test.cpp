/*
 * Checks how the minimap marker, the arrow and the field point turn a tracked position or slider
 * values into a place or a size. The fixture builds a small scene and puts its own match in the
 * singleton; a test then changes the ball, the sliders or PlayingMatch, calls Run to let the
 * components update, and reads the transforms. The pitch mapping is a static function and is
 * tested without a scene.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/match/MatchController.h"
#include "game/view/ArrowSizeController.h"
#include "game/view/FieldPointController.h"
#include "game/view/MiniFieldObject.h"

using namespace engine;
using game::ArrowSizeController;
using game::FieldPointController;
using game::MatchController;
using game::MiniFieldObject;

namespace {

constexpr float kFrame = 0.02f;

// A tracked ball, one minimap marker at an authored place, the arrow and the field point
// with their three sliders, and the match singleton whose PlayingMatch gates the marker.
class HudWidgetsTest : public ::testing::Test {
 protected:
  // The singleton is swapped before the scene is built and ticked, so components that look it up
  // find the fixture's match. The old pointer is kept for TearDown.
  void SetUp() override {
    Time::Reset();
    previousMatch = MatchController::instance;
    MatchController::instance = &match;
    scene.SetBuilder([this](Scene& s) {
      ball = s.CreateObject("Ball");
      GameObject* m = s.CreateObject("Marker");
      m->AddComponent<RectTransform>();
      m->transform.SetLocalPosition(kAuthored);
      marker = m->AddComponent<MiniFieldObject>();
      marker->TargetObjectTransform = &ball->transform;
      // The loop variable is a reference to the pointer, so each new slider is stored in the array
      // itself.
      for (Slider*& sl : sliders) {
        sl = s.CreateObject("Slider")->AddComponent<Slider>();
        sl->value = 0.5f;
      }
      GameObject* a = s.CreateObject("Arrow");
      arrowRect = a->AddComponent<RectTransform>();
      arrowRect->sizeDelta = {95.f, 30.f};
      a->AddComponent<ArrowSizeController>()->slider = sliders[0];
      GameObject* p = s.CreateObject("Point");
      p->AddComponent<RectTransform>();
      // These are the base values the expected positions are scaled from; z must stay 2 whatever
      // the sliders say.
      p->transform.SetLocalPosition(Vec3(60.f, 40.f, 2.f));
      point = p->AddComponent<FieldPointController>();
      point->slider = sliders[1];
      point->sliderForward = sliders[2];
    });
    scene.Build();
  }
  void TearDown() override {
    // The fixture's match is destroyed with the fixture, so the singleton must stop pointing at
    // it.
    MatchController::instance = previousMatch;
    Time::Reset();
  }
  // Ticks whole frames until the time is covered, rounding up: 0.04 gives 2 ticks and 0.25 gives
  // 13.
  void Run(float seconds) {
    for (float t = 0.f; t < seconds; t += kFrame) scene.Tick(kFrame);
  }

  const Vec3 kAuthored{12.f, -7.f, 1.f};
  MatchController match;
  MatchController* previousMatch = nullptr;
  // Declared after match, so it is destroyed first and its components do not outlive the match.
  // The raw pointers below refer to objects created in this scene.
  Scene scene;
  GameObject* ball = nullptr;
  MiniFieldObject* marker = nullptr;
  Slider* sliders[3]{};
  RectTransform* arrowRect = nullptr;
  FieldPointController* point = nullptr;
};

// Pitch x becomes x * 1.658 - 0.9, pitch z becomes y as z * 1.56 + 4.7, and the marker's own z is
// fixed at 3.3. The corner at (52, 41) lands at about (85.3, 68.7).
TEST(MiniFieldMapping, PitchPositionsLandInTheDrawing) {
  struct Case {
    Vec3 tracked, marker;
  } cases[] = {
      {{0.f, 5.f, 0.f}, {-0.9f, 4.7f, 3.3f}},                       // height is ignored
      {{52.f, 0.f, 41.f}, {52.f * 1.658f - 0.9f, 41.f * 1.56f + 4.7f, 3.3f}},  // a corner flag
      {{-52.f, 0.f, -41.f}, {-52.f * 1.658f - 0.9f, -41.f * 1.56f + 4.7f, 3.3f}},
  };
  for (const Case& c : cases) {
    Vec3 got = MiniFieldObject::MarkerPosition(c.tracked);
    EXPECT_NEAR(got.x, c.marker.x, 1e-4f);
    EXPECT_NEAR(got.y, c.marker.y, 1e-4f);
    EXPECT_NEAR(got.z, c.marker.z, 1e-4f);
    // The whole pitch fits the 220 x 140 minimap drawn about its centre.
    EXPECT_LE(std::abs(got.x), 110.f);
    EXPECT_LE(std::abs(got.y), 70.f);
  }
}

// Three stages: before play the marker keeps its authored place, during play it maps the ball, and
// after play it holds the last mapped place, about (15.7, -3.1), though the ball has moved on.
TEST_F(HudWidgetsTest, MarkerFollowsOnlyWhileAMatchIsPlayed) {
  ball->transform.SetLocalPosition(Vec3(10.f, 0.f, -5.f));
  Run(0.1f);
  EXPECT_EQ(marker->transform->localPosition(), kAuthored);
  match.PlayingMatch = true;
  Run(0.04f);
  EXPECT_EQ(marker->transform->localPosition(), MiniFieldObject::MarkerPosition(ball->transform.localPosition()));
  match.PlayingMatch = false;
  ball->transform.SetLocalPosition(Vec3(-30.f, 0.f, 20.f));
  Run(0.1f);
  EXPECT_EQ(marker->transform->localPosition(), MiniFieldObject::MarkerPosition(Vec3(10.f, 0.f, -5.f)));
}

// Expected width is 50 + 90 * arrow. The point's x is 60 * (0.5 + 0.5 * scale) + 50 * (forward -
// 0.5) and its y is 40 * (0.8 + 0.2 * scale), so forward at 0.5 adds no shift. The last row gives
// x = 45 + 25 = 70 and y = 36.
TEST_F(HudWidgetsTest, ArrowWidthAndPointFollowTheirSliders) {
  struct Case {
    float arrow, scale, forward;
    float width, x, y;
  } cases[] = {
      {0.f, 0.f, 0.f, 50.f, 0.5f * 60.f - 25.f, 0.8f * 40.f},
      {1.f, 1.f, 0.5f, 140.f, 60.f, 40.f},
      {0.5f, 0.5f, 0.5f, 95.f, 0.75f * 60.f, 0.9f * 40.f},
      {0.5f, 0.5f, 1.f, 95.f, 0.75f * 60.f + 25.f, 0.9f * 40.f},
  };
  for (const Case& c : cases) {
    sliders[0]->value = c.arrow;
    sliders[1]->value = c.scale;
    sliders[2]->value = c.forward;
    Run(0.25f);
    EXPECT_NEAR(arrowRect->width(), c.width, 1e-3f);
    EXPECT_NEAR(arrowRect->height(), 30.f, 1e-3f);
    EXPECT_NEAR(point->transform->localPosition().x, c.x, 1e-3f);
    EXPECT_NEAR(point->transform->localPosition().y, c.y, 1e-3f);
    EXPECT_FLOAT_EQ(point->transform->localPosition().z, 2.f);
  }
}

// The widgets sit on the pause board: they follow their sliders while time stands
// still, and again each time the board is shown after it was hidden.
TEST_F(HudWidgetsTest, WidgetsFollowTheirSlidersInAPauseAndAfterTheBoardComesBack) {
  Time::timeScale = 0.f;
  sliders[0]->value = 1.f;
  Run(0.25f);
  EXPECT_NEAR(arrowRect->width(), ArrowSizeController::WidthFor(1.f), 1e-3f) << "paused";
  arrowRect->gameObject->SetActive(false);
  point->gameObject->SetActive(false);
  Run(0.25f);
  arrowRect->gameObject->SetActive(true);
  point->gameObject->SetActive(true);
  // Moved only after the widgets are shown again, so the new width and position can come only from
  // updates that resumed.
  sliders[0]->value = 0.f;
  sliders[2]->value = 1.f;
  Run(0.25f);
  EXPECT_NEAR(arrowRect->width(), ArrowSizeController::WidthFor(0.f), 1e-3f) << "shown again";
  EXPECT_NEAR(point->transform->localPosition().x, FieldPointController::PointFor(60.f, 40.f, 0.5f, 1.f).x, 1e-3f);
  // Only one copy of each repeating sequence is ever running.
  EXPECT_EQ(point->RunningSequences("UpdatePosition"), 1);
}

}  // namespace
