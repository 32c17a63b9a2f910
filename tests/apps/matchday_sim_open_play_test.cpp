// matchday-sim --open-play as a script would use it: the report's fields, the same
// output for the same flags, and clear refusals of bad flags.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "apps/SimProcess.h"

namespace {

using simtest::Output;
using simtest::Sim;

// Parses one seeded 120-second run and checks that the report agrees with itself: the event list
// has to account for the score and stay within the requested time.
TEST(OpenPlayCli, ReportsEventsScorePossessionAndHash) {
  Output o = Sim({"--open-play", "120", "--seed", "3", "--user", "bot", "--json"});
  ASSERT_EQ(o.exitCode, 0) << o.err;
  // With exceptions turned off, malformed output comes back as a discarded value, so the next line
  // can fail with the raw text instead of a throw.
  auto r = nlohmann::json::parse(o.out, nullptr, false);
  ASSERT_FALSE(r.is_discarded()) << o.out;
  EXPECT_EQ(r["mode"], "open_play");
  EXPECT_EQ(r["user"], "bot");
  for (const char* key : {"home_score", "away_score", "possession", "passes", "shots", "events", "state_hash"})
    EXPECT_TRUE(r.contains(key)) << key;
  // The tolerance leaves room for rounded shares: 0.334 + 0.667 = 1.001 passes, while 0.49 + 0.50
  // = 0.99 fails.
  EXPECT_NEAR(r["possession"]["home"].get<double>() + r["possession"]["away"].get<double>(), 1.0, 0.002);
  const std::vector<std::string> kinds{"goal",  "throw_in", "corner", "goal_kick", "catch",
                                       "parry", "dive",     "tackle", "knock_down"};
  int goals = 0;
  // Starting at zero also rejects a negative first time. Events may share a time, since the
  // comparison allows equality.
  double last = 0.0;
  for (const auto& e : r["events"]) {
    const std::string type = e["type"];
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), type), kinds.end()) << type;
    EXPECT_TRUE(e["side"] == "home" || e["side"] == "away");
    EXPECT_GE(e["time"].get<double>(), last) << "events in game-time order";
    last = e["time"].get<double>();
    if (type == "goal") {
      ++goals;
      EXPECT_TRUE(e.contains("player")) << "a goal names the footballer who touched last";
    }
  }
  // A 2-1 result needs exactly three goal events, whichever side each one names.
  EXPECT_EQ(goals, r["home_score"].get<int>() + r["away_score"].get<int>());
  // After the loop this is the time of the final event, or still 0 if there were none.
  EXPECT_LE(last, 120.0);
  EXPECT_TRUE(r["invariants"]["ok"].get<bool>()) << r["invariants"].dump();
}

TEST(OpenPlayCli, SameFlagsSameOutput) {
  const std::vector<std::string> args{"--open-play", "40", "--seed", "9", "--user", "monkey", "--json"};
  Output a = Sim(args), b = Sim(args);
  // Two refused runs would both leave stdout empty and compare equal, so the first must have
  // succeeded.
  ASSERT_EQ(a.exitCode, 0) << a.err;
  EXPECT_EQ(a.out, b.out);
}

TEST(OpenPlayCli, RefusesBadValues) {
  struct Case {
    std::vector<std::string> args;
    const char* complaint;
  };
  // The cases cover an unknown user, a flag without the mode it belongs to, a negative length, a
  // missing value and two run lengths at once.
  const Case cases[] = {
      {{"--open-play", "60", "--user", "robot"}, "--user needs one of none, bot, monkey"},
      {{"--user", "bot"}, "--user only applies to --open-play"},
      {{"--open-play", "-5"}, "--open-play needs seconds"},
      {{"--open-play"}, "--open-play needs a value"},
      {{"--open-play", "30", "--seconds", "10"}, "--seconds does not apply to --open-play"},
  };
  for (const Case& c : cases) {
    Output o = Sim(c.args);
    // EXPECT rather than ASSERT lets the remaining cases run after a failure, and the complaint
    // text tells which case it was.
    EXPECT_EQ(o.exitCode, 2) << c.complaint;
    EXPECT_NE(o.err.find(c.complaint), std::string::npos) << o.err;
    EXPECT_TRUE(o.out.empty());
  }
}

}  // namespace
