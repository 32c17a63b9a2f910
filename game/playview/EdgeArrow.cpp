#include "game/playview/EdgeArrow.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace game {

using engine::Vec2;

namespace {

constexpr float kTau = 6.28318531f;
constexpr int kPixels = 64;

float Coverage(float d) { return std::clamp(0.5f - d, 0.f, 1.f); }

// Signed distance to the arrow pointing along +x, centred: a head and a short shaft.
float ArrowDistance(float x, float y) {
  // Head: triangle with its tip at x = 28, base at x = 2, half-width 22.
  const float tipX = 28.f, baseX = 0.f, halfWidth = 22.f;
  const float slope = halfWidth / (tipX - baseX);
  const float inHead = std::max(baseX - x, (std::abs(y) - (tipX - x) * slope) / std::sqrt(1.f + slope * slope));
  // Shaft behind it.
  const float inShaft = std::max({std::abs(y) - 8.f, x - 2.f, -24.f - x});
  return std::min(inHead, inShaft);
}

engine::TexturePtr ArrowTexture(float angle) {
  auto t = std::make_shared<engine::Texture>(kPixels, kPixels, "ball-edge-arrow");
  t->wrap = engine::Texture::Wrap::Clamp;
  t->mipmaps = false;
  const float c = kPixels * 0.5f, ca = std::cos(angle), sa = std::sin(angle);
  for (int y = 0; y < kPixels; ++y)
    for (int x = 0; x < kPixels; ++x) {
      const float px = x + 0.5f - c, py = y + 0.5f - c;
      // Into the arrow's own frame (rows run down, so this turns clockwise on screen).
      const float u = px * ca + py * sa, v = -px * sa + py * ca;
      const float d = ArrowDistance(u, v);
      const float fill = Coverage(d), edge = Coverage(d - 3.f);
      // White fill (the image colour tints it) inside a dark rim that reads on any grass.
      const float a = std::max(fill, edge);
      const float light = a > 0.f ? fill / a : 0.f;
      const auto g = static_cast<uint8_t>(std::lround(20.f + 235.f * light));
      t->SetPixel(x, y, {g, g, g, static_cast<uint8_t>(std::lround(255.f * a))});
    }
  return t;
}

}  // namespace

void EdgeArrow::Build(engine::Scene& scene, engine::Canvas& canvas, const engine::Vec4& colour) {
  canvas_ = &canvas;
  for (int i = 0; i < kDirections; ++i)
    textures_[static_cast<size_t>(i)] = ArrowTexture(kTau * static_cast<float>(i) / kDirections);
  engine::GameObject* o = scene.CreateObject("BallEdgeArrow", canvas.gameObject);
  o->layer = canvas.gameObject->layer;
  auto* rt = o->AddComponent<engine::RectTransform>();
  rt->anchorMin = rt->anchorMax = Vec2(0.f);
  rt->pivot = Vec2(0.5f);
  rt->sizeDelta = Vec2(kSize);
  image_ = o->AddComponent<engine::Image>();
  image_->color = colour;
  image_->texture = textures_[0];
  o->SetActive(false);
}

int EdgeArrow::DirectionIndex(const Vec2& d) {
  float a = std::atan2(d.y, d.x);
  if (a < 0.f) a += kTau;
  return static_cast<int>(std::lround(a / kTau * kDirections)) % kDirections;
}

bool EdgeArrow::shown() const { return image_ && image_->gameObject->activeSelf(); }

void EdgeArrow::Show(bool show, const Vec2& target) {
  if (!image_ || !canvas_) return;
  engine::GameObject* o = image_->gameObject;
  if (!show) {
    if (o->activeSelf()) o->SetActive(false);
    return;
  }
  const Vec2 screen = canvas_->screenSize();
  const Vec2 centre = screen * 0.5f;
  Vec2 d = target - centre;
  if (glm::length(d) < 1e-3f) d = Vec2(0.f, 1.f);
  // Where the line from the centre meets the edge, inset by the arrow's half size.
  const float scale = canvas_->scaleFactor() > 0.f ? canvas_->scaleFactor() : 1.f;
  const float inset = (kSize * 0.5f + kInset) * scale;
  const Vec2 half = glm::max(centre - Vec2(inset), Vec2(1.f));
  const float t = std::min(half.x / std::max(std::abs(d.x), 1e-6f), half.y / std::max(std::abs(d.y), 1e-6f));
  pixel_ = centre + d * t;
  const int dir = DirectionIndex(d);
  if (dir != direction_) {
    direction_ = dir;
    image_->texture = textures_[static_cast<size_t>(dir)];
  }
  if (auto* rt = o->GetComponent<engine::RectTransform>()) rt->SetAnchoredPosition(canvas_->ScreenToCanvas(pixel_));
  if (!o->activeSelf()) o->SetActive(true);
}

}  // namespace game
