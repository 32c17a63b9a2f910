/*
 * Checks how a camera component moves in a small scene with a ball, nine anchors and a match
 * controller. The play view glides towards a target worked out from the ball and the side in
 * possession, while other views copy an anchor, slide past one or hold a replay pose. Tests choose
 * a view through positionID, advance it with a scene tick or a direct Step, and compare the
 * transform with hand-worked values. The controller is found through a static pointer, so the
 * fixture swaps its own in and restores the old one afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/match/MatchController.h"
#include "game/view/SmoothFollow.h"

using namespace engine;
using game::MatchController;
using game::SmoothFollow;

namespace {

constexpr float kFrame = 1.f / 60.f;
// The z of -20 is captured as initialZ and becomes the play view's offset from the ball: a ball at
// z 10 gives a target of -10.
const Vec3 kStartPosition(0.f, 30.f, -20.f);

// A quaternion and its negative are the same rotation, hence the absolute value of the dot
// product. The 1e-5 margin lets through about half a degree.
bool SamePose(const Transform& t, const Vec3& p, const Quat& q) {
  return glm::length(t.position() - p) < 1e-4f && std::fabs(std::fabs(glm::dot(t.rotation(), q)) - 1.f) < 1e-5f;
}

// The camera with nine anchors (each at its own pose), the ball, and a match controller
// whose IsHomeBall the follow law reads.
class SmoothFollowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::Reset();
    previousMatch = MatchController::instance;
    MatchController::instance = &match;
    scene.SetBuilder([this](Scene& s) {
      ball = s.CreateObject("Ball");
      GameObject* cam = s.CreateObject("MainCamera");
      cam->transform.SetPosition(kStartPosition);
      cam->transform.SetRotation(EulerDeg(40.f, 0.f, 0.f));
      follow = cam->AddComponent<SmoothFollow>();
      follow->objectToFollow = ball;
      for (int i = 0; i < 9; ++i) {
        GameObject* a = s.CreateObject("Anchor" + std::to_string(i));
        // Position and yaw differ for every index, so a view that picks a neighbouring anchor
        // fails. Anchor 3, used by the intro pan, stands at (-10, 8, 51).
        a->transform.SetPosition(Vec3(10.f * float(i) - 40.f, 5.f + float(i), 60.f - 3.f * float(i)));
        a->transform.SetRotation(EulerDeg(10.f, 20.f * float(i), 0.f));
        follow->cameraTransforms.push_back(&a->transform);
      }
    });
    scene.Build();
    // A zero frame time leaves the glide no distance to cover, so the camera still stands at
    // kStartPosition when a test begins.
    scene.Tick(0.f);  // Start captures the start pose
    cam = follow->transform;
  }
  void TearDown() override { MatchController::instance = previousMatch; }

  MatchController match;
  MatchController* previousMatch = nullptr;
  Scene scene;
  GameObject* ball = nullptr;
  SmoothFollow* follow = nullptr;
  Transform* cam = nullptr;
};

TEST_F(SmoothFollowTest, StartCapturesThePoseEveryReturnToPlayUses) {
  EXPECT_EQ(follow->initialPosition, kStartPosition);
  EXPECT_FLOAT_EQ(follow->initialZ, kStartPosition.z);
  EXPECT_TRUE(SamePose(*cam, follow->initialPosition, follow->initialRotation));
  EXPECT_EQ(follow->positionID, 0);
  EXPECT_FLOAT_EQ(follow->speed, 2.f);
}

// The last two fields are the expected target on the ground; FollowTarget returns a Vec2, so world
// z comes back in its y.
struct TargetCase {
  Vec3 ball;
  bool homeBall;
  float initialZ;
  float x, z;
};

// The ball's x is held to 47 either side before the lead of 5 is added, so the camera can reach
// 52. In the sixth case -45 - 20 = -65, which is held at -50.
TEST(SmoothFollowTarget, LeadsTowardsThePossessorAndStaysInsideItsBounds) {
  const TargetCase cases[] = {
      {{60.f, 0.5f, 0.f}, true, 0.f, 52.f, 0.f},      // 47 + 5
      {{60.f, 0.5f, 0.f}, false, 0.f, 42.f, 0.f},     // 47 - 5
      {{-60.f, 0.5f, 0.f}, true, 0.f, -42.f, 0.f},
      {{-60.f, 0.5f, 0.f}, false, 0.f, -52.f, 0.f},
      {{10.f, 0.5f, 3.f}, true, -20.f, 15.f, -17.f},
      {{0.f, 0.5f, -45.f}, true, -20.f, 5.f, -50.f},  // below -50: held at -50
      {{0.f, 0.5f, 40.f}, false, -20.f, -5.f, 20.f},  // no upper bound
  };
  for (const TargetCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "ball " << c.ball.x << "," << c.ball.z << " home " << c.homeBall);
    const Vec2 t = SmoothFollow::FollowTarget(c.ball, c.homeBall, c.initialZ);
    EXPECT_FLOAT_EQ(t.x, c.x);
    EXPECT_FLOAT_EQ(t.y, c.z);
  }
}

TEST_F(SmoothFollowTest, PlayViewGlidesAfterTheBallAtSpeedTimesFrameTimeKeepingHeightAndStartRotation) {
  Time::timeScale = 0.65f;
  match.IsHomeBall = true;
  ball->transform.SetPosition(Vec3(30.f, 0.5f, 10.f));
  cam->SetRotation(EulerDeg(0.f, 90.f, 0.f));  // left over from another view
  const Vec3 before = cam->position();
  scene.Tick(kFrame);
  const float t = 2.f * kFrame * 0.65f;  // about 2 % of the way each frame
  // The target x is 30 + 5 = 35 and the fraction is about 0.0217, so the first frame moves x from
  // 0 to about 0.76 and z from -20 to about -19.78.
  EXPECT_NEAR(cam->position().x, before.x + t * (35.f - before.x), 1e-4f);
  EXPECT_NEAR(cam->position().z, before.z + t * ((10.f - 20.f) - before.z), 1e-4f);
  EXPECT_FLOAT_EQ(cam->position().y, before.y);
  EXPECT_TRUE(SamePose(*cam, cam->position(), follow->initialRotation));

  // Many frames later it has caught up; possession changing moves the lead across.
  for (int i = 0; i < 1200; ++i) scene.Tick(kFrame);
  EXPECT_NEAR(cam->position().x, 35.f, 0.01f);
  match.IsHomeBall = false;
  for (int i = 0; i < 1200; ++i) scene.Tick(kFrame);
  EXPECT_NEAR(cam->position().x, 25.f, 0.01f);
}

TEST_F(SmoothFollowTest, ALongFrameLandsExactlyOnTheTarget) {
  ball->transform.SetPosition(Vec3(-80.f, 3.f, -70.f));
  // Speed 2 times 5 seconds gives 10, which is clamped to 1, so the camera lands without
  // overshooting. The lead is -5 here, as for an away ball: -47 - 5 = -52.
  follow->Step(5.f);
  EXPECT_FLOAT_EQ(cam->position().x, -52.f);
  EXPECT_FLOAT_EQ(cam->position().z, -50.f);
  EXPECT_FLOAT_EQ(cam->position().y, kStartPosition.y);
}

TEST_F(SmoothFollowTest, EachViewShowsItsAnchorMinusOneAndAMissingAnchorLeavesTheCameraAlone) {
  // View 4 is left out because it slides instead of copying an anchor's pose.
  for (int view : {1, 2, 3, 5, 6, 7, 8, 9}) {
    SCOPED_TRACE(view);
    follow->positionID = view;
    scene.Tick(kFrame);
    const Transform* a = follow->cameraTransforms[size_t(view - 1)];
    EXPECT_TRUE(SamePose(*cam, a->position(), a->rotation()));
  }
  const Vec3 p = cam->position();
  const Quat q = cam->rotation();
  // Nine anchors serve views up to 9, so 10 and 12 point past the end and the negative views
  // before the start. The camera keeps the pose view 9 left it in.
  for (int view : {10, 12, -1, -7}) {
    SCOPED_TRACE(view);
    follow->positionID = view;
    scene.Tick(kFrame);
    EXPECT_TRUE(SamePose(*cam, p, q));
  }
}

TEST_F(SmoothFollowTest, SetInitialPositionByIdUsesTheIndexItselfWhileViewsUseIndexMinusOne) {
  follow->SetInitialPositionByID(3);
  const Transform* a3 = follow->cameraTransforms[3];
  EXPECT_TRUE(SamePose(*cam, a3->position(), a3->rotation()));
  follow->positionID = 3;
  scene.Tick(kFrame);
  const Transform* a2 = follow->cameraTransforms[2];
  EXPECT_TRUE(SamePose(*cam, a2->position(), a2->rotation()));
  // Out of range: nothing happens.
  follow->SetInitialPositionByID(9);
  follow->SetInitialPositionByID(-1);
  EXPECT_TRUE(SamePose(*cam, a2->position(), a2->rotation()));
}

TEST_F(SmoothFollowTest, IntroPanSlidesAlongXTwelveTimesSlowerTowardsTwelveShortOfAnchorThree) {
  Time::timeScale = 0.65f;
  follow->SetInitialPositionByID(3);
  follow->positionID = 4;
  const Vec3 start = cam->position();
  const Quat rot = cam->rotation();
  const float targetX = follow->cameraTransforms[3]->position().x - 12.f;
  scene.Tick(kFrame);
  // From x -10 towards -22 this is about 0.0018 of the way, roughly 0.02 units in the first frame.
  const float t = 2.f * kFrame * 0.65f / 12.f;
  EXPECT_NEAR(cam->position().x, start.x + t * (targetX - start.x), 1e-4f);
  EXPECT_FLOAT_EQ(cam->position().y, start.y);
  EXPECT_FLOAT_EQ(cam->position().z, start.z);
  EXPECT_TRUE(SamePose(*cam, cam->position(), rot));
  follow->Step(100.f);  // clamped: lands on the target
  EXPECT_FLOAT_EQ(cam->position().x, targetX);
}

TEST_F(SmoothFollowTest, ReplayHoldsTheGoalPoseAndPlayRestoresTheStartRotationNextFrame) {
  follow->tempPosition = Vec3(12.f, 2.f, 7.f);
  follow->tempRotation = EulerDeg(5.f, 120.f, 0.f);
  follow->positionID = 99;
  ball->transform.SetPosition(Vec3(40.f, 0.5f, 0.f));
  for (int i = 0; i < 3; ++i) {
    scene.Tick(kFrame);
    EXPECT_TRUE(SamePose(*cam, follow->tempPosition, follow->tempRotation));
  }
  // The goal sequence's return: view 0 and the start position in the same step.
  follow->positionID = 0;
  // The play view keeps whatever height the camera has, so without this reset it would glide on at
  // the replay's height of 2 instead of 30.
  cam->SetPosition(follow->initialPosition);
  scene.Tick(kFrame);
  EXPECT_TRUE(SamePose(*cam, cam->position(), follow->initialRotation));
  EXPECT_FLOAT_EQ(cam->position().y, kStartPosition.y);
}

TEST_F(SmoothFollowTest, PauseFreezesTheMovingViewsButAnchorsStillHold) {
  Time::timeScale = 0.f;
  ball->transform.SetPosition(Vec3(40.f, 0.5f, 20.f));
  const Vec3 p = cam->position();
  for (int view : {0, 4}) {
    follow->positionID = view;
    // Both views scale their movement by frame time, which is zero here, so even 30 ticks must
    // leave the position exactly equal.
    for (int i = 0; i < 30; ++i) scene.Tick(kFrame);
    EXPECT_EQ(cam->position(), p) << "view " << view;
  }
  follow->positionID = 6;
  Transform* a5 = follow->cameraTransforms[5];
  a5->SetPosition(a5->position() + Vec3(0.f, 4.f, 0.f));  // an anchor that moves is followed
  scene.Tick(kFrame);
  EXPECT_TRUE(SamePose(*cam, a5->position(), a5->rotation()));
}

TEST_F(SmoothFollowTest, AnInactiveCameraIgnoresEveryView) {
  follow->isActive = false;
  ball->transform.SetPosition(Vec3(40.f, 0.5f, 20.f));
  follow->tempPosition = Vec3(1.f, 2.f, 3.f);
  const Vec3 p = cam->position();
  const Quat q = cam->rotation();
  for (int view : {0, 1, 4, 9, 99}) {
    follow->positionID = view;
    // A whole second would carry the play view all the way to its target, and views 1, 9 and 99
    // would jump at once, so any view that ignored isActive would show.
    follow->Step(1.f);
    EXPECT_TRUE(SamePose(*cam, p, q)) << "view " << view;
  }
}

// The glide starts from the camera's current position, so a single NaN written there would carry
// into every later frame.
TEST_F(SmoothFollowTest, ABallWithANonFinitePositionDoesNotPoisonTheCamera) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  ball->transform.SetPosition(Vec3(nan, 0.5f, 0.f));
  scene.Tick(kFrame);
  EXPECT_EQ(cam->position(), kStartPosition);
  ball->transform.SetPosition(Vec3(10.f, 0.5f, std::numeric_limits<float>::infinity()));
  scene.Tick(kFrame);
  // The ball's x was a finite 10 this time, yet x has not moved either: one bad coordinate skips
  // the whole step, not just its own axis.
  EXPECT_EQ(cam->position(), kStartPosition);
  ball->transform.SetPosition(Vec3(10.f, 0.5f, 0.f));
  follow->Step(10.f);
  EXPECT_FLOAT_EQ(cam->position().x, 5.f);  // follows again once the ball is sane
}

}  // namespace
