/*
 * Loads the interface texts from JSON into a read-only table that callers share by pointer. Parse
 * reads the whole document and collects faults as lines instead of stopping, so a partly wrong
 * file still yields its good cells. Reload compares the file's size and time with those kept in
 * one process-wide state, parses without holding the lock and then swaps the new table in. Shipped
 * hands out the kept table and calls Reload only when there is none yet. Get combines that table
 * with the current column, which is kept in the same state.
 */
#include "game/lang/TextTable.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/data/DataFile.h"
#include "engine/data/DataReader.h"
#include "game/scene/MatchScene.h"

namespace game {

namespace {

using nlohmann::json;

struct LanguageNames {
  std::string_view operation, code, ownName;
};
// The order must match the Language enum, because Names and the cell arrays are indexed by its
// value. English must stay first: ReadCells treats column 0 specially and Text falls back to it.
constexpr std::array<LanguageNames, kLanguageCount> kLanguages{{
    {"English", "en", "English"},
    {"Russian", "ru", "Русский"},
    {"Turkish", "tr", "Türkçe"},
    {"French", "fr", "Français"},
    {"Italian", "it", "Italiano"},
    {"German", "de", "Deutsch"},
    {"Spanish", "es", "Español"},
    {"BrazilianPortuguese", "pt_BR", "Português (Brasil)"},
    {"Polish", "pl", "Polski"},
    {"Chinese", "zh", "中文"},
    {"Japanese", "ja", "日本語"},
    {"Korean", "ko", "한국어"},
    {"Malaysian", "ms", "Bahasa Melayu"},
}};

const LanguageNames& Names(Language l) {
  const int i = static_cast<int>(l);
  // A value outside the table gets English's names instead of reading past the array.
  return kLanguages[static_cast<size_t>(i >= 0 && i < kLanguageCount ? i : 0)];
}

// The mutex is held wherever table, size, modified and warned are used. Size and modified describe
// the file the table was read from; warned holds the unknown keys already logged.
struct Shared {
  std::mutex mutex;
  std::shared_ptr<const TextTable> table;
  std::uintmax_t size = 0;
  std::filesystem::file_time_type modified{};
  Language current = Language::English;
  std::set<std::string, std::less<>> warned;
};
Shared& State() {
  static Shared s;
  return s;
}

// Reads the cells of one entry; a missing or non-text cell is an authoring fault.
void ReadCells(const engine::DataReader& entry, TextTable::Cells& cells, bool englishRequired) {
  // An "all" text fills all thirteen cells and ends the reading, so language codes beside it are
  // ignored without a line.
  if (entry.Has("all")) {
    std::string all;
    if (!entry.Child("all").IsString()) {
      entry.Note("\"all\" must be a text");
      return;
    }
    entry.Child("all").AsString(all);
    cells.fill(all);
    return;
  }
  for (int i = 0; i < kLanguageCount; ++i) {
    const std::string_view code = kLanguages[static_cast<size_t>(i)].code;
    const engine::DataReader c = entry.Child(code);
    // Column 0 of a scene row stays empty here; an "en" that is given anyway is noted and its text
    // is not taken.
    if (i == 0 && !englishRequired) {
      if (entry.Has(code)) entry.Note("a scene row's English is the scene's own text; drop \"en\"");
      continue;
    }
    // The type is tested first because get_ref throws when the node is not a string. A cell
    // skipped here stays empty, which later selects the English or authored text.
    if (!c.IsString() || c.node().get_ref<const std::string&>().empty()) {
      entry.Note("no \"" + std::string(code) + "\" text");
      continue;
    }
    c.AsString(cells[static_cast<size_t>(i)]);
  }
  for (const auto& item : entry.node().items()) {
    const std::string& k = item.key();
    // Both kinds of entry share this list, so a "sets" in a keyed text passes without a line.
    if (k == "field" || k == "sets" || k == "key" || k == "all") continue;
    if (std::none_of(kLanguages.begin(), kLanguages.end(), [&](const LanguageNames& n) { return n.code == k; }))
      entry.Note("unknown key \"" + k + "\"");
  }
}

// An entry of "rows" or "texts" whose name key is a text: that name, and a reader whose
// lines carry it ("rows[3] (ButtonBack)"). False, with a line, for anything else.
bool NamedEntry(const engine::DataReader& entry, std::string_view nameKey, std::string& name,
                std::optional<engine::DataReader>& named) {
  if (!entry.IsObject() || !entry.Child(nameKey).IsString()) {
    entry.Note("needs a \"" + std::string(nameKey) + "\"");
    return false;
  }
  entry.Child(nameKey).AsString(name);
  named.emplace(entry.node(), entry.log(), entry.path() + " (" + name + ")");
  return true;
}

}  // namespace

std::string_view LanguageOperation(Language language) { return Names(language).operation; }
std::string_view LanguageCode(Language language) { return Names(language).code; }
std::string_view LanguageOwnName(Language language) { return Names(language).ownName; }

// On false, out keeps whatever it held, so callers must test the result before reading it.
bool LanguageByOperation(std::string_view operation, Language& out) {
  for (int i = 0; i < kLanguageCount; ++i)
    if (kLanguages[static_cast<size_t>(i)].operation == operation) {
      out = static_cast<Language>(i);
      return true;
    }
  return false;
}

TextTable TextTable::Parse(std::string_view text, std::string_view source) {
  TextTable t;
  engine::DataLog log{std::string(source)};
  json doc;
  std::string error;
  if (!engine::ParseDataJson(text, doc, error) || !doc.is_object()) {
    // A text such as [1, 2] is valid JSON but no object; with no parser message to show, the fixed
    // one is used. The table returned then holds errors only.
    log.Note("", error.empty() ? "not a JSON object" : error);
    t.errors = log.lines();
    return t;
  }
  const engine::DataReader root(doc, log);
  // The column list documents the file; it must name the columns the code knows, in order.
  const engine::DataReader langs = root.Child("languages");
  // A wrong column list is only noted. Cells are looked up by language code, not by their place in
  // this list, so it cannot shift texts into another column.
  if (!langs.IsArray() || langs.Size() != kLanguageCount) {
    root.Note("\"languages\" must list the " + std::to_string(kLanguageCount) + " columns");
  } else {
    for (int i = 0; i < kLanguageCount; ++i) {
      const engine::DataReader l = langs.At(static_cast<size_t>(i));
      const LanguageNames& n = kLanguages[static_cast<size_t>(i)];
      if (!l.IsObject() || l.String("operation", "") != n.operation || l.String("code", "") != n.code)
        l.Note("column " + std::to_string(i) + " must be " + std::string(n.operation) + " (" + std::string(n.code) +
               ")");
    }
  }
  std::set<std::string> seenFields;
  const engine::DataReader rows = root.Child("rows");
  if (!rows.IsArray()) root.Note("\"rows\" must be an array");
  for (size_t i = 0; i < rows.Size(); ++i) {
    Row row;
    std::optional<engine::DataReader> e;
    if (!NamedEntry(rows.At(i), "field", row.field, e)) continue;
    // Without "sets" a row writes labels. An unknown word is noted and the row keeps Label, its
    // default.
    const std::string sets = e->String("sets", "label");
    if (sets == "label") row.sets = Target::Label;
    else if (sets == "team") row.sets = Target::TeamName;
    else if (sets == "title") row.sets = Target::GameTitle;
    else e->Note("\"sets\" must be label, team or title");
    // A repeated field is noted but its row is kept; rows are applied in order, so the later one
    // wins on the shared target.
    if (!seenFields.insert(row.field).second) e->Note("\"" + row.field + "\" has a row already");
    ReadCells(*e, row.cells, false);
    t.rows.push_back(std::move(row));
  }
  const engine::DataReader texts = root.Child("texts");
  if (!texts.IsArray()) root.Note("\"texts\" must be an array");
  for (size_t i = 0; i < texts.Size(); ++i) {
    std::string key;
    std::optional<engine::DataReader> e;
    if (!NamedEntry(texts.At(i), "key", key, e)) continue;
    Cells cells;
    ReadCells(*e, cells, true);
    // Here the first entry wins, unlike with rows: emplace does not replace an existing key.
    if (!t.texts.emplace(key, std::move(cells)).second) e->Note("\"" + key + "\" is given twice");
  }
  for (const auto& item : doc.items())
    if (item.key() != "languages" && item.key() != "rows" && item.key() != "texts")
      root.Note("unknown key \"" + item.key() + "\"");
  // Copied last, because the readers add notes to the log up to this point.
  t.errors = log.lines();
  return t;
}

std::string TextTable::Path() { return AssetDir() + "/texts.json"; }

std::shared_ptr<const TextTable> TextTable::Reload() {
  namespace fs = std::filesystem;
  Shared& s = State();
  const std::string path = Path();
  std::error_code e1, e2;
  // Size and time are taken before the read. If the file changes in between, the older stamp is
  // stored and the next Reload sees a difference. The error_code overloads keep a missing file
  // from throwing here.
  const std::uintmax_t size = fs::file_size(path, e1);
  const auto modified = fs::last_write_time(path, e2);
  {
    std::lock_guard lock(s.mutex);
    if (s.table && !e1 && !e2 && size == s.size && modified == s.modified) return s.table;
  }
  // Reading happens outside the lock, so others can still fetch the old table meanwhile. Two
  // reloads at once may both parse; the one that stores last stays.
  auto table = std::make_shared<TextTable>();
  const engine::DataFileRead file = engine::ReadDataFile(path);
  if (!file.ok()) {
    table->errors.push_back(path + ": " + file.error + "; the interface stays in English");
  } else {
    *table = Parse(file.bytes, path);
  }
  // A damaged file is reported on every load; the cells it does have are still used.
  for (const std::string& e : table->errors) engine::Log::Write("texts: " + e);
  std::lock_guard lock(s.mutex);
  // Whoever still holds the old pointer keeps the old table alive.
  s.table = table;
  s.size = e1 ? 0 : size;
  s.modified = e2 ? fs::file_time_type{} : modified;
  // For example, a 5000-byte file with one fault is stored as size 0, so the next comparison, 5000
  // against 0, fails and the file is parsed again.
  if (!table->errors.empty()) s.size = 0;  // read it again next time
  return s.table;
}

std::shared_ptr<const TextTable> TextTable::Shipped() {
  {
    Shared& s = State();
    std::lock_guard lock(s.mutex);
    if (s.table) return s.table;
  }
  // The block above has released the mutex by now. Reload locks the same non-recursive mutex, so
  // calling it inside the block would deadlock.
  return Reload();
}

std::string_view TextTable::Text(std::string_view key, Language language) const {
  auto it = texts.find(key);
  if (it == texts.end()) {
    Shared& s = State();
    std::lock_guard lock(s.mutex);
    if (s.warned.insert(std::string(key)).second)
      engine::Log::Write("texts: no text \"" + std::string(key) + "\" in texts.json");
    // This view points at the caller's characters, not into the table, so it lasts only as long as
    // they do.
    return key;
  }
  // The language indexes the array directly, so it must be one of the thirteen columns.
  const std::string& cell = it->second[static_cast<size_t>(language)];
  return cell.empty() ? std::string_view(it->second[0]) : std::string_view(cell);
}

Language TextTable::Current() { return State().current; }
void TextTable::SetCurrent(Language language) { State().current = language; }

std::string_view TextTable::Get(std::string_view key) {
  static std::shared_ptr<const TextTable> keep;  // holds the table the views point into
  // An old table is let go only when a later Get picks up its replacement, so views from earlier
  // calls outlive the call that made them.
  keep = Shipped();
  return keep->Text(key, Current());
}

}  // namespace game
