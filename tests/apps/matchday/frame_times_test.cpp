// --stats' frame times: fixed bins give the same percentiles as sorting every frame (to
// the bin), and a stall longer than the bins reads as the last bin, not as a short frame.
#include <gtest/gtest.h>

#include <memory>

#include "apps/matchday/FrameTimes.h"

namespace {

TEST(FrameTimes, PercentilesOfASessionToTheBin) {
  auto times = std::make_unique<matchday::FrameTimes>();
  EXPECT_EQ(times->Percentile(0.5), 0.0);  // nothing recorded yet
  // 97 frames of 16.67 ms, two of 30 ms and one stall of two seconds.
  for (int i = 0; i < 97; ++i) times->Add(1.0 / 60.0);
  times->Add(0.030);
  times->Add(0.030);
  times->Add(2.0);
  struct Case {
    double p, ms;
  } cases[] = {{0.0, 16.67}, {0.97, 16.67}, {0.98, 30.0}, {0.99, 30.0}, {1.0, 249.99}};
  for (const Case& c : cases) EXPECT_NEAR(times->Percentile(c.p) * 1000.0, c.ms, 0.006) << "p" << c.p;
  EXPECT_EQ(times->count(), 100u);
  EXPECT_NEAR(times->totalSeconds(), 97.0 / 60.0 + 2.06, 1e-9);  // the stall's whole length
}

}  // namespace
