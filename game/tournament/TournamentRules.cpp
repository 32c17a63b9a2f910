/*
 * Derives the whole state of a tournament from its stored scores and played flags: the current
 * round, the tables, the knockout pairings and the champion. Teams of a match are never stored;
 * they come from the fixed schedule or, in the knockout rounds, from the group tables and earlier
 * winners. Simulating or saving a match writes its entries, and later queries work everything out
 * again from them. Rounds therefore have to be filled in ascending order, because a knockout round
 * has no teams until the one before it has results.
 */
#include "game/tournament/TournamentRules.h"

#include <algorithm>

#include "game/tournament/GoalDraw.h"

namespace game::tournament {

namespace {

constexpr int kWinPoints = 3;
constexpr int kDrawPoints = 1;
// The first match of each cup round: the current round counts those with a result.
constexpr int kCupRoundFirstMatch[kCupRoundsTotal] = {0, 16, 32, 48, 56, 60, 62};

// Round of 16: {group of the winner (home), group of the runner-up (away)} per match 48..55.
constexpr int kRoundOf16[8][2] = {{0, 1}, {2, 3}, {1, 0}, {3, 2}, {4, 5}, {6, 7}, {5, 4}, {7, 6}};

// Adds one result to both teams' rows. A goal balance of 3-1 is +2 for the home side and -2 for
// the away side.
void Count(TeamRanked& home, TeamRanked& away, int32_t homeGoals, int32_t awayGoals, bool goalBalance) {
  if (homeGoals > awayGoals) {
    ++home.TeamW, home.TeamPts += kWinPoints, ++away.TeamL;
  } else if (homeGoals < awayGoals) {
    ++away.TeamW, away.TeamPts += kWinPoints, ++home.TeamL;
  } else {
    ++home.TeamD, ++away.TeamD, home.TeamPts += kDrawPoints, away.TeamPts += kDrawPoints;
  }
  if (goalBalance) {
    home.TeamGb += homeGoals - awayGoals;
    away.TeamGb += awayGoals - homeGoals;
  }
}

}  // namespace

// The number of strengths picks the format: more than 20 means the cup, 20 or fewer the league.
// The store and the strengths are only referred to, so both must outlive this object.
TournamentRules::TournamentRules(TournamentStore& store, std::span<const float> forces)
    : store_(store), forces_(forces), cup_(forces.size() > static_cast<size_t>(kLeagueTeams)) {}

float TournamentRules::TeamForce(int32_t team) const {
  // An id without a strength, kNoTeam included, counts as 0.
  if (team < 0 || static_cast<size_t>(team) >= forces_.size()) return 0.f;
  return forces_[static_cast<size_t>(team)];
}

Match TournamentRules::StoredMatch(int slot, int32_t home, int32_t away) const {
  Match m;
  m.HomeTeamID = home;
  m.AwayTeamID = away;
  m.ScoreHome = store_.Get(Entry::Home, slot);
  m.ScoreAway = store_.Get(Entry::Away, slot);
  m.Played = store_.Get(Entry::Played, slot);
  return m;
}

// For the cup this covers the group matches only; the knockout ones need pairings and are built
// elsewhere.
std::vector<Match> TournamentRules::Matches() const {
  std::vector<Match> out;
  if (cup_) {
    out.reserve(kGroupMatches);
    for (int n = 0; n < kGroupMatches; ++n) {
      const Match f = CupGroupFixture(n);
      out.push_back(StoredMatch(n, f.HomeTeamID, f.AwayTeamID));
    }
  } else {
    out.reserve(kLeagueMatches);
    for (int r = 0; r < kLeagueRounds; ++r)
      for (int j = 0; j < kLeagueSlotsPerRound; ++j) {
        const Match f = LeagueFixture(r, j);
        out.push_back(StoredMatch(kLeagueSlotsPerRound * r + j, f.HomeTeamID, f.AwayTeamID));
      }
  }
  return out;
}

// Looks at the first match of each round only, which relies on a round being saved whole. With
// results in cup matches 0 and 16 the answer is 2, the index of the next round to play.
int TournamentRules::CurrentRound() const {
  int rounds = 0;
  if (cup_) {
    for (int n : kCupRoundFirstMatch) rounds += store_.Get(Entry::Played, n) == 1;
  } else {
    for (int r = 0; r < kLeagueRounds; ++r) rounds += store_.Get(Entry::Played, kLeagueSlotsPerRound * r) == 1;
  }
  return rounds;
}

void TournamentRules::Reset() {
  const int slots = cup_ ? kCupMatches : kLeagueMatches;
  for (int n = 0; n < slots; ++n) {
    store_.Set(Entry::Home, n, 0);
    store_.Set(Entry::Away, n, 0);
    store_.Set(Entry::Played, n, 0);
    // Only knockout matches have penalty entries to clear.
    if (cup_ && n >= kFirstKnockoutMatch) {
      store_.Set(Entry::PenaltyHome, n, 0);
      store_.Set(Entry::PenaltyAway, n, 0);
    }
  }
}

void TournamentRules::RankGroup(int g, int groupRounds, std::array<TeamRanked, kTeamsPerGroup>& out) const {
  // Rows in the order of the first round's two matches: local 0, 3, 1, 2.
  const Match a = CupGroupFixture(2 * g), b = CupGroupFixture(2 * g + 1);
  const int32_t ids[kTeamsPerGroup] = {a.HomeTeamID, a.AwayTeamID, b.HomeTeamID, b.AwayTeamID};
  for (int i = 0; i < kTeamsPerGroup; ++i) out[static_cast<size_t>(i)] = TeamRanked{ids[i]};
  // Rows are found by team id because they stand in first-round order, not by local number.
  auto row = [&](int32_t team) -> TeamRanked& {
    for (TeamRanked& t : out)
      if (t.TeamID == team) return t;
    return out[0];  // unreachable: every fixture of the group is between its four teams
  };
  // The round count goes on to 7 in the knockout rounds, so it is capped at the three rounds a
  // group plays.
  for (int i = 0; i < std::min(groupRounds, kGroupRounds); ++i)
    for (int k = 0; k < 2; ++k) {
      // Each round has 16 matches, two per group: round 1, group 2, k = 1 is match 16 + 4 + 1 =
      // 21.
      const int n = 16 * i + 2 * g + k;
      const Match f = CupGroupFixture(n);
      Count(row(f.HomeTeamID), row(f.AwayTeamID), store_.Get(Entry::Home, n), store_.Get(Entry::Away, n), true);
    }
  // Points first, then goal balance. Teams equal on both keep their first-round order, which needs
  // the sort to be stable.
  std::stable_sort(out.begin(), out.end(), [](const TeamRanked& x, const TeamRanked& y) {
    if (x.TeamPts != y.TeamPts) return x.TeamPts > y.TeamPts;
    return x.TeamGb > y.TeamGb;
  });
}

void TournamentRules::RankLeague(int rounds, std::array<TeamRanked, kLeagueTeams>& out) const {
  // Until the sort a row's index is its team id, so the loop below can address rows directly.
  // After it, teams equal on points and wins remain in id order.
  for (int t = 0; t < kLeagueTeams; ++t) out[static_cast<size_t>(t)] = TeamRanked{t};
  for (int r = 0; r < std::min(rounds, kLeagueRounds); ++r)
    for (int j = 0; j < kLeagueSlotsPerRound; ++j) {
      const Match f = LeagueFixture(r, j);
      const int slot = kLeagueSlotsPerRound * r + j;
      Count(out[static_cast<size_t>(f.HomeTeamID)], out[static_cast<size_t>(f.AwayTeamID)],
            store_.Get(Entry::Home, slot), store_.Get(Entry::Away, slot), false);
    }
  // Equal points: fewer wins (so more draws) ranks higher.
  std::stable_sort(out.begin(), out.end(), [](const TeamRanked& x, const TeamRanked& y) {
    if (x.TeamPts != y.TeamPts) return x.TeamPts > y.TeamPts;
    return x.TeamW < y.TeamW;
  });
}

// Ranks on complete rounds only. The league has a single table and ignores the group; in the cup a
// group outside 0..7 gives an empty list.
std::vector<TeamRanked> TournamentRules::TeamsRanked(int groupID) const {
  const int c = CurrentRound();
  if (cup_) {
    if (groupID < 0 || groupID >= kGroups) return {};
    std::array<TeamRanked, kTeamsPerGroup> rows;
    RankGroup(groupID, c, rows);
    return {rows.begin(), rows.end()};
  }
  std::array<TeamRanked, kLeagueTeams> rows;
  RankLeague(c, rows);
  return {rows.begin(), rows.end()};
}

// Returns the first knockout round only. Before the groups are finished its teams are provisional,
// taken from the tables as they stand.
std::vector<Match> TournamentRules::MatchesFinals() const {
  const Bracket b = Pairings();
  std::vector<Match> out;
  for (int n = kFirstKnockoutMatch; n < kFirstQuarterFinal; ++n) out.push_back(KnockoutMatch(n, b));
  return out;
}

// Fills the bracket from the front, since each later round asks Winner or Loser about matches
// whose teams must already be in it. Slots not reached yet stay kNoTeam.
Bracket TournamentRules::Pairings() const {
  Bracket b;
  b.home.fill(kNoTeam);
  b.away.fill(kNoTeam);
  if (!cup_) return b;
  const int c = CurrentRound();
  std::array<std::array<TeamRanked, kTeamsPerGroup>, kGroups> tables;
  for (int g = 0; g < kGroups; ++g) RankGroup(g, c, tables[static_cast<size_t>(g)]);
  for (int k = 0; k < 8; ++k) {
    // Row 0 of a sorted table is the group winner and row 1 the runner-up, so the first match
    // pairs the winner of group 0 with the runner-up of group 1.
    b.home[static_cast<size_t>(k)] = tables[static_cast<size_t>(kRoundOf16[k][0])][0].TeamID;
    b.away[static_cast<size_t>(k)] = tables[static_cast<size_t>(kRoundOf16[k][1])][1].TeamID;
  }
  auto set = [&](int n, int32_t home, int32_t away) {
    b.home[static_cast<size_t>(n - kFirstKnockoutMatch)] = home;
    b.away[static_cast<size_t>(n - kFirstKnockoutMatch)] = away;
  };
  // Each quarter-final takes two neighbouring matches: 57 gets the winners of 50 and 51. One
  // without a result yields kNoTeam.
  if (c >= 3)
    for (int k = 0; k < 4; ++k) set(56 + k, Winner(48 + 2 * k, b), Winner(49 + 2 * k, b));
  if (c >= 4) {
    set(60, Winner(56, b), Winner(57, b));
    set(61, Winner(58, b), Winner(59, b));
  }
  // The semi-finals feed both matches of the last round: the losers meet in 62, the winners in the
  // final, 63.
  if (c >= 5) {
    set(62, Loser(60, b), Loser(61, b));
    set(63, Winner(60, b), Winner(61, b));
  }
  return b;
}

Match TournamentRules::KnockoutMatch(int n, const Bracket& b) const { return StoredMatch(n, b.Home(n), b.Away(n)); }

int32_t TournamentRules::Winner(int n, const Bracket& b) const {
  if (!cup_ || !Bracket::InRange(n) || store_.Get(Entry::Played, n) != 1) return kNoTeam;
  const int32_t home = store_.Get(Entry::Home, n), away = store_.Get(Entry::Away, n);
  if (home != away) return home > away ? b.Home(n) : b.Away(n);
  // Level on goals, so penalties decide; the home side goes through only with strictly more of
  // them.
  return store_.Get(Entry::PenaltyHome, n) > store_.Get(Entry::PenaltyAway, n) ? b.Home(n) : b.Away(n);
}

int32_t TournamentRules::Loser(int n, const Bracket& b) const {
  const int32_t w = Winner(n, b);
  // Without this check an unplayed match would report its home team as the loser.
  if (w == kNoTeam) return kNoTeam;
  return w == b.Home(n) ? b.Away(n) : b.Home(n);
}

// Draws home goals, away goals and then any penalties, in that order, so a given seed repeats the
// same match.
void TournamentRules::SimulateSlot(int slot, int32_t home, int32_t away, bool knockout, TournamentRandom& random) {
  const float d = TeamForce(home) - TeamForce(away);
  const int32_t h = DrawHomeScore(d, random);
  const int32_t a = DrawAwayScore(d, random);
  store_.Set(Entry::Home, slot, h);
  store_.Set(Entry::Away, slot, a);
  store_.Set(Entry::Played, slot, 1);
  if (knockout) {
    // A drawn knockout match goes to penalties, as a played one does.
    const ShootOut s = h == a ? SimulateShootOut(random) : ShootOut{};
    // Written even when goals decided the match, so that 0-0 replaces whatever the entries held
    // before.
    store_.Set(Entry::PenaltyHome, slot, s.home);
    store_.Set(Entry::PenaltyAway, slot, s.away);
  }
}

void TournamentRules::SimulateRound(int round, TournamentRandom& random) {
  const RoundRange range = RoundMatches(round);
  if (range.count == 0) return;
  const bool knockout = cup_ && range.first >= kFirstKnockoutMatch;
  // Working out the bracket once is enough, as no match depends on another of the same round. The
  // round before must be complete, or slots would be drawn for kNoTeam.
  const Bracket b = knockout ? Pairings() : Bracket{};
  for (int slot = range.first; slot < range.first + range.count; ++slot) {
    // Results already stored are kept; only the gaps are filled.
    if (store_.Get(Entry::Played, slot) == 1) continue;
    Match f;
    if (knockout) f = Match{b.Home(slot), b.Away(slot)};
    else if (cup_) f = CupGroupFixture(slot);
    else f = LeagueFixture(round, slot - range.first);
    SimulateSlot(slot, f.HomeTeamID, f.AwayTeamID, knockout, random);
  }
}

void TournamentRules::PlayOut(TournamentRandom& random) {
  // Ascending order matters: each knockout round takes its teams from the results just simulated.
  for (int round = CurrentRound(); round < TotalRounds(); ++round) SimulateRound(round, random);
}

// Fills gaps in every round up to the last one holding any result and returns how many matches it
// had to simulate. With no results at all, last stays -1 and nothing happens.
int TournamentRules::CompleteEarlierRounds(TournamentRandom& random) {
  int last = -1;
  for (int round = 0; round < TotalRounds(); ++round) {
    const RoundRange range = RoundMatches(round);
    for (int slot = range.first; slot < range.first + range.count; ++slot)
      if (store_.Get(Entry::Played, slot) == 1) last = round;
  }
  // Every round up to the last one with a result must be whole; the last one too, since a
  // round is always saved in one go.
  int simulated = 0;
  for (int round = 0; round <= last; ++round) {
    const RoundRange range = RoundMatches(round);
    // Counted before simulating, because afterwards no gap is left to count. A round with 11 of 16
    // results adds 5.
    int missing = 0;
    for (int slot = range.first; slot < range.first + range.count; ++slot)
      missing += store_.Get(Entry::Played, slot) != 1;
    if (missing == 0) continue;
    SimulateRound(round, random);
    simulated += missing;
  }
  return simulated;
}

void TournamentRules::SaveResult(int slot, int32_t homeGoals, int32_t awayGoals, bool shootOut,
                                 int32_t homePenalties, int32_t awayPenalties) {
  store_.Set(Entry::Home, slot, homeGoals);
  store_.Set(Entry::Away, slot, awayGoals);
  store_.Set(Entry::Played, slot, 1);
  // Penalties are stored only for a cup knockout slot that went to a shoot-out; otherwise those
  // entries are not touched.
  if (cup_ && shootOut && Bracket::InRange(slot)) {
    store_.Set(Entry::PenaltyHome, slot, homePenalties);
    store_.Set(Entry::PenaltyAway, slot, awayPenalties);
  }
}

int32_t TournamentRules::Champion() const {
  if (cup_) return Winner(kFinalMatch);
  // The league table has a leader from the start, but a champion only after all 19 rounds.
  if (CurrentRound() < kLeagueRoundsTotal) return kNoTeam;
  std::array<TeamRanked, kLeagueTeams> rows;
  RankLeague(kLeagueRounds, rows);
  return rows[0].TeamID;
}

Stage TournamentRules::ReachedStage(int32_t team) const {
  if (!cup_) return Champion() == team ? Stage::Champion : Stage::Group;
  // Before the groups are complete the bracket holds provisional teams, which must not count as
  // qualified.
  if (CurrentRound() < 3) return Stage::Group;
  const Bracket b = Pairings();
  auto plays = [&](int first, int last) {
    for (int n = first; n <= last; ++n)
      if (b.Home(n) == team || b.Away(n) == team) return true;
    return false;
  };
  // Tested from the furthest stage back, because a finalist also appears in all the earlier
  // rounds. Match 62 is not tested: its teams lost a semi-final and are found in 60 or 61.
  if (Winner(kFinalMatch, b) == team) return Stage::Champion;
  if (plays(63, 63)) return Stage::Final;
  if (plays(60, 61)) return Stage::SemiFinal;
  if (plays(56, 59)) return Stage::QuarterFinal;
  if (plays(48, 55)) return Stage::RoundOf16;
  return Stage::Group;
}

}  // namespace game::tournament
