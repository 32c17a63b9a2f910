#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>


#include "engine/core/Scene.h"

namespace engine {

Mat4 Camera::ProjectionMatrix(float aspect) const {
  float a = aspect > 0.f ? aspect : 1.f;
  return glm::perspective(glm::radians(fieldOfView), a, near, far);
}

Mat4 Camera::ViewMatrix() const {
  // The engine's frame is left-handed (x right, y up, z forward) and GL's right-handed:
  // mirror x after the look-at so +x shows on the right. This reverses the screen-space
  // winding of front faces, which the renderer accounts for.
  Vec3 eye = transform->position();
  Vec3 fwd = transform->forward();
  Vec3 up = transform->up();
  return glm::scale(Mat4(1.f), Vec3(-1.f, 1.f, 1.f)) * glm::lookAt(eye, eye + fwd, up);
}

Camera* Camera::Main(const Scene& scene) {
  Camera* best = nullptr;
  for (const auto& obj : scene.objects()) {
    if (obj->destroyed() || !obj->activeInHierarchy()) continue;
    if (auto* c = obj->GetComponent<Camera>())
      if (c->enabled() && (!best || c->depth > best->depth)) best = c;
  }
  return best;
}

}  // namespace engine
