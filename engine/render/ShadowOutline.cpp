#include "engine/render/ShadowOutline.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Side i's outward normal in (along the sun's way, across it), evenly round.
float NormalA(int i) { return std::cos(2.f * kPi * static_cast<float>(i) / ShadowOutline::kSides); }
float NormalS(int i) { return std::sin(2.f * kPi * static_cast<float>(i) / ShadowOutline::kSides); }

}  // namespace

ShadowOutline::ShadowOutline(Vec3 across, Vec3 side, float rise)
    : across_(across), side_(side), rise_(std::max(rise, 1e-3f)) {}

void ShadowOutline::Add(Vec3 ground, float radius) {
  const float a = glm::dot(ground, across_), s = glm::dot(ground, side_);
  const float longHalf = radius / rise_;  // the ellipse's half length along the sun's way
  for (int i = 0; i < kSides; ++i) {
    const float na = NormalA(i), ns = NormalS(i);
    // The farthest point of the ellipse along the normal.
    const float reach = a * na + s * ns + std::sqrt(longHalf * longHalf * na * na + radius * radius * ns * ns);
    reach_[static_cast<size_t>(i)] = empty_ ? reach : std::max(reach_[static_cast<size_t>(i)], reach);
  }
  empty_ = false;
}

void ShadowOutline::Corners(std::array<Vec3, kSides>& out) const {
  if (empty_) {
    out.fill(Vec3(0.f));
    return;
  }
  // Each corner where a side meets the next: every side touches the shapes added, so
  // the corners of neighbouring sides are the polygon's.
  const float det = std::sin(2.f * kPi / kSides);
  for (int i = 0; i < kSides; ++i) {
    const int j = (i + 1) % kSides;
    const float hi = reach_[static_cast<size_t>(i)], hj = reach_[static_cast<size_t>(j)];
    const float a = (hi * NormalS(j) - hj * NormalS(i)) / det;
    const float s = (NormalA(i) * hj - NormalA(j) * hi) / det;
    out[static_cast<size_t>(i)] = across_ * a + side_ * s;
  }
}

}  // namespace engine
