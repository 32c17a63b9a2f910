// The start-up step that restores the stored sound setting and puts the interface in the
// player's language, and the thirteen language operations the scene's controls may call.
// One per scene, on the interface's "ads_game" object (the scene rebuilds it on restart).
// A language operation writes every row of the text table (TextTable) into the scene:
// labels found by element name under the canvas, team names, the game title.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "game/lang/TextTable.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

class GameController;
class MenuServices;
class TeamDataObject;

class ads_game : public engine::ComponentOf<ads_game> {
 public:
  // The language chosen in the settings menu, by operation name ("German"). Absent: the
  // start-up follows the system language.
  static constexpr std::string_view kLanguageKey = "Language";

  // The system language's name as read at the last start-up; read nowhere.
  std::string Lang_3sg;
  engine::GameObject* interfaceRoot = nullptr;  // the canvas: label rows are found under it
  MenuServices* menuServices = nullptr;         // the sound switch the start-up restores
  GameController* gameController = nullptr;     // the title row's target (instance if null)

  // Registers the language operations and the picker's ChooseLanguage by name.
  void Awake() override;
  // The start-up step: log the system language, restore the sound, remember the language,
  // then the stored choice or the system language's column (its log line first).
  void Start() override;

  void Russian();
  void English();  // the scene's texts are English: does nothing
  void Turkish();
  void French();
  void Italian();
  void German();
  void Spanish();
  void BrazilianPortuguese();
  void Polish();
  void Chinese();
  void Japanese();
  void Korean();
  void Malaysian();

  // Writes `language`'s column into every row's target, in row order (English writes the
  // texts the scene was authored with back), and makes it the current column.
  void ApplyLanguage(Language language);
  // The picker: stores the choice, applies it and rewrites the texts already on screen
  // that the game wrote from the team table or the title.
  void ChooseLanguage(Language language);
  // The stored choice, if the store holds a known one.
  static bool StoredChoice(Language& out);

  // The start-up rule for a system language name: the log line, and the column to apply
  // (false: none, the English texts stay).
  struct SystemChoice {
    std::string_view logLine;
    bool apply = false;
    Language language = Language::English;
  };
  static SystemChoice ForSystemLanguage(std::string_view name);

  // Rows whose target the scene does not have, by field name (an authoring fault; the
  // row is skipped). Known after the first language was applied.
  const std::vector<std::string>& missingTargets() const { return missing_; }

 private:
  struct Binding {
    std::vector<engine::Text*> labels;
    TeamDataObject* team = nullptr;
    bool title = false;
    std::string authored;  // the English text the scene was built with
  };
  void Bind();
  void WriteRow(size_t row, const std::string& text);
  void RefreshShownTexts();

  bool bound_ = false;
  std::vector<Binding> bindings_;  // one per row of the table, in row order
  std::vector<std::string> missing_;
};

}  // namespace game
