// Collider and Rigidbody lifecycle: a live component joins its scene's world, a component
// that stops being live (disabled, object deactivated, destroyed, scene unloaded) leaves it.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

float CombinePhysic(float a, PhysicCombine ra, float b, PhysicCombine rb) {
  // Relies on the order of the enumerators: reordering PhysicCombine changes which rule wins. For
  // 0.6 with Average against 0.2 with Multiply, Multiply wins and gives 0.12; two Averages give
  // 0.4.
  switch (std::max(ra, rb)) {
    case PhysicCombine::Minimum: return std::min(a, b);
    case PhysicCombine::Multiply: return a * b;
    case PhysicCombine::Maximum: return std::max(a, b);
    case PhysicCombine::Average: break;
  }
  return 0.5f * (a + b);
}

// ---- Collider ----

Rigidbody* Collider::attachedRigidbody() const {
  if (!gameObject) return nullptr;
  size_t n = gameObject->components().size();
  if (n != bodyCache_.components) {
    bodyCache_.body = gameObject->GetComponent<Rigidbody>();
    bodyCache_.components = n;
  }
  Rigidbody* rb = bodyCache_.body;
  // Liveness is tested on every call, since disabling a body leaves the component count, and so
  // the cache, unchanged.
  return rb && rb->isLive() ? rb : nullptr;
}

void Collider::GetBounds(Vec3& min, Vec3& max) const {
  // Zeroed first because ColliderBounds leaves both untouched when it finds no body.
  min = max = Vec3(0.f);
  if (link_.world) link_.world->ColliderBounds(*this, min, max);
}

void Collider::OnEnable() {
  if (Scene* s = scene()) s->System<PhysicsWorld>().AddCollider(*this);
}

void Collider::OnDisable() {
  if (link_.world) link_.world->RemoveCollider(*this);
}

Collider::~Collider() {
  // The world's slot holds a plain pointer to this collider. After OnDisable the link is already
  // reset and nothing happens here.
  if (link_.world) link_.world->RemoveCollider(*this);
}

// ---- Rigidbody ----

Vec3 Rigidbody::velocity() const { return velocity_; }
Vec3 Rigidbody::angularVelocity() const { return angularVelocity_; }

namespace {
bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A non-finite velocity would poison the whole simulation: refuse it loudly.
bool Refuse(const Rigidbody& rb, const Vec3& v, const char* what) {
  if (Finite(v)) return false;
  Log::Write(std::string("physics: ") + what + " on '" + (rb.gameObject ? rb.gameObject->name : "?") +
             "' ignored a non-finite vector");
  return true;
}
}  // namespace

void Rigidbody::SetVelocity(const Vec3& v) {
  if (Refuse(*this, v, "SetVelocity")) return;
  velocity_ = v;
  // Only a dynamic body has this link. Otherwise the value waits in velocity_, where Build takes
  // it for a newly dynamic body unless MeasureKinematic overwrites it first.
  if (link_.world) link_.world->PushVelocity(*this);
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
  if (Refuse(*this, w, "SetAngularVelocity")) return;
  angularVelocity_ = w;
  // Makes MeasureKinematic work out the turn again; with the flag left set, an unturned body that
  // is not simulated would go on reporting w.
  stillMeasured_ = false;
  if (link_.world) link_.world->PushVelocity(*this);
}

bool Rigidbody::isSimulated() const { return link_.world != nullptr; }

void Rigidbody::OnEnable() {
  if (Scene* s = scene()) s->System<PhysicsWorld>().AddRigidbody(*this);
}

void Rigidbody::OnDisable() {
  // Goes by registry_, not link_: a kinematic body, or one without a collider, has no link_ yet is
  // still in the world's list.
  if (registry_.world) registry_.world->RemoveRigidbody(*this);
}

Rigidbody::~Rigidbody() {
  if (registry_.world) registry_.world->RemoveRigidbody(*this);
}

}  // namespace engine
