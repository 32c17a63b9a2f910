// The crowd's swell: while a match is played the crowd loop rises as the ball nears either
// goal and roars after a goal, then settles back to its match level. It only moves the
// crowd source's volume, and only in play, so the intro's fade-in and the pause's silence
// stay as they are. Lives on the game controller's object (made by the match scene).
#pragma once
#include "engine/core/Component.h"

namespace engine {
class AudioSource;
}

namespace game {

class MatchController;

class CrowdMood : public engine::ComponentOf<CrowdMood> {
 public:
  static constexpr float kSettled = 0.5f;  // the match level the intro fades up to
  static constexpr float kAttack = 0.75f;  // the ball deep in either half
  static constexpr float kGoal = 1.f;
  static constexpr float kRisePerSecond = 0.6f;
  static constexpr float kFallPerSecond = 0.15f;

  engine::AudioSource* crowd = nullptr;
  MatchController* matchController = nullptr;
  // Distance from the halfway line past which the ball is in an attack.
  float attackFromX = 30.f;

  void Update() override;
  void RemapReferences(const engine::CloneMap& map) override;
  // The level the crowd heads for now.
  float Target() const;
};

}  // namespace game
