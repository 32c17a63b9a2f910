// The settings file: whatever the parser accepts must write back to the same entries.
#include <cstdlib>
#include <string>

#include "engine/platform/SettingsStore.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::SettingsStore::Entries entries, again;
  std::string why;
  if (!engine::SettingsStore::Parse(fuzz::Text(data, size), entries, why)) return 0;
  const std::string bytes = engine::SettingsStore::Serialize(entries);
  if (!engine::SettingsStore::Parse(bytes, again, why) || again != entries) std::abort();
  return 0;
}
