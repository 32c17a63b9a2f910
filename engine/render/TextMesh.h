// A 3D text label (the footballer's name over his head, shirt numbers on boards): text
// drawn in the world at its GameObject, `characterSize` world units per line of text,
// turned to face the camera when `billboard` is set.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class TextMesh : public ComponentOf<TextMesh> {
 public:
  std::string text;
  float characterSize = 1.f;  // world height of one line at scale 1
  Vec4 color{1.f};
  Vec4 outlineColor{0.f, 0.f, 0.f, 0.8f};
  TextAnchor anchor = TextAnchor::MiddleCenter;
  bool bold = false;
  bool billboard = true;
};

}  // namespace engine
