// The text table: every row, keyed text and column list read, checked and reported;
// then every keyed text it did read is looked up in every language.
#include "fuzz/FuzzInput.h"
#include "game/lang/TextTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog quiet;
  const game::TextTable table = game::TextTable::Parse(fuzz::Text(data, size), "texts.json");
  for (const auto& [key, cells] : table.texts)
    for (int l = 0; l < game::kLanguageCount; ++l) (void)table.Text(key, static_cast<game::Language>(l));
  return 0;
}
