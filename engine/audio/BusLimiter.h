// The master bus limiter of the sound device: the mixer adds the voices at reduced level
// (headroom, so their sum never saturates), and this puts the level back on the mixed
// block while keeping every sample under the ceiling. It works a whole block at a time,
// so a loud block is turned down before any of it is heard (the block is its look-ahead)
// and the gain comes back up slowly after. Owned by the SDL back end; headless.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace engine {

class BusLimiter {
 public:
  static constexpr float kCeiling = 0.95f;           // of full scale
  static constexpr float kReleasePerSecond = 2.f;    // gain regained per second after a cut

  // The gain that undoes the headroom; may be changed from any thread.
  void SetMakeup(float gain) { makeup_.store(gain, std::memory_order_relaxed); }
  float makeup() const { return makeup_.load(std::memory_order_relaxed); }
  // Interleaved signed 16-bit samples, in place. `sampleRate` frames of `channels`
  // samples make a second (for the release).
  void Process(int16_t* samples, size_t count, int channels, int sampleRate);
  float gain() const { return gain_; }

 private:
  std::atomic<float> makeup_{1.f};
  float gain_ = 1.f;  // audio thread only
};

}  // namespace engine
