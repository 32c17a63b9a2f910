// A part of a goal frame (post, crossbar): plays the frame-hit sound when the ball strikes
// it. The bounce itself is physics alone. One per solid frame collider object.
#pragma once
#include "engine/core/Component.h"

namespace game {

class TraveObject : public engine::ComponentOf<TraveObject> {
 public:
  void OnCollisionEnter(const engine::Collision& c) override;
};

}  // namespace game
