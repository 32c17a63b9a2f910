// The arrow at the edge of the screen that points to the ball while the ball is out of
// the picture: an interface image on top of the play view, turned to the ball's side by
// choosing one of sixteen pre-drawn textures (the interface draws images unrotated).
#pragma once
#include <array>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {
class Canvas;
class GameObject;
class Image;
class Scene;
}  // namespace engine

namespace game {

class EdgeArrow {
 public:
  static constexpr int kDirections = 16;
  static constexpr float kSize = 64.f;    // canvas units
  static constexpr float kInset = 14.f;   // canvas units between the arrow and the edge

  // The image, last under the canvas root so it lies over the play view.
  void Build(engine::Scene& scene, engine::Canvas& canvas, const engine::Vec4& colour);
  // Points from the screen's centre towards `target` (window pixels, anywhere, even far
  // outside) and sits where that line meets the edge; `show` false hides it.
  void Show(bool show, const engine::Vec2& target = engine::Vec2(0.f));
  bool shown() const;
  engine::Image* image() const { return image_; }
  // Texture index for a direction in window pixels (x right, y down): 0 points right,
  // counting clockwise on screen.
  static int DirectionIndex(const engine::Vec2& direction);
  int direction() const { return direction_; }
  // Where the arrow's centre sits, in window pixels.
  engine::Vec2 pixel() const { return pixel_; }

 private:
  engine::Canvas* canvas_ = nullptr;
  engine::Image* image_ = nullptr;
  std::array<engine::TexturePtr, kDirections> textures_{};
  int direction_ = -1;
  engine::Vec2 pixel_{0.f};
};

}  // namespace game
