/*
 * Fills the plain arrays with one read per entry kind and slot, so later reads never go back to
 * the source.
 */
#include "game/tournament/MemoryTournamentStore.h"

namespace game::tournament {

MemoryTournamentStore MemoryTournamentStore::CopyOf(const TournamentStore& from) {
  MemoryTournamentStore copy;
  for (int e = 0; e < kEntryKinds; ++e)
    for (int slot = 0; slot < kMaxSlots; ++slot)
      copy.Set(static_cast<Entry>(e), slot, from.Get(static_cast<Entry>(e), slot));
  return copy;
}

}  // namespace game::tournament
