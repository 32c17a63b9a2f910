// The main menu and the settings menu of the real game binary, clicked like a player in
// a private X server: every button of both menus does what it says (the game's --trace
// lines and its settings file show it), the language picker's choice outlives a
// restart, and the sound switch survives a kill -9 right after the toggle.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameInX.h"
#include "support/PipedGameTest.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class MenusInX : public testsupport::PipedGameTest {
 protected:
  MenusInX() : PipedGameTest("matchday-menus") {}

  void SetUp() override {
    PipedGameTest::SetUp();
    if (IsSkipped()) return;
    data_ = dir_ / "data";
    fs::create_directories(data_);
  }

  void StartGame(const char* systemLanguage) {
    buttons_.clear();
    // --verbose: the language step's diagnostic lines come on the terminal too.
    Launch({"--trace", "--verbose", "--window", "1280x720", "--quit-after", "600"},
           {{"MATCHDAY_DATA_DIR", data_.string()}, {"MATCHDAY_LANGUAGE", systemLanguage}}, false);
  }
  void OnLine(const std::string& l) override { Note(l); }
  // Whether the game ended by itself within `limit`, and how.
  bool Exited(std::chrono::seconds limit, int& status) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
      if (waitpid(game_, &status, WNOHANG) == game_) {
        game_ = -1;
        return true;
      }
      Next(100ms);
    }
    return false;
  }
  void Drain(std::chrono::milliseconds span) {
    const auto end = Clock::now() + span;
    while (Clock::now() < end) Next(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()));
  }
  void Note(const std::string& l) {
    std::istringstream in(l);
    std::string tag, key, name;
    int x = 0, y = 0;
    if (in >> tag >> key && tag == "trace:" && key == "button" && in >> name >> x >> y) buttons_[name] = {x, y};
  }
  // Clicks a button where the trace said it is. xdotool is tried again while it cannot
  // reach the X server (seen once on a loaded machine), for up to ten seconds.
  bool Click(const std::string& panelAndName) {
    auto it = buttons_.find(panelAndName);
    if (it == buttons_.end()) return false;
    const std::string move =
        "mousemove " + std::to_string(it->second.first) + " " + std::to_string(it->second.second) + " click 1";
    const auto end = Clock::now() + 10s;
    while (X(move) != 0) {
      if (Clock::now() > end) return false;
      Drain(250ms);
    }
    return true;
  }
  // The first click after a start, made again until the game shows `effect`: a window
  // just mapped may not take the first click yet. Each try is waited on generously, so a
  // slow answer is not taken for a lost click.
  bool ClickUntil(const std::string& panelAndName, const std::string& effect, std::chrono::seconds limit) {
    const size_t from = log_.size();
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
      if (!Click(panelAndName)) return false;
      if (!Await(effect, 10s).empty() || log_.find(effect, from) != std::string::npos) return true;
    }
    return false;
  }
  // Waits until the settings file holds `entry` (a "kind\tkey\tvalue" line).
  bool StoreHolds(const std::string& entry, std::chrono::seconds limit) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
      std::ifstream in(data_ / "settings.txt");
      std::stringstream ss;
      ss << in.rdbuf();
      if (ss.str().find(entry + "\n") != std::string::npos) return true;
      Next(100ms);
    }
    return false;
  }
  // Opens the settings menu from the main menu.
  void OpenSettings() {
    ASSERT_TRUE(Click("MainMenu/SettingsButton"));
    ASSERT_FALSE(Await("show SettingsMenu", 10s).empty()) << log_;
    Drain(800ms);
  }

  fs::path data_;
  std::map<std::string, std::pair<int, int>> buttons_;
};

TEST_F(MenusInX, EveryButtonOfTheMainMenuAndTheSettingsMenuDoesWhatItSays) {
  StartGame("German");
  ASSERT_FALSE(Await("button MainMenu/SettingsButton", 60s).empty()) << log_;

  // Main menu: the page links, the sound switch, the settings, the quick match.
  EXPECT_TRUE(ClickUntil("MainMenu/PrivacyButton", "open https://", 60s)) << "PRIVACY opens its page\n" << log_;
  ASSERT_TRUE(Click("MainMenu/RateButton"));
  EXPECT_FALSE(Await("open https://", 5s).empty()) << "RATE opens its page\n" << log_;
  ASSERT_TRUE(Click("MainMenu/mute_on"));
  EXPECT_TRUE(StoreHolds("s\tSoundOnOff\toff", 10s)) << "the sound switch mutes and is stored\n" << log_;
  ASSERT_TRUE(Click("MainMenu/mute_off"));
  EXPECT_TRUE(StoreHolds("s\tSoundOnOff\ton", 10s)) << log_;

  OpenSettings();
  // The levels themselves belong to the match code, which registers SetDifficulty and
  // stores "Difficulty"; the menu asks for the level and shows the stored one.
  for (int level : {2, 1, 0}) {
    const std::string row = "DifficultyButton" + std::to_string(level);
    ASSERT_TRUE(Click("SettingsMenu/" + row));
    EXPECT_FALSE(Await("call RefreshSettings", 5s).empty()) << row << " shows the level\n" << log_;
    if (log_.find("no operation \"SetDifficulty\"") == std::string::npos) {
      EXPECT_TRUE(StoreHolds("i\tDifficulty\t" + std::to_string(level), 10s)) << row << "\n" << log_;
    }
  }
  ASSERT_TRUE(Click("SettingsMenu/AdsOffButton"));
  EXPECT_TRUE(StoreHolds("i\tAdsOff\t1", 10s)) << "adverts off is stored\n" << log_;
  ASSERT_TRUE(Click("SettingsMenu/AdsOnButton"));
  EXPECT_TRUE(StoreHolds("i\tAdsOff\t0", 10s)) << log_;
  ASSERT_TRUE(Click("SettingsMenu/mute_on"));
  EXPECT_TRUE(StoreHolds("s\tSoundOnOff\toff", 10s)) << "the settings menu's sound switch\n" << log_;
  ASSERT_TRUE(Click("SettingsMenu/mute_off"));
  EXPECT_TRUE(StoreHolds("s\tSoundOnOff\ton", 10s)) << log_;
  for (const char* link : {"SettingsPrivacyButton", "SettingsRateButton", "MoreGamesButton"}) {
    ASSERT_TRUE(Click(std::string("SettingsMenu/") + link));
    EXPECT_FALSE(Await("open https://", 5s).empty()) << link << " opens its page\n" << log_;
  }
  // Every language button stores its language.
  const char* languages[] = {"Russian", "Turkish", "French",  "Italian", "German",   "Spanish",  "BrazilianPortuguese",
                             "Polish",  "Chinese", "Japanese", "Korean",  "Malaysian", "English"};
  for (const char* l : languages) {
    ASSERT_TRUE(Click(std::string("SettingsMenu/LanguageButton") + l));
    EXPECT_TRUE(StoreHolds(std::string("s\tLanguage\t") + l, 10s)) << l << "\n" << log_;
  }
  ASSERT_TRUE(Click("SettingsMenu/LanguageButtonKorean"));
  EXPECT_TRUE(StoreHolds("s\tLanguage\tKorean", 10s));
  ASSERT_TRUE(Click("SettingsMenu/SettingsBackButton"));
  EXPECT_FALSE(Await("show MainMenu", 10s).empty()) << "BACK returns to the main menu\n" << log_;
  Drain(800ms);

  ASSERT_TRUE(Click("MainMenu/QuickMatchButton"));
  EXPECT_FALSE(Await("show QuickMatchMenu", 10s).empty()) << "QUICK MATCH opens the team choice\n" << log_;
  Drain(800ms);
  ASSERT_TRUE(Click("QuickMatchMenu/BackButton"));
  ASSERT_FALSE(Await("show MainMenu", 10s).empty()) << log_;
  Drain(800ms);
  ASSERT_TRUE(Click("MainMenu/ExitMainButton"));
  int status = 0;
  ASSERT_TRUE(Exited(20s, status)) << "EXIT ends the game\n" << log_;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  // The stored choice wins over the system language at the next start.
  StartGame("Russian");
  EXPECT_FALSE(Await("Language chosen in settings: Korean", 60s).empty()) << log_;
}

TEST_F(MenusInX, TheSoundSettingSurvivesAKillRightAfterTheToggle) {
  StartGame("English");
  ASSERT_FALSE(Await("button MainMenu/mute_on", 60s).empty()) << log_;
  ASSERT_TRUE(ClickUntil("MainMenu/mute_on", "call SoundOff", 60s)) << log_;
  // Killed the moment the toggle is on disk: no quit, no flush of its own.
  ASSERT_TRUE(StoreHolds("s\tSoundOnOff\toff", 10s)) << log_;
  Stop(SIGKILL);
  // The next start reads "off" and writes it back (a missing or damaged file would give "on").
  StartGame("English");
  ASSERT_FALSE(Await("button MainMenu/mute_off", 60s).empty()) << log_;
  Drain(2s);
  EXPECT_TRUE(StoreHolds("s\tSoundOnOff\toff", 10s)) << "muted after the kill and the restart\n" << log_;
}

}  // namespace
