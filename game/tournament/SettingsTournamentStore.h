// The tournament's entries in the game's settings store, under EntryKey's keys. Owned by
// whoever asks the rules something; the settings store itself outlives it.
#pragma once
#include "game/tournament/TournamentStore.h"

namespace engine {
class SettingsStore;
}

namespace game::tournament {

class SettingsTournamentStore final : public TournamentStore {
 public:
  SettingsTournamentStore(engine::SettingsStore& settings, bool cup) : settings_(settings), cup_(cup) {}
  int32_t Get(Entry entry, int slot) const override;
  void Set(Entry entry, int slot, int32_t value) override;

 private:
  engine::SettingsStore& settings_;
  bool cup_;
};

}  // namespace game::tournament
