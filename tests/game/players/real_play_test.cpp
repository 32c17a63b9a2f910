// The footballers in the real stadium scene, played by the simple user bot: states that
// must always come to an end do, and the body state stays sound frame after frame.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Joystick.h"
#include "game/match/MatchController.h"
#include "game/match/MatchEvents.h"
#include "game/players/BallObject.h"
#include "game/players/PlayerController.h"
#include "game/scene/MatchScene.h"
#include "game/sim/UserPolicy.h"

namespace {

using engine::Vec3;
using game::PlayerController;

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The test has two layers. Asserts inside the loop check every footballer and the ball after each
// frame and stop at the first breach, while the expectations after the loop check that the match
// produced enough events for those asserts to mean something.
TEST(RealPlay, FootballerStatesEndAndStaySound) {
  engine::Time::Reset();
  engine::Random::Seed(3);
  game::MatchEvents::Clear();
  game::MatchSceneBuild built;
  // The builder writes its result into built through a reference, so built is declared before the
  // scene and can only be read after Build has run.
  engine::Scene scene([&](engine::Scene& s) { built = game::BuildMatchScene(s); });
  scene.Build();
  ASSERT_TRUE(built.ok);
  game::MatchController& mc = *built.matchController;
  game::StartOpenPlay(mc, true);
  game::UserPolicy bot(game::UserPolicyKind::Bot, 3);
  engine::Joystick* joystick = engine::Joystick::Find(scene);

  constexpr float kFrame = 1.f / 60.f;
  constexpr float kSlack = 0.05f;  // a few frames of scaled time
  std::array<float, 22> tackledFor{};
  float heldFor = 0.f, keeperBallFor = 0.f;
  bool homeTouched = false, awayTouched = false;

  // Play on until the hold and the knock-down have both been seen (or two minutes pass).
  using game::MatchEventType;
  auto seenBoth = [] {
    return game::MatchEvents::CountOf(MatchEventType::Catch) > 0 &&
           game::MatchEvents::CountOf(MatchEventType::KnockDown) > 0;
  };
  // Runs at least 45 s of engine time and goes on only while an event is missing: with both seen
  // by 30 s it stops at 45, with the second at 70 s it stops there, and at 120 s it gives up.
  while (engine::Time::time < 45.0 || (!seenBoth() && engine::Time::time < 120.0)) {
    bot.Step(mc, joystick, kFrame * engine::Time::timeScale);
    scene.Tick(kFrame);
    const float dt = engine::Time::deltaTime;
    for (int i = 0; i < 22; ++i) {
      // Indices 0 to 10 are the home side and 11 to 21 the away side, so 14 is away footballer 3.
      PlayerController* p = mc.TeamPlayers(i < 11)[static_cast<size_t>(i % 11)];
      ASSERT_TRUE(Finite(p->Position())) << i;
      ASSERT_TRUE(Finite(p->PlayerVelocity)) << i;
      const float cd = glm::length(p->CollidingDirection);
      ASSERT_TRUE(cd < 1e-6f || std::fabs(cd - 1.f) < 1e-4f) << "push is a unit direction or none";
      const engine::Quat q = p->BodyModel()->rotation();
      ASSERT_TRUE(std::isfinite(q.w) && std::fabs(glm::length(q) - 1.f) < 1e-3f) << i;
      // One upright frame resets the timer, so it measures a single unbroken spell on the ground,
      // not the total over the match.
      tackledFor[static_cast<size_t>(i)] = p->Tackled ? tackledFor[static_cast<size_t>(i)] + dt : 0.f;
      ASSERT_LE(tackledFor[static_cast<size_t>(i)], PlayerController::kTackledTime + kSlack)
          << "a knock-down lasts one second";
    }
    game::BallObject& ball = *built.ball;
    const bool keeperHolds = ball.FollowParent && !mc.IsBallExit;
    heldFor = keeperHolds ? heldFor + dt : 0.f;
    ASSERT_LE(heldFor, PlayerController::kHoldTime + kSlack) << "a caught ball is thrown after 2 s";
    keeperBallFor = mc.IsGoalkeeperBall ? keeperBallFor + dt : 0.f;
    // The limit adds both times because the flag may outlast the hold itself by the after-throw
    // time.
    ASSERT_LE(keeperBallFor, PlayerController::kHoldTime + PlayerController::kAfterThrowTime + kSlack);
    // The conditional yields the chosen flag itself, so the assignment sets just that side's flag;
    // a null last touch sets neither.
    if (mc.LastPlayerTouch) (mc.LastPlayerTouch->HomePlayer ? homeTouched : awayTouched) = true;
  }
  // The loop can also end by timeout, so the events are checked again here.
  EXPECT_TRUE(seenBoth());
  EXPECT_TRUE(homeTouched);
  EXPECT_TRUE(awayTouched);
  EXPECT_GT(game::MatchEvents::Passes(true) + game::MatchEvents::Passes(false), 5);
}

}  // namespace
