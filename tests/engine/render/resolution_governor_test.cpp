// The render-scale governor against modelled machines: how long a frame takes at each
// scale decides where it settles, whether a step down is kept, and when it probes again.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/render/ResolutionGovernor.h"

namespace engine {
namespace {

constexpr double kBudget = 1.0 / 60.0;

// Scales in force at the end of each decision window, with every frame's work given by
// `work(scale)`.
std::vector<float> ScalesOver(const std::function<double(float)>& work, int windows) {
  ResolutionGovernor g(kBudget);
  std::vector<float> trace;
  for (int w = 0; w < windows; ++w) {
    float s = g.scale();
    for (int f = 0; f < ResolutionGovernor::kWindow; ++f) s = g.Frame(work(g.scale()));
    trace.push_back(s);
  }
  return trace;
}

TEST(ResolutionGovernor, SettlesWhereTheMachineKeepsUp) {
  struct Case {
    const char* machine;
    std::function<double(float)> work;
    float settled;
  } cases[] = {
      // Fast: the full picture, always.
      {"fast", [](float) { return kBudget * 0.7; }, 1.f},
      // Pixel-bound (a phone's GPU): time falls with the pixel count, down to where it fits.
      {"pixel-bound", [](float s) { return kBudget * 1.6 * s * s; }, 0.7f},
      // Hopeless: nothing fits, so the fewest pixels it is allowed.
      {"pixel-bound, very slow", [](float s) { return kBudget * 6.0 * s * s; }, ResolutionGovernor::kScales.back()},
      // Software rasteriser: scaling up costs a full-screen pass, so any reduced size is
      // no faster than the full one and the full picture stays.
      {"upscale as dear as the pixels saved", [](float s) { return s < 1.f ? kBudget * 1.5 : kBudget * 1.45; }, 1.f},
  };
  for (const Case& c : cases) {
    std::vector<float> trace = ScalesOver(c.work, ResolutionGovernor::kProbeWindows - 2);
    EXPECT_FLOAT_EQ(trace.back(), c.settled) << c.machine;
    // Settled means settled: the last windows all agree (no see-sawing).
    for (size_t i = trace.size() - 10; i < trace.size(); ++i) EXPECT_FLOAT_EQ(trace[i], c.settled) << c.machine << " window " << i;
  }
}

TEST(ResolutionGovernor, RefusedStepIsRetriedOnlyAtTheNextProbe) {
  // Reduced sizes never pay until the machine changes (here: after 1.5 probe periods the
  // upscale becomes cheap, as when another program stops sharing the cores).
  int frame = 0;
  const int changeAt = ResolutionGovernor::kProbeWindows * ResolutionGovernor::kWindow * 3 / 2;
  auto work = [&](float s) {
    bool cheapUpscale = ++frame > changeAt;
    if (s >= 1.f) return kBudget * 1.5;
    return cheapUpscale ? kBudget * 1.5 * s * s : kBudget * 1.6;
  };
  std::vector<float> trace = ScalesOver(work, ResolutionGovernor::kProbeWindows * 3);
  int steps = 0;
  for (size_t i = 1; i < trace.size(); ++i) steps += trace[i] != trace[i - 1];
  // Before the change: one probe at the start and one per probe period, each taken back.
  int downs = 0;
  for (size_t i = 0; i < static_cast<size_t>(ResolutionGovernor::kProbeWindows * 3 / 2); ++i) downs += trace[i] < 1.f;
  EXPECT_LE(downs, 2) << "a refused step is not retried every window";
  // After it: the governor goes down and stays below the full size.
  EXPECT_LT(trace.back(), 1.f);
  EXPECT_GT(steps, 2);
}

TEST(ResolutionGovernor, ClimbsBackWhenThereIsRoom) {
  int frame = 0;
  // Slow for the first ten windows (a heavy moment), then light.
  auto work = [&](float s) { return ++frame < 10 * ResolutionGovernor::kWindow ? kBudget * 3.0 * s * s : kBudget * 0.2; };
  std::vector<float> trace = ScalesOver(work, 30);
  EXPECT_LT(trace[9], 1.f);
  EXPECT_FLOAT_EQ(trace.back(), 1.f);
}

}  // namespace
}  // namespace engine
