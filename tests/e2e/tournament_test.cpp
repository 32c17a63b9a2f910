// A tournament through the real menus of the game binary, across a restart: the first run
// starts a tournament (--autoplay-tournament: the main menu's tournament button, START,
// a team from the picker, CONTINUE), plays its first match with short halves and comes
// back to the tournament screen with the group tables updated; the process is then killed
// outright. The second run, on the same settings folder, presses CONTINUE and must find
// the same tables and, behind the play button, the team's next group match. The tables
// and the line-up are read from the game's --trace lines; screenshots check that they
// are on screen. Everything waits on what the game prints, with generous limits.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/GameInX.h"
#include "support/GameProcessTest.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::Rgb;
using testsupport::Shot;

bool ButtonGreen(Rgb p) { return p.g > 110 && p.g > p.r + 50 && p.g > p.b + 30; }
bool HeaderGold(Rgb p) { return p.r > 220 && p.g > 170 && p.g < 230 && p.b < 120; }
bool White(Rgb p) { return p.r > 220 && p.g > 220 && p.b > 220; }

// The tournament screen at 1280x720: the group headers in gold along the top of both rows
// of tables, the play button in green at the bottom right.
bool GroupPageShown(const Shot& s) {
  return s.Share(20, 132, 1260, 156, HeaderGold) > 0.03 && s.Share(20, 378, 1260, 402, HeaderGold) > 0.03 &&
         s.Share(960, 620, 1260, 700, ButtonGreen) > 0.5;
}
// The line-up: both team names in white on their cards, START MATCH in green.
bool PreMatchShown(const Shot& s) {
  return s.Share(80, 200, 360, 240, White) > 0.04 && s.Share(920, 200, 1200, 240, White) > 0.04 &&
         s.Share(930, 620, 1250, 700, ButtonGreen) > 0.5;
}

class TournamentInX : public testsupport::GameProcessTest {
 protected:
  TournamentInX() : GameProcessTest("matchday-tournament") {}

  void SetUp() override {
    GameProcessTest::SetUp();
    if (IsSkipped()) return;
    data_ = dir_ / "data";
    fs::create_directories(data_);
  }
  // The game on the test's own settings folder.
  void Start(const std::vector<std::string>& args) { StartGame(args, "MATCHDAY_DATA_DIR='" + data_.string() + "'"); }
  // Keeps the latest "trace: group X: ..." line of each group.
  void OnLine(const std::string& l) override {
    const std::string tag = "trace: group ";
    if (l.rfind(tag, 0) == 0 && l.size() > tag.size()) groups_[l[tag.size()]] = l.substr(tag.size());
  }
  // Reads until all eight group lines of the page that comes up next have been printed.
  std::map<char, std::string> NextTables() {
    groups_.clear();
    WaitForLine("trace: show GroupsPage");
    WaitForLine("trace: group H:");
    return groups_;
  }

  fs::path data_;
  std::map<char, std::string> groups_;
};

// The points of each row of a traced group line ("A: Korea 3 2, Japan 1 0, ...").
std::vector<int> Points(const std::string& group) {
  std::vector<int> pts;
  std::stringstream rows(group.substr(group.find(':') + 1));
  std::string row;
  while (std::getline(rows, row, ',')) {
    std::istringstream words(row);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    if (w.size() >= 3) pts.push_back(std::stoi(w[w.size() - 2]));
  }
  return pts;
}

TEST_F(TournamentInX, FirstMatchIsStoredAndContinueAfterARestartOffersTheNext) {
  constexpr int kTeam = 13;
  Start({"--autoplay-tournament", "--teams", std::to_string(kTeam) + ",1", "--seed", "4", "--window", "1280x720",
             "--trace", "--half-seconds", "20", "--quit-after", "900"});
  ASSERT_FALSE(WaitForLine("autoplay: new tournament").empty()) << log_;
  const std::map<char, std::string> before = NextTables();
  ASSERT_EQ(before.size(), 8u) << log_;
  for (const auto& [g, line] : before)
    for (int p : Points(line)) EXPECT_EQ(p, 0) << "a new tournament starts at nil: " << line;
  const std::string firstMatch = WaitForLine("trace: pre-match ");
  ASSERT_FALSE(firstMatch.empty()) << log_;
  ASSERT_FALSE(WaitForLine("autoplay: kick-off").empty()) << log_;
  ASSERT_FALSE(WaitForLine("autoplay: full time, back at the tournament screen").empty()) << log_;
  const std::map<char, std::string> after = NextTables();
  ASSERT_EQ(after.size(), 8u) << log_;
  // Every group has played its first two matches: two to six points in each.
  for (const auto& [g, line] : after) {
    int sum = 0;
    for (int p : Points(line)) sum += p;
    EXPECT_GE(sum, 2) << line;
    EXPECT_LE(sum, 6) << line;
  }
  EXPECT_TRUE(GroupPageShown(GrabUntil("tables-after-first-match", 60s, GroupPageShown)))
      << "the updated group tables are on screen";
  // Gone at once, as a phone closes an app: what was stored at full time must be on disk.
  Kill(SIGKILL);

  Start({"--autoplay-tournament", "--seed", "5", "--window", "1280x720", "--trace", "--quit-after", "600"});
  ASSERT_FALSE(WaitForLine("autoplay: continue the saved tournament").empty()) << log_;
  const std::map<char, std::string> resumed = NextTables();
  EXPECT_EQ(resumed, after) << "CONTINUE rebuilds the same tables from what was stored";
  const std::string next = WaitForLine("trace: pre-match ");
  ASSERT_FALSE(next.empty()) << log_;
  ASSERT_FALSE(WaitForLine("autoplay: the next match is offered").empty()) << log_;
  EXPECT_TRUE(PreMatchShown(GrabUntil("next-line-up", 60s, PreMatchShown))) << "the line-up of the next match";
  // The same team again, against another side of its group: the first match is not offered again.
  auto sides = [](const std::string& line) {
    const std::string teams = line.substr(line.find("pre-match ") + 10);
    const size_t v = teams.find(" v ");
    return std::pair{teams.substr(0, v), v == std::string::npos ? std::string() : teams.substr(v + 3)};
  };
  const auto [home1, away1] = sides(firstMatch);
  const auto [home2, away2] = sides(next);
  const int shared = (home2 == home1 || home2 == away1) + (away2 == home1 || away2 == away1);
  EXPECT_EQ(shared, 1) << "the tournament team meets another side: " << firstMatch << " then " << next;
}

}  // namespace
