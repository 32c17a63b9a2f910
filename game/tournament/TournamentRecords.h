// The records the tournament's queries return: a fixture with its stored result, and a row
// of a standings table. Built fresh by every query, never cached or written back.
#pragma once
#include <cstdint>

namespace game::tournament {

inline constexpr int32_t kNoTeam = 99;  // an undecided knockout slot, or no match found

struct Match {
  int32_t HomeTeamID = kNoTeam;
  int32_t AwayTeamID = kNoTeam;
  int32_t ScoreHome = 0;
  int32_t ScoreAway = 0;
  int32_t Played = 0;  // 1 when the result is final
  bool operator==(const Match&) const = default;
};

struct TeamRanked {
  int32_t TeamID = 0;
  int32_t TeamPts = 0;  // 3 a win, 1 a draw
  int32_t TeamW = 0;
  int32_t TeamL = 0;
  int32_t TeamD = 0;
  int32_t TeamGb = 0;  // goals for minus against; the league leaves it 0
};

}  // namespace game::tournament
