// A directional light (sun or floodlight wash): shines along its transform's forward.
// With `shadows` on, the renderer draws a shadow map over `shadowArea` around the
// `shadowCenter` so footballers and the ball cast shadows on the pitch.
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
  float shadowStrength = 0.6f;       // 0 no darkening, 1 black
  float shadowArea = 130.f;          // side of the square the shadow map covers
  Vec3 shadowCenter{0.f};
  // Centre the shadow map where the main camera looks at the ground instead (the area
  // then only needs to cover what is on screen, so shadows stay sharp).
  bool followCamera = false;

  Vec3 direction() const;  // unit, the way the light travels
};

}  // namespace engine
