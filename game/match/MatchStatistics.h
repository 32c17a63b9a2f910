// The figures of one match a player expects to see at full time: shots, shots on target,
// corners, possession and passes completed, per side, and who scored when. Counted in this one place by the
// match and footballer code as things happen (MatchController owns the one copy); the
// result panel and the simulator's report read them. No allocation, no time of its own.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace game {

class MatchStatistics {
 public:
  struct Side {
    int32_t shots = 0;
    int32_t shotsOnTarget = 0;  // scored, or reached the goalkeeper of the other side
    int32_t corners = 0;
    int32_t passes = 0;
    int32_t passesCompleted = 0;  // the next touch was a team-mate's
    double possessionSeconds = 0.0;  // live play with this side on the ball
  };

  // One goal: the side it counts for, the footballer credited (his roster index on his
  // own side, which is the other side for an own goal) and the minute it came in.
  struct GoalRecord {
    bool home = false;
    bool scorerHome = false;
    int8_t rosterIndex = -1;  // -1: nobody touched it last
    int16_t minute = 0;       // of the match, 1-based: 1..45 first half, 46..90 second
    int16_t added = 0;        // minutes into added time (then minute is 45 or 90)
  };
  static constexpr int kMaxGoals = 40;  // goals listed; later ones are counted only

  // A new match starts from nothing.
  void Reset() { *this = MatchStatistics{}; }

  // A shot or pass struck by a footballer of the side. `kicker` identifies him, so his
  // own next touch of a pass is neither a completion nor a loss.
  void Shot(bool home);
  void Pass(bool home, const void* kicker);
  // A footballer of `home`'s side plays the ball (any playable contact, a goalkeeper's
  // included): it settles the pass or shot that was travelling.
  void Touch(bool home, bool goalkeeper, const void* who);
  // The ball went out of play: a travelling pass or shot is lost.
  void BallOut();
  // A goal for `home`'s side: a shot of that side in flight was on target.
  void Goal(bool home);
  void Corner(bool home) { ++side(home).corners; }
  // Who scored it and when: `half` 1 or 2, `elapsedSeconds` of that half's clock.
  void Scorer(bool home, int rosterIndex, bool scorerHome, int half, int elapsedSeconds);
  int GoalCount() const { return goalCount_; }
  const GoalRecord& GoalAt(int i) const { return goals_[static_cast<size_t>(i)]; }
  // "23'", "45+2'" into `buf` (no heap).
  static std::string_view MinuteText(const GoalRecord& goal, char (&buf)[16]);
  // Live play time with `home`'s side on the ball.
  void Possession(bool home, double seconds) { side(home).possessionSeconds += seconds; }

  const Side& Of(bool home) const { return sides_[home ? 0 : 1]; }
  // Share of the counted live play with `home`'s side on the ball; 0.5 before any.
  double PossessionShare(bool home) const;
  // Percent of possession for display, the two sides adding up to 100.
  int32_t PossessionPercent(bool home) const;

 private:
  Side& side(bool home) { return sides_[home ? 0 : 1]; }
  enum class InFlight : uint8_t { None, Pass, Shot };
  std::array<Side, 2> sides_{};
  InFlight inFlight_ = InFlight::None;
  bool flightHome_ = false;
  const void* kicker_ = nullptr;
  std::array<GoalRecord, kMaxGoals> goals_{};
  int goalCount_ = 0;
};

}  // namespace game
