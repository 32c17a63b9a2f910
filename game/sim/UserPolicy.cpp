/*
 * Turns a policy kind into one frame of input for a match. Step runs the press cooldown down, then
 * gives the frame to the bot, which reads the match state, or to the monkey, which holds random
 * axes for a while and then rolls new ones. Both remember in sprintHeld_ whether sprint is down,
 * so that a press can later be matched by a release.
 */
#include "game/sim/UserPolicy.h"

#include "engine/core/Transform.h"
#include "engine/ui/Joystick.h"
#include "game/match/MatchController.h"
#include "game/players/PlayerController.h"

namespace game {

using engine::Vec3;

bool ParseUserPolicy(std::string_view text, UserPolicyKind& out) {
  if (text == "none") out = UserPolicyKind::None;
  else if (text == "bot") out = UserPolicyKind::Bot;
  else if (text == "monkey") out = UserPolicyKind::Monkey;
  else return false;
  return true;
}

std::string_view UserPolicyName(UserPolicyKind kind) {
  switch (kind) {
    case UserPolicyKind::None: return "none";
    case UserPolicyKind::Bot: return "bot";
    case UserPolicyKind::Monkey: return "monkey";
  }
  return "none";
}

namespace {
// The joystick's horizontal axis moves along x, its vertical axis along z.
void Point(engine::Joystick* js, const Vec3& worldDir) {
  if (!js) return;
  // Height is cleared before normalizing, or it would use up part of the length: (3, 4, 0) must
  // give a full push of 1 along x, not 0.6.
  Vec3 d(worldDir.x, 0.f, worldDir.z);
  d = engine::SafeNormalize(d);
  js->SetAxes(d.x, d.z);
}
}  // namespace

void UserPolicy::Step(MatchController& match, engine::Joystick* joystick, float dt) {
  if (cooldown_ > 0.f) cooldown_ -= dt;
  switch (kind_) {
    case UserPolicyKind::None:
      if (joystick) joystick->SetAxes(0.f, 0.f);
      return;
    case UserPolicyKind::Bot: Bot(match, joystick); return;
    case UserPolicyKind::Monkey: Monkey(match, joystick, dt); return;
  }
}

void UserPolicy::Bot(MatchController& match, engine::Joystick* joystick) {
  PlayerController* me = match.SelectedPlayer;
  if (!me || !match.IsLivePlay()) {
    if (joystick) joystick->SetAxes(0.f, 0.f);
    // The flag makes this a single release when play stops, not one on each idle frame.
    if (sprintHeld_) {
      match.ButtonSpeedDribblingRelease();
      sprintHeld_ = false;
    }
    return;
  }
  const Vec3 pos = me->transform->position();
  const Vec3 ball = match.BallPosition();
  const bool holding = match.IsSteeredOnBall();
  if (holding) {
    const auto& goal = match.AttackedGoal(me->HomePlayer);
    const Vec3 target = goal.empty() ? pos : goal[0]->position();
    Point(joystick, target - pos);
    if (!sprintHeld_) {
      match.ButtonSpeedDribblingClick();
      sprintHeld_ = true;
    }
    // The shot is tried first, so a player both near goal and under pressure shoots; the pass gets
    // its turn when the goal is too far or a shot is already pending.
    if (Ready() && me->DistanceFromGoal < kShootDistance && !match.IsShootPending) {
      match.ButtonShootClick();
      Pressed();
    } else if (Ready() && me->ClosestOpponent < kPressureDistance && !match.IsPassPending) {
      match.ButtonPassClick();
      Pressed();
    }
    return;
  }
  if (sprintHeld_) {
    match.ButtonSpeedDribblingRelease();
    sprintHeld_ = false;
  }
  // Run at where the ball is going.
  const Vec3 lead = ball + match.BallVelocity() * 0.25f;
  // The aim point is a quarter second ahead: a ball at x = 10 moving at 8 per second gives x = 12.
  Point(joystick, lead - pos);
  if (!match.IsUserAttacking() && Ready() && !match.JustTackle && engine::Distance(pos, ball) < kTackleReach) {
    match.ButtonShootClick();  // the tackle in defence
    Pressed();
  }
}

void UserPolicy::Monkey(MatchController& match, engine::Joystick* joystick, float dt) {
  // The timer starts at 0, so the first frame with time in it already rolls a move.
  monkeyTimer_ -= dt;
  if (monkeyTimer_ > 0.f) {
    if (joystick) joystick->SetAxes(monkeyAxes_.x, monkeyAxes_.z);
    return;
  }
  monkeyTimer_ = kMonkeyPeriod;
  std::uniform_real_distribution<float> axis(-1.f, 1.f);
  std::uniform_int_distribution<int> action(0, 9);
  monkeyAxes_ = Vec3(axis(rng_), 0.f, axis(rng_));
  if (joystick) joystick->SetAxes(monkeyAxes_.x, monkeyAxes_.z);
  // Rolls 0 to 5 touch a button and 6 to 9 do nothing. Roll 4 draws again for the pressure click's
  // argument, which is true half the time.
  switch (action(rng_)) {
    case 0: match.ButtonPassClick(); ++presses_; break;
    case 1: match.ButtonShootClick(); ++presses_; break;
    case 2:
      if (sprintHeld_) match.ButtonSpeedDribblingRelease();
      else match.ButtonSpeedDribblingClick();
      sprintHeld_ = !sprintHeld_;
      ++presses_;
      break;
    case 3: match.ButtonChangePlayerClick(); ++presses_; break;
    case 4: match.ButtonPressureClick(action(rng_) < 5); ++presses_; break;
    case 5: match.ButtonPressureRelease(); ++presses_; break;
    default: break;
  }
}

}  // namespace game
