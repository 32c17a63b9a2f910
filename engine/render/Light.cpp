/*
 * Gives the light's unit direction of travel, falling back to straight down when no usable forward
 * exists.
 */
#include "engine/render/Light.h"

#include "engine/core/GameObject.h"

namespace engine {

Vec3 Light::direction() const {
  Vec3 d = SafeNormalize(transform ? transform->forward() : Vec3(0.f, -1.f, 0.f));
  return IsZero(d) ? Vec3(0.f, -1.f, 0.f) : d;
}

}  // namespace engine
