// The play view as the window draws it, checked through the state the renderers draw
// from (the camera's matrices, the meshes, the 3D labels, the interface draw list) over
// open play in the real match scene, at the window sizes the game is played at: the ball
// and the footballers near it are big enough at 800x480; no control is drawn over the
// ball; the name labels drawn never overlap and stay inside the screen, the steered
// footballer's always among them; the edge arrow comes up exactly while the ball is out
// of the picture, pointing its way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/animation/Pose.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "game/flow/GameController.h"
#include "game/match/MatchController.h"
#include "game/match/MatchEvents.h"
#include "game/players/PlayerController.h"
#include "game/playview/PlayView.h"
#include "game/scene/MatchScene.h"
#include "game/view/MiniFieldObject.h"
#include "game/view/SmoothFollow.h"

namespace game {
namespace {

using engine::Rect;
using engine::Vec2;
using engine::Vec3;

struct Screen {
  int w, h;
};
constexpr Screen kScreens[] = {{1280, 720}, {800, 480}, {844, 390}};

class PlayViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Time::Reset();
    engine::Random::Seed(5);
    MatchEvents::Clear();
    scene_ = std::make_unique<engine::Scene>([this](engine::Scene& s) { built_ = BuildMatchScene(s); });
    scene_->Build();
    ASSERT_TRUE(built_.ok);
    mc = built_.matchController;
    ASSERT_TRUE(WireMatchHud(*scene_));
    view = PlayView::AddTo(*scene_);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(PlayView::AddTo(*scene_), view) << "a second dressing finds the first";
    canvas = scene_->FindComponent<engine::Canvas>(true);
    ASSERT_NE(canvas, nullptr);
    follow = built_.gameController->cameraSmoothFollow;
    StartOpenPlay(*mc);
    // The height of the figure the window draws for a footballer, standing: the top of
    // the skeleton's segments at rest, as the renderer poses the body.
    const engine::Skeleton& sk = engine::Skeleton::Humanoid();
    engine::Pose rest;
    engine::Mat4 bones[engine::kBoneCount];
    sk.ComputeBoneMatrices(rest, bones);
    figureHeight = 0.f;
    for (int b = 0; b < engine::kBoneCount; ++b)
      figureHeight = std::max({figureHeight, bones[b][3].y, (bones[b] * engine::Vec4(sk.tipOffset(b), 1.f)).y});
  }
  void Tick(int frames = 1) {
    for (int i = 0; i < frames; ++i) scene_->Tick(1.f / 60.f);
  }
  // Runs open play at `screen`, calling `check` every few frames of live play in the
  // follow view; returns the number of frames checked.
  template <class F>
  int Play(const Screen& screen, double seconds, F&& check) {
    canvas->SetScreenSize(screen.w, screen.h);
    int checked = 0;
    const double end = engine::Time::time + seconds;
    while (engine::Time::time < end) {
      Tick(3);
      if (!view->active() || mc->IsBallExit || mc->IsGoalScored) continue;
      ++checked;
      check();
      if (::testing::Test::HasFailure()) break;
    }
    return checked;
  }
  // On-screen height in pixels of footballer `p` standing where he is.
  float FigurePixels(const PlayerController& p) const {
    const Vec3 at = p.transform->position();
    Vec2 feet, head;
    float d0 = 0.f, d1 = 0.f;
    if (!view->view().Project(Vec3(at.x, 0.f, at.z), feet, d0) ||
        !view->view().Project(Vec3(at.x, figureHeight, at.z), head, d1))
      return 0.f;
    return glm::length(feet - head);
  }
  std::vector<const PlayerController*> NearestToBall(int count) const {
    std::vector<const PlayerController*> all;
    for (bool home : {true, false})
      for (const PlayerController* p : mc->TeamPlayers(home)) all.push_back(p);
    const Vec3 b = mc->BallPosition();
    auto flat = [&](const PlayerController* p) {
      const Vec3 d = p->transform->position() - b;
      return d.x * d.x + d.z * d.z;
    };
    std::sort(all.begin(), all.end(), [&](auto* a, auto* c) { return flat(a) < flat(c); });
    all.resize(static_cast<size_t>(count));
    return all;
  }

  std::unique_ptr<engine::Scene> scene_;
  MatchSceneBuild built_;
  MatchController* mc = nullptr;
  PlayView* view = nullptr;
  engine::Canvas* canvas = nullptr;
  SmoothFollow* follow = nullptr;
  float figureHeight = 1.8f;
};

TEST_F(PlayViewTest, AtEightHundredByFourEightyTheBallAndTheFootballersNearItAreBigEnough) {
  EXPECT_GT(figureHeight, 1.6f);
  canvas->SetScreenSize(800, 480);
  Tick();
  ASSERT_TRUE(view->active());
  // The framing: the camera on its follow target for a ball anywhere on the pitch, a
  // footballer a stride from it on each side.
  PlayerController* p = mc->HomeTeamPlayers[6];
  float framedBall = 1e9f, framedFigure = 1e9f;
  for (float x = -50.f; x <= 50.f; x += 10.f)
    for (float z = -39.f; z <= 39.f; z += 6.f)
      for (const Vec3& side : {Vec3(2.f, 0.f, 0.f), Vec3(-2.f, 0.f, 0.f), Vec3(0.f, 0.f, 2.f), Vec3(0.f, 0.f, -2.f)}) {
        const Vec3 ball(x, 0.3f, z);
        mc->BallTransform->SetPosition(ball);
        p->transform->SetPosition(Vec3(x, 1.f, z) + side);
        const engine::Vec2 t = SmoothFollow::FollowTarget(ball, true, follow->initialZ);
        follow->transform->SetPosition(Vec3(t.x, follow->initialPosition.y, t.y));
        follow->isActive = false;
        Tick();
        follow->isActive = true;
        if (!view->ballOnScreen()) continue;  // a near corner: the edge arrow's case
        framedBall = std::min(framedBall, view->ballPixelsAcross());
        framedFigure = std::min(framedFigure, FigurePixels(*p));
      }
  EXPECT_GE(framedBall, 10.f) << "the ball, drawn across";
  EXPECT_GE(framedFigure, 40.f) << "a footballer beside the ball, feet to head";

  // Live play, the camera gliding after the ball: the ball is never drawn smaller than
  // 10 px, and the footballers near it stand 40 px tall but for the moments a long ball
  // runs away from the camera.
  float smallestBall = 1e9f;
  int frames = 0, tall = 0;
  const int checked = Play({800, 480}, 40.0, [&] {
    if (!view->ballOnScreen()) return;
    smallestBall = std::min(smallestBall, view->ballPixelsAcross());
    float smallest = 1e9f;
    for (const PlayerController* q : NearestToBall(3)) {
      const Vec3 d = q->transform->position() - mc->BallPosition();
      if (d.x * d.x + d.z * d.z <= 4.f * 4.f) smallest = std::min(smallest, FigurePixels(*q));
    }
    if (smallest > 1e8f) return;
    ++frames;
    tall += smallest >= 40.f;
  });
  ASSERT_GT(checked, 100);
  ASSERT_GT(frames, 50);
  EXPECT_GE(smallestBall, 10.f);
  EXPECT_GE(tall, frames * 9 / 10) << "footballers near the ball at least 40 px tall";
  // The marks that make it stand out: a dark disc behind it and one under it.
  EXPECT_TRUE(view->ballOutline()->activeInHierarchy());
  EXPECT_TRUE(view->ballShadow()->activeInHierarchy());
}

TEST_F(PlayViewTest, NoControlOrScoreboardIsDrawnOverTheBall) {
  engine::UiDrawList list;
  for (const Screen& s : kScreens) {
    int underControl = 0;
    const int checked = Play(s, 25.0, [&] {
      if (!view->ballOnScreen()) return;
      engine::BuildUiDrawList(*canvas, list);
      view->FadeControlsOverBall(list);
      const float half = 0.5f * view->ballPixelsAcross();
      const Rect ball{view->ballPixel() - Vec2(half), view->ballPixel() + Vec2(half)};
      bool under = false;
      for (const engine::UiDrawItem& item : list.items()) {
        const engine::Component* c = item.image ? static_cast<const engine::Component*>(item.image)
                                                : static_cast<const engine::Component*>(item.text);
        bool control = false;
        for (const engine::GameObject* o = c ? c->gameObject : nullptr; o; o = o->parent())
          control = control || o->name == "MatchControls" || o->name == "Scoreboard";
        if (!control || !LabelLayout::Overlap(item.rect, ball)) continue;
        under = true;
        EXPECT_LE(item.color.w, PlayView::kControlOverBallAlpha + 1e-3f)
            << s.w << "x" << s.h << ": " << c->gameObject->name << " drawn over the ball";
      }
      underControl += under;
    });
    ASSERT_GT(checked, 50) << s.w << "x" << s.h;
    // The framing keeps the ball clear of the controls almost all the time; the fade is
    // for the moments a fast ball gets ahead of the camera.
    EXPECT_LT(underControl, checked / 20) << s.w << "x" << s.h;
  }
}

TEST_F(PlayViewTest, LabelsDrawnNeverOverlapAndStayOnScreenTheSteeredNameAlwaysAmongThem) {
  std::vector<engine::TextMesh*> texts;
  for (const auto& o : scene_->objects())
    if (auto* t = o->GetComponent<engine::TextMesh>()) texts.push_back(t);
  for (const Screen& s : kScreens) {
    int steeredShown = 0, several = 0;
    const int checked = Play(s, 25.0, [&] {
      // What the renderer will draw: enabled labels of active objects with a size and a text.
      std::vector<Rect> boxes;
      bool steeredDrawn = false;
      for (engine::TextMesh* t : texts) {
        if (!t->enabled() || !t->gameObject->activeInHierarchy() || t->characterSize <= 0.f || t->text.empty()) continue;
        Rect box;
        float depth = 0.f;
        ASSERT_TRUE(LabelLayout::Box(view->view(), *t, t->gameObject->transform.position(), box, depth));
        EXPECT_TRUE(box.min.x >= 0.f && box.min.y >= 0.f && box.max.x <= s.w && box.max.y <= s.h)
            << s.w << "x" << s.h << ": \"" << t->text << "\" runs off the screen";
        for (const Rect& other : boxes)
          EXPECT_FALSE(LabelLayout::Overlap(box, other)) << s.w << "x" << s.h << ": \"" << t->text << "\" overlaps";
        boxes.push_back(box);
        steeredDrawn = steeredDrawn || t == view->marker().label();
      }
      if (mc->SelectedPlayer) {
        EXPECT_EQ(view->marker().label()->text, mc->SelectedPlayer->PlayerName->text);
        EXPECT_FALSE(mc->SelectedPlayer->PlayerName->enabled()) << "his own label gives way to the marker's";
        EXPECT_TRUE(view->marker().ring()->activeInHierarchy());
        EXPECT_TRUE(view->marker().arrow()->activeInHierarchy());
        const Vec3 at = mc->SelectedPlayer->transform->position();
        Vec2 feet;
        float depth = 0.f;
        if (view->view().Project(Vec3(at.x, 0.f, at.z), feet, depth) && view->view().Inside(feet)) {
          EXPECT_TRUE(steeredDrawn) << "the steered footballer in the picture carries his name";
          ++steeredShown;
        }
      }
      several += boxes.size() >= 2;
    });
    ASSERT_GT(checked, 50);
    EXPECT_GT(steeredShown, checked / 4);
    EXPECT_GT(several, 0) << "other labels are drawn too where there is room";
  }
}

TEST_F(PlayViewTest, OutsideTheFollowViewLabelsAreAsTheMatchLeftThemAndAHiddenOneStaysHidden) {
  canvas->SetScreenSize(800, 480);
  Tick(30);
  ASSERT_TRUE(view->active());
  // The shoot-out view (an anchor) and a hidden kicker label.
  PlayerController* kicker = mc->HomeTeamPlayers[10];
  kicker->PlayerName->characterSize = 0.f;
  follow->positionID = 2;
  Tick();
  EXPECT_FALSE(view->active());
  EXPECT_FALSE(view->marker().ring()->activeInHierarchy());
  EXPECT_FALSE(view->edgeArrow().shown());
  for (bool home : {true, false})
    for (const PlayerController* p : mc->TeamPlayers(home)) EXPECT_TRUE(p->PlayerName->enabled());
  EXPECT_EQ(kicker->PlayerName->characterSize, 0.f) << "hidden by the shoot-out, still hidden";
}

TEST_F(PlayViewTest, TheEdgeArrowPointsToTheBallWhileItIsOutOfThePicture) {
  for (const Screen& s : kScreens) {
    canvas->SetScreenSize(s.w, s.h);
    Tick(20);
    ASSERT_TRUE(view->active());
    const Vec3 cam = follow->transform->position();
    // Teleport the ball ahead of the camera's glide: right, left, far and near side.
    struct Case {
      Vec3 offset;
      Vec2 towards;  // screen direction the arrow must point to
    };
    const Case cases[] = {{{30.f, 0.3f, 22.f}, {1.f, 0.f}}, {{-30.f, 0.3f, 22.f}, {-1.f, 0.f}},
                          {{0.f, 0.3f, 90.f}, {0.f, -1.f}}, {{0.f, 0.3f, 2.f}, {0.f, 1.f}}};
    for (const Case& c : cases) {
      follow->transform->SetPosition(cam);
      mc->BallTransform->SetPosition(Vec3(cam.x, 0.f, cam.z) + c.offset);
      follow->isActive = false;  // hold the camera while the arrow is checked
      Tick();
      follow->isActive = true;
      ASSERT_FALSE(view->ballOnScreen()) << c.offset.x << "," << c.offset.z;
      ASSERT_TRUE(view->edgeArrow().shown()) << s.w << "x" << s.h;
      const Vec2 at = view->edgeArrow().pixel() - Vec2(s.w, s.h) * 0.5f;
      EXPECT_GT(glm::dot(glm::normalize(at), c.towards), 0.7f) << "placed on the ball's side";
      EXPECT_EQ(view->edgeArrow().direction(), EdgeArrow::DirectionIndex(view->ballPixel() - Vec2(s.w, s.h) * 0.5f));
      const engine::Image* img = view->edgeArrow().image();
      engine::UiDrawList list;
      engine::BuildUiDrawList(*canvas, list);
      bool drawn = false;
      for (const engine::UiDrawItem& item : list.items())
        if (item.image == img) {
          drawn = true;
          EXPECT_TRUE(item.rect.min.x >= 0.f && item.rect.min.y >= 0.f && item.rect.max.x <= s.w && item.rect.max.y <= s.h)
              << "wholly on screen";
        }
      EXPECT_TRUE(drawn) << "in the interface's draw list";
    }
    // Back in the picture: the arrow goes.
    mc->BallTransform->SetPosition(Vec3(cam.x, 0.3f, cam.z + 20.f));
    follow->isActive = false;
    Tick();
    follow->isActive = true;
    EXPECT_TRUE(view->ballOnScreen());
    EXPECT_FALSE(view->edgeArrow().shown());
  }
}

}  // namespace
}  // namespace game
