/*
 * Checks that ranges include both ends, that reseeding replays the same values, and that a live
 * capture object holds the log lines written.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Log.h"
#include "engine/core/Random.h"

using namespace engine;

TEST(Random, IntegerRangesIncludeBothEndsAndFloatsStayClosed) {
  Random::Seed(42);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int v = Random::Range(3, 5);
    ASSERT_GE(v, 3);
    ASSERT_LE(v, 5);
    seen.insert(v);
    float f = Random::Range(-1.f, 1.f);
    ASSERT_GE(f, -1.f);
    ASSERT_LE(f, 1.f);
  }
  EXPECT_EQ(seen, (std::set<int>{3, 4, 5}));
  EXPECT_EQ(Random::Range(7, 7), 7);
}

TEST(Random, SameSeedSameSequence) {
  Random::Seed(9);
  int a = Random::Range(0, 1000000);
  float b = Random::Value();
  // Integer and float draws are mixed before and after reseeding, so both kinds must restart
  // together for this to hold.
  Random::Seed(9);
  EXPECT_EQ(Random::Range(0, 1000000), a);
  EXPECT_EQ(Random::Value(), b);
}

TEST(Log, CaptureCollectsLinesInsteadOfPrinting) {
  Log::Capture cap;
  Log::Write("Language: Russian");
  EXPECT_TRUE(cap.Contains("Russian"));
  EXPECT_EQ(cap.Lines().size(), 1u);
}
