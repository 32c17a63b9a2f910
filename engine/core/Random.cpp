/*
 * Keeps one global state of four words, filled by Seed and advanced by Next, from which Value and
 * both Range forms draw. An additional draw anywhere therefore shifts what later callers receive.
 * No lock guards the state.
 */
#include "engine/core/Random.h"

#include <utility>

namespace engine {
namespace {
// splitmix64-seeded xoshiro256**: same sequence on every platform and compiler.
uint64_t s[4];
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
struct Init {
  // Fills the state during static initialisation, since an all-zero state would yield zeros
  // forever.
  Init() { Random::Seed(1); }
} gInit;
}  // namespace

void Random::Seed(uint64_t seed) {
  uint64_t x = seed;
  for (auto& v : s) v = SplitMix(x);
}

uint64_t Random::Next() {
  uint64_t result = Rotl(s[1] * 5, 7) * 9;
  uint64_t t = s[1] << 17;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 45);
  return result;
}

// Folds the state without advancing it, so reading it leaves later draws unchanged.
uint64_t Random::State() { return s[0] ^ Rotl(s[1], 13) ^ Rotl(s[2], 29) ^ Rotl(s[3], 47); }

int Random::Range(int lo, int hi) {
  if (hi < lo) std::swap(lo, hi);
  // Widened to 64 bits because the full int range has 2^32 values; Range(1, 6) gives 6.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
  // Rejection keeps the draw uniform.
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t r;
  do r = Next();
  while (r >= limit);
  return static_cast<int>(lo + static_cast<int64_t>(r % span));
}

float Random::Value() {
  // 24 bits over [0, 2^24] so both 0 and 1 are reachable.
  uint64_t r = Next() % ((1u << 24) + 1);
  return static_cast<float>(r) / static_cast<float>(1u << 24);
}

float Random::Range(float lo, float hi) { return lo + (hi - lo) * Value(); }

}  // namespace engine
