#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/flow/GameController.h"
#include "game/match/MatchController.h"
#include "game/match/RefereeController.h"
#include "game/scene/MatchScene.h"
#include "game/view/SmoothFollow.h"
#include "MatchFixture.h"

using namespace engine;
using game::GameController;
using game::MatchController;
using game::RefereeController;
using game::SmoothFollow;

namespace {

const Vec3 kSpot(0.f, 1.f, -30.f);  // where the stadium would put the referee

std::shared_ptr<Material> NamedMaterial(const std::string& name) {
  auto m = std::make_shared<Material>();
  m->name = name;
  return m;
}

// Just what the referee needs: the two controllers (not in the scene: their own
// start-up is not under test), the ball, a hidden referee figure template with a body
// part on layer 20 and boots on layer 21, and the referee's root, inactive until the
// "intro" activates it.
class RefereeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::Reset();
    Random::Seed(7);
    previousGame = GameController::instance;
    previousMatch = MatchController::instance;
    GameController::instance = &game;
    MatchController::instance = &match;
    for (int i = 0; i < 7; ++i) game.PlayerBodyType0Materials.push_back(NamedMaterial("skin" + std::to_string(i)));
    for (int i = 0; i < 4; ++i) game.PlayerEyesMaterials.push_back(NamedMaterial("eyes" + std::to_string(i)));
    bootsMaterial = NamedMaterial("boots");
    kit = NamedMaterial("kit");

    scene.SetBuilder([this](Scene& s) {
      ballObj = s.CreateObject("Ball");
      match.BallTransform = &ballObj->transform;
      GameObject* tmpl = s.CreateObject("RefereeTemplate");
      GameObject* model = s.CreateObject("Model", tmpl);
      model->AddComponent<Animator>()->controllerName = "referee";
      GameObject* body = s.CreateObject("Body", model);
      body->layer = RefereeController::kBodyLayer;
      body->AddComponent<MeshRenderer>()->materials = {kit, kit, kit};
      GameObject* boots = s.CreateObject("Boots", model);
      boots->layer = 21;
      boots->AddComponent<MeshRenderer>()->materials = {bootsMaterial, bootsMaterial};
      tmpl->SetActive(false);
      game.CharacterTemplates.assign(7, nullptr);
      game.CharacterTemplates[game::kTemplateReferee] = tmpl;

      root = s.CreateObject("Referee");
      root->transform.SetPosition(kSpot);
      referee = root->AddComponent<RefereeController>();
      root->SetActive(false);
    });
    scene.Build();
  }
  void TearDown() override {
    GameController::instance = previousGame;
    MatchController::instance = previousMatch;
  }

  void StartPlay() {
    root->SetActive(true);
    match.PlayingMatch = true;
  }
  // One frame of `dt` game seconds, with a fresh trigger history to read afterwards.
  void Frame(float dt) {
    if (referee->refereeAnimator) referee->refereeAnimator->ClearTriggerHistory();
    scene.Tick(dt);
  }
  Vec3 Pos() const { return root->transform.position(); }
  bool Fired(const char* trigger) const { return referee->refereeAnimator->WasTriggerFired(trigger); }
  Vec3 BodyForward() const { return referee->refereeAnimator->transform->forward(); }

  GameController game;
  MatchController match;
  GameController* previousGame = nullptr;
  MatchController* previousMatch = nullptr;
  std::shared_ptr<Material> bootsMaterial, kit;
  Scene scene;
  GameObject* ballObj = nullptr;
  GameObject* root = nullptr;
  RefereeController* referee = nullptr;
};

TEST_F(RefereeTest, ActivationTakesTheStartPointAndBuildsTheFigureOnce) {
  StartPlay();
  EXPECT_EQ(referee->gameController, &game);
  EXPECT_EQ(referee->matchController, &match);
  EXPECT_EQ(referee->initialPosition, kSpot);
  EXPECT_TRUE(referee->characterGenerated);
  ASSERT_EQ(root->transform.childCount(), 1);
  Transform* figure = root->transform.GetChild(0);
  EXPECT_TRUE(figure->gameObject->activeInHierarchy());
  EXPECT_EQ(figure->localPosition(), Vec3(0.f, -1.f, 0.f));
  EXPECT_EQ(figure->localScale(), Vec3(1.f));
  ASSERT_NE(referee->refereeAnimator, nullptr);
  EXPECT_EQ(referee->refereeAnimator->gameObject->name, "Model");
  EXPECT_EQ(referee->refereeAnimator->gameObject->transform.parent(), figure);  // the clone's, not the template's
  EXPECT_TRUE(referee->refereeAnimator->WasTriggerFired("idle"));

  // Layer 20 gets a skin in slot 0 and eyes in slot 1; other slots and layers keep theirs.
  auto* body = figure->FindDeep("Body")->gameObject->GetComponent<MeshRenderer>();
  EXPECT_EQ(body->materials[0]->name.rfind("skin", 0), 0u);
  EXPECT_EQ(body->materials[1]->name.rfind("eyes", 0), 0u);
  EXPECT_EQ(body->materials[2], kit);
  auto* boots = figure->FindDeep("Boots")->gameObject->GetComponent<MeshRenderer>();
  EXPECT_EQ(boots->materials[0], bootsMaterial);
  EXPECT_EQ(boots->materials[1], bootsMaterial);
  // The template itself is left as it was.
  auto* tmplBody = game.CharacterTemplates[game::kTemplateReferee]->FindDeep("Body")->GetComponent<MeshRenderer>();
  EXPECT_EQ(tmplBody->materials[0], kit);

  // A second match in the same scene: the start point is wherever he stands now.
  root->SetActive(false);
  root->transform.SetPosition(Vec3(5.f, 1.f, 12.f));
  root->SetActive(true);
  EXPECT_EQ(referee->initialPosition, Vec3(5.f, 1.f, 12.f));
  EXPECT_EQ(root->transform.childCount(), 1);
}

struct DistanceCase {
  const char* what;
  float anchorDistance;  // planar, along +x from the referee
  int direction;         // +1 towards the anchor, -1 away, 0 stands
};

TEST_F(RefereeTest, KeepsBetweenSevenAndFifteenFromTheAnchorAtRunningSpeedEight) {
  StartPlay();
  const DistanceCase cases[] = {
      {"ten units away: stands", 10.f, 0},
      {"exactly fifteen: stands", 15.f, 0},
      {"exactly seven: stands", 7.f, 0},
      {"play far away: closes in", 20.f, +1},
      {"play coming at him: backs off", 5.f, -1},
  };
  constexpr float dt = 0.1f;
  for (const DistanceCase& c : cases) {
    SCOPED_TRACE(c.what);
    root->transform.SetPosition(kSpot);
    // Ball so that its two-thirds point lies at the anchor height of the referee's root,
    // `anchorDistance` along x from him (the anchor is two thirds of the ball position).
    const Vec3 anchor = kSpot + Vec3(c.anchorDistance, 0.f, 0.f);
    ballObj->transform.SetPosition(anchor * 1.5f);
    Frame(dt);
    const Vec3 moved = Pos() - kSpot;
    EXPECT_NEAR(moved.x, float(c.direction) * RefereeController::kRunSpeed * dt, 1e-4f);
    EXPECT_NEAR(moved.y, 0.f, 1e-6f);
    EXPECT_NEAR(moved.z, 0.f, 1e-4f);
    EXPECT_EQ(Fired("run"), c.direction != 0);
    EXPECT_EQ(Fired("idle"), c.direction == 0);
  }
}

TEST_F(RefereeTest, FollowsPlayCarriedToACornerUntilFifteenFromTheTwoThirdsPoint) {
  StartPlay();
  ballObj->transform.SetPosition(Vec3(0.f, 0.5f, 0.f));
  const Vec3 corner(52.f, 0.5f, 40.f);
  constexpr float dt = 1.f / 60.f;
  for (int i = 1; i <= 240; ++i) {  // the ball dribbled there over four seconds
    ballObj->transform.SetPosition(corner * (float(i) / 240.f));
    Frame(dt);
  }
  for (int i = 0; i < 600; ++i) Frame(dt);
  const Vec3 anchor = corner * (2.f / 3.f);
  const float f = glm::length(anchor - Pos());
  EXPECT_LE(f, RefereeController::kFarDistance);
  EXPECT_GT(f, RefereeController::kFarDistance - RefereeController::kRunSpeed * dt - 1e-3f);
  EXPECT_FLOAT_EQ(Pos().y, kSpot.y);  // the root only slides over the pitch
  Frame(dt);
  EXPECT_TRUE(Fired("idle"));
}

TEST_F(RefereeTest, TurnsHisBodyTowardsTheBallAtThreeHundredSixtyDegreesASecond) {
  StartPlay();
  // Ball straight behind him, at a distance where he stands.
  ballObj->transform.SetPosition(Vec3(0.f, 1.f, kSpot.z * 1.5f - 10.f * 1.5f));
  const Quat rootRotation = root->transform.rotation();
  const Vec3 before = BodyForward();
  Frame(0.1f);
  const Vec3 toBall = ballObj->transform.position() - Pos();
  EXPECT_NEAR(AngleDeg(before, BodyForward()), 36.f, 0.5f);  // 360°/s × 0.1 s
  for (int i = 0; i < 10; ++i) Frame(0.1f);
  EXPECT_LT(AngleDeg(BodyForward(), toBall), 0.5f);
  EXPECT_EQ(root->transform.rotation(), rootRotation);  // only the body model turns

  // Ball exactly on him: no direction to face, the facing is kept (and stays finite).
  const Vec3 facing = BodyForward();
  ballObj->transform.SetPosition(Pos());
  Frame(0.1f);
  EXPECT_LT(AngleDeg(facing, BodyForward()), 1e-3f);
  EXPECT_TRUE(std::isfinite(BodyForward().x));
}

TEST_F(RefereeTest, OutsidePlayHeIsFrozenWithHisLastAnimation) {
  StartPlay();
  match.PlayingMatch = false;
  ballObj->transform.SetPosition(Vec3(60.f, 0.5f, 30.f));
  const Quat facing = referee->refereeAnimator->transform->rotation();
  Frame(0.5f);
  EXPECT_EQ(Pos(), kSpot);
  EXPECT_FALSE(Fired("run"));
  EXPECT_FALSE(Fired("idle"));
  EXPECT_EQ(referee->refereeAnimator->transform->rotation(), facing);
}

TEST_F(RefereeTest, ResetPositionPutsHimBackOnHisSpotStandingAndTurnsOnce) {
  StartPlay();
  ballObj->transform.SetPosition(Vec3(60.f, 0.5f, 30.f));
  for (int i = 0; i < 30; ++i) Frame(0.05f);
  ASSERT_GT(glm::length(Pos() - kSpot), 5.f);
  EXPECT_TRUE(referee->refereeAnimator->IsTriggerSet("run") || referee->refereeAnimator->CurrentStateName() == "Correndo");

  // The goal sequence's kick-off: ball on the centre spot.
  ballObj->transform.SetPosition(Vec3(0.f, 0.5f, 0.f));
  referee->refereeAnimator->ClearTriggerHistory();
  const Vec3 before = BodyForward();
  Time::deltaTime = 0.05f;
  referee->ResetPosition();
  EXPECT_EQ(Pos(), kSpot);
  EXPECT_FALSE(referee->refereeAnimator->IsTriggerSet("run"));
  EXPECT_TRUE(Fired("idle"));
  const Vec3 toBall = ballObj->transform.position() - kSpot;
  const float turned = AngleDeg(before, BodyForward());
  EXPECT_GT(turned, 0.f);
  EXPECT_LE(turned, 360.f * 0.05f + 0.5f);
  EXPECT_LT(AngleDeg(BodyForward(), toBall), AngleDeg(before, toBall));
}

TEST_F(RefereeTest, WithoutAFigureTemplateHeStillKeepsHisDistanceAndSaysWhatIsMissing) {
  game.CharacterTemplates.clear();
  Log::Capture log;
  StartPlay();
  EXPECT_TRUE(log.Contains("referee"));
  EXPECT_EQ(referee->refereeAnimator, nullptr);
  ballObj->transform.SetPosition(Vec3(60.f, 0.5f, 0.f));
  scene.Tick(0.1f);
  EXPECT_GT(Pos().x, kSpot.x);
  referee->ResetPosition();
  EXPECT_EQ(Pos(), kSpot);
}

// The stadium's referee and camera through a minute of real open play: the referee is
// built, stays on the pitch at one height, mostly within his distance band, and the
// camera follows within its bounds.
using RefereeInStadium = game::testing::MatchFixture;

TEST_F(RefereeInStadium, KeepsToThePitchAndTheCameraKeepsToItsBoundsThroughOpenPlay) {
  RefereeController* ref = built_.referee;
  SmoothFollow* cam = built_.camera;
  ASSERT_NE(ref, nullptr);
  ASSERT_NE(cam, nullptr);
  ASSERT_GE(cam->cameraTransforms.size(), 9u);
  game::StartOpenPlay(*mc);
  ASSERT_NE(ref->refereeAnimator, nullptr);
  EXPECT_EQ(ref->refereeAnimator->controllerName, "referee");
  const float height = ref->transform->position().y;
  int standing = 0, samples = 0;
  for (int second = 0; second < 60; ++second) {
    Advance(1.0);
    const Vec3 p = ref->transform->position();
    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.z));
    EXPECT_LT(std::fabs(p.x), 55.f);
    EXPECT_LT(std::fabs(p.z), 45.f);
    EXPECT_FLOAT_EQ(p.y, height);
    const float f = glm::length(RefereeController::AnchorFor(Ball()) - p);
    if (f >= RefereeController::kNearDistance && f <= RefereeController::kFarDistance) ++standing;
    ++samples;
    const Vec3 c = cam->transform->position();
    ASSERT_TRUE(std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z));
    if (cam->positionID == SmoothFollow::kViewFollow) {
      EXPECT_LE(std::fabs(c.x), SmoothFollow::kFollowMaxX + SmoothFollow::kPossessionLead + 1e-3f);
      EXPECT_GE(c.z, SmoothFollow::kFollowMinZ - 1e-3f);
    }
  }
  // Play moves faster than he runs at times, but mostly he is where he wants to be.
  EXPECT_GT(standing, samples / 2);
}

}  // namespace
