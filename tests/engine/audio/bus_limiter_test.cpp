// The master bus limiter: the makeup gain comes back on quiet blocks, a loud block is
// turned down before any of it goes over the ceiling, and the gain returns slowly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/audio/BusLimiter.h"

namespace engine {
namespace {

constexpr int kRate = 44100, kChannels = 2;
constexpr size_t kBlock = 2048;  // 1024 stereo frames

std::vector<int16_t> Sine(float amplitude, size_t count = kBlock) {
  std::vector<int16_t> s(count);
  for (size_t i = 0; i < count; ++i)
    s[i] = static_cast<int16_t>(std::lround(amplitude * 32767.f * std::sin(0.05f * static_cast<float>(i / 2))));
  return s;
}

int Peak(const std::vector<int16_t>& s) {
  int p = 0;
  for (int16_t v : s) p = std::max(p, std::abs(static_cast<int>(v)));
  return p;
}

TEST(BusLimiter, NoBlockGoesOverTheCeilingWhateverComesIn) {
  BusLimiter limiter;
  limiter.SetMakeup(2.f);
  const int ceiling = static_cast<int>(BusLimiter::kCeiling * 32767.f) + 1;
  // Quiet, then full scale (a goal), then quiet and loud in turn.
  for (float amplitude : {0.1f, 0.2f, 1.f, 0.9f, 0.05f, 0.6f, 1.f, 0.3f}) {
    for (int b = 0; b < 20; ++b) {
      std::vector<int16_t> block = Sine(amplitude);
      limiter.Process(block.data(), block.size(), kChannels, kRate);
      EXPECT_LE(Peak(block), ceiling) << amplitude;
    }
  }
}

TEST(BusLimiter, QuietMixGetsTheMakeupBackAndALoudOneIsCutAtOnceThenReleasedSlowly) {
  BusLimiter limiter;
  limiter.SetMakeup(2.f);
  std::vector<int16_t> block;
  // A second of quiet sound: the whole makeup is back.
  for (int b = 0; b < kRate / 1024; ++b) {
    block = Sine(0.2f);
    limiter.Process(block.data(), block.size(), kChannels, kRate);
  }
  EXPECT_FLOAT_EQ(limiter.gain(), 2.f);
  EXPECT_NEAR(Peak(block), Peak(Sine(0.4f)), 2);
  // A loud block is at most at the ceiling at once.
  block = Sine(0.8f);
  limiter.Process(block.data(), block.size(), kChannels, kRate);
  EXPECT_NEAR(limiter.gain(), BusLimiter::kCeiling / 0.8f, 0.01f);
  // Quiet again: the gain climbs back by the release, not at once.
  block = Sine(0.2f);
  limiter.Process(block.data(), block.size(), kChannels, kRate);
  EXPECT_LT(limiter.gain(), 1.3f);
  EXPECT_GT(limiter.gain(), BusLimiter::kCeiling / 0.8f);
}

}  // namespace
}  // namespace engine
