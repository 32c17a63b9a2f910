// The game's interface texts in its thirteen languages, read from assets/texts.json: the
// rows the language step writes into the scene (labels by element name, team names, the
// game title) and the keyed texts the code writes itself (captions, the clock panel). Each
// shown text has its one place here. Parsed once per process, re-read when the file
// changes; the ads_game component decides which column is shown (Current).
#pragma once
#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// Columns of the table, in the order of assets/texts.json's "languages".
enum class Language : int {
  English = 0,
  Russian,
  Turkish,
  French,
  Italian,
  German,
  Spanish,
  BrazilianPortuguese,
  Polish,
  Chinese,
  Japanese,
  Korean,
  Malaysian,
};
inline constexpr int kLanguageCount = 13;

// The operation name of a column ("BrazilianPortuguese"), its code ("pt_BR") and the
// language's own name ("Português (Brasil)").
std::string_view LanguageOperation(Language language);
std::string_view LanguageCode(Language language);
std::string_view LanguageOwnName(Language language);
// By operation name, exactly; false when no column has that name.
bool LanguageByOperation(std::string_view operation, Language& out);

class TextTable {
 public:
  enum class Target { Label, TeamName, GameTitle };
  using Cells = std::array<std::string, kLanguageCount>;
  struct Row {
    std::string field;  // the element name (label), team object name, or the title field
    Target sets = Target::Label;
    Cells cells;        // English empty for scene rows: the scene's authored text is English
  };

  std::vector<Row> rows;                            // in the order a language writes them
  std::map<std::string, Cells, std::less<>> texts;  // keyed texts, English included
  std::vector<std::string> errors;                  // authoring faults found while reading

  // assets/texts.json as last read; Reload looks at the file again (each scene build does).
  static std::shared_ptr<const TextTable> Shipped();
  static std::shared_ptr<const TextTable> Reload();
  static TextTable Parse(std::string_view json, std::string_view source);
  static std::string Path();

  // A keyed text in `language`; an empty cell falls back to English, an unknown key gives
  // the key itself (with one log line per key), so a missing text shows, never crashes.
  std::string_view Text(std::string_view key, Language language) const;

  // The column the game's own texts currently follow; set by the language step.
  static Language Current();
  static void SetCurrent(Language language);
  // Text(key, Current()) of the shipped table. The view stays valid until the next Reload.
  static std::string_view Get(std::string_view key);
};

}  // namespace game
