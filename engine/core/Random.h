// Seedable uniform random numbers for the whole game (one stream, so a seed fixes a match).
// Integer ranges include both ends; float ranges are the closed interval.
#pragma once
#include <cstdint>

namespace engine {

class Random {
 public:
  static void Seed(uint64_t seed);
  static int Range(int minInclusive, int maxInclusive);
  static float Range(float minInclusive, float maxInclusive);
  static float Value();  // 0..1 inclusive
  static uint64_t Next();
  static uint64_t State();
};

}  // namespace engine
