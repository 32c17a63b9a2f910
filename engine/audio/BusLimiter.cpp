#include "engine/audio/BusLimiter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace engine {

void BusLimiter::Process(int16_t* samples, size_t count, int channels, int sampleRate) {
  if (!samples || count == 0) return;
  int peak = 0;
  for (size_t i = 0; i < count; ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
  const float full = 32767.f;
  const float room = peak > 0 ? kCeiling * full / static_cast<float>(peak) : makeup();
  const float target = std::min(makeup(), room);
  const float start = gain_;
  // Down at once (the whole block at the lower gain); up by the release, spread over the
  // block, never past the target, so no sample of it goes over the ceiling.
  const float frames = static_cast<float>(count) / static_cast<float>(std::max(channels, 1));
  const float end = target < start ? target
                                   : std::min(target, start + kReleasePerSecond * frames / std::max(sampleRate, 1));
  const float begin = target < start ? target : start;
  for (size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(count);
    const float g = begin + (end - begin) * t;
    const float v = std::round(static_cast<float>(samples[i]) * g);
    samples[i] = static_cast<int16_t>(std::clamp(v, -full, full));
  }
  gain_ = end;
}

}  // namespace engine
