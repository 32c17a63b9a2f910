// Draws the game's icon at build time: the match ball, with the game's own ball texture
// mapped onto a lit sphere, over a striped pitch with its centre circle. Written as a PNG
// for the desktop entry (`matchday-icon SIZE FILE`). A build tool, never installed.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>

#include "engine/core/Math.h"
#include "game/look/TextureGen.h"

namespace {

using engine::Rgba8;
using engine::Vec3;
using engine::kPi;

struct Colour {
  float r, g, b, a;
};

Colour Mix(Colour x, Colour y, float t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

Colour FromRgba(Rgba8 c) { return {c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f}; }

// Coverage of a shape whose signed distance is `d` pixels (negative inside).
float Cover(float d) { return std::clamp(0.5f - d, 0.f, 1.f); }

// One pixel of the icon at (x, y) in 0..1 coordinates, `px` the size of a pixel there.
Colour Shade(float x, float y, float px, const engine::Texture& ball, const engine::Texture& grass) {
  const float cx = x - 0.5f, cy = y - 0.5f;
  // The pitch: a rounded square with mown stripes from the game's grass texture.
  const float corner = 0.16f, half = 0.47f;
  const float qx = std::max(std::fabs(cx) - (half - corner), 0.f), qy = std::max(std::fabs(cy) - (half - corner), 0.f);
  const float boxDist = (std::sqrt(qx * qx + qy * qy) - corner) / px;
  const int gx = std::clamp(static_cast<int>(x * grass.width()), 0, grass.width() - 1);
  const int gy = std::clamp(static_cast<int>(y * 2.f * grass.height()) % grass.height(), 0, grass.height() - 1);
  Colour out = FromRgba(grass.Pixel(gx, gy));
  out.a = Cover(boxDist);
  // The halfway line and the centre circle in white.
  const float r = std::sqrt(cx * cx + cy * cy);
  const float line = 0.018f;
  const float lineDist = std::min(std::fabs(r - 0.33f), std::fabs(cy)) - line * 0.5f;
  out = Mix(out, Colour{0.96f, 0.97f, 0.95f, out.a}, Cover(lineDist / px) * 0.9f);
  // The ball's shadow, then the ball: its texture on a sphere, lit from the upper left.
  const float ballR = 0.25f, sx = cx - 0.035f, sy = cy - 0.045f;
  const float shadow = std::clamp(1.f - std::sqrt(sx * sx + sy * sy) / (ballR * 1.08f), 0.f, 1.f);
  out = Mix(out, Colour{0.f, 0.08f, 0.f, out.a}, std::min(shadow * 2.5f, 1.f) * 0.45f);
  const float ballCover = Cover((r - ballR) / px);
  if (ballCover > 0.f) {
    const float nx = std::clamp(cx / ballR, -1.f, 1.f), ny = std::clamp(-cy / ballR, -1.f, 1.f);
    const float nz = std::sqrt(std::max(0.f, 1.f - nx * nx - ny * ny));
    // Turned a little so a pentagon faces the viewer off-centre, as a ball in play would.
    const float a = 0.5f, b = 0.35f;
    const Vec3 n0(nx, ny, nz);
    const Vec3 n1(n0.x * std::cos(a) + n0.z * std::sin(a), n0.y, -n0.x * std::sin(a) + n0.z * std::cos(a));
    const Vec3 d(n1.x, n1.y * std::cos(b) - n1.z * std::sin(b), n1.y * std::sin(b) + n1.z * std::cos(b));
    float th = std::atan2(d.z, d.x);
    if (th < 0.f) th += 2.f * kPi;
    const float ph = std::acos(std::clamp(d.y, -1.f, 1.f));
    const int u = std::clamp(static_cast<int>(th / (2.f * kPi) * ball.width()), 0, ball.width() - 1);
    const int v = std::clamp(static_cast<int>(ph / kPi * ball.height()), 0, ball.height() - 1);
    Colour c = FromRgba(ball.Pixel(u, v));
    const Vec3 light = glm::normalize(Vec3(-0.5f, 0.6f, 0.65f));
    const float diffuse = std::max(0.f, glm::dot(n0, light));
    const float specular = std::pow(std::max(0.f, glm::dot(glm::reflect(-light, n0), Vec3(0.f, 0.f, 1.f))), 24.f);
    const float lit = 0.35f + 0.65f * diffuse;
    c = {std::min(1.f, c.r * lit + specular * 0.5f), std::min(1.f, c.g * lit + specular * 0.5f),
         std::min(1.f, c.b * lit + specular * 0.5f), 1.f};
    out = Mix(out, c, ballCover);
    out.a = std::max(out.a, ballCover);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: matchday-icon SIZE FILE.png\n");
    return 2;
  }
  const int size = std::atoi(argv[1]);
  if (size < 16 || size > 1024) {
    std::fprintf(stderr, "matchday-icon: SIZE must be 16..1024\n");
    return 2;
  }
  const engine::TexturePtr ball = game::texgen::Ball();
  const engine::TexturePtr grass = game::texgen::GrassStripes();
  // Four samples a pixel smooth the texture's own edges at small sizes.
  std::vector<unsigned char> rgba(static_cast<size_t>(size) * size * 4);
  const float px = 1.f / static_cast<float>(size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      Colour sum{0, 0, 0, 0};
      for (int s = 0; s < 4; ++s) {
        const float fx = (x + 0.25f + 0.5f * (s & 1)) * px, fy = (y + 0.25f + 0.5f * (s >> 1)) * px;
        const Colour c = Shade(fx, fy, px, *ball, *grass);
        sum = {sum.r + c.r * c.a, sum.g + c.g * c.a, sum.b + c.b * c.a, sum.a + c.a};
      }
      unsigned char* p = &rgba[(static_cast<size_t>(y) * size + x) * 4];
      const float a = sum.a / 4.f;
      auto channel = [&](float premultiplied) {
        return static_cast<unsigned char>(std::lround(std::clamp(a > 0.f ? premultiplied / sum.a : 0.f, 0.f, 1.f) * 255.f));
      };
      p[0] = channel(sum.r);
      p[1] = channel(sum.g);
      p[2] = channel(sum.b);
      p[3] = static_cast<unsigned char>(std::lround(a * 255.f));
    }
  if (!stbi_write_png(argv[2], size, size, 4, rgba.data(), size * 4)) {
    std::fprintf(stderr, "matchday-icon: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
