// The tournament's rules on an in-memory store: schedules, round counting, tables and their
// tie orders, the goal draw's table boundaries, the bracket, winners on penalties, the
// simulation of rounds (level knockout matches settled by a shoot-out) and the key format.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "engine/platform/SettingsStore.h"
#include "game/tournament/CupOdds.h"
#include "game/tournament/GoalDraw.h"
#include "game/tournament/MemoryTournamentStore.h"
#include "game/tournament/SettingsTournamentStore.h"
#include "game/tournament/TournamentRules.h"

namespace game::tournament {
namespace {

std::vector<float> EqualForces(int teams) { return std::vector<float>(static_cast<size_t>(teams), 50.f); }

void Result(TournamentStore& s, int slot, int home, int away, int penHome = 0, int penAway = 0) {
  s.Set(Entry::Home, slot, home);
  s.Set(Entry::Away, slot, away);
  s.Set(Entry::Played, slot, 1);
  s.Set(Entry::PenaltyHome, slot, penHome);
  s.Set(Entry::PenaltyAway, slot, penAway);
}

// A random stream that replays fixed numbers (then repeats the last).
class FixedRandom final : public TournamentRandom {
 public:
  explicit FixedRandom(std::vector<int> values) : values_(std::move(values)) {}
  int Range(int lo, int hi) override {
    const int v = values_.empty() ? lo : values_[std::min(next_++, values_.size() - 1)];
    return std::clamp(v, lo, hi);
  }
  size_t drawn() const { return next_; }

 private:
  std::vector<int> values_;
  size_t next_ = 0;
};

TEST(TournamentKeys, EntriesUseTheStoredKeyFormat) {
  EXPECT_EQ(EntryKey(true, Entry::Played, 48), "played-48");
  EXPECT_EQ(EntryKey(true, Entry::Home, 0), "home-0");
  EXPECT_EQ(EntryKey(true, Entry::PenaltyHome, 63), "penalty-home-63");
  EXPECT_EQ(EntryKey(true, Entry::PenaltyAway, 50), "penalty-away-50");
  EXPECT_EQ(EntryKey(false, Entry::Home, 37), "home-3-7");
  EXPECT_EQ(EntryKey(false, Entry::Away, 180), "away-18-0");
  EXPECT_EQ(EntryKey(false, Entry::Played, 9), "played-0-9");

  engine::SettingsStore settings("");
  SettingsTournamentStore store(settings, true);
  store.Set(Entry::Away, 17, 3);
  EXPECT_EQ(settings.GetInt("away-17"), 3);
  settings.SetInt("played-62", 1);
  EXPECT_EQ(store.Get(Entry::Played, 62), 1);
}

TEST(CupSchedule, EveryGroupMeetsOnceAndEveryTeamPlaysEachGroupRound) {
  std::set<std::pair<int, int>> pairs;
  for (int round = 0; round < kGroupRounds; ++round) {
    std::vector<int> plays(kCupTeams, 0);
    for (int n = 16 * round; n < 16 * round + 16; ++n) {
      const Match m = CupGroupFixture(n);
      ASSERT_EQ(m.HomeTeamID / 4, CupGroupOf(n));
      ASSERT_EQ(m.AwayTeamID / 4, CupGroupOf(n));
      ++plays[static_cast<size_t>(m.HomeTeamID)];
      ++plays[static_cast<size_t>(m.AwayTeamID)];
      EXPECT_TRUE(pairs.insert({std::min(m.HomeTeamID, m.AwayTeamID), std::max(m.HomeTeamID, m.AwayTeamID)}).second);
    }
    for (int t = 0; t < kCupTeams; ++t) EXPECT_EQ(plays[static_cast<size_t>(t)], 1) << "team " << t;
  }
  EXPECT_EQ(pairs.size(), 48u);  // 6 pairings in each of 8 groups
  // Group 1's first round: local 0 v 3, 1 v 2; second 2 v 0, 1 v 3; third 0 v 1, 2 v 3.
  EXPECT_EQ(CupGroupFixture(2), (Match{4, 7}));
  EXPECT_EQ(CupGroupFixture(3), (Match{5, 6}));
  EXPECT_EQ(CupGroupFixture(18), (Match{6, 4}));
  EXPECT_EQ(CupGroupFixture(35), (Match{6, 7}));
}

TEST(LeagueSchedule, NineteenRoundsPairEveryTeamOnceARoundAndEveryPairOnce) {
  std::set<std::pair<int, int>> pairs;
  for (int r = 0; r < kLeagueRounds; ++r) {
    std::vector<int> plays(kLeagueTeams, 0);
    for (int j = 0; j < kLeagueSlotsPerRound; ++j) {
      const Match m = LeagueFixture(r, j);
      ASSERT_GE(m.HomeTeamID, 0);
      ASSERT_LT(m.HomeTeamID, kLeagueTeams);
      ASSERT_GE(m.AwayTeamID, 0);
      ASSERT_LT(m.AwayTeamID, kLeagueTeams);
      ++plays[static_cast<size_t>(m.HomeTeamID)];
      ++plays[static_cast<size_t>(m.AwayTeamID)];
      pairs.insert({std::min(m.HomeTeamID, m.AwayTeamID), std::max(m.HomeTeamID, m.AwayTeamID)});
    }
    for (int t = 0; t < kLeagueTeams; ++t) EXPECT_EQ(plays[static_cast<size_t>(t)], 1) << "round " << r << " team " << t;
  }
  EXPECT_EQ(pairs.size(), 190u);
  EXPECT_EQ(LeagueFixture(0, 0), (Match{0, 19}));
  EXPECT_EQ(LeagueFixture(0, 9), (Match{9, 10}));
  EXPECT_EQ(LeagueFixture(1, 0), (Match{18, 0}));
  EXPECT_EQ(LeagueFixture(1, 1), (Match{17, 19}));
  EXPECT_EQ(LeagueFixture(1, 2), (Match{16, 1}));
  EXPECT_EQ(LeagueFixture(1, 9), (Match{9, 8}));
}

TEST(CurrentRound, CountsTheFirstMatchOfEachRound) {
  const std::vector<float> forces = EqualForces(32);
  MemoryTournamentStore store;
  TournamentRules rules(store, forces);
  EXPECT_EQ(rules.CurrentRound(), 0);
  for (const Match& m : rules.Matches()) {
    EXPECT_EQ(m.Played, 0);
    EXPECT_EQ(m.ScoreHome + m.ScoreAway, 0);
  }
  // Only the first match of a round counts: a later match of the round does not.
  store.Set(Entry::Played, 5, 1);
  EXPECT_EQ(rules.CurrentRound(), 0);
  for (int n : {0, 16, 32}) store.Set(Entry::Played, n, 1);
  EXPECT_EQ(rules.CurrentRound(), 3);  // the round of 16 has not started
  for (int n : {48, 56, 60, 62}) store.Set(Entry::Played, n, 1);
  EXPECT_EQ(rules.CurrentRound(), 7);
  store.Set(Entry::Played, 62, 2);  // only 1 counts
  EXPECT_EQ(rules.CurrentRound(), 6);

  const std::vector<float> league = EqualForces(20);
  MemoryTournamentStore leagueStore;
  TournamentRules leagueRules(leagueStore, league);
  EXPECT_FALSE(leagueRules.IsCup());
  leagueStore.Set(Entry::Played, 1, 1);  // slot 1 of round 0 is not its first
  EXPECT_EQ(leagueRules.CurrentRound(), 0);
  for (int r = 0; r < 19; ++r) leagueStore.Set(Entry::Played, 10 * r, 1);
  EXPECT_EQ(leagueRules.CurrentRound(), 19);
}

TEST(Reset, WritesZeroOverEveryResultAndNothingElse) {
  engine::SettingsStore settings("");
  settings.SetInt("tournamentTeamID", 12);
  settings.SetInt("SoundOnOff", 1);
  SettingsTournamentStore store(settings, true);
  const std::vector<float> forces = EqualForces(32);
  TournamentRules rules(store, forces);
  for (int n = 0; n < 64; ++n) Result(store, n, 2, 1, 4, 3);
  rules.Reset();
  for (int n = 0; n < 64; ++n) {
    for (Entry e : {Entry::Home, Entry::Away, Entry::Played}) {
      EXPECT_TRUE(settings.HasKey(EntryKey(true, e, n)));
      EXPECT_EQ(store.Get(e, n), 0);
    }
    if (n >= 48) {
      EXPECT_EQ(store.Get(Entry::PenaltyHome, n), 0);
      EXPECT_EQ(store.Get(Entry::PenaltyAway, n), 0);
    }
  }
  EXPECT_EQ(settings.GetInt("tournamentTeamID"), 12);
  EXPECT_EQ(settings.GetInt("SoundOnOff"), 1);
  EXPECT_EQ(rules.CurrentRound(), 0);
}

TEST(GroupTable, CountsCompleteRoundsAndKeepsScheduleOrderOnTies) {
  const std::vector<float> forces = EqualForces(32);
  MemoryTournamentStore store;
  TournamentRules rules(store, forces);
  auto ids = [&](int g) {
    std::vector<int> out;
    for (const TeamRanked& t : rules.TeamsRanked(g)) out.push_back(t.TeamID);
    return out;
  };
  // No result: local 0, 3, 1, 2.
  EXPECT_EQ(ids(2), (std::vector<int>{8, 11, 9, 10}));

  // Round 0 of every group: all draws but group 2, where 10 beats 9 2-0 and 8 v 11 is 1-1.
  for (int n = 0; n < 16; ++n) Result(store, n, 1, 1);
  Result(store, 5, 0, 2);  // 9 v 10
  // A result of round 1 already stored does not count until round 1 is complete.
  Result(store, 20, 3, 0);  // round 1, group 2, k=0: 10 v 8
  store.Set(Entry::Played, 16, 0);
  EXPECT_EQ(rules.CurrentRound(), 1);
  const std::vector<TeamRanked> g2 = rules.TeamsRanked(2);
  EXPECT_EQ(g2[0].TeamID, 10);
  EXPECT_EQ(g2[0].TeamPts, 3);
  EXPECT_EQ(g2[0].TeamGb, 2);
  // 8 and 11 level on points and balance keep the order 8, 11; 9 last.
  EXPECT_EQ(ids(2), (std::vector<int>{10, 8, 11, 9}));
  EXPECT_EQ(g2[3].TeamGb, -2);
  EXPECT_EQ(g2[3].TeamL, 1);
  EXPECT_EQ(g2[1].TeamD, 1);

  // Equal points, better goal balance first.
  Result(store, 16, 1, 1);
  for (int n = 17; n < 32; ++n) Result(store, n, 0, 0);
  Result(store, 20, 0, 3);  // 10 v 8: 8 wins 3-0
  EXPECT_EQ(rules.CurrentRound(), 2);
  EXPECT_EQ(ids(2), (std::vector<int>{8, 10, 11, 9}));  // 4, 3, 2 and 1 points
}

TEST(LeagueTable, EqualPointsFewerWinsFirstThenById) {
  const std::vector<float> forces = EqualForces(20);
  MemoryTournamentStore store;
  TournamentRules rules(store, forces);
  // Five rounds. Team 1: five draws (5 pts, no win). Team 0: one win, two draws, two losses
  // (5 pts). Everyone else draws everything but the matches chosen below.
  for (int r = 0; r < 5; ++r)
    for (int j = 0; j < 10; ++j) Result(store, 10 * r + j, 0, 0);
  auto find = [&](int r, int team) {
    for (int j = 0; j < 10; ++j) {
      const Match m = LeagueFixture(r, j);
      if (m.HomeTeamID == team || m.AwayTeamID == team) return std::pair{j, m.HomeTeamID == team};
    }
    return std::pair{-1, false};
  };
  auto set = [&](int r, int team, int goalsFor, int goalsAgainst) {
    const auto [j, home] = find(r, team);
    Result(store, 10 * r + j, home ? goalsFor : goalsAgainst, home ? goalsAgainst : goalsFor);
  };
  set(0, 0, 1, 0);  // 0 v 19: win
  set(1, 0, 0, 2);  // loss
  set(2, 0, 0, 2);  // loss
  EXPECT_EQ(rules.CurrentRound(), 5);
  const std::vector<TeamRanked> table = rules.TeamsRanked(0);
  ASSERT_EQ(table.size(), 20u);
  auto rank = [&](int team) {
    for (size_t i = 0; i < table.size(); ++i)
      if (table[i].TeamID == team) return static_cast<int>(i);
    return -1;
  };
  const TeamRanked& zero = table[static_cast<size_t>(rank(0))];
  const TeamRanked& one = table[static_cast<size_t>(rank(1))];
  EXPECT_EQ(zero.TeamPts, 5);
  EXPECT_EQ(one.TeamPts, 5);
  EXPECT_EQ(one.TeamW, 0);
  EXPECT_EQ(zero.TeamW, 1);
  EXPECT_LT(rank(1), rank(0));
  EXPECT_EQ(zero.TeamGb, 0);  // the league keeps no goal balance
  // Teams with the same points and wins stay in id order.
  for (size_t i = 1; i < table.size(); ++i)
    if (table[i].TeamPts == table[i - 1].TeamPts && table[i].TeamW == table[i - 1].TeamW) {
      EXPECT_LT(table[i - 1].TeamID, table[i].TeamID);
    }
}

TEST(GoalDraw, TablesChangeExactlyAtTheStrengthBoundaries) {
  struct Case { float d; const ScoreTable* home; const ScoreTable* away; };
  const Case cases[] = {
      {6.5f, &kHigScores, &kLowScores}, {6.f, &kMedScores, &kLowScores},  {3.5f, &kMedScores, &kLowScores},
      {3.f, &kMedScores, &kMedScores},  {0.f, &kMedScores, &kMedScores},  {-3.f, &kMedScores, &kMedScores},
      {-3.5f, &kLowScores, &kMedScores}, {-6.f, &kLowScores, &kMedScores}, {-6.5f, &kLowScores, &kHigScores},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(&HomeScoreTable(c.d), c.home) << "d " << c.d;
    EXPECT_EQ(&AwayScoreTable(c.d), c.away) << "d " << c.d;
  }
  // Index 13 is the last drawn: the draws go 0..13, home first.
  FixedRandom random({13, 0});
  EXPECT_EQ(DrawHomeScore(7.f, random), kHigScores[13]);
  EXPECT_EQ(DrawAwayScore(7.f, random), kLowScores[0]);
  // Over many draws no side passes 5 goals, and a side drawing from the low table 2.
  SeededTournamentRandom seeded(7);
  int maxLow = 0, maxAny = 0;
  for (int i = 0; i < 5000; ++i) {
    maxLow = std::max(maxLow, DrawHomeScore(-7.f, seeded));
    maxAny = std::max(maxAny, DrawAwayScore(-7.f, seeded));
  }
  EXPECT_EQ(maxLow, 2);
  EXPECT_EQ(maxAny, 5);
}

TEST(ShootOut, SimulatedShootOutsNeverEndLevel) {
  SeededTournamentRandom random(3);
  int longest = 0;
  for (int i = 0; i < 2000; ++i) {
    const ShootOut s = SimulateShootOut(random);
    ASSERT_NE(s.home, s.away);
    longest = std::max(longest, s.home + s.away);
  }
  EXPECT_GT(longest, 10);  // sudden death happens
  // Every kick scored: 5-5, then the first pair that differs decides.
  FixedRandom allIn({0});
  const ShootOut cont = ContinueSuddenDeath({5, 5}, allIn);
  EXPECT_NE(cont.home, cont.away);  // the cut-off still names a winner
  FixedRandom homeMisses({0, 0, 99, 0});
  const ShootOut sd = ContinueSuddenDeath({4, 4}, homeMisses);
  EXPECT_EQ(sd.home, 5);
  EXPECT_EQ(sd.away, 6);
}

// A finished group stage in which the home side of each group match wins 1-0, so every
// table is decided: group g's order is fixed by the schedule.
void HomeWinsEverything(TournamentStore& store) {
  for (int n = 0; n < 48; ++n) Result(store, n, 1, 0);
}

TEST(Bracket, RoundOf16FollowsTheGroupTablesAndLaterRoundsTheWinners) {
  const std::vector<float> forces = EqualForces(32);
  MemoryTournamentStore store;
  TournamentRules rules(store, forces);
  HomeWinsEverything(store);
  ASSERT_EQ(rules.CurrentRound(), 3);
  std::vector<int> winner(8), runnerUp(8);
  for (int g = 0; g < 8; ++g) {
    const std::vector<TeamRanked> t = rules.TeamsRanked(g);
    winner[static_cast<size_t>(g)] = t[0].TeamID;
    runnerUp[static_cast<size_t>(g)] = t[1].TeamID;
  }
  const int table[8][2] = {{0, 1}, {2, 3}, {1, 0}, {3, 2}, {4, 5}, {6, 7}, {5, 4}, {7, 6}};
  const std::vector<Match> r16 = rules.MatchesFinals();
  ASSERT_EQ(r16.size(), 8u);
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(r16[static_cast<size_t>(k)].HomeTeamID, winner[static_cast<size_t>(table[k][0])]) << "match " << 48 + k;
    EXPECT_EQ(r16[static_cast<size_t>(k)].AwayTeamID, runnerUp[static_cast<size_t>(table[k][1])]) << "match " << 48 + k;
  }
  // Nothing past the last 16 is decided yet.
  Bracket b = rules.Pairings();
  for (int n = 56; n < 64; ++n) {
    EXPECT_EQ(b.Home(n), kNoTeam) << n;
    EXPECT_EQ(b.Away(n), kNoTeam) << n;
  }
  EXPECT_EQ(rules.Winner(48), kNoTeam);

  // Last 16: home wins all but 49 (away wins) -> quarter-finals.
  for (int n = 48; n < 56; ++n) Result(store, n, 2, 0);
  Result(store, 49, 0, 1);
  b = rules.Pairings();
  EXPECT_EQ(b.Home(56), r16[0].HomeTeamID);
  EXPECT_EQ(b.Away(56), r16[1].AwayTeamID);
  EXPECT_EQ(b.Home(59), r16[6].HomeTeamID);
  EXPECT_EQ(b.Away(59), r16[7].HomeTeamID);
  EXPECT_EQ(b.Home(60), kNoTeam);

  // Quarter-finals and a semi-final won 5-4 on penalties by the home side after 1-1.
  for (int n = 56; n < 60; ++n) Result(store, n, 1, 0);
  b = rules.Pairings();
  EXPECT_EQ(b.Home(60), b.Home(56));
  EXPECT_EQ(b.Away(60), b.Home(57));
  Result(store, 60, 1, 1, 5, 4);
  Result(store, 61, 0, 3);
  b = rules.Pairings();
  EXPECT_EQ(rules.Winner(60, b), b.Home(60));
  EXPECT_EQ(rules.Loser(60, b), b.Away(60));
  EXPECT_EQ(b.Home(63), b.Home(60));
  EXPECT_EQ(b.Away(63), b.Away(61));
  EXPECT_EQ(b.Home(62), b.Away(60));
  EXPECT_EQ(b.Away(62), b.Home(61));

  // A level final with equal shoot-out entries (an old save) goes to the away side.
  Result(store, 62, 2, 0);
  Result(store, 63, 2, 2, 0, 0);
  EXPECT_EQ(rules.CurrentRound(), 7);
  EXPECT_EQ(rules.Champion(), b.Away(63));
  EXPECT_EQ(rules.ReachedStage(b.Away(63)), Stage::Champion);
  EXPECT_EQ(rules.ReachedStage(b.Home(63)), Stage::Final);
  EXPECT_EQ(rules.ReachedStage(b.Home(62)), Stage::SemiFinal);
  EXPECT_EQ(rules.ReachedStage(r16[1].HomeTeamID), Stage::RoundOf16);
  EXPECT_EQ(rules.ReachedStage(rules.TeamsRanked(0)[3].TeamID), Stage::Group);
}

TEST(Simulation, RoundsFillTheirUnplayedMatchesAndLevelKnockoutsGetAShootOut) {
  std::vector<float> forces = EqualForces(32);
  MemoryTournamentStore store;
  TournamentRules rules(store, forces);
  Result(store, 3, 4, 4);  // the user's match of round 0, saved first
  SeededTournamentRandom random(11);
  rules.SimulateRound(0, random);
  EXPECT_EQ(rules.CurrentRound(), 1);
  for (int n = 0; n < 16; ++n) EXPECT_EQ(store.Get(Entry::Played, n), 1);
  EXPECT_EQ(store.Get(Entry::Home, 3), 4);  // left as saved
  EXPECT_EQ(store.Get(Entry::Played, 16), 0);

  // Equal strengths draw from the same table: plenty of level knockout matches, each
  // with a shoot-out that names a winner.
  int levelKnockouts = 0;
  for (int t = 0; t < 40; ++t) {
    MemoryTournamentStore s;
    TournamentRules r(s, forces);
    r.PlayOut(random);
    ASSERT_EQ(r.CurrentRound(), 7);
    ASSERT_NE(r.Champion(), kNoTeam);
    const Bracket b = r.Pairings();
    std::set<int> knockoutTeams;
    for (int n = 48; n < 64; ++n) {
      ASSERT_NE(b.Home(n), kNoTeam);
      ASSERT_NE(b.Away(n), kNoTeam);
      if (s.Get(Entry::Home, n) == s.Get(Entry::Away, n)) {
        ++levelKnockouts;
        EXPECT_NE(s.Get(Entry::PenaltyHome, n), s.Get(Entry::PenaltyAway, n)) << "match " << n;
      }
      if (n < 56) {
        knockoutTeams.insert(b.Home(n));
        knockoutTeams.insert(b.Away(n));
      }
    }
    EXPECT_EQ(knockoutTeams.size(), 16u);
  }
  EXPECT_GT(levelKnockouts, 0);

  // Strength decides the tables: a side more than 6 stronger never scores fewer than 1
  // and its opponent never more than 2.
  std::vector<float> uneven = EqualForces(32);
  uneven[0] = 80.f;
  MemoryTournamentStore s2;
  TournamentRules r2(s2, uneven);
  r2.SimulateRound(0, random);
  EXPECT_GE(s2.Get(Entry::Home, 0), 1);  // 0 v 3, team 0 at home
  EXPECT_LE(s2.Get(Entry::Away, 0), 2);
}

TEST(Simulation, LeagueChampionIsTheTopOfTheTableAfterTheLastRound) {
  const std::vector<float> forces = EqualForces(20);
  MemoryTournamentStore store;
  TournamentRules rules(store, forces);
  SeededTournamentRandom random(5);
  for (int r = 0; r < 18; ++r) rules.SimulateRound(r, random);
  EXPECT_EQ(rules.Champion(), kNoTeam);
  rules.SimulateRound(18, random);
  EXPECT_EQ(rules.CurrentRound(), 19);
  EXPECT_EQ(rules.Champion(), rules.TeamsRanked(0)[0].TeamID);
  EXPECT_EQ(rules.Winner(63), kNoTeam);  // no knockout in the league
}

TEST(Simulation, EarlierRoundsLeftPartlyPlayedAreCompleted) {
  const std::vector<float> forces = EqualForces(32);
  MemoryTournamentStore store;
  TournamentRules rules(store, forces);
  SeededTournamentRandom random(9);
  rules.SimulateRound(0, random);
  rules.SimulateRound(1, random);
  store.Set(Entry::Played, 20, 0);  // a match of round 1 lost
  store.Set(Entry::Played, 33, 1);  // and one of round 2 there alone
  EXPECT_EQ(rules.CompleteEarlierRounds(random), 1 + 15);
  EXPECT_EQ(rules.CurrentRound(), 3);
  EXPECT_EQ(rules.CompleteEarlierRounds(random), 0);
}

TEST(CupOddsTest, ChancesAddUpAndNeverTouchTheStore) {
  std::vector<float> forces = EqualForces(32);
  forces[5] = 70.f;
  MemoryTournamentStore store;
  TournamentRules rules(store, forces);
  SeededTournamentRandom random(1);
  rules.SimulateRound(0, random);
  const MemoryTournamentStore before = store;
  const CupOdds odds = ComputeCupOdds(store, forces, 5, 2000, 42);
  EXPECT_EQ(store, before);
  EXPECT_TRUE(odds.cup);
  EXPECT_EQ(odds.round, 1);
  double sum = 0;
  for (double c : odds.champion) sum += c;
  EXPECT_NEAR(sum, 1.0, 1e-9);
  EXPECT_DOUBLE_EQ(odds.stage[0], 1.0);
  for (int s = 1; s < kStageCount; ++s) EXPECT_LE(odds.stage[static_cast<size_t>(s)], odds.stage[static_cast<size_t>(s - 1)]);
  EXPECT_DOUBLE_EQ(odds.stage[static_cast<size_t>(Stage::Champion)], odds.champion[5]);
  // The strongest team is the favourite.
  EXPECT_EQ(std::max_element(odds.champion.begin(), odds.champion.end()) - odds.champion.begin(), 5);
  // Same seed, same odds.
  EXPECT_EQ(ComputeCupOdds(store, forces, 5, 2000, 42).champion, odds.champion);

  char buf[8];
  FormatChance(0.004, buf);
  EXPECT_STREQ(buf, "<1%");
  FormatChance(0.0, buf);
  EXPECT_STREQ(buf, "0%");
  FormatChance(0.375, buf);
  EXPECT_STREQ(buf, "38%");
}

}  // namespace
}  // namespace game::tournament
