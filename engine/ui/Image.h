// An image of the interface: a sprite named in the data (team logos, icons, panels) or a
// generated texture, tinted by a colour. Headless state read by tests and the renderer.
#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Texture;  // engine/render

class Image : public ComponentOf<Image> {
 public:
  std::string sprite;                 // empty: a plain rectangle of `color`
  Vec4 color{1.f};
  std::shared_ptr<Texture> texture;   // when set, drawn instead of the named sprite
  bool preserveAspect = false;
  bool raycastTarget = false;         // blocks pointers from reaching what lies below
};

}  // namespace engine
