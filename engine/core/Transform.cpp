/*
 * Resolves world-space reads and writes by walking parent links. World writes are solved into
 * local values and end in the local setters, which bump the version only when bits change.
 * Reparenting captures the world pose, relinks the child lists, then solves for new locals through
 * those setters. No world value is cached here, so a call costs more the deeper the chain.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <atomic>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"

namespace engine {
namespace {
// Each Transform counts its versions upwards from its own epoch in the high half, so two
// Transforms (even on different threads) never share a version in practice.
std::atomic<uint64_t> nextEpoch{1};
}  // namespace

Transform::Transform(GameObject* owner)
    : gameObject(owner), version_(nextEpoch.fetch_add(1, std::memory_order_relaxed) << 32) {}

Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty() && t) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : t->children_)
      if (c->gameObject->name == part) {
        next = c;
        break;
      }
    t = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  // An empty path never leaves this transform and gives null, as does a part with no match.
  return const_cast<Transform*>(t == this ? nullptr : t);
}

Transform* Transform::FindDeep(std::string_view name) const {
  for (Transform* c : children_) {
    if (c->gameObject->name == name) return c;
    if (Transform* d = c->FindDeep(name)) return d;
  }
  return nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  for (Transform* p = newParent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // Read before parent_ changes, since these walk the old chain.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = newParent;
  // The setters below skip equal bits, so the new link needs its own bump.
  ++version_;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1.f);
    SetLocalScale(ws / glm::max(ps, Vec3(1e-6f)));
  }
  gameObject->OnParentChanged();
}

void Transform::SetPosition(const Vec3& world) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

void Transform::SetRotation(const Quat& world) {
  // Solves parent * local = world for local; normalizing keeps rounding drift out of the stored
  // rotation.
  SetLocalRotation(parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * world) : world);
}

Vec3 Transform::lossyScale() const {
  if (!parent_) return localScale_;
  return parent_->lossyScale() * localScale_;
}

Mat4 Transform::localToWorldMatrix() const {
  // Scale applies first, then rotation, then translation, the same order as TransformPoint.
  Mat4 local = glm::translate(Mat4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
               glm::scale(Mat4(1.f), localScale_);
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Vec3 Transform::TransformPoint(const Vec3& p) const {
  Vec3 v = localRotation_ * (p * localScale_) + localPosition_;
  return parent_ ? parent_->TransformPoint(v) : v;
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  Vec3 v = glm::inverse(localRotation_) * (p - localPosition_);
  // Magnitude is clamped and the sign put back separately: scale -2 turns 4 into -2, while scale 0
  // divides by 1e-6 with sign +1 instead of by zero.
  return v / glm::max(glm::abs(localScale_), Vec3(1e-6f)) * glm::sign(localScale_ + Vec3(1e-12f));
}

void Transform::LookAt(const Vec3& target, const Vec3& up) {
  Vec3 d = target - position();
  if (IsZero(d)) return;
  SetRotation(LookRotation(d, up));
}

void Transform::RotateAroundUp(float degrees) {
  // Multiplying on the left turns about the world axis; on the right it would turn about the local
  // one.
  SetRotation(glm::angleAxis(glm::radians(degrees), Up()) * rotation());
}

}  // namespace engine
