// matchday-sim --home ID --away ID as a script would use it: a whole quick match with its
// report (teams, score, shoot-out, events with the clock, statistics, hash), the quality
// bars of a few seeded matches, the same output for the same flags, and clear refusals.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "apps/SimProcess.h"

namespace {

using simtest::Output;
using simtest::Sim;

// The quality bars of one whole match, from its report.
void CheckMatch(const nlohmann::json& r) {
  ASSERT_TRUE(r["invariants"]["ok"].get<bool>()) << r["invariants"].dump();
  const int home = r["home_score"], away = r["away_score"];
  const bool shootOut = r.contains("home_penalties");
  EXPECT_EQ(shootOut, home == away) << "only a level match goes to penalties";
  if (shootOut) {
    EXPECT_NE(r["home_penalties"], r["away_penalties"]) << "the shoot-out has a winner";
  }
  EXPECT_EQ(r["statistics"]["home"]["goals"], home);
  EXPECT_EQ(r["statistics"]["away"]["goals"], away);
  std::vector<std::string> flow;
  int goals = 0;
  int penaltiesScored[2] = {0, 0};  // home, away
  const std::regex clock("[0-4][0-9]:[0-5][0-9]|45:00");
  for (const auto& e : r["events"]) {
    const std::string type = e["type"];
    EXPECT_TRUE(std::regex_match(e["clock"].get<std::string>(), clock)) << e.dump();
    if (type == "kick_off" || type == "half_time" || type == "second_half" || type == "full_time" ||
        type == "shoot_out")
      flow.push_back(type);
    goals += type == "goal";
    if (type == "penalty" && e["scored"].get<bool>()) ++penaltiesScored[e["side"] == "home" ? 0 : 1];
    if (type == "half_time" || type == "full_time" || type == "shoot_out") {
      EXPECT_EQ(e["clock"], "45:00");
    }
  }
  EXPECT_EQ(goals, home + away);
  if (shootOut) {
    // The shoot-out score is the kicks scored, nothing knocked in after the last one.
    EXPECT_EQ(r["home_penalties"], penaltiesScored[0]);
    EXPECT_EQ(r["away_penalties"], penaltiesScored[1]);
  }
  const std::vector<std::string> expected{"kick_off", "half_time", "second_half", shootOut ? "shoot_out" : "full_time"};
  EXPECT_EQ(flow, expected);
  EXPECT_GE(r["interstitials_requested"].get<int>(), 2);  // half time and full time
}

TEST(QuickMatchCli, PlaysWholeMatchesThatMeetTheQualityBarsAndRepeatExactly) {
  struct Case { const char* home; const char* away; const char* seed; const char* user; };
  const Case cases[] = {{"0", "31", "2", "bot"}, {"12", "12", "7", "none"}, {"5", "20", "4", "monkey"},
                       {"0", "3", "64", "bot"}};
  std::string first;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.home) + " v " + c.away + " seed " + c.seed + " " + c.user);
    Output o = Sim({"--home", c.home, "--away", c.away, "--seed", c.seed, "--user", c.user, "--json"});
    ASSERT_EQ(o.exitCode, 0) << o.err;
    if (first.empty()) first = o.out;
    auto r = nlohmann::json::parse(o.out, nullptr, false);
    ASSERT_FALSE(r.is_discarded()) << o.out;
    EXPECT_EQ(r["mode"], "quick_match");
    EXPECT_EQ(r["teams"]["home"]["id"], std::stoi(c.home));
    EXPECT_EQ(r["teams"]["away"]["id"], std::stoi(c.away));
    EXPECT_FALSE(r["teams"]["home"]["name"].get<std::string>().empty());
    EXPECT_GT(r["frames"].get<long>(), 0);
    EXPECT_EQ(r["state_hash"].get<std::string>().size(), 16u);
    CheckMatch(r);
  }
  const std::vector<std::string> again{"--home", "0", "--away", "31", "--seed", "2", "--user", "bot", "--json"};
  EXPECT_EQ(Sim(again).out, first);
}

TEST(QuickMatchCli, RefusesTeamIdsOutsideTheTableAndMixedRuns) {
  const std::vector<std::vector<std::string>> bad{
      {"--home", "32"},  {"--away", "-1"},           {"--home", "x"},
      {"--home", "1.5"}, {"--away", ""},             {"--home", "3", "--open-play", "10"},
      {"--home", "3", "--seconds", "5"},
      {"--home", "3", "--difficulty", "expert"},
      {"--home", "3", "--difficulty", "Normal"},
  };
  for (const auto& args : bad) {
    Output o = Sim(args);
    EXPECT_EQ(o.exitCode, 2) << args[0] << " " << args[1];
    EXPECT_TRUE(o.out.empty());
    EXPECT_NE(o.err.find("matchday-sim: "), std::string::npos) << o.err;
  }
  EXPECT_NE(Sim({"--home", "40"}).err.find("team id from 0 to 31"), std::string::npos);
}

TEST(QuickMatchCli, EveryDifficultyRepeatsExactlyAndClassicIsTheDefault) {
  const std::vector<std::string> match{"--home", "4", "--away", "21", "--seed", "9", "--user", "bot", "--json"};
  auto with = [&](const char* level) {
    std::vector<std::string> args = match;
    args.push_back("--difficulty");
    args.push_back(level);
    return args;
  };
  EXPECT_EQ(Sim(with("classic")).out, Sim(match).out);
  for (const char* level : {"classic", "normal", "hard"}) {
    SCOPED_TRACE(level);
    Output first = Sim(with(level));
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(Sim(with(level)).out, first.out);
    auto r = nlohmann::json::parse(first.out, nullptr, false);
    ASSERT_FALSE(r.is_discarded());
    EXPECT_EQ(r["difficulty"], level);
    CheckMatch(r);
  }
  Output bad = Sim(with("expert"));
  EXPECT_NE(bad.err.find("--difficulty needs one of classic, normal, hard"), std::string::npos) << bad.err;
}

}  // namespace

TEST(QuickMatchCli, RefusesToPlayWithoutTheMatchLayoutNamingTheFile) {
  // With the match's panels unreadable no match could ever reach full time: the run is
  // refused at once with exit 1, naming the file, instead of playing out its frame budget.
  // So is a layout without the button that starts the second half; one that lacks only
  // the scorers' labels is played, and says which labels it went without.
  namespace fs = std::filesystem;
  const fs::path assets = fs::temp_directory_path() / ("matchday-assets-" + std::to_string(::getpid()));
  fs::remove_all(assets);
  fs::copy(MATCHDAY_ASSET_DIR, assets, fs::copy_options::recursive);
  const fs::path file = assets / "ui" / "30_match.json";
  nlohmann::json shipped;
  std::ifstream(file) >> shipped;
  // The shipped layout without the result window's elements that `drop` picks.
  auto without = [&](auto drop) {
    nlohmann::json j = shipped;
    for (auto& panel : j["panels"])
      if (panel["name"] == "ResultPanel") {
        auto& items = panel["children"][0]["children"];
        nlohmann::json kept = nlohmann::json::array();
        for (auto& item : items)
          if (!drop(item)) kept.push_back(item);
        items = kept;
      }
    return j.dump();
  };
  const std::string noSecondHalf = without([](const nlohmann::json& e) { return e.value("name", "") == "SecondHalfButton"; });
  const std::string noScorers = without([](const nlohmann::json& e) { return e.value("name", "").rfind("Scorers", 0) == 0; });
  struct Case {
    std::string layout;
    int exitCode;
    const char* says;
  };
  // The last empty list loads but lacks the panels: the file they belong in is named all the same.
  const Case cases[] = {
      {"", 1, "no match controls"},
      {"{\"panels\": 5}", 1, "no match controls"},
      {"{\"panels\": [{\"name\": \"A\", \"id\": \"x\"}]}", 1, "no match controls"},
      {"{\"panels\": []}", 1, "no match controls"},
      {noSecondHalf, 1, "no second-half button (object 4)"},
      {noScorers, 0, "no home scorers label (label 212)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says + std::string(" ") + c.layout.substr(0, 40));
    std::ofstream(file, std::ios::trunc) << c.layout;
    ::setenv("MATCHDAY_ASSETS", assets.c_str(), 1);
    const Output o = Sim({"--home", "0", "--away", "1", "--json"});
    EXPECT_EQ(o.exitCode, c.exitCode) << o.err;
    EXPECT_NE(o.err.find("30_match.json"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
  }
  ::unsetenv("MATCHDAY_ASSETS");
  fs::remove_all(assets);
}

TEST(QuickMatchCli, UnreadableStadiumOrTeamsIsNotPlayedOnDefaults) {
  // The window plays on with a default stadium; the simulator names the file and says it
  // will not report a match played on defaults (not "default used" and a bare failure).
  // A team table it cannot read is refused before any scene is built.
  namespace fs = std::filesystem;
  const std::pair<const char*, const char*> cases[] = {
      {"stadium.json", "not played: the simulator plays only on the data it was given"},
      {"teams.json", "is not a team table"},
  };
  for (const auto& [name, says] : cases) {
    SCOPED_TRACE(name);
    const fs::path assets = fs::temp_directory_path() / ("matchday-assets-" + std::to_string(::getpid()));
    fs::remove_all(assets);
    fs::copy(MATCHDAY_ASSET_DIR, assets, fs::copy_options::recursive);
    std::ofstream(assets / name, std::ios::trunc) << "{bad";
    ::setenv("MATCHDAY_ASSETS", assets.c_str(), 1);
    const Output o = Sim({"--home", "0", "--away", "1", "--json"});
    ::unsetenv("MATCHDAY_ASSETS");
    fs::remove_all(assets);
    EXPECT_EQ(o.exitCode, 1) << o.err;
    EXPECT_NE(o.err.find(name), std::string::npos) << o.err;
    EXPECT_NE(o.err.find(says), std::string::npos) << o.err;
    EXPECT_EQ(o.err.find("could not be built"), std::string::npos) << o.err;
  }
}
