/*
 * Picks dive and aim targets for the computer's side of a shoot-out from tallies of the user's
 * earlier choices. Count fills the tallies; KeeperDive and KickerAim consult them when the rules
 * and `lean` allow it, and otherwise fall back on a uniform draw.
 */
#include "game/difficulty/ShootOutMind.h"

#include "game/difficulty/Difficulty.h"

namespace game {

namespace {

constexpr int32_t kTargets[3] = {2, 6, 3};

int Slot(int32_t target) {
  for (int i = 0; i < 3; ++i)
    if (kTargets[i] == target) return i;
  return -1;
}

// The second modulo keeps a negative draw in range: -1 becomes 2, which is target 3.
int32_t Uniform(int draw) { return kTargets[(draw % 3 + 3) % 3]; }

}  // namespace

void ShootOutMind::Count(std::array<int32_t, 3>& counts, int32_t target) {
  // A target outside the three slots is not counted.
  if (int s = Slot(target); s >= 0) ++counts[static_cast<size_t>(s)];
}

int32_t ShootOutMind::KeeperDive(const DifficultyRules& rules, int draw, float lean) const {
  if (rules.readsHabits && lean < rules.habitWeight) {
    // Dive where the user has shot most often (ties: the first such target).
    int best = -1;
    for (int i = 0; i < 3; ++i)
      if (kicks_[static_cast<size_t>(i)] > 0 && (best < 0 || kicks_[static_cast<size_t>(i)] > kicks_[static_cast<size_t>(best)])) best = i;
    if (best >= 0) return kTargets[best];
  }
  return Uniform(draw);
}

int32_t ShootOutMind::KickerAim(const DifficultyRules& rules, int draw, float lean) const {
  // Before the first counted dive all slots tie at zero, so the uniform draw decides instead of
  // slot 0.
  if (rules.readsHabits && lean < rules.habitWeight && dives_[0] + dives_[1] + dives_[2] > 0) {
    // Aim where the user has dived least.
    int best = 0;
    // The strict comparison keeps the earlier slot on a tie: dives {2, 0, 0} give slot 1, target
    // 6.
    for (int i = 1; i < 3; ++i)
      if (dives_[static_cast<size_t>(i)] < dives_[static_cast<size_t>(best)]) best = i;
    return kTargets[best];
  }
  return Uniform(draw);
}

}  // namespace game
