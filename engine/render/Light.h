// A directional light (sun or floodlight wash): shines along its transform's forward.
// With `shadows` on, the renderer draws the shadows of the footballers, the ball and the
// goal frames (every renderer that casts) on the ground from a shadow map of the light.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Light : public ComponentOf<Light> {
 public:
  enum class Type { Directional };
  Type type = Type::Directional;
  Vec3 color{1.f, 0.97f, 0.9f};
  float intensity = 1.f;
  Vec3 ambient{0.42f, 0.45f, 0.5f};  // sky fill added to every lit surface
  bool shadows = true;
  float shadowStrength = 0.6f;       // share of the sunlight a shadow takes away: 0..1

  Vec3 direction() const;  // unit, the way the light travels
};

}  // namespace engine
