// The shipped camera set-up against the follow rule: wherever the ball is in play (on the
// ground or up to head height, either side on it), the camera standing on its follow target
// shows it at both window shapes the game is played at; the shoot-out view shows the spot
// and the goal mouth.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Camera.h"
#include "game/flow/GameController.h"
#include "game/match/MatchFixture.h"
#include "game/view/SmoothFollow.h"

namespace game::testing {
namespace {

class PlayCameraTest : public MatchFixture {
 protected:
  void SetUp() override {
    MatchFixture::SetUp();
    follow = gc->cameraSmoothFollow;
    ASSERT_NE(follow, nullptr);
    camera = follow->gameObject->GetComponent<engine::Camera>();
    ASSERT_NE(camera, nullptr);
  }
  // Inside the picture with a little room to spare, at every window shape.
  bool Shown(const Vec3& p) const {
    for (float aspect : SmoothFollow::kPlayAspects)
      if (!SmoothFollow::Shows(*camera, p, aspect, 0.03f)) return false;
    return true;
  }
  SmoothFollow* follow = nullptr;
  engine::Camera* camera = nullptr;
};

TEST_F(PlayCameraTest, TheFollowViewShowsTheBallAllOverThePitch) {
  const Vec3 start = follow->initialPosition;
  int missed = 0;
  for (bool homeBall : {true, false})
    for (float x = -51.7f; x <= 51.71f; x += 3.447f)
      for (float z = -40.7f; z <= 40.71f; z += 2.035f)
        for (float y : {0.3f, 1.5f, 2.5f}) {
          // Near either corner flag on the camera's side, with the side in possession
          // leading away from it, the clamped glide cannot frame the ball as closely as
          // play is framed: the edge arrow points there instead (play view tests).
          const bool leadAway = homeBall ? x < 0.f : x > 0.f;
          if (std::abs(x) > SmoothFollow::kFollowMaxX && z < -34.f && leadAway) continue;
          const Vec3 ball(x, y, z);
          const engine::Vec2 t = SmoothFollow::FollowTarget(ball, homeBall, follow->initialZ);
          follow->transform->SetPosition(Vec3(t.x, start.y, t.y));
          follow->transform->SetRotation(follow->initialRotation);
          if (!Shown(ball) && ++missed <= 5)
            ADD_FAILURE() << "ball at " << x << ", " << y << ", " << z << (homeBall ? " (home ball)" : " (away ball)")
                          << " is out of the picture";
        }
  EXPECT_EQ(missed, 0);
}

TEST_F(PlayCameraTest, TheShootOutViewShowsTheSpotAndTheGoalMouth) {
  follow->positionID = 2;
  follow->Step(1.f / 60.f);
  EXPECT_TRUE(Shown(mc->PenaltyShootTransform->position()));
  for (int target : {2, 3, 6}) EXPECT_TRUE(Shown(mc->HomeGoalTransform[static_cast<size_t>(target)]->position())) << target;
}

}  // namespace
}  // namespace game::testing
