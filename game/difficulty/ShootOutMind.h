// The computer's side of a fair shoot-out (Normal and Hard): where its goalkeeper dives
// and where its kicker aims, chosen before and without the user's choice of this kick.
// Hard also remembers where the user has aimed and dived in this run and leans on it.
// MatchController keeps one for the life of the scene.
#pragma once
#include <array>
#include <cstdint>

namespace game {

struct DifficultyRules;

class ShootOutMind {
 public:
  // `draw` and `lean` are the game's random numbers: a target index 0..2 and 0..1.
  int32_t KeeperDive(const DifficultyRules& rules, int draw, float lean) const;
  int32_t KickerAim(const DifficultyRules& rules, int draw, float lean) const;
  // What the user chose, learnt after the computer has chosen.
  void UserKicked(int32_t target) { Count(kicks_, target); }
  void UserDived(int32_t target) { Count(dives_, target); }

 private:
  static void Count(std::array<int32_t, 3>& counts, int32_t target);
  std::array<int32_t, 3> kicks_{};  // by target slot: 2, 6, 3
  std::array<int32_t, 3> dives_{};
};

}  // namespace game
