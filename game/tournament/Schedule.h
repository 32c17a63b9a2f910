// The fixed schedules of both tournament configurations and which matches make up a round.
// Cup: group g holds teams 4g..4g+3 (local 0..3) and plays two matches in each of three
// group rounds; then the knockout rounds. League: a single round robin of 20 teams over 19
// rounds of 10 matches.
#pragma once
#include <cstdint>

#include "game/tournament/TournamentRecords.h"

namespace game::tournament {

inline constexpr int kGroups = 8;
inline constexpr int kTeamsPerGroup = 4;
inline constexpr int kGroupRounds = 3;
inline constexpr int kCupTeams = 32;
inline constexpr int kLeagueTeams = 20;
// Complete rounds at the end of a tournament.
inline constexpr int kCupRoundsTotal = 7;  // 3 group rounds, last 16, quarters, semis, last round
inline constexpr int kLeagueRoundsTotal = 19;

// The home and away team of group match n (0..47); scores left empty.
Match CupGroupFixture(int n);
// The group a group match belongs to.
constexpr int CupGroupOf(int n) { return (n % 16) / 2; }
// The home and away team of slot j (0..9) of league round r (0..18).
Match LeagueFixture(int round, int slot);

// The matches of a round: slots first .. first + count - 1 (cup match indices, or league
// slots 10r..10r+9). A round outside the tournament has no matches.
struct RoundRange {
  int first = 0;
  int count = 0;
};
RoundRange CupRoundMatches(int round);
RoundRange LeagueRoundMatches(int round);

}  // namespace game::tournament
