// Picks the fraction of the window's pixels the 3D view is drawn at, from how long frames
// take: fewer pixels when frames overrun the budget, more again when there is room. Owned
// by the app's frame loop; it only sees numbers, so it runs (and is tested) without GL.
//
// Drawing at a reduced size has a fixed price of its own (scaling the picture up to the
// window), which on a software rasteriser can cost as much as it saves. So each step down
// must pay: a step that does not make frames clearly faster is taken back, and the scale
// stays there until the next probe, a while later, when conditions may have changed.
#pragma once
#include <array>
#include <cstddef>

namespace engine {

class ResolutionGovernor {
 public:
  static constexpr std::array<float, 5> kScales{1.f, 0.85f, 0.7f, 0.6f, 0.5f};
  static constexpr int kWindow = 30;          // frames per decision (their median counts)
  static constexpr int kProbeWindows = 60;    // windows between retries of a refused step
  static constexpr double kOverrun = 1.15;    // median above budget × this: draw less
  static constexpr double kRoom = 0.6;        // median below budget × this: draw more
  static constexpr double kMustGain = 0.92;   // a step down keeps only a median below old × this

  explicit ResolutionGovernor(double budgetSeconds) : budget_(budgetSeconds) {}

  // One frame's work (seconds before any pacing sleep); returns the scale to draw at.
  float Frame(double workSeconds);
  float scale() const { return kScales[static_cast<std::size_t>(level_)]; }

 private:
  double budget_;
  std::array<float, kWindow> samples_{};
  int count_ = 0;
  int level_ = 0;
  int lowest_ = static_cast<int>(kScales.size()) - 1;  // deepest level allowed until the next probe
  double aboveMedian_ = 0.0;  // median of the window before the last step down
  bool judging_ = false;      // the window after a step down decides whether it stays
  int windows_ = 0;
};

}  // namespace engine
