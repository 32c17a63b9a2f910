// Position, rotation and scale of a GameObject relative to its parent. World values are
// computed through the parent chain on request; setting a world value solves for the local.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject* owner);
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject* const gameObject;

  const Vec3& localPosition() const { return localPosition_; }
  void SetLocalPosition(const Vec3& v) {
    if (SameBits(localPosition_, v)) return;
    localPosition_ = v;
    ++version_;
  }
  const Quat& localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quat& q) {
    if (SameBits(localRotation_, q)) return;
    localRotation_ = q;
    ++version_;
  }
  const Vec3& localScale() const { return localScale_; }
  void SetLocalScale(const Vec3& v) {
    if (SameBits(localScale_, v)) return;
    localScale_ = v;
    ++version_;
  }

  // Changes whenever this transform's local position, rotation or scale changes (bit for
  // bit: writing the value it already has is no change) and whenever its parent does; not
  // when the parent's own values change (walk the chain for those). Versions of different
  // Transforms never meet, so a cache that keeps a pointer and a version is not fooled by
  // a new Transform at a freed address. Equal versions mean equal local values and parent.
  uint64_t version() const { return version_; }

  Transform* parent() const { return parent_; }
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const { return children_[static_cast<size_t>(i)]; }
  // Direct child by name, or a path "a/b/c" of child names.
  Transform* Find(std::string_view path) const;
  // Any descendant by name, depth first.
  Transform* FindDeep(std::string_view name) const;
  void SetParent(Transform* newParent, bool worldPositionStays = true);

  // World position and rotation, through the parents (in line: the game asks every frame).
  Vec3 position() const {
    Vec3 v = localPosition_;
    for (const Transform* p = parent_; p; p = p->parent_) v = p->localRotation_ * (v * p->localScale_) + p->localPosition_;
    return v;
  }
  void SetPosition(const Vec3& world);
  Quat rotation() const {
    if (!parent_) return localRotation_;
    if (!parent_->parent_) return parent_->localRotation_ * localRotation_;
    return parent_->rotation() * localRotation_;
  }
  void SetRotation(const Quat& world);
  Vec3 lossyScale() const;
  Vec3 eulerAngles() const { return ToEulerDeg(rotation()); }
  void SetEulerAngles(const Vec3& deg) { SetRotation(EulerDeg(deg.x, deg.y, deg.z)); }
  Vec3 localEulerAngles() const { return ToEulerDeg(localRotation_); }
  void SetLocalEulerAngles(const Vec3& deg) { SetLocalRotation(EulerDeg(deg.x, deg.y, deg.z)); }

  Vec3 forward() const { return rotation() * Forward(); }
  Vec3 right() const { return rotation() * Right(); }
  Vec3 up() const { return rotation() * Up(); }

  Mat4 localToWorldMatrix() const;
  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }
  Vec3 InverseTransformDirection(const Vec3& world) const { return glm::inverse(rotation()) * world; }

  void LookAt(const Vec3& worldTarget, const Vec3& up = Up());
  void Translate(const Vec3& worldDelta) { SetPosition(position() + worldDelta); }
  // Rotate about the world up axis by degrees (yaw).
  void RotateAroundUp(float degrees);

 private:
  friend class GameObject;
  friend class Scene;
  // Scene writes the parent link too (a clone's, a destroyed object's), bumping version_.
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{0.f};
  Quat localRotation_ = Identity();
  Vec3 localScale_{1.f};
  uint64_t version_;
};

// What a transform's world pose is computed from, as versions of the transform and its
// ancestors. While Same(t) holds, t.position() and t.rotation() give bit for bit what they
// gave when Record(t) was called, so a value computed from them then may be used again.
// Deeper chains than kMaxDepth are never Same.
class PoseStamp {
 public:
  static constexpr int kMaxDepth = 4;
  bool Same(const Transform& t) const {
    int i = 0;
    for (const Transform* l = &t; l; l = l->parent(), ++i)
      if (i >= depth_ || links_[i] != l || versions_[i] != l->version()) return false;
    return i == depth_;
  }
  void Record(const Transform& t) {
    depth_ = 0;
    for (const Transform* l = &t; l; l = l->parent(), ++depth_) {
      if (depth_ == kMaxDepth) {
        depth_ = -1;
        return;
      }
      links_[depth_] = l;
      versions_[depth_] = l->version();
    }
  }
 private:
  const Transform* links_[kMaxDepth] = {};
  uint64_t versions_[kMaxDepth] = {};
  int depth_ = -1;
};

}  // namespace engine
