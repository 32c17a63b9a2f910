// Balls that run loose or out of play as they do in a real match, at Normal and Hard: a
// challenge at close range that pokes the ball away towards touch instead of winning it
// clean, a block near a defender's own goal line that deflects it behind, wide of the
// goal, and a goalkeeper's parry tipped round the post. Rules over positions and
// velocities only; the footballers' ball contact applies them.
#pragma once
#include "engine/core/Math.h"

namespace game {

class LooseBall {
 public:
  // The ball's velocity after a challenge by a footballer standing at `at`: towards the
  // nearer touchline, a little up or down the pitch, fast enough to reach it from midfield.
  static engine::Vec3 Poked(const engine::Vec3& at);
  // Whether a block or challenge by a footballer `fromOwnGoal` from his own goal, of a ball
  // moving with `V`, goes behind: near his goal, unless the ball is running clearly away
  // from his goal line. `ownGoalX` is the x of the goal line he defends.
  static bool GoesBehind(const engine::Vec3& V, float fromOwnGoal, float ownGoalX);
  // The ball's velocity after such a touch by a footballer at `at`: over his goal line at a
  // share of `speed`, out towards the corner flag on his side of the goal.
  static engine::Vec3 DeflectedWide(const engine::Vec3& at, float ownGoalX, float speed);
  // A goalkeeper at `at` tipping the ball round his post: towards a point just beyond his
  // goal line (at `goalLineX`) wide of the post at `postZ` from the middle, on the side
  // the ball is going, fast enough to get there from anywhere in his area.
  static engine::Vec3 TippedRound(const engine::Vec3& at, float ballSideZ, float goalLineX, float postZ);
};

}  // namespace game
