#include "game/lang/TextTable.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/scene/MatchScene.h"

namespace game {

namespace {

using nlohmann::json;

struct LanguageNames {
  std::string_view operation, code, ownName;
};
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
  return kLanguages[static_cast<size_t>(i >= 0 && i < kLanguageCount ? i : 0)];
}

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

// Reads one column cell; a missing or non-string cell is an authoring fault.
bool ReadCells(const json& entry, TextTable::Cells& cells, bool englishRequired, const std::string& where,
               std::vector<std::string>& errors) {
  if (auto all = entry.find("all"); all != entry.end()) {
    if (!all->is_string()) {
      errors.push_back(where + ": \"all\" must be a string");
      return false;
    }
    cells.fill(all->get<std::string>());
    return true;
  }
  bool ok = true;
  for (int i = 0; i < kLanguageCount; ++i) {
    const std::string_view code = kLanguages[static_cast<size_t>(i)].code;
    auto c = entry.find(std::string(code));
    if (i == 0 && !englishRequired) {
      if (c != entry.end()) errors.push_back(where + ": a scene row's English is the scene's own text; drop \"en\"");
      continue;
    }
    if (c == entry.end() || !c->is_string() || c->get_ref<const std::string&>().empty()) {
      errors.push_back(where + ": no \"" + std::string(code) + "\" text");
      ok = false;
      continue;
    }
    cells[static_cast<size_t>(i)] = c->get<std::string>();
  }
  for (auto it = entry.begin(); it != entry.end(); ++it) {
    const std::string& k = it.key();
    if (k == "field" || k == "sets" || k == "key" || k == "all") continue;
    if (std::none_of(kLanguages.begin(), kLanguages.end(), [&](const LanguageNames& n) { return n.code == k; }))
      errors.push_back(where + ": unknown key \"" + k + "\"");
  }
  return ok;
}

}  // namespace

std::string_view LanguageOperation(Language language) { return Names(language).operation; }
std::string_view LanguageCode(Language language) { return Names(language).code; }
std::string_view LanguageOwnName(Language language) { return Names(language).ownName; }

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
  const std::string src(source);
  json doc = json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    t.errors.push_back(src + ": not a JSON object");
    return t;
  }
  // The column list documents the file; it must name the columns the code knows, in order.
  if (auto langs = doc.find("languages"); langs == doc.end() || !langs->is_array() || langs->size() != kLanguageCount) {
    t.errors.push_back(src + ": \"languages\" must list the " + std::to_string(kLanguageCount) + " columns");
  } else {
    for (int i = 0; i < kLanguageCount; ++i) {
      const json& l = (*langs)[static_cast<size_t>(i)];
      const LanguageNames& n = kLanguages[static_cast<size_t>(i)];
      if (!l.is_object() || l.value("operation", "") != n.operation || l.value("code", "") != n.code)
        t.errors.push_back(src + ": column " + std::to_string(i) + " must be " + std::string(n.operation) + " (" +
                           std::string(n.code) + ")");
    }
  }
  std::set<std::string> seenFields;
  if (auto rows = doc.find("rows"); rows != doc.end() && rows->is_array()) {
    for (size_t i = 0; i < rows->size(); ++i) {
      const json& e = (*rows)[i];
      const std::string where = src + ": rows[" + std::to_string(i) + "]";
      if (!e.is_object() || !e.contains("field") || !e["field"].is_string()) {
        t.errors.push_back(where + ": needs a \"field\"");
        continue;
      }
      Row row;
      row.field = e["field"].get<std::string>();
      const std::string sets = e.value("sets", "label");
      if (sets == "label") row.sets = Target::Label;
      else if (sets == "team") row.sets = Target::TeamName;
      else if (sets == "title") row.sets = Target::GameTitle;
      else t.errors.push_back(where + " (" + row.field + "): \"sets\" must be label, team or title");
      if (!seenFields.insert(row.field).second) t.errors.push_back(where + ": \"" + row.field + "\" has a row already");
      ReadCells(e, row.cells, false, where + " (" + row.field + ")", t.errors);
      t.rows.push_back(std::move(row));
    }
  } else {
    t.errors.push_back(src + ": \"rows\" must be an array");
  }
  if (auto texts = doc.find("texts"); texts != doc.end() && texts->is_array()) {
    for (size_t i = 0; i < texts->size(); ++i) {
      const json& e = (*texts)[i];
      const std::string where = src + ": texts[" + std::to_string(i) + "]";
      if (!e.is_object() || !e.contains("key") || !e["key"].is_string()) {
        t.errors.push_back(where + ": needs a \"key\"");
        continue;
      }
      const std::string key = e["key"].get<std::string>();
      Cells cells;
      ReadCells(e, cells, true, where + " (" + key + ")", t.errors);
      if (!t.texts.emplace(key, std::move(cells)).second) t.errors.push_back(where + ": \"" + key + "\" is given twice");
    }
  } else {
    t.errors.push_back(src + ": \"texts\" must be an array");
  }
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "languages" && it.key() != "rows" && it.key() != "texts")
      t.errors.push_back(src + ": unknown key \"" + it.key() + "\"");
  return t;
}

std::string TextTable::Path() { return AssetDir() + "/texts.json"; }

std::shared_ptr<const TextTable> TextTable::Reload() {
  namespace fs = std::filesystem;
  Shared& s = State();
  const std::string path = Path();
  std::error_code e1, e2;
  const std::uintmax_t size = fs::file_size(path, e1);
  const auto modified = fs::last_write_time(path, e2);
  {
    std::lock_guard lock(s.mutex);
    if (s.table && !e1 && !e2 && size == s.size && modified == s.modified) return s.table;
  }
  auto table = std::make_shared<TextTable>();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    table->errors.push_back(path + ": cannot be read; the interface stays in English");
  } else {
    std::ostringstream ss;
    ss << in.rdbuf();
    *table = Parse(ss.str(), path);
  }
  // A damaged file is reported on every load; the cells it does have are still used.
  for (const std::string& e : table->errors) engine::Log::Write("texts: " + e);
  std::lock_guard lock(s.mutex);
  s.table = table;
  s.size = e1 ? 0 : size;
  s.modified = e2 ? fs::file_time_type{} : modified;
  if (!table->errors.empty()) s.size = 0;  // read it again next time
  return s.table;
}

std::shared_ptr<const TextTable> TextTable::Shipped() {
  {
    Shared& s = State();
    std::lock_guard lock(s.mutex);
    if (s.table) return s.table;
  }
  return Reload();
}

std::string_view TextTable::Text(std::string_view key, Language language) const {
  auto it = texts.find(key);
  if (it == texts.end()) {
    Shared& s = State();
    std::lock_guard lock(s.mutex);
    if (s.warned.insert(std::string(key)).second)
      engine::Log::Write("texts: no text \"" + std::string(key) + "\" in texts.json");
    return key;
  }
  const std::string& cell = it->second[static_cast<size_t>(language)];
  return cell.empty() ? std::string_view(it->second[0]) : std::string_view(cell);
}

Language TextTable::Current() { return State().current; }
void TextTable::SetCurrent(Language language) { State().current = language; }

std::string_view TextTable::Get(std::string_view key) {
  static std::shared_ptr<const TextTable> keep;  // holds the table the views point into
  keep = Shipped();
  return keep->Text(key, Current());
}

}  // namespace game
