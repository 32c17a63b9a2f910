// The humanoid skeleton every character shares and a pose on it. A pose is a local
// rotation per bone plus an offset of the root (pelvis) from its rest place, in the
// character's own frame: x to its right, y up, z forward. The renderer skins its
// meshes on the bone matrices; the game only ever reads clip names and triggers.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

// Bone order is fixed: parents always come before their children.
enum class Bone : uint8_t {
  Pelvis,
  Spine,
  Chest,
  Neck,
  Head,
  UpperArmL,
  ForeArmL,
  HandL,
  UpperArmR,
  ForeArmR,
  HandR,
  ThighL,
  ShinL,
  FootL,
  ThighR,
  ShinR,
  FootR,
};
inline constexpr int kBoneCount = 17;
inline constexpr int BoneIndex(Bone b) { return static_cast<int>(b); }

struct Pose {
  std::array<Quat, kBoneCount> rotations;
  Vec3 rootOffset{0.f};

  Pose() { rotations.fill(Identity()); }
  const Quat& operator[](Bone b) const { return rotations[BoneIndex(b)]; }
  Quat& operator[](Bone b) { return rotations[BoneIndex(b)]; }
  // All bones at rest, root at its rest height.
  void SetRest() {
    rotations.fill(Identity());
    rootOffset = Vec3(0.f);
  }
};

class Skeleton {
 public:
  // The shared humanoid, read once from assets/animation/skeleton.json (names, parents and
  // rest offsets). A missing or damaged file is logged and the built-in layout is used.
  static const Skeleton& Humanoid();

  // "pelvis", "spine", ..., "thigh.L", "foot.R"; -1 for an unknown name.
  static int IndexOf(std::string_view name);
  static std::string_view NameOf(int bone);

  int parent(int bone) const { return parents_[bone]; }
  // Offset of the bone's origin from its parent's origin at rest, in the parent's frame
  // (metres; the pelvis' offset is its height above the ground).
  const Vec3& restOffset(int bone) const { return restOffsets_[bone]; }
  // Point from the bone's origin to the tip of its segment (for drawing limbs).
  const Vec3& tipOffset(int bone) const { return tipOffsets_[bone]; }

  // Model-space matrix of each bone for the pose (character origin on the ground between
  // the feet, facing +z). `out` holds kBoneCount matrices.
  void ComputeBoneMatrices(const Pose& pose, Mat4 out[]) const;
  // Model-space position of each bone's origin for the pose.
  void ComputeBonePositions(const Pose& pose, Vec3 out[]) const;

  // Built-in layout, used when the file is unusable and by tests.
  static Skeleton Default();
  // Replace offsets from JSON text; false (and unchanged) when the text is unusable.
  bool LoadFromJson(std::string_view text, std::string& error);

 private:
  std::array<int, kBoneCount> parents_{};
  std::array<Vec3, kBoneCount> restOffsets_{};
  std::array<Vec3, kBoneCount> tipOffsets_{};
};

}  // namespace engine
