// The figures of one match a player expects to see at full time: shots, shots on target,
// corners, possession and passes completed, per side. Counted in this one place by the
// match and footballer code as things happen (MatchController owns the one copy); the
// result panel and the simulator's report read them. No allocation, no time of its own.
#pragma once
#include <array>
#include <cstdint>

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
};

}  // namespace game
