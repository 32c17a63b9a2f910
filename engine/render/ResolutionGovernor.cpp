/*
 * Turns a stream of frame times into moves along kScales: samples fill a window, its median first
 * settles whether the last step down stays, then may move the level by one.
 */
#include "engine/render/ResolutionGovernor.h"

#include <algorithm>

namespace engine {

float ResolutionGovernor::Frame(double workSeconds) {
  samples_[static_cast<std::size_t>(count_++)] = static_cast<float>(workSeconds);
  if (count_ < kWindow) return scale();
  count_ = 0;
  std::array<float, kWindow> sorted = samples_;
  std::nth_element(sorted.begin(), sorted.begin() + kWindow / 2, sorted.end());
  const double median = sorted[kWindow / 2];

  if (++windows_ >= kProbeWindows) {
    windows_ = 0;
    lowest_ = static_cast<int>(kScales.size()) - 1;
  }
  if (judging_) {
    judging_ = false;
    // After an old median of 20 ms, a new one above 18.4 ms undoes the step.
    if (median > aboveMedian_ * kMustGain) {
      // Fewer pixels did not pay: back up, and go no lower until the next probe.
      --level_;
      lowest_ = level_;
      return scale();
    }
  }
  if (median > budget_ * kOverrun && level_ < lowest_) {
    aboveMedian_ = median;
    judging_ = true;
    ++level_;
  } else if (median < budget_ * kRoom && level_ > 0) {
    --level_;
  }
  return scale();
}

}  // namespace engine
