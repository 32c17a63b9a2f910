// A copy of a tournament's entries in plain arrays: what the odds simulate on, many times
// over, without touching (or slowing down on) the settings store. Copyable by value.
#pragma once
#include <array>

#include "game/tournament/TournamentStore.h"

namespace game::tournament {

class MemoryTournamentStore final : public TournamentStore {
 public:
  MemoryTournamentStore() = default;
  // Every entry of every slot of `from` (slots 0..kMaxSlots-1).
  static MemoryTournamentStore CopyOf(const TournamentStore& from);

  int32_t Get(Entry entry, int slot) const override {
    return InRange(slot) ? values_[Index(entry, slot)] : 0;
  }
  void Set(Entry entry, int slot, int32_t value) override {
    if (InRange(slot)) values_[Index(entry, slot)] = value;
  }
  bool operator==(const MemoryTournamentStore& other) const { return values_ == other.values_; }

 private:
  static bool InRange(int slot) { return slot >= 0 && slot < kMaxSlots; }
  static size_t Index(Entry entry, int slot) {
    return static_cast<size_t>(entry) * kMaxSlots + static_cast<size_t>(slot);
  }
  std::array<int32_t, kEntryKinds * kMaxSlots> values_{};
};

}  // namespace game::tournament
