/*
 * Puts the scene's interface into one language and lets it be switched later. Awake refreshes the
 * text table and registers the operations by name; Start picks the column from the stored choice
 * or, failing that, the system language. The first ApplyLanguage runs Bind, which ties each table
 * row to its targets and saves the scene's own texts; later calls reuse those bindings. Bind must
 * come before the first write, because the saved texts are what English is restored from. Start
 * and ChooseLanguage also refresh labels the game has already filled, while the single-language
 * operations only apply their column.
 */
#include "game/lang/ads_game.h"

#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Device.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBindings.h"
#include "game/flow/GUIManager.h"
#include "game/flow/GameController.h"
#include "game/flow/MenuServices.h"
#include "game/flow/TeamDataObject.h"
#include "game/view/InterfaceIds.h"

namespace game {

namespace {

// Walks the tree depth first. The multimap keeps elements that share a name, in the order found,
// so the first of them is the first in the tree.
void CollectLabels(engine::GameObject& o, std::multimap<std::string, engine::Text*, std::less<>>& out) {
  if (auto* t = o.GetComponent<engine::Text>()) out.emplace(o.name, t);
  for (engine::Transform* ch : o.transform.children()) CollectLabels(*ch->gameObject, out);
}
}  // namespace

ads_game::SystemChoice ads_game::ForSystemLanguage(std::string_view name) {
  struct Entry {
    std::string_view name, logLine;
    Language language;
  };
  // The log line can differ from the name: "Belarusian" logs "Russian" and applies that column.
  // Chinese, Japanese, Korean and Malaysian are not listed, so such a system starts in English
  // with "Lang Unknown" until the player chooses.
  static constexpr Entry kTable[] = {
      {"Russian", "Russian", Language::Russian},     {"Belarusian", "Russian", Language::Russian},
      {"Turkish", "Turkish", Language::Turkish},     {"French", "French", Language::French},
      {"Italian", "Italian", Language::Italian},     {"German", "German", Language::German},
      {"Spanish", "Spanish", Language::Spanish},     {"Portuguese", "Portuguese", Language::BrazilianPortuguese},
      {"Polish", "Polish", Language::Polish},
  };
  for (const Entry& e : kTable)
    if (e.name == name) return {e.logLine, true, e.language};
  if (name == "English") return {"English", false, Language::English};
  return {"Lang Unknown", false, Language::English};
}

bool ads_game::StoredChoice(Language& out) {
  const std::string stored = engine::SettingsStore::Instance().GetString(kLanguageKey);
  if (stored.empty()) return false;
  // A stored name that matches no column counts as no choice, and Start goes on to the system
  // language.
  return LanguageByOperation(stored, out);
}

void ads_game::Awake() {
  TextTable::Reload();  // a changed texts.json is picked up by the next build
  engine::Scene* sc = scene();
  engine::UiBindings* b = sc ? engine::UiBindings::Of(*sc) : nullptr;
  if (!b) return;
  // The handlers capture this component, so it must outlive any call made through them.
  b->Register("Russian", [this] { Russian(); });
  b->Register("English", [this] { English(); });
  b->Register("Turkish", [this] { Turkish(); });
  b->Register("French", [this] { French(); });
  b->Register("Italian", [this] { Italian(); });
  b->Register("German", [this] { German(); });
  b->Register("Spanish", [this] { Spanish(); });
  b->Register("BrazilianPortuguese", [this] { BrazilianPortuguese(); });
  b->Register("Polish", [this] { Polish(); });
  b->Register("Chinese", [this] { Chinese(); });
  b->Register("Japanese", [this] { Japanese(); });
  b->Register("Korean", [this] { Korean(); });
  b->Register("Malaysian", [this] { Malaysian(); });
  // The picker's buttons pass the column index (0 English ... 12 Malaysian).
  b->Register("ChooseLanguage", [this](int index) {
    // Checked before the cast, because ApplyLanguage uses the value as a cell index.
    if (index < 0 || index >= kLanguageCount) {
      engine::Log::Write("ChooseLanguage: no language " + std::to_string(index));
      return;
    }
    ChooseLanguage(static_cast<Language>(index));
  });
}

void ads_game::Start() {
  // Every build starts in the scene's English; the column follows from this step.
  TextTable::SetCurrent(Language::English);
  engine::Log::Note(engine::Device::SystemLanguage());
  if (menuServices) menuServices->RestoreSound();
  Lang_3sg = engine::Device::SystemLanguage();
  Language stored;
  // A stored "English" takes this branch too, so it holds even on a German system.
  if (StoredChoice(stored)) {
    // The player's own choice in the settings menu outlives the system language.
    engine::Log::Note("Language chosen in settings: " + std::string(LanguageOperation(stored)));
    ApplyLanguage(stored);
    RefreshShownTexts();
    return;
  }
  const SystemChoice choice = ForSystemLanguage(Lang_3sg);
  engine::Log::Note(choice.logLine);
  if (choice.apply) {
    ApplyLanguage(choice.language);
    RefreshShownTexts();
  }
}

void ads_game::Russian() { ApplyLanguage(Language::Russian); }
// To return from another column, use ApplyLanguage(Language::English), which writes the saved
// texts back.
void ads_game::English() {}
void ads_game::Turkish() { ApplyLanguage(Language::Turkish); }
void ads_game::French() { ApplyLanguage(Language::French); }
void ads_game::Italian() { ApplyLanguage(Language::Italian); }
void ads_game::German() { ApplyLanguage(Language::German); }
void ads_game::Spanish() { ApplyLanguage(Language::Spanish); }
void ads_game::BrazilianPortuguese() { ApplyLanguage(Language::BrazilianPortuguese); }
void ads_game::Polish() { ApplyLanguage(Language::Polish); }
void ads_game::Chinese() { ApplyLanguage(Language::Chinese); }
void ads_game::Japanese() { ApplyLanguage(Language::Japanese); }
void ads_game::Korean() { ApplyLanguage(Language::Korean); }
void ads_game::Malaysian() { ApplyLanguage(Language::Malaysian); }

// Runs once per component, from the first ApplyLanguage. The saved texts are read from the live
// objects, so a second run after a switch would save translated texts as the authored ones.
void ads_game::Bind() {
  bound_ = true;
  if (!gameController) gameController = GameController::instance;
  const std::shared_ptr<const TextTable> table = TextTable::Shipped();
  std::multimap<std::string, engine::Text*, std::less<>> labels;
  if (interfaceRoot) CollectLabels(*interfaceRoot, labels);
  std::map<std::string, TeamDataObject*, std::less<>> teams;
  if (engine::Scene* sc = scene())
    for (const auto& o : sc->objects())
      if (auto* t = o->GetComponent<TeamDataObject>()) teams.emplace(o->name, t);
  // Each row gets a binding even when nothing is found for it, so an index means the same row in
  // both lists.
  bindings_.assign(table->rows.size(), Binding{});
  for (size_t i = 0; i < table->rows.size(); ++i) {
    const TextTable::Row& row = table->rows[i];
    Binding& b = bindings_[i];
    switch (row.sets) {
      case TextTable::Target::Label: {
        auto [from, to] = labels.equal_range(row.field);
        for (auto it = from; it != to; ++it) b.labels.push_back(it->second);
        // Labels sharing a name also share one saved text, the first label's; going back to
        // English writes it to them all.
        if (!b.labels.empty()) b.authored = b.labels.front()->text;
        break;
      }
      case TextTable::Target::TeamName:
        if (auto it = teams.find(row.field); it != teams.end()) {
          b.team = it->second;
          b.authored = b.team->TeamName;
        }
        break;
      case TextTable::Target::GameTitle:
        // The title is bound only if a controller exists at this moment; otherwise the row is
        // reported as missing below.
        b.title = gameController != nullptr;
        if (b.title) b.authored = gameController->GameTitle;
        break;
    }
    if (b.labels.empty() && !b.team && !b.title) {
      missing_.push_back(row.field);
      engine::Log::Write("texts: row \"" + row.field + "\" has no target in the scene; it is skipped");
    }
  }
}

// The bindings hold plain pointers found once by Bind, so the labels and team objects must stay
// alive as long as languages can be switched. A row without a target writes nothing.
void ads_game::WriteRow(size_t row, const std::string& text) {
  Binding& b = bindings_[row];
  for (engine::Text* t : b.labels) t->text = text;
  if (b.team) b.team->TeamName = text;
  if (b.title && gameController) gameController->GameTitle = text;
}

void ads_game::ApplyLanguage(Language language) {
  if (!bound_) Bind();
  const std::shared_ptr<const TextTable> table = TextTable::Shipped();
  // The table may have been reloaded since Bind with another number of rows. With 40 bindings and
  // 42 rows only the first 40 are written; with 38 rows, only 38.
  const size_t n = std::min(table->rows.size(), bindings_.size());
  const size_t column = static_cast<size_t>(language);
  for (size_t i = 0; i < n; ++i) {
    const std::string& cell = table->rows[i].cells[column];
    // English, and a cell the file lacks, show what the scene was authored with.
    WriteRow(i, language == Language::English || cell.empty() ? bindings_[i].authored : cell);
  }
  // Set even when no row found a target, so the keyed texts read through Get still follow the
  // language.
  TextTable::SetCurrent(language);
}

void ads_game::ChooseLanguage(Language language) {
  // Stored by operation name, the form StoredChoice looks up, so a saved choice does not depend on
  // the column order.
  engine::SettingsStore::Instance().SetString(kLanguageKey, LanguageOperation(language));
  ApplyLanguage(language);
  // Must follow ApplyLanguage, since it copies the game title that call has just written.
  RefreshShownTexts();
}

void ads_game::RefreshShownTexts() {
  GameController* gc = gameController ? gameController : GameController::instance;
  GUIManager* gui = GUIManager::instance;
  if (!gc || !gui) return;
  // Both ends of the id range are included.
  for (int id = kLabelTitleFirst; id <= kLabelTitleLast; ++id) gui->UpdateLabelText(id, gc->GameTitle);
  gc->UpdateButtonLogos();  // the pickers name their teams
  auto rewrite = [&](int label, int32_t team) {
    // An empty label has no team name on show yet; it is left empty rather than filled early. A
    // label that is not found is skipped as well.
    if (const engine::Text* shown = gui->LabelAt(label); shown && !shown->text.empty())
      gui->UpdateLabelText(label, gc->TeamDisplayName(team));
  };
  rewrite(kLabelTournamentTeamName, gc->TournamentTeamID);
  rewrite(kLabelQuickHomeName, gc->QuickMatchHomeTeamID);
  rewrite(kLabelQuickAwayName, gc->QuickMatchAwayTeamID);
}

}  // namespace game
