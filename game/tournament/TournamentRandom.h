// The random numbers the tournament's simulation draws: uniform integers with both ends
// included. The game draws from its own stream (engine::Random); the odds and the
// headless tournament use SeededTournamentRandom, a stream of their own fixed by a seed.
#pragma once
#include <cstdint>

namespace game::tournament {

class TournamentRandom {
 public:
  virtual ~TournamentRandom() = default;
  virtual int Range(int minInclusive, int maxInclusive) = 0;
};

// splitmix64: small, fast and good enough for goal draws.
class SeededTournamentRandom final : public TournamentRandom {
 public:
  explicit SeededTournamentRandom(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  int Range(int minInclusive, int maxInclusive) override {
    if (maxInclusive <= minInclusive) return minInclusive;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxInclusive) - minInclusive) + 1;
    return minInclusive + static_cast<int>(Next() % span);
  }

 private:
  uint64_t state_;
};

}  // namespace game::tournament
