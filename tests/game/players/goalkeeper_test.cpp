// The goalkeeper's watch loop (prediction of where a shot crosses his guard line, dives,
// jumps and smothers) and his side volumes.
#include <cmath>

#include "PlayersFixture.h"
#include "engine/core/Log.h"

namespace players_test {
namespace {

using game::MatchEventType;
using game::MatchEvents;

// Asks the trigger history, not the current clip, so a trigger counts even if the animator has
// already moved on. Clear the history first, or an earlier trigger will answer.
bool Fired(PlayerController* k, std::string_view t) {
  return k->playerAnimator->WasTriggerFired(t);
}

class Goalkeeper : public PlayersFixture {
 protected:
  // A keeper on his line, the last toucher in front of him, the ball flying at him.
  PlayerController* Shot(bool homeKeeper, Vec3 ballAt, Vec3 velocity, bool ownBall = false,
                         bool held = false) {
    scene.Build();
    joystick->Enable();
    MatchEvents::Clear();
    StartPlay(true);
    ballBody->useGravity = false;
    float s = homeKeeper ? -1.f : 1.f;
    PlayerController* k = homeKeeper ? home[0] : away[0];
    PlayerController* shooter = homeKeeper ? away[9] : home[9];
    Place(k, {s * 49.f, 1.f, 0.f});
    Place(shooter, {s * 30.f, 1.f, 0.f});
    mc->LastPlayerTouch = shooter;
    // IsHomeBall is about the home side, so the keeper's own possession is true for a home keeper
    // and false for an away one.
    mc->IsHomeBall = ownBall ? k->HomePlayer : !k->HomePlayer;
    mc->IsGoalkeeperBall = held;
    PlaceBall({s * ballAt.x, ballAt.y, ballAt.z}, {s * velocity.x, velocity.y, velocity.z});
    // Comes last, so triggers fired while the scene was built and started aren't taken for a
    // reaction to the shot.
    k->playerAnimator->ClearTriggerHistory();
    return k;
  }
};

TEST_F(Goalkeeper, WatchLoopChoosesDiveJumpSmotherOrNothing) {
  enum Reaction { kNone, kRight, kLeft, kUp, kSmother };
  struct Case {
    const char* what;
    bool homeKeeper;
    Vec3 ballAt;    // x: distance out along the pitch from the centre towards his goal
    Vec3 velocity;  // x > 0: towards his goal
    bool ownBall, held;
    Reaction reaction;
  };
  // Without gravity the ball keeps its z, so the crossing offset is simply ballAt.z. From 44 at
  // speed 20 it has 5 units to go and crosses in 0.25 s; from 35 it needs 0.7 s, which is too far
  // off. The smother ball at 47 starts about 2.3 units from him, counting the height difference.
  const Case cases[] = {
      {"slow ball", true, {44.f, 0.5f, -3.f}, {9.f, 0.f, 0.f}, false, false, kNone},
      {"wide of him", true, {44.f, 0.5f, 12.f}, {20.f, 0.f, 0.f}, false, false, kNone},
      {"moving away", true, {44.f, 0.5f, -3.f}, {-20.f, 0.f, 0.f}, false, false, kNone},
      {"too far from crossing", true, {35.f, 0.5f, -3.f}, {20.f, 0.f, 0.f}, false, false, kNone},
      {"own side has the ball", true, {44.f, 0.5f, -3.f}, {20.f, 0.f, 0.f}, true, false, kNone},
      {"a goalkeeper holds it", true, {44.f, 0.5f, -3.f}, {20.f, 0.f, 0.f}, false, true, kNone},
      {"home, offset below -0.5", true, {44.f, 0.5f, -3.f}, {20.f, 0.f, 0.f}, false, false, kRight},
      {"home, offset above 0.5", true, {44.f, 0.5f, 3.f}, {20.f, 0.f, 0.f}, false, false, kLeft},
      {"home, straight at him", true, {44.f, 0.5f, 0.f}, {20.f, 0.f, 0.f}, false, false, kUp},
      {"away, offset below -0.5", false, {44.f, 0.5f, -3.f}, {20.f, 0.f, 0.f}, false, false, kLeft},
      {"away, offset above 0.5", false, {44.f, 0.5f, 3.f}, {20.f, 0.f, 0.f}, false, false, kRight},
      {"within 3 units", true, {47.f, 0.5f, 1.f}, {20.f, 0.f, 0.f}, false, false, kSmother},
  };
  for (const Case& c : cases) {
    engine::Log::Capture log;
    PlayerController* k = Shot(c.homeKeeper, c.ballAt, c.velocity, c.ownBall, c.held);
    // Taken before the run because the ball travels about 0.7 units in 0.035 s; the smother check
    // allows 1 unit for that.
    Vec3 ballStart = ballObject->transform.position();
    RunFor(0.035f);  // one watch pass
    bool right = Fired(k, "goalkeeper-jump-right");
    bool left = Fired(k, "goalkeeper-jump-left");
    bool up = Fired(k, "goalkeeper-jump-up");
    bool smother = log.Contains("Foi pro abafa o goleiro!");
    // A smother fires the right-jump trigger too, so only the log line tells it from a dive to the
    // right.
    EXPECT_EQ(right, c.reaction == kRight || c.reaction == kSmother) << c.what;
    EXPECT_EQ(left, c.reaction == kLeft) << c.what;
    EXPECT_EQ(up, c.reaction == kUp) << c.what;
    EXPECT_EQ(smother, c.reaction == kSmother) << c.what;
    // Jumping up and smothering count as a Dive event as well, one for each reaction.
    EXPECT_EQ(MatchEvents::CountOf(MatchEventType::Dive), c.reaction == kNone ? 0 : 1) << c.what;
    if (c.reaction == kRight || c.reaction == kLeft) {
      // He then moves to the crossing point on his guard line.
      EXPECT_NEAR(k->DefenseHitPoint.x, k->Position().x, 0.5f) << c.what;
      EXPECT_NEAR(k->DefenseHitPoint.z, c.ballAt.z, 0.3f) << c.what;
      RunFor(0.05f);
      EXPECT_TRUE(k->IsGoalkeeperSideJumping) << c.what;
    }
    if (c.reaction == kSmother) {
      EXPECT_NEAR(k->DefenseHitPoint.x, ballStart.x, 1.f);
      // The smother target lies on the ground, whatever the height of the ball.
      EXPECT_EQ(k->DefenseHitPoint.y, 0.f);
    }
    if (c.reaction == kUp) {
      RunFor(0.05f);
      EXPECT_TRUE(k->IsGoalkeeperUpJumping);
      // The flag was seen set just before, so 0.55 s outlasts a 0.5 s jump even if it had only
      // just begun.
      RunFor(0.55f);
      EXPECT_FALSE(k->IsGoalkeeperUpJumping) << "the jump lasts 0.5 s";
    }
  }
}

TEST_F(Goalkeeper, SideJumpEndsAfterSixTenths) {
  PlayerController* k = Shot(true, {44.f, 0.5f, -3.f}, {20.f, 0.f, 0.f});
  RunFor(0.035f);
  ASSERT_TRUE(Fired(k, "goalkeeper-jump-right"));
  RunFor(0.1f);
  EXPECT_TRUE(k->IsGoalkeeperSideJumping);
  RunFor(0.6f);
  EXPECT_FALSE(k->IsGoalkeeperSideJumping);
}

class SideVolumes : public PlayersFixture {
 protected:
  // The volume is a child of the keeper, so the offset is local and the box moves with him. The
  // push flag chooses between knocking the ball away and diving; the animator and controller are
  // wired by hand.
  game::GoalkeeperSideJump* AddVolume(bool right, bool push, Vec3 offset) {
    PlayerController* k = home[0];
    engine::GameObject* v = scene.CreateObject(push ? "Push" : "Dive", k->gameObject);
    v->transform.SetLocalPosition(offset);
    auto* box = v->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    auto* j = v->AddComponent<game::GoalkeeperSideJump>();
    j->isRightJump = right;
    j->isAddForce = push;
    j->GoalkeeperAnimator = k->playerAnimator;
    j->GoalkeeperController = k;
    return j;
  }
};

TEST_F(SideVolumes, PushingVolumeKnocksTheBallOutward) {
  StartPlay(true);
  Place(home[0], {-49.f, 1.f, 0.f});
  auto* push = AddVolume(false, true, {0.f, 1.1f, 3.1f});
  PlaceBall({-49.f, 2.f, 3.f}, {-30.f, 0.f, 0.f});
  push->OnTriggerEnter(*ballCollider);
  // The push runs along the volume's offset from the keeper: (0, 1.1, 3.1) normalised is about (0,
  // 0.33, 0.94), giving a velocity near (0, 3.3, 9.4). The incoming -30 along x must be gone, so
  // the push replaces the old velocity and doesn't add to it.
  Vec3 out = glm::normalize(Vec3(0.f, 1.1f, 3.1f));
  Vec3 v = ballBody->velocity();
  EXPECT_NEAR(v.x, 10.f * out.x, 1e-3f);
  EXPECT_NEAR(v.y, 10.f * out.y, 1e-3f);
  EXPECT_NEAR(v.z, 10.f * out.z, 1e-3f);
  EXPECT_FALSE(home[0]->IsGoalkeeperJumping);
}

TEST_F(SideVolumes, DivingVolumeDivesOnceForEightTenths) {
  StartPlay(true);
  PlayerController* k = home[0];
  Place(k, {-49.f, 1.f, 0.f});
  auto* dive = AddVolume(true, false, {0.f, 0.f, -1.6f});
  engine::Log::Capture log;
  k->playerAnimator->ClearTriggerHistory();
  dive->OnTriggerEnter(*ballCollider);
  EXPECT_TRUE(k->IsGoalkeeperJumping);
  EXPECT_TRUE(Fired(k, "goalkeeper-jump-right"));
  dive->OnTriggerEnter(*ballCollider);  // already diving: no second dive
  int lines = 0;
  // Each match adds 1, so a second dive would be seen as a second line even though the jumping
  // flag looks the same.
  for (const auto& l : log.Lines()) lines += l == "Foi buscar no canto!";
  EXPECT_EQ(lines, 1);
  // A diving goalkeeper's contact neither catches nor parries.
  PlaceBall({-49.f, 1.f, -0.3f}, {-10.f, 0.f, 0.f});
  mc->LastPlayerTouch = away[9];
  k->BallCollide(*ballCollider);
  EXPECT_FALSE(mc->IsGoalkeeperBall);
  // An unchanged -10 shows there was no parry; the check above rules out a catch.
  EXPECT_NEAR(ballBody->velocity().x, -10.f, 1e-4f);
  // No time has run since the dive began, so the checks at 0.75 s and 0.85 s bracket its 0.8 s
  // length.
  RunFor(0.75f);
  EXPECT_TRUE(k->IsGoalkeeperJumping);
  RunFor(0.1f);
  EXPECT_FALSE(k->IsGoalkeeperJumping);
}

TEST_F(SideVolumes, OnlyTheFreeBallCounts) {
  StartPlay(true);
  PlayerController* k = home[0];
  auto* dive = AddVolume(false, false, {0.f, 0.f, 1.6f});
  dive->OnTriggerEnter(*away[5]->gameObject->GetComponent<engine::CapsuleCollider>());
  EXPECT_FALSE(k->IsGoalkeeperJumping);
  mc->IsGoalkeeperBall = true;
  // The ball's collider starts a dive in the test above; here the ball being held by a goalkeeper
  // must prevent it.
  dive->OnTriggerEnter(*ballCollider);
  EXPECT_FALSE(k->IsGoalkeeperJumping);
}

}  // namespace
}  // namespace players_test
