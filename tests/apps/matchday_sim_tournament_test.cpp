// matchday-sim --tournament as a script would use it: a whole cup or league tournament in
// one process with its report, the same report when stopped after some rounds and
// continued from --data-dir, the odds of a stored tournament (which never change it), and
// clear refusals of bad values.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "apps/SimProcess.h"

namespace {

using simtest::Output;
using simtest::Sim;

struct TempDir {
  TempDir() {
    path = std::filesystem::temp_directory_path() /
           ("matchday-sim-tournament-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
  std::string str() const { return path.string(); }
  std::filesystem::path path;
  static inline int counter = 0;
};

std::string Fixture(const char* name) {
  return std::string(std::getenv("MATCHDAY_ASSETS") ? std::getenv("MATCHDAY_ASSETS") : "assets") + "/../tests/fixtures/" + name;
}

TEST(TournamentCli, PlaysAWholeCupWithEveryTableAndTheBracketInTheReport) {
  TempDir dir;
  const Output o = Sim({"--tournament", "12", "--seed", "5", "--user", "bot", "--data-dir", dir.str(), "--json"});
  ASSERT_EQ(o.exitCode, 0) << o.err;
  const nlohmann::json r = nlohmann::json::parse(o.out);
  EXPECT_EQ(r["configuration"], "cup");
  EXPECT_TRUE(r["complete"].get<bool>());
  ASSERT_TRUE(r["champion"].is_object());
  EXPECT_EQ(r["matches"].size(), 64u);
  std::map<int, int> groupMatches;
  for (const auto& m : r["matches"]) {
    EXPECT_TRUE(m["played"].get<bool>()) << m.dump();
    if (m["stage"] == "group") {
      ++groupMatches[m["home"].get<int>()];
      ++groupMatches[m["away"].get<int>()];
    } else {
      EXPECT_FALSE(m["winner"].is_null()) << m.dump();
      if (m["home_score"] == m["away_score"]) {
        EXPECT_NE(m["home_penalties"], m["away_penalties"]) << m.dump();
      }
    }
  }
  EXPECT_EQ(groupMatches.size(), 32u);
  for (const auto& [team, n] : groupMatches) EXPECT_EQ(n, 3) << "team " << team;
  // The last 16 from the group tables.
  const auto& groups = r["groups"];
  const int table[8][2] = {{0, 1}, {2, 3}, {1, 0}, {3, 2}, {4, 5}, {6, 7}, {5, 4}, {7, 6}};
  for (int k = 0; k < 8; ++k) {
    const auto& b = r["bracket"][k];
    EXPECT_EQ(b["home"], groups[table[k][0]]["table"][0]["id"]);
    EXPECT_EQ(b["away"], groups[table[k][1]]["table"][1]["id"]);
  }
  EXPECT_TRUE(r["end"] == "champion_panel" || r["end"] == "celebration");
  EXPECT_EQ(r["end"] == "celebration", r["user_stage"] == "champion");

  // The odds of a finished tournament: its champion, certainly; nothing stored changes.
  const Output odds = Sim({"--cup-odds", "--data-dir", dir.str(), "--json"});
  ASSERT_EQ(odds.exitCode, 0) << odds.err;
  const nlohmann::json od = nlohmann::json::parse(odds.out);
  ASSERT_EQ(od["teams"].size(), 1u);
  EXPECT_EQ(od["teams"][0]["id"], r["champion"]["id"]);
  EXPECT_EQ(od["teams"][0]["champion"], 1.0);
  const Output again = Sim({"--tournament", "12", "--seed", "5", "--user", "bot", "--data-dir", dir.str(), "--json"});
  EXPECT_EQ(again.out, o.out);
}

TEST(TournamentCli, StoppedAfterSomeRoundsAndContinuedGivesTheSameReport) {
  TempDir straight;
  const Output whole = Sim({"--tournament", "27", "--seed", "9", "--user", "none", "--data-dir", straight.str(), "--json"});
  ASSERT_EQ(whole.exitCode, 0) << whole.err;
  for (const char* stop : {"1", "4"}) {
    TempDir dir;
    const Output first =
        Sim({"--tournament", "27", "--seed", "9", "--user", "none", "--data-dir", dir.str(), "--rounds", stop, "--json"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    // (A team out after the groups has the rest played out by one press of play, so a
    // stop inside that play-out comes only after it.)
    EXPECT_GE(nlohmann::json::parse(first.out)["round"].get<int>(), std::stoi(stop));
    // Odds in between leave the stored tournament as it was.
    ASSERT_EQ(Sim({"--cup-odds", "--data-dir", dir.str()}).exitCode, 0);
    const Output rest = Sim({"--tournament", "27", "--seed", "9", "--user", "none", "--data-dir", dir.str(), "--json"});
    ASSERT_EQ(rest.exitCode, 0) << rest.err;
    EXPECT_EQ(rest.out, whole.out) << "stopped after " << stop << " rounds";
  }
}

TEST(TournamentCli, ATwentyTeamFilePlaysTheLeague) {
  TempDir dir;
  const Output o = Sim({"--tournament", "3", "--seed", "2", "--teams-file", Fixture("teams20.json"), "--data-dir",
                        dir.str(), "--json"});
  ASSERT_EQ(o.exitCode, 0) << o.err;
  const nlohmann::json r = nlohmann::json::parse(o.out);
  EXPECT_EQ(r["configuration"], "league");
  EXPECT_EQ(r["matches"].size(), 190u);
  EXPECT_EQ(r["league_table"].size(), 20u);
  EXPECT_EQ(r["champion"]["id"], r["league_table"][0]["id"]);
  int userMatches = 0;
  for (const auto& m : r["matches"]) userMatches += m["user"].get<bool>();
  EXPECT_EQ(userMatches, 19);
}

TEST(TournamentCli, BadValuesExitTwoNamingTheFlag) {
  struct Case { std::vector<std::string> args; const char* flag; };
  const Case cases[] = {
      {{"--tournament", "32"}, "--tournament"},
      {{"--tournament", "-1"}, "--tournament"},
      {{"--tournament", "1", "--rounds", "two"}, "--rounds"},
      {{"--rounds", "2"}, "--rounds"},
      {{"--tournament", "1", "--teams-file", "/no/such/teams.json"}, "--teams-file"},
      {{"--tournament", "1", "--data-dir", "/etc/hostname"}, "--data-dir"},
      {{"--cup-odds", "--user", "bot"}, "--user"},
      {{"--tournament", "1", "--home", "2"}, "--tournament"},
      {{"--tournament", "25", "--teams-file", Fixture("teams20.json")}, "team id 25"},
  };
  for (const Case& c : cases) {
    const Output o = Sim(c.args);
    EXPECT_EQ(o.exitCode, 2) << c.flag;
    EXPECT_NE(o.err.find(c.flag), std::string::npos) << o.err;
  }
}

}  // namespace
