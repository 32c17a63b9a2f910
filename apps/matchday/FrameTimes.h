// Frame times for --stats, kept in fixed bins: a session of any length costs the same
// memory and no allocation after start-up. 10 us bins up to a quarter of a second; a
// longer frame is counted in the last bin, so a percentile there reads "at least 250 ms".
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace matchday {

class FrameTimes {
 public:
  static constexpr double kBinSeconds = 1e-5;
  static constexpr int kBins = 25000;

  void Add(double seconds) {
    const double bin = std::clamp(seconds, 0.0, kBinSeconds * (kBins - 1)) / kBinSeconds;
    ++counts_[static_cast<size_t>(bin + 0.5)];
    ++count_;
    total_ += seconds;
  }

  uint64_t count() const { return count_; }
  double totalSeconds() const { return total_; }

  // The p-th quantile (0..1) in seconds, to the nearest bin; 0 with no frames.
  double Percentile(double p) const {
    if (count_ == 0) return 0.0;
    const uint64_t rank = static_cast<uint64_t>(std::clamp(p, 0.0, 1.0) * static_cast<double>(count_ - 1) + 0.5);
    uint64_t seen = 0;
    for (int i = 0; i < kBins; ++i) {
      seen += counts_[static_cast<size_t>(i)];
      if (seen > rank) return i * kBinSeconds;
    }
    return (kBins - 1) * kBinSeconds;
  }

 private:
  std::array<uint32_t, kBins> counts_{};
  uint64_t count_ = 0;
  double total_ = 0.0;
};

}  // namespace matchday
