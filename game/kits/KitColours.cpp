/*
 * Judges how alike kits look and picks a substitute when they clash. A kit given as a texture, a
 * material or a KitLook is reduced to one average shirt colour, and colours are compared by their
 * distance in CIE Lab, which follows the eye better than raw RGB. ContrastingChoice sets a
 * preferred colour against those to avoid and answers with an index into the spare kits its caller
 * passes, such as the lists at the end.
 */
#include "game/kits/KitColours.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "game/look/TextureGen.h"

namespace game::kits {
namespace {

using game::KitLook;
using engine::Rgba8;

struct Lab {
  float l, a, b;
};

// Undoes the sRGB curve, since the matrix in ToLab holds only for linear light. Bytes 0 and 255
// map to 0 and 1.
float Linear(uint8_t c) {
  const float v = c / 255.f;
  return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

// The cube root gets infinitely steep at 0, so values up to about 0.0089 use a straight line that
// meets it smoothly.
float LabF(float t) {
  constexpr float kDelta = 6.f / 29.f;
  return t > kDelta * kDelta * kDelta ? std::cbrt(t) : t / (3.f * kDelta * kDelta) + 4.f / 29.f;
}

// White (255, 255, 255) comes out near l = 100 with a and b near 0; black gives LabF(0) = 4/29, so
// l = 116 * 4/29 - 16 = 0.
Lab ToLab(Rgba8 c) {
  const float r = Linear(c.r), g = Linear(c.g), b = Linear(c.b);
  // sRGB to XYZ under D65, each axis divided by the white point.
  const float x = (0.4124f * r + 0.3576f * g + 0.1805f * b) / 0.95047f;
  const float y = 0.2126f * r + 0.7152f * g + 0.0722f * b;
  const float z = (0.0193f * r + 0.1192f * g + 0.9505f * b) / 1.08883f;
  const float fx = LabF(x), fy = LabF(y), fz = LabF(z);
  return {116.f * fy - 16.f, 500.f * (fx - fy), 200.f * (fy - fz)};
}

// A share of 0 gives a and 1 gives b; channels 100 and 200 at 0.15 give 115. The result is opaque
// whatever the inputs' alpha.
Rgba8 Mix(Rgba8 a, Rgba8 b, float share) {
  auto m = [share](uint8_t x, uint8_t y) {
    return static_cast<uint8_t>(std::lround(x + (static_cast<float>(y) - x) * share));
  };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), 255};
}

// How much of the torso the second shirt colour covers in each pattern.
float SecondShare(KitLook::Pattern p) {
  switch (p) {
    case KitLook::Pattern::Plain: return 0.f;
    case KitLook::Pattern::Sash: return 0.15f;
    default: return 0.5f;
  }
}

KitLook Plain(Rgba8 shirt, Rgba8 shorts, Rgba8 number) {
  KitLook k;
  k.shirt = k.shirt2 = shirt;
  k.shorts = k.socks = shorts;
  k.number = number;
  return k;
}

constexpr Rgba8 kWhite{245, 245, 245, 255}, kBlack{24, 24, 26, 255};

}  // namespace

float ColourDistance(Rgba8 a, Rgba8 b) {
  const Lab p = ToLab(a), q = ToLab(b);
  return std::sqrt((p.l - q.l) * (p.l - q.l) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b));
}

Rgba8 ShirtColour(const engine::Texture& kit) {
  // Only a sheet of the standard size has its shirt at known rows, so there shorts and socks stay
  // out of the average. Any other size is averaged whole. The end row is exclusive.
  const bool full = kit.width() == game::texgen::kKitSize && kit.height() == game::texgen::kKitSize;
  const int rows = full ? game::texgen::kKitShirtRows[1] : kit.height();
  const int first = full ? game::texgen::kKitShirtRows[0] : 0;
  double sum[3] = {0, 0, 0};
  long count = 0;
  for (int y = first; y < rows; ++y)
    for (int x = 0; x < kit.width(); ++x) {
      const Rgba8 c = kit.Pixel(x, y);
      sum[0] += c.r;
      sum[1] += c.g;
      sum[2] += c.b;
      ++count;
    }
  // An empty texture counts as white and never reaches the division.
  if (count == 0) return {255, 255, 255, 255};
  auto avg = [count](double s) { return static_cast<uint8_t>(std::lround(s / static_cast<double>(count))); };
  return {avg(sum[0]), avg(sum[1]), avg(sum[2]), 255};
}

Rgba8 ShirtColour(const engine::Material& kit) {
  Rgba8 base = kit.mainTexture ? ShirtColour(*kit.mainTexture) : Rgba8{255, 255, 255, 255};
  // Clamping keeps the product within a byte: 200 at 0.5 gives 100, and at 1.5 stays 200. Without
  // a texture the base is white, so the tint alone sets the colour.
  auto tint = [](uint8_t c, float f) { return static_cast<uint8_t>(std::lround(c * std::clamp(f, 0.f, 1.f))); };
  return {tint(base.r, kit.color.x), tint(base.g, kit.color.y), tint(base.b, kit.color.z), 255};
}

Rgba8 ShirtColour(const KitLook& kit) { return Mix(kit.shirt, kit.shirt2, SecondShare(kit.pattern)); }

int ContrastingChoice(Rgba8 preferred, std::span<const Rgba8> avoid, std::span<const KitLook> spares) {
  // The closest colour to avoid decides, so a shirt far from one side but near the other still
  // scores low.
  auto nearest = [avoid](Rgba8 shirt) {
    float d = std::numeric_limits<float>::max();
    for (Rgba8 c : avoid) d = std::min(d, ColourDistance(shirt, c));
    return d;
  };
  float best = nearest(preferred);
  // An empty avoid list leaves the distance at the float maximum, so the preferred colour stands.
  if (best >= kClashDistance) return -1;
  int choice = -1;
  // A spare must beat the best so far strictly. If the preferred colour scores 10, below the
  // limit, and the spares 25, 40 and 40, the result is 1. When no spare beats the preferred colour
  // it is -1, and a chosen spare may itself lie below kClashDistance.
  for (size_t i = 0; i < spares.size(); ++i)
    if (const float d = nearest(ShirtColour(spares[i])); d > best) {
      best = d;
      choice = static_cast<int>(i);
    }
  return choice;
}

const KitLook& RefereeKit() {
  static const KitLook kit = [] {
    KitLook k = Plain(kBlack, {20, 20, 22, 255}, {250, 210, 30, 255});
    k.shirt2 = {250, 210, 30, 255};  // trim
    return k;
  }();
  return kit;
}

std::span<const KitLook> SpareRefereeKits() {
  // Static storage keeps the returned span valid after the call.
  static const std::array<KitLook, 4> kits{
      Plain({250, 210, 30, 255}, kBlack, kBlack),  // yellow
      Plain({214, 40, 40, 255}, kBlack, kWhite),   // red
      Plain({43, 178, 76, 255}, kBlack, kBlack),   // green
      Plain({150, 150, 155, 255}, kBlack, kBlack), // grey
  };
  return kits;
}

// List order matters: ContrastingChoice returns a position in it, and equal distances go to the
// earlier kit.
std::span<const KitLook> SpareGoalkeeperKits() {
  static const std::array<KitLook, 7> kits{
      Plain({43, 178, 76, 255}, kBlack, kBlack),     // green
      Plain({242, 124, 0, 255}, kBlack, kBlack),     // orange
      Plain({122, 61, 184, 255}, kBlack, kWhite),    // purple
      Plain({31, 181, 201, 255}, kBlack, kBlack),    // cyan
      Plain({230, 82, 156, 255}, kBlack, kBlack),    // pink
      Plain({29, 29, 29, 255}, kBlack, kWhite),      // black
      Plain({150, 150, 155, 255}, kBlack, kBlack),   // grey
  };
  return kits;
}

}  // namespace game::kits
