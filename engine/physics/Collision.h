// What a solid contact reports to each of the two bodies, on the physics step where they
// first touch. Each side receives the other side's collider and object.
#pragma once
#include "engine/core/Math.h"

namespace engine {

class Collider;
class GameObject;

struct Collision {
  Collider* collider = nullptr;      // the other collider
  GameObject* gameObject = nullptr;  // the other collider's object
  Vec3 point{0.f};                   // a contact point in world space
  Vec3 normal{0.f};                  // contact normal, pointing from the other body to this one
  // This body's velocity minus the other's, just before the step that made the contact.
  Vec3 relativeVelocity{0.f};
};

}  // namespace engine
