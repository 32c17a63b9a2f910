// Stand-ins for the person holding the phone in headless runs: each frame a policy moves
// the joystick "General" and presses the match buttons through MatchController's button
// handlers, exactly as the on-screen controls would. Deterministic for a given seed; the
// monkey draws from its own random stream so it never shifts the game's.
#pragma once
#include <cstdint>
#include <random>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {
class Joystick;
}

namespace game {

class MatchController;

enum class UserPolicyKind { None, Bot, Monkey };

// "none", "bot", "monkey"; false for anything else.
bool ParseUserPolicy(std::string_view text, UserPolicyKind& out);
std::string_view UserPolicyName(UserPolicyKind kind);

class UserPolicy {
 public:
  UserPolicy(UserPolicyKind kind, uint64_t seed) : kind_(kind), rng_(seed ^ 0x9e3779b97f4a7c15ull) {}

  // One frame of input; `dt` in scaled seconds. Presses only while open play runs.
  void Step(MatchController& match, engine::Joystick* joystick, float dt);

  // A simple player: run at the ball; with it, run at goal, shoot near goal, pass under
  // pressure; in defence tackle the carrier when close.
  static constexpr float kShootDistance = 24.f;   // from the attacked goal's reference point
  static constexpr float kPressureDistance = 3.f; // nearest relevant opponent
  static constexpr float kTackleReach = 2.2f;
  static constexpr float kPressCooldown = 1.2f;   // seconds between button presses
  static constexpr float kMonkeyPeriod = 0.35f;   // seconds between monkey moves

  int presses() const { return presses_; }

 private:
  void Bot(MatchController& match, engine::Joystick* joystick);
  void Monkey(MatchController& match, engine::Joystick* joystick, float dt);
  bool Ready() const { return cooldown_ <= 0.f; }
  void Pressed() {
    cooldown_ = kPressCooldown;
    ++presses_;
  }

  UserPolicyKind kind_;
  std::mt19937_64 rng_;
  float cooldown_ = 0.f;
  float monkeyTimer_ = 0.f;
  bool sprintHeld_ = false;
  engine::Vec3 monkeyAxes_{0.f};
  int presses_ = 0;
};

}  // namespace game
