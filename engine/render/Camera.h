// The view the renderer draws from: the GameObject's transform looks along +z (forward).
// The first enabled camera in the scene, highest `depth` winning, is the main camera.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Camera : public ComponentOf<Camera> {
 public:
  float fieldOfView = 60.f;  // vertical, degrees
  float near = 0.3f;
  float far = 1000.f;
  int depth = 0;
  Vec4 backgroundColor{0.35f, 0.55f, 0.85f, 1.f};
  // What is cleared before drawing: the background colour and depth, or only depth when
  // the scene's own backdrop (a sky over ground) covers every pixel of the view. A
  // software rasteriser then skips writing the whole screen once a frame.
  enum class Clear { ColorAndDepth, DepthOnly };
  Clear clear = Clear::ColorAndDepth;

  // Projection for a viewport of the given aspect (width / height).
  Mat4 ProjectionMatrix(float aspect) const;
  // World to camera space (camera looks down -z in GL terms).
  Mat4 ViewMatrix() const;
  // The main camera of a scene, or null.
  static Camera* Main(const class Scene& scene);
};

}  // namespace engine
