// The outline round where shadows land holds every shadow added (each sphere's ellipse
// on the ground, long along the sun's way) and is no larger than their bounding
// rectangle, which is what the ground was drawn over before.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "engine/render/ShadowOutline.h"

namespace engine {
namespace {

struct Sphere {
  Vec2 at;  // along the sun's way, across it
  float radius;
};

TEST(ShadowOutline, HoldsEveryShadowAndStaysWithinTheirBoundingRectangle) {
  struct Case {
    const char* name;
    float sunYaw;  // the sun's way along the ground, radians
    float rise;
    std::vector<Sphere> spheres;
  } cases[] = {
      {"one ball, high sun", 0.3f, 0.9f, {{{0.f, 0.f}, 0.11f}}},
      {"one ball, low sun", 2.f, 0.15f, {{{1.f, -2.f}, 0.11f}}},
      {"standing figure", -1.1f, 0.83f, {{{0.f, 0.f}, 0.12f}, {{1.2f, 0.05f}, 0.1f}, {{0.6f, 0.2f}, 0.05f},
                                         {{0.6f, -0.2f}, 0.05f}, {{0.1f, 0.15f}, 0.06f}}},
      {"figure in a dive", 0.7f, 0.5f, {{{-0.8f, 0.6f}, 0.12f}, {{0.9f, -0.4f}, 0.08f}, {{0.f, 0.f}, 0.2f}}},
      {"goal frame's vertices", 3.f, 0.83f, {{{-3.6f, 0.f}, 0.05f}, {{3.6f, 0.f}, 0.05f}, {{-3.6f, 2.9f}, 0.05f},
                                             {{3.6f, 2.9f}, 0.05f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Vec3 across(std::cos(c.sunYaw), 0.f, std::sin(c.sunYaw)), side(-across.z, 0.f, across.x);
    ShadowOutline outline(across, side, c.rise);
    EXPECT_TRUE(outline.empty());
    float a0 = 1e9f, a1 = -1e9f, s0 = 1e9f, s1 = -1e9f;
    for (const Sphere& s : c.spheres) {
      outline.Add(across * s.at.x + side * s.at.y + Vec3(0.f, 0.3f, 0.f), s.radius);
      a0 = std::min(a0, s.at.x - s.radius / c.rise), a1 = std::max(a1, s.at.x + s.radius / c.rise);
      s0 = std::min(s0, s.at.y - s.radius), s1 = std::max(s1, s.at.y + s.radius);
    }
    EXPECT_FALSE(outline.empty());
    std::array<Vec3, ShadowOutline::kSides> corners;
    outline.Corners(corners);
    std::array<Vec2, ShadowOutline::kSides> poly;
    for (size_t i = 0; i < corners.size(); ++i) {
      EXPECT_NEAR(corners[i].y, 0.f, 1e-6f);
      poly[i] = Vec2(glm::dot(corners[i], across), glm::dot(corners[i], side));
    }
    // Convex and wound one way; its area by the shoelace formula.
    float area = 0.f;
    for (size_t i = 0; i < poly.size(); ++i) {
      const Vec2 p = poly[i], q = poly[(i + 1) % poly.size()], r = poly[(i + 2) % poly.size()];
      area += p.x * q.y - q.x * p.y;
      EXPECT_GE((q.x - p.x) * (r.y - q.y) - (q.y - p.y) * (r.x - q.x), -1e-5f);
    }
    area *= 0.5f;
    EXPECT_GT(area, 0.f);
    EXPECT_LE(area, (a1 - a0) * (s1 - s0) * 1.0001f);
    // Every shadow's rim inside.
    for (const Sphere& s : c.spheres)
      for (int k = 0; k < 64; ++k) {
        const float t = 2.f * kPi * static_cast<float>(k) / 64.f;
        const Vec2 p = s.at + Vec2(std::cos(t) * s.radius / c.rise, std::sin(t) * s.radius);
        for (size_t i = 0; i < poly.size(); ++i) {
          const Vec2 e0 = poly[i], e1 = poly[(i + 1) % poly.size()];
          EXPECT_GE((e1.x - e0.x) * (p.y - e0.y) - (e1.y - e0.y) * (p.x - e0.x), -1e-4f) << "sphere at " << s.at.x;
        }
      }
  }
}

TEST(ShadowOutline, NothingAddedIsAPointAtTheOrigin) {
  ShadowOutline outline(Vec3(1.f, 0.f, 0.f), Vec3(0.f, 0.f, 1.f), 0.8f);
  std::array<Vec3, ShadowOutline::kSides> corners;
  corners.fill(Vec3(5.f));
  outline.Corners(corners);
  for (const Vec3& c : corners) EXPECT_EQ(c, Vec3(0.f));
}

}  // namespace
}  // namespace engine
