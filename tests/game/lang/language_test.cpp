// The language step on the real scene: the text table's authoring (every row reaches a
// target of the shipped layouts, every column is complete), the start-up choice for
// system languages with its log lines, the picker's stored choice winning over them, and
// switching back and forth rewriting every row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBindings.h"
#include "game/flow/GUIManager.h"
#include "game/flow/GameController.h"
#include "game/lang/TextTable.h"
#include "game/lang/ads_game.h"
#include "game/scene/MatchScene.h"

namespace game {
namespace {

// A gtest environment's SetUp runs once, before the first test, so the store is redirected before
// a fixture asks for its instance.
class InMemorySettings : public ::testing::Environment {
 public:
  void SetUp() override { engine::SettingsStore::UseFolderForInstance(""); }
};
// Registration has to happen before the tests start, so it rides on this namespace-scope
// initializer. The pointer is kept only for that; gtest owns the environment and deletes it.
const ::testing::Environment* const kInMemorySettings = ::testing::AddGlobalTestEnvironment(new InMemorySettings);

// Members are destroyed in reverse order, so the scene goes while its log capture is still in
// place. The pointers in built_ and language belong to the current scene and are renewed by each
// Build.
class LanguageTest : public ::testing::Test {
 protected:
  // Without the wipe, a language stored by an earlier test would beat the system language this
  // test sets. Build does not wipe, so settings carry over between several builds in one test.
  void SetUp() override {
    engine::Time::Reset();
    engine::SettingsStore::Instance().DeleteAll();
  }
  void TearDown() override { unsetenv("MATCHDAY_LANGUAGE"); }
  // Starts the game afresh under a given system language. The variable must be set and the capture
  // opened before the scene builds, because the language is chosen and logged during start-up.
  void Build(const char* systemLanguage) {
    setenv("MATCHDAY_LANGUAGE", systemLanguage, 1);
    scene_.reset();
    log_.reset();  // captures nest: the old one goes first
    log_ = std::make_unique<engine::Log::Capture>();
    scene_ = std::make_unique<engine::Scene>([this](engine::Scene& s) { built_ = BuildMatchScene(s); });
    scene_->Build();
    language = scene_->FindComponent<ads_game>(true);
    ASSERT_NE(language, nullptr);
  }
  // An absent object or text component yields "(missing)", so a comparison fails with a readable
  // value instead of following a null pointer.
  std::string LabelNamed(const char* name) {
    engine::GameObject* o = scene_->FindIncludingInactive("Canvas")->FindDeep(name);
    return o && o->GetComponent<engine::Text>() ? o->GetComponent<engine::Text>()->text : "(missing)";
  }
  // Team ids follow the country rows of the table, which begin with Vietnam at index 15: row 42 is
  // China, hence Team(27), and row 34 is Spain, hence Team(19).
  std::string Team(int id) { return built_.gameController->TeamDisplayName(id); }
  // The lines belong to the current capture, so a reference must not be kept across a Build.
  const std::vector<std::string>& Log() { return log_->Lines(); }

  std::unique_ptr<engine::Log::Capture> log_;
  std::unique_ptr<engine::Scene> scene_;
  MatchSceneBuild built_;
  ads_game* language = nullptr;
};

TEST(TextTableFile, EveryRowHasEveryColumnAndTheRowsStandInTheirOrder) {
  const auto table = TextTable::Reload();
  for (const std::string& e : table->errors) ADD_FAILURE() << e;
  // The 90 rows the language operations write first, in their order.
  const std::vector<std::string> first = {
      "ButtonQuickMatch", "ButtonQuickButtonTournamentMatch", "ButtonContinue", "WELCOME_TO", "ButtonStartNew",
      "ButtonContinue2", "ButtonBack", "Player", "CPU", "ButtoButtonChangeHomeKitnBack", "ButtonChangeAwayKit",
      "ButtonBack2", "ButtonStartMatch", "VS", "VS1", "Vietnam", "Thailan", "Japan", "Korea", "Australia", "Italia",
      "Holland", "England", "Uruguay", "France", "Germany", "Croatia", "Brazil", "Argentina", "Mexico", "Sweden",
      "Russia", "Turkey", "Portugal", "Spain", "Belgium", "USA", "Switzerland", "Colombia", "Denmark", "Ukraine",
      "Austria", "China", "Scotland", "South_Africa", "Cameroon", "Canada", "MatchTitle", "VS2", "Paused",
      "CONTINUE", "EXIT_GAME", "ExitMain", "PROGRESS", "Cancel", "Confirm", "ButtonStats", "ButtonGroups",
      "ButtonFinals", "ButtonContinue3", "ButtonExit", "LeaderboardGroups", "STRIKER", "MATCHES", "TournamentFINAL",
      "LEADERBOARDS", "EXIT", "CONTINUE2", "ButtonChangeHomeKit", "ButtonChangeAwayKit2", "ButtonBack3",
      "ButtonStartMatch2", "VS3", "VS14", "pLeft", "pCenter", "pRight", "Message", "CONTINUE3", "CONTINUE5",
      "WindowText", "CONTINUE4", "GroupA", "GroupB", "GroupC", "GroupD", "GroupE", "GroupF", "GroupG", "GroupH"};
  // Fatal, because the loop below indexes rows up to this size. Further rows may follow the listed
  // ones.
  ASSERT_GE(table->rows.size(), first.size());
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(table->rows[i].field, first[i]) << "row " << i + 1;
  // The leaderboards heading repeats the matches heading in every language.
  for (int l = 1; l < kLanguageCount; ++l) EXPECT_EQ(table->rows[65].cells[l], table->rows[63].cells[l]) << l;
}

TEST(TextTableFile, DamagedCellsAreReportedAndFallBackToEnglish) {
  // One input carries several faults at once: the second row both repeats field "A" and has a bad
  // "sets" value. Parse must therefore collect its errors and go on, not stop at the first.
  const TextTable t = TextTable::Parse(
      R"({"languages": [], "rows": [{"field": "A", "sets": "label", "ru": "Б"}, {"field": "A", "sets": "chair"}],
          "texts": [{"key": "K", "en": "Key", "de": ""}], "extra": 1})",
      "test");
  auto has = [&](const std::string& part) {
    for (const std::string& e : t.errors)
      if (e.find(part) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has("\"languages\" must list"));
  EXPECT_TRUE(has("no \"tr\" text"));
  EXPECT_TRUE(has("has a row already"));
  EXPECT_TRUE(has("\"sets\" must be"));
  EXPECT_TRUE(has("unknown key \"extra\""));
  EXPECT_EQ(t.Text("K", Language::German), "Key") << "an empty cell shows the English text";
  engine::Log::Capture log;
  EXPECT_EQ(t.Text("Missing", Language::German), "Missing") << "an unknown key shows, it never crashes";
}

TEST(TextTableFile, WronglyTypedOrBrokenFilesAreReportedWithThePathNeverThrown) {
  struct Case {
    std::string text;
    const char* line;  // a fragment of one of the lines
  };
  // An input may produce several errors, and only one has to contain the fragment. The "\xff" case
  // is an ordinary literal because a raw string would keep the escape as text; the byte is never
  // valid in UTF-8.
  const Case cases[] = {
      {R"({"languages": [{"operation": 5, "code": "en"}], "rows": [], "texts": []})", "\"languages\" must list"},
      {R"({"rows": [{"field": "A", "sets": 5, "ru": 7}], "texts": []})", "rows[0] (A).sets: is an integer, not a text"},
      {R"({"rows": [{"field": "A", "ru": 7}], "texts": []})", "rows[0] (A): no \"ru\" text"},
      {R"({"rows": [], "texts": [{"key": 3}, {"key": "K", "all": 4}]})", "texts[0]: needs a \"key\""},
      {R"({"rows": [], "texts": [{"key": "K", "all": 4}]})", "texts[0] (K): \"all\" must be a text"},
      {R"({"rows": {}, "texts": "x"})", "\"rows\" must be an array"},
      {std::string(100, '[') + std::string(100, ']'), "nested deeper than"},
      {"{\"rows\": [], \"texts\": [{\"key\": \"K\", \"all\": \"\xff\"}]}", "not valid JSON"},
      {"", "not valid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    // Declared outside the macro, since ASSERT_NO_THROW runs its statement in a block of its own
    // and the errors are read afterwards.
    TextTable t;
    ASSERT_NO_THROW(t = TextTable::Parse(c.text, "texts.json"));
    bool found = false;
    for (const std::string& e : t.errors) {
      // rfind with position 0 can match only at the start, so this is a prefix test: each error
      // must begin with the file's name.
      EXPECT_EQ(e.rfind("texts.json: ", 0), 0u) << e;
      found = found || e.find(c.line) != std::string::npos;
    }
    EXPECT_TRUE(found) << "no line with: " << c.line << (t.errors.empty() ? "" : "; first: " + t.errors.front());
  }
}

TEST_F(LanguageTest, EveryRowReachesATargetOfTheShippedLayouts) {
  Build("German");
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(language->missingTargets().empty()) << "first missing: " << language->missingTargets().front();
}

TEST_F(LanguageTest, SystemLanguagesPickTheirColumnWithTheLogLines) {
  struct Case {
    const char* system;
    const char* logLine;
    const char* quickMatch;
    const char* china;
  };
  // Belarusian shares the Russian column. Japanese is unknown here although the picker can select
  // it, so having a column is not enough to be picked from the system language.
  const Case cases[] = {
      {"Belarusian", "Russian", "БЫСТРЫЙ МАТЧ", "Китай"},
      {"Portuguese", "Portuguese", "PARTIDA RÁPIDA", "China"},
      {"Spanish", "Spanish", "PARTIDO RÁPIDO", "China"},
      {"Turkish", "Turkish", "HIZLI MAÇ", "Çin"},
      {"Chinese", "Lang Unknown", "QUICK MATCH", "China"},
      {"Japanese", "Lang Unknown", "QUICK MATCH", "China"},
      {"English", "English", "QUICK MATCH", "China"},
  };
  // The store is not cleared between cases: a start-up choice that got stored would win over the
  // next case's system language.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.system);
    Build(c.system);
    // The system language's name, then the choice's line, the sound restored before.
    const std::vector<std::string>& lines = Log();
    ASSERT_GE(lines.size(), 2u);
    // Looks for the first line with the system name and takes the one after it. For Portuguese
    // both lines read the same, so searching for the choice alone would find the wrong line.
    size_t at = 0;
    while (at < lines.size() && lines[at] != c.system) ++at;
    // Covers both a name that was not found, where at equals the size, and a name that is the last
    // line.
    ASSERT_LT(at + 1, lines.size()) << "the system language is logged";
    EXPECT_EQ(lines[at + 1], c.logLine);
    EXPECT_EQ(language->Lang_3sg, c.system);
    EXPECT_EQ(LabelNamed("ButtonQuickMatch"), c.quickMatch);
    EXPECT_EQ(Team(27), c.china);
    EXPECT_EQ(engine::SettingsStore::Instance().GetString("SoundOnOff"), "on");
  }
}

// The same rule from the locale environment when MATCHDAY_LANGUAGE is not set.
TEST_F(LanguageTest, TheLocaleEnvironmentDecidesWithoutTheOverride) {
  struct Case {
    const char* lang;
    const char* logLine;
    const char* quickMatch;
  };
  const Case cases[] = {
      {"be_BY.UTF-8", "Russian", "БЫСТРЫЙ МАТЧ"},
      {"pt_PT.UTF-8", "Portuguese", "PARTIDA RÁPIDA"},
      {"zh_CN.UTF-8", "Lang Unknown", "QUICK MATCH"},
      {"en_GB.UTF-8", "English", "QUICK MATCH"},
  };
  // By the POSIX and gettext rules these outrank LANG, so they have to be absent for each case's
  // value to decide.
  for (const char* v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) unsetenv(v);
  const char* saved = std::getenv("LANG");
  // A copy is needed because setenv may invalidate the pointer from getenv. Afterwards saved
  // serves only to tell an unset variable from an empty one.
  const std::string keep = saved ? saved : "";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    setenv("LANG", c.lang, 1);
    // Build always sets the override, so its scene is thrown away and rebuilt by hand once the
    // variable is gone. The new capture keeps the first start's lines out of the search.
    Build("");
    unsetenv("MATCHDAY_LANGUAGE");
    scene_.reset();
    log_.reset();
    log_ = std::make_unique<engine::Log::Capture>();
    scene_ = std::make_unique<engine::Scene>([this](engine::Scene& s) { built_ = BuildMatchScene(s); });
    scene_->Build();
    const auto& lines = Log();
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.logLine), lines.end());
    EXPECT_EQ(LabelNamed("ButtonQuickMatch"), c.quickMatch);
  }
  if (saved) setenv("LANG", keep.c_str(), 1);
  else unsetenv("LANG");
}

TEST_F(LanguageTest, ASecondOperationLeavesOnlyItsTextsAndEnglishDoesNothing) {
  Build("English");
  language->Russian();
  language->German();
  EXPECT_EQ(LabelNamed("ButtonQuickMatch"), "SCHNELLES SPIEL");
  EXPECT_EQ(LabelNamed("MATCHES"), "SPIELE");
  EXPECT_EQ(Team(19), "Spanien");
  EXPECT_EQ(built_.gameController->GameTitle, "MEISTERSCHAFT");
  // The operation leaves labels as they are, unlike choosing English in the picker, which the next
  // test shows restoring them.
  language->English();
  EXPECT_EQ(LabelNamed("ButtonQuickMatch"), "SCHNELLES SPIEL") << "English does not bring the English texts back";
}

TEST_F(LanguageTest, ThePickersChoiceIsStoredWinsAtEveryStartAndSwitchesAtOnce) {
  Build("Russian");
  engine::UiBindings* b = engine::UiBindings::Of(*scene_);
  ASSERT_NE(b, nullptr);
  b->Invoke("ChooseLanguage", static_cast<int>(Language::Japanese));
  // The choice is stored by name, not by the enum number passed to the binding.
  EXPECT_EQ(engine::SettingsStore::Instance().GetString(ads_game::kLanguageKey), "Japanese");
  EXPECT_EQ(LabelNamed("ButtonQuickMatch"), "クイックマッチ");
  EXPECT_EQ(built_.guiManager->labelTexts[31]->text, "チャンピオンシップ") << "the title on screen follows";
  EXPECT_EQ(built_.guiManager->labelTexts[1]->text.empty() ? Team(0) : built_.guiManager->labelTexts[1]->text,
            Team(built_.gameController->QuickMatchHomeTeamID));
  // This lookup takes no language argument, so it passes only if the choice also became the
  // table's current language.
  EXPECT_EQ(TextTable::Get("CommandShoot"), "シュート");
  // Back to English from the picker restores the authored texts.
  b->Invoke("ChooseLanguage", static_cast<int>(Language::English));
  EXPECT_EQ(LabelNamed("ButtonQuickMatch"), "QUICK MATCH");
  EXPECT_EQ(Team(27), "China");
  // The stored choice beats the system language at the next start, whatever it is.
  b->Invoke("ChooseLanguage", static_cast<int>(Language::Korean));
  // Korean stays in the store because only SetUp clears it. Each Build is a new start, and even an
  // English system language must not displace it.
  for (const char* system : {"Russian", "Portuguese", "English"}) {
    SCOPED_TRACE(system);
    Build(system);
    EXPECT_EQ(LabelNamed("ButtonQuickMatch"), "빠른 경기");
    EXPECT_EQ(Team(17), "튀르키예");
  }
  // A stored value that names no language is ignored: the system language decides.
  engine::SettingsStore::Instance().SetString(ads_game::kLanguageKey, "Klingon");
  // The French text differs from both the Korean one stored before and the English default, so it
  // can only come from the system language.
  Build("French");
  EXPECT_EQ(LabelNamed("ButtonQuickMatch"), "MATCH RAPIDE");
}

// The settings menu tints the chosen button of each row from the store, read afresh when
// it refreshes; a stored level out of range shows as classic.
TEST_F(LanguageTest, TheSettingsMenuShowsTheStoredChoices) {
  Build("Italian");
  engine::GameObject* menu = scene_->FindIncludingInactive("Canvas")->FindDeep("SettingsMenu");
  ASSERT_NE(menu, nullptr);
  // A missing button counts as not chosen. The final EXPECT_FALSE has meaning because AdsOnButton
  // was found tinted earlier in the test.
  auto chosen = [&](const char* name) {
    engine::GameObject* o = menu->FindDeep(name);
    return o && o->GetComponent<engine::Image>()->color.z < 0.3f;  // the gold tint
  };
  engine::UiBindings* b = engine::UiBindings::Of(*scene_);
  b->Invoke("RefreshSettings");
  EXPECT_TRUE(chosen("LanguageButtonItalian")) << "the language shown, chosen or not";
  // SetUp emptied the store, so this and the next check show the defaults: level 0 and ads on.
  EXPECT_TRUE(chosen("DifficultyButton0"));
  EXPECT_TRUE(chosen("AdsOnButton"));
  struct Case {
    int stored;
    const char* button;
  };
  // The order matters: level 1 is tinted just before 7 is stored, so button 0 lighting up proves
  // the fallback and not a tint left from the start.
  for (const Case& c : {Case{2, "DifficultyButton2"}, Case{1, "DifficultyButton1"}, Case{7, "DifficultyButton0"}}) {
    engine::SettingsStore::Instance().SetInt("Difficulty", c.stored);  // as the match code stores it
    b->Invoke("RefreshSettings");
    EXPECT_TRUE(chosen(c.button)) << c.stored;
  }
  // No RefreshSettings follows, so the binding itself must both store the value and renew the
  // tints.
  b->Invoke("SetAdsOff", 1);
  EXPECT_EQ(engine::SettingsStore::Instance().GetInt("AdsOff"), 1);
  EXPECT_TRUE(chosen("AdsOffButton"));
  EXPECT_FALSE(chosen("AdsOnButton"));
}

}  // namespace
}  // namespace game
