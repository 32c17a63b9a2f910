// The rules of the tournament in both configurations, worked out from the stored entries
// alone: fixtures, the current round, the reset, group and league tables, the knockout
// pairings, winners and losers, the simulation of the matches the user does not play, and
// the champion. Stateless between calls: every query re-reads the store. The caller owns
// the store and the team strengths (by team id), which must outlive the rules object.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "game/tournament/Schedule.h"
#include "game/tournament/TournamentRandom.h"
#include "game/tournament/TournamentRecords.h"
#include "game/tournament/TournamentStore.h"

namespace game::tournament {

// Teams of the knockout matches 48..63; kNoTeam where the feeding match is undecided.
struct Bracket {
  static constexpr int kSlots = kCupMatches - kFirstKnockoutMatch;  // 16
  std::array<int32_t, kSlots> home{};
  std::array<int32_t, kSlots> away{};
  int32_t Home(int n) const { return InRange(n) ? home[static_cast<size_t>(n - kFirstKnockoutMatch)] : kNoTeam; }
  int32_t Away(int n) const { return InRange(n) ? away[static_cast<size_t>(n - kFirstKnockoutMatch)] : kNoTeam; }
  static bool InRange(int n) { return n >= kFirstKnockoutMatch && n < kCupMatches; }
};

// How far a team got. The cup's stages in order; the league has only Group and Champion.
enum class Stage : int { Group = 0, RoundOf16, QuarterFinal, SemiFinal, Final, Champion };
inline constexpr int kStageCount = 6;

class TournamentRules {
 public:
  // More than 20 strengths (teams) give the cup, 20 or fewer the league.
  TournamentRules(TournamentStore& store, std::span<const float> forces);

  bool IsCup() const { return cup_; }
  int TeamCount() const { return static_cast<int>(forces_.size()); }
  int TotalRounds() const { return cup_ ? kCupRoundsTotal : kLeagueRoundsTotal; }
  // A team's strength; 0 for an id outside the table.
  float TeamForce(int32_t team) const;

  // The round-robin fixtures with their stored results: the 48 group matches (index N) or
  // the 190 league matches (index 10R + J).
  std::vector<Match> Matches() const;
  // The complete rounds, read from the first match of each round: cup 0..7, league 0..19.
  int CurrentRound() const;
  // Writes 0 over every result entry of this configuration.
  void Reset();

  // Cup: the four teams of group g, best first, from the complete group rounds only.
  // League: all 20 teams from the complete rounds (g is ignored). Stable: ties keep the
  // schedule's order (cup local 0, 3, 1, 2; league by id).
  std::vector<TeamRanked> TeamsRanked(int groupID) const;

  // Round of 16 (matches 48..55) from the group tables, with stored results.
  std::vector<Match> MatchesFinals() const;
  // Every knockout pairing the results so far decide; kNoTeam elsewhere.
  Bracket Pairings() const;
  // Teams and stored result of knockout match n under `bracket`.
  Match KnockoutMatch(int n, const Bracket& bracket) const;
  // The team that went through (or lost); kNoTeam while match n has no result. A level
  // score is decided by the stored shoot-out; equal shoot-out entries (saves from before
  // knockout draws were settled) send the away side through.
  int32_t Winner(int n, const Bracket& bracket) const;
  int32_t Loser(int n, const Bracket& bracket) const;
  int32_t Winner(int n) const { return Winner(n, Pairings()); }
  int32_t Loser(int n) const { return Loser(n, Pairings()); }

  // Draws and stores the result of every unplayed match of `round`; a level knockout
  // match also gets a simulated shoot-out, so it always has a winner.
  void SimulateRound(int round, TournamentRandom& random);
  // Every remaining round, from the current one to the end.
  void PlayOut(TournamentRandom& random);
  // A round before the last one played that still has unplayed matches can only come from
  // a damaged or hand-edited file: those matches are simulated. Returns how many were.
  int CompleteEarlierRounds(TournamentRandom& random);

  // Stores the result of the user's match: cup match `slot`, or league slot 10R + J.
  void SaveResult(int slot, int32_t homeGoals, int32_t awayGoals, bool shootOut, int32_t homePenalties,
                  int32_t awayPenalties);

  // Cup: the winner of the final; league: the top of the table once all rounds are played.
  // kNoTeam before the end.
  int32_t Champion() const;
  // How far `team` got with the results so far.
  Stage ReachedStage(int32_t team) const;

  // Stored result of slot n between the given teams.
  Match StoredMatch(int slot, int32_t home, int32_t away) const;
  // Group table without allocating: `groupRounds` complete group rounds counted.
  void RankGroup(int group, int groupRounds, std::array<TeamRanked, kTeamsPerGroup>& out) const;
  void RankLeague(int rounds, std::array<TeamRanked, kLeagueTeams>& out) const;

 private:
  RoundRange RoundMatches(int round) const { return cup_ ? CupRoundMatches(round) : LeagueRoundMatches(round); }
  void SimulateSlot(int slot, int32_t home, int32_t away, bool knockout, TournamentRandom& random);
  TournamentStore& store_;
  std::span<const float> forces_;
  bool cup_;
};

}  // namespace game::tournament
