/*
 * Passes each read and write straight to the settings store, with the cup flag as part of the key.
 */
#include "game/tournament/SettingsTournamentStore.h"

#include "engine/platform/SettingsStore.h"

namespace game::tournament {

int32_t SettingsTournamentStore::Get(Entry entry, int slot) const {
  return settings_.GetInt(EntryKey(cup_, entry, slot));
}

void SettingsTournamentStore::Set(Entry entry, int slot, int32_t value) {
  settings_.SetInt(EntryKey(cup_, entry, slot), value);
}

}  // namespace game::tournament
