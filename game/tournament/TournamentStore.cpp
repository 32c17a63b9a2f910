// The key format of the tournament's settings-store entries.
#include "game/tournament/TournamentStore.h"

namespace game::tournament {

// Joins an entry prefix, which already ends in a dash, to the slot's number. A league slot is
// split by division and remainder: slot 37 for Home gives 3 and 7, so "home-3-7", where the cup
// gives "home-37".
std::string EntryKey(bool cup, Entry entry, int slot) {
  std::string key;
  switch (entry) {
    case Entry::Home: key = "home-"; break;
    case Entry::Away: key = "away-"; break;
    case Entry::Played: key = "played-"; break;
    case Entry::PenaltyHome: key = "penalty-home-"; break;
    case Entry::PenaltyAway: key = "penalty-away-"; break;
  }
  if (cup) {
    key += std::to_string(slot);
  } else {
    key += std::to_string(slot / kLeagueSlotsPerRound);
    key += '-';
    key += std::to_string(slot % kLeagueSlotsPerRound);
  }
  return key;
}

}  // namespace game::tournament
