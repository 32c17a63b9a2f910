// Goalkeeping beyond positioning: the watch loop that predicts where a fast ball crosses
// the goalkeeper's guard line and dives, jumps or smothers; the hold and throw after a
// catch; the end of a parry dive.
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody.h"
#include "game/match/MatchController.h"
#include "game/match/MatchEvents.h"
#include "game/players/BallObject.h"
#include "game/players/PlayerController.h"

namespace game {

using engine::Vec3;

namespace {

constexpr float kFastBall = 10.f;           // slower balls never make him dive
constexpr float kCrossingReach = 8.f;       // the ball is at most this far from crossing
constexpr float kKeeperReach = 9.f;         // crossing point at most this far from him
constexpr float kSmotherRange = 3.f;
constexpr float kDiveOffset = 0.5f;         // across-pitch offset that makes a side dive
constexpr float kCoplanarTolerance = 0.0001f;
constexpr float kParallelTolerance = 0.0001f;

}  // namespace

engine::Sequence PlayerController::GoalkeeperBallAttention() {
  for (;;) {
    MatchController* mc = matchController;
    bool watch = mc && mc->BallTransform && mc->PlayingMatch && !IsGoalkeeperSideJumping &&
                 !IsGoalkeeperUpJumping && !mc->IsGoalkeeperBall && HomePlayer != mc->IsHomeBall &&
                 mc->LastPlayerTouch && mc->LastBallStriker != this;
    if (watch) {
      const Vec3 ball = mc->BallTransform->position();
      const Vec3 bv = ballRigidBody ? ballRigidBody->velocity() : Vec3(0.f);
      const Vec3 keeper = Position();
      // Ball path B + V·t against the guard line through the goalkeeper, square to the
      // line from the last toucher.
      const Vec3 B(ball.x, 0.f, ball.z);
      const Vec3 V(bv.x, 0.f, bv.z);
      const Vec3 K(keeper.x, 0.f, keeper.z);
      const Vec3 w = keeper - mc->LastPlayerTouch->Position();
      const Vec3 W(-w.z, 0.f, w.x);  // a quarter turn from +z towards -x
      const Vec3 E = K - B;
      const Vec3 C = glm::cross(V, W);
      const float c2 = glm::dot(C, C);
      bool cross = std::fabs(glm::dot(E, C)) < kCoplanarTolerance && c2 > kParallelTolerance &&
                   glm::length(V) > kFastBall;
      Vec3 I(0.f);
      if (cross) {
        const float t = glm::dot(glm::cross(E, W), C) / c2;
        I = B + V * t;
        const Vec3 toI = I - B;
        // Ahead of the ball: t > 0 is the same test as unit(V) == unit(I − B).
        cross = t > 0.f && glm::length(toI) > engine::kNormaliseEpsilon &&
                glm::length(toI) <= kCrossingReach * Skills.keeperReach &&
                glm::length(Vec3(I.x - keeper.x, 0.f, I.z - keeper.z)) <= kKeeperReach * Skills.keeperReach;
      }
      if (cross) {
        DefenseHitPoint = Vec3(I.x, 0.f, I.z);
        const int index = kGoalkeeperIndex;
        if (engine::Distance(keeper, Vec3(ball.x, 0.f, ball.z)) < kSmotherRange) {
          // Smother: run onto the ball's ground point with the right-dive animation.
          DefenseHitPoint = Vec3(ball.x, 0.f, ball.z);
          SetTrigger("goalkeeper-jump-right");
          engine::Log::Note("Foi pro abafa o goleiro!");
          MatchEvents::Record(MatchEventType::Dive, HomePlayer, index);
          co_await engine::Wait{kJumpWindup};
          IsGoalkeeperSideJumping = true;
          co_await engine::Wait{kSideJumpTime};
          IsGoalkeeperSideJumping = false;
        } else {
          const float o = I.z - keeper.z;
          // The home goalkeeper faces +x, the away one -x: the same offset is the other hand.
          const bool right = HomePlayer ? o < -kDiveOffset : o > kDiveOffset;
          const bool left = HomePlayer ? o > kDiveOffset : o < -kDiveOffset;
          MatchEvents::Record(MatchEventType::Dive, HomePlayer, index);
          if (right || left) {
            SetTrigger(right ? "goalkeeper-jump-right" : "goalkeeper-jump-left");
            co_await engine::Wait{kJumpWindup};
            IsGoalkeeperSideJumping = true;
            co_await engine::Wait{kSideJumpTime};
            IsGoalkeeperSideJumping = false;
          } else {
            SetTrigger("goalkeeper-jump-up");
            co_await engine::Wait{kJumpWindup};
            IsGoalkeeperUpJumping = true;
            co_await engine::Wait{kUpJumpTime};
            IsGoalkeeperUpJumping = false;
          }
        }
      }
    }
    co_await engine::Wait{kWatchPeriod};
  }
}

engine::Sequence PlayerController::GoalkeeperDefendSequence() {
  MatchController* mc = matchController;
  if (!mc) co_return;
  BallObject* ball = mc->BallTransform ? mc->BallTransform->gameObject->GetComponent<BallObject>()
                                       : nullptr;
  holding_ = true;
  SetTrigger("goalkeeper-defends");
  ResetTrigger("run");
  if (ball) {
    ball->ParentTransform = GoalkeeperBallParent ? GoalkeeperBallParent : transform;
    ball->FollowParent = true;
    ball->FollowNow();
  }
  mc->IsHomeBall = HomePlayer;
  mc->UpdateTextCommandButtons();

  co_await engine::Wait{kHoldTime};
  if (ball) ball->FollowParent = false;
  PlayerController* R = mc->TeamPlayers(HomePlayer)[static_cast<size_t>(engine::Random::Range(1, 4))];
  if (R && ballRigidBody)
    ballRigidBody->SetVelocity(kThrowSpeed * engine::SafeNormalize(R->Position() - Position()));
  if (matchController) matchController->LastBallStriker = this;
  SetTrigger("goalkeeper-launch-ball");

  co_await engine::Wait{kAfterThrowTime};
  mc->IsGoalkeeperBall = false;
  mc->IsBallExit = false;
  holding_ = false;
}

engine::Sequence PlayerController::GoalkeeperFlattenSequence() {
  co_await engine::Wait{kFlattenTime};
  IsGoalkeeperJumping = false;
}

}  // namespace game
