// Where a tournament's results live: five integer entries per match (home goals, away goals,
// played flag, shoot-out goals of each side), addressed by entry and match slot. The game
// keeps them in the settings store under the keys EntryKey names; the odds work on an
// in-memory copy. The rules (TournamentRules) read and write only through this interface.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace game::tournament {

enum class Entry : uint8_t { Home, Away, Played, PenaltyHome, PenaltyAway };
inline constexpr int kEntryKinds = 5;

// Cup: 64 matches (0..47 the three group rounds, 48..55 round of 16, 56..59 quarter-finals,
// 60 and 61 semi-finals, 62 third place, 63 final). League: 19 rounds of 10 slots, slot
// 10 * round + position in the round.
inline constexpr int kCupMatches = 64;
inline constexpr int kGroupMatches = 48;
inline constexpr int kFirstKnockoutMatch = 48;
inline constexpr int kFirstQuarterFinal = 56;
inline constexpr int kThirdPlaceMatch = 62;
inline constexpr int kFinalMatch = 63;
inline constexpr int kLeagueRounds = 19;
inline constexpr int kLeagueSlotsPerRound = 10;
inline constexpr int kLeagueMatches = kLeagueRounds * kLeagueSlotsPerRound;
inline constexpr int kMaxSlots = kLeagueMatches;  // the larger of the two configurations

// Settings-store keys besides the match entries.
inline constexpr std::string_view kTournamentKey = "tournament";          // 1 once one was started
inline constexpr std::string_view kTournamentTeamKey = "tournamentTeamID";  // the user's team

// The settings-store key of an entry: "home-N", "away-N", "played-N", "penalty-home-N",
// "penalty-away-N" for cup match N; "home-R-J", "away-R-J", "played-R-J" for league slot
// 10R + J. Decimal numbers without sign or leading zeros. Stored files depend on this
// exact text.
std::string EntryKey(bool cup, Entry entry, int slot);

class TournamentStore {
 public:
  virtual ~TournamentStore() = default;
  // A never written entry reads 0.
  virtual int32_t Get(Entry entry, int slot) const = 0;
  virtual void Set(Entry entry, int slot, int32_t value) = 0;
};

}  // namespace game::tournament
