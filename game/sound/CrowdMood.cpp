/*
 * Eases the crowd source's volume a little each frame toward a level picked from the match state.
 * Target chooses the level, testing the goal before the ball's position so that the roar wins, and
 * Update moves toward it by a step scaled with the frame time.
 */
#include "game/sound/CrowdMood.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/match/MatchController.h"

namespace game {

float CrowdMood::Target() const {
  const MatchController* mc = matchController;
  if (!mc) return kSettled;
  if (mc->IsGoalScored) return kGoal;
  if (mc->BallTransform && std::abs(mc->BallTransform->position().x) > attackFromX) return kAttack;
  return kSettled;
}

void CrowdMood::Update() {
  if (!matchController) matchController = MatchController::instance;
  if (!crowd || !matchController || !crowd->isPlaying()) return;
  // Open play and the goal that ends it; the intro and the ceremonies keep their own levels.
  if (!matchController->PlayingMatch && !matchController->IsGoalScored) return;
  const float target = Target();
  const float dt = engine::Time::deltaTime;
  // Rising is four times as fast as falling: 0.5 to 0.75 takes about 0.4 s, the same way back
  // about 1.7 s.
  const float step = (target > crowd->volume ? kRisePerSecond : kFallPerSecond) * dt;
  const float next = target > crowd->volume ? std::min(target, crowd->volume + step)
                                            : std::max(target, crowd->volume - step);
  // Already at the target, so the source is left alone.
  if (next == crowd->volume) return;
  crowd->volume = next;
  crowd->ApplyVolume();
}

void CrowdMood::RemapReferences(const engine::CloneMap& map) {
  crowd = map.Map(crowd);
  matchController = map.Map(matchController);
}

}  // namespace game
