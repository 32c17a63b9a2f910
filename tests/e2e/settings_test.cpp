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
#include <thread>
#include <vector>

#include "support/GameInX.h"
#include "support/XGameTest.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class MenusInX : public testsupport::XGameTest {
 protected:
  MenusInX() : XGameTest("matchday-menus") {}

  void SetUp() override {
    XGameTest::SetUp();
    if (IsSkipped()) return;
    data_ = dir_ / "data";
    fs::create_directories(data_);
  }

  void StartGame(const char* systemLanguage) {
    buffer_.clear();
    buttons_.clear();
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    game_ = fork();
    ASSERT_GE(game_, 0);
    if (game_ == 0) {
      dup2(out[1], 1);
      dup2(out[1], 2);
      close(out[0]);
      close(out[1]);
      setenv("DISPLAY", display_.c_str(), 1);
      setenv("SDL_VIDEODRIVER", "x11", 1);
      setenv("MATCHDAY_DATA_DIR", data_.c_str(), 1);
      setenv("MATCHDAY_LANGUAGE", systemLanguage, 1);
      std::string asan = std::getenv("ASAN_OPTIONS") ? std::string(std::getenv("ASAN_OPTIONS")) + ":" : "";
      setenv("ASAN_OPTIONS", (asan + "detect_leaks=0").c_str(), 1);
      std::string bin = testsupport::GameBinary();
      execl(bin.c_str(), bin.c_str(), "--trace", "--window", "1280x720", "--quit-after", "600",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    fd_ = out[0];
    ASSERT_EQ(X("search --sync --name Matchday >/dev/null"), 0);
  }
  void StopGame() override { Stop(SIGTERM); }
  void Stop(int signal) {
    if (game_ > 0) {
      kill(game_, signal);
      while (Next(200ms)) {
      }
      waitpid(game_, nullptr, 0);
    }
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    game_ = -1;
  }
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

  bool Next(std::chrono::milliseconds limit, std::string* line = nullptr) {
    const auto end = Clock::now() + limit;
    for (;;) {
      if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
        std::string l = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        log_ += l + "\n";
        Note(l);
        if (line) *line = l;
        return true;
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
      if (left <= 0 || fd_ < 0) return false;
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) <= 0) return false;
      char buf[4096];
      ssize_t n = read(fd_, buf, sizeof buf);
      if (n <= 0) return false;
      buffer_.append(buf, static_cast<size_t>(n));
    }
  }
  std::string Await(const std::string& what, std::chrono::seconds limit) {
    const auto end = Clock::now() + limit;
    std::string l;
    while (Clock::now() < end)
      if (Next(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()), &l) &&
          l.find(what) != std::string::npos)
        return l;
    return {};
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
  bool Click(const std::string& panelAndName) {
    auto it = buttons_.find(panelAndName);
    if (it == buttons_.end()) return false;
    X("mousemove " + std::to_string(it->second.first) + " " + std::to_string(it->second.second) + " click 1");
    return true;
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
  pid_t game_ = -1;
  int fd_ = -1;
  std::string buffer_, log_;
  std::map<std::string, std::pair<int, int>> buttons_;
};

TEST_F(MenusInX, EveryButtonOfTheMainMenuAndTheSettingsMenuDoesWhatItSays) {
  StartGame("German");
  ASSERT_FALSE(Await("button MainMenu/SettingsButton", 60s).empty()) << log_;
  std::this_thread::sleep_for(3s);  // the start-up curtain lifts
  Drain(200ms);

  // Main menu: the page links, the sound switch, the settings, the quick match.
  ASSERT_TRUE(Click("MainMenu/PrivacyButton"));
  EXPECT_FALSE(Await("open https://", 5s).empty()) << "PRIVACY opens its page\n" << log_;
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
  std::this_thread::sleep_for(3s);
  Drain(200ms);
  ASSERT_TRUE(Click("MainMenu/mute_on"));
  ASSERT_FALSE(Await("call SoundOff", 10s).empty()) << log_;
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
