// The play camera's view of the world in window pixels for one frame: where a point lands
// on screen, how deep it is and how many pixels a world unit covers there. The renderer
// draws with the same camera matrices for the same window size, so what this says is
// what the frame shows. Plain value, rebuilt by PlayView each frame.
#pragma once
#include "engine/core/Math.h"

namespace engine {
class Camera;
}

namespace game {

class ScreenView {
 public:
  // The camera as the renderer sets it up for a window of `width` x `height` pixels.
  static ScreenView Of(const engine::Camera& camera, float width, float height);

  bool valid() const { return width_ > 0.f && height_ > 0.f; }
  float width() const { return width_; }
  float height() const { return height_; }
  engine::Vec3 right() const { return right_; }  // the camera's right and up in the world
  engine::Vec3 up() const { return up_; }
  engine::Vec3 forward() const { return forward_; }
  engine::Vec3 position() const { return position_; }

  // Window pixels (origin top-left, y down) of `p`; false when it lies behind the camera.
  // `depth` gets the distance along the view axis.
  bool Project(const engine::Vec3& p, engine::Vec2& pixel, float& depth) const;
  // Pixels a world length `size` covers at `depth` (vertically; pixels are square).
  float PixelsAcross(float size, float depth) const;
  // World length of one pixel at `depth`.
  float WorldPerPixel(float depth) const;
  // Inside the window, `margin` pixels in from each edge.
  bool Inside(const engine::Vec2& pixel, float margin = 0.f) const;

 private:
  engine::Mat4 viewProjection_{1.f};
  float focal_ = 1.f;  // projection[1][1]
  float width_ = 0.f, height_ = 0.f;
  engine::Vec3 right_{1.f, 0.f, 0.f}, up_{0.f, 1.f, 0.f}, forward_{0.f, 0.f, 1.f}, position_{0.f};
};

}  // namespace game
