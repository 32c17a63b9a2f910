/*
 * Captures a camera and a window size as one matrix, a focal factor and the camera's axes, then
 * answers pixel questions from them. Project yields the depth that PixelsAcross and WorldPerPixel
 * expect.
 */
#include "game/playview/ScreenView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace game {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

ScreenView ScreenView::Of(const engine::Camera& camera, float width, float height) {
  ScreenView v;
  // An empty window would divide by zero below; the default view returned here has valid() false.
  if (width <= 0.f || height <= 0.f) return v;
  const engine::Mat4 projection = camera.ProjectionMatrix(width / height);
  v.viewProjection_ = projection * camera.ViewMatrix();
  v.focal_ = projection[1][1];
  v.width_ = width;
  v.height_ = height;
  // Right and up as the renderer turns its billboards: the view's own axes in the world.
  const engine::Mat4 toWorld = glm::inverse(camera.ViewMatrix());
  v.right_ = Vec3(toWorld[0]);
  v.up_ = Vec3(toWorld[1]);
  const engine::Transform& t = camera.gameObject->transform;
  v.forward_ = t.forward();
  v.position_ = t.position();
  return v;
}

bool ScreenView::Project(const Vec3& p, Vec2& pixel, float& depth) const {
  const Vec4 clip = viewProjection_ * Vec4(p, 1.f);
  // With a perspective projection w is the distance along the view axis; it is set even when the
  // call returns false.
  depth = clip.w;
  if (clip.w <= 1e-4f) return false;
  // Clip y runs up and pixels run down, hence the minus. At 1280 wide, x / w = 0.5 lands on pixel
  // 960.
  pixel = {(clip.x / clip.w * 0.5f + 0.5f) * width_, (0.5f - clip.y / clip.w * 0.5f) * height_};
  return true;
}

float ScreenView::PixelsAcross(float size, float depth) const {
  return depth > 1e-4f ? size * focal_ * 0.5f * height_ / depth : 0.f;
}

float ScreenView::WorldPerPixel(float depth) const {
  return focal_ > 0.f && height_ > 0.f ? 2.f * depth / (focal_ * height_) : 0.f;
}

bool ScreenView::Inside(const Vec2& p, float margin) const {
  return p.x >= margin && p.y >= margin && p.x <= width_ - margin && p.y <= height_ - margin;
}

}  // namespace game
