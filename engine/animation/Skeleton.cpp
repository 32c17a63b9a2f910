/*
 * Supplies the bone names, hierarchy and rest measurements behind the shared skeleton, and turns a
 * pose into model-space matrices or positions. Humanoid() starts from Default(), then lets
 * LoadFromJson() replace the offsets from the data file; the parent table stays the fixed one, and
 * a file can only confirm it. The two Compute methods only read the skeleton, walking bones in
 * index order and building each on its parent's finished matrix. Bone indices are therefore shared
 * by the name table, the parent table and the poses, and must change together.
 */
#include <cmath>
#include <cstdlib>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "engine/animation/AnimatorController.h"
#include "engine/animation/Pose.h"
#include "engine/core/Log.h"
#include "engine/data/DataFile.h"
#include "engine/data/DataReader.h"

namespace engine {
namespace {

// Indexed by Bone value, so the order must match the enum; the matching is exact and
// case-sensitive.
constexpr std::array<std::string_view, kBoneCount> kBoneNames = {
    "pelvis",  "spine",      "chest",   "neck",   "head",    "upperArm.L",
    "foreArm.L", "hand.L",   "upperArm.R", "foreArm.R", "hand.R", "thigh.L",
    "shin.L",  "foot.L",     "thigh.R", "shin.R", "foot.R"};

// Parents of the fixed bone order; the file must agree.
constexpr std::array<int, kBoneCount> kParents = {-1, 0, 1, 2, 3, 2, 5, 6, 2, 8, 9, 0, 11, 12, 0, 14, 15};

// Three numbers, each within a figure's reach.
bool ReadVec3(const DataReader& j, Vec3& out) {
  // A value of exactly 10 or -10 passes. Nothing is written to out until all three numbers have
  // been checked, so a rejected array leaves it as it was.
  if (j.Size() != 3) return false;
  for (size_t i = 0; i < 3; ++i)
    if (!j.At(i).IsFinite() || std::fabs(j.At(i).Number()) > 10.0) return false;
  for (size_t i = 0; i < 3; ++i) out[static_cast<int>(i)] = static_cast<float>(j.At(i).Number());
  return true;
}

}  // namespace

int Skeleton::IndexOf(std::string_view name) {
  for (int i = 0; i < kBoneCount; ++i)
    if (kBoneNames[i] == name) return i;
  return -1;
}

std::string_view Skeleton::NameOf(int bone) {
  // The range check lets a caller pass the -1 parent of the pelvis and get an empty name instead
  // of an out-of-bounds read.
  return bone >= 0 && bone < kBoneCount ? kBoneNames[bone] : std::string_view{};
}

// Offsets add up along each chain. For a foot at rest the heights are 0.95 - 0.05 - 0.43 - 0.42 =
// 0.05, and its tip of -0.05 brings the toe to the ground at 0; the head's origin is at 1.57 and
// its tip at 1.79.
Skeleton Skeleton::Default() {
  // A 1.8 m figure standing on the origin, arms hanging, facing +z (x is its right).
  Skeleton s;
  s.parents_ = kParents;
  auto set = [&](Bone b, Vec3 rest, Vec3 tip) {
    s.restOffsets_[BoneIndex(b)] = rest;
    s.tipOffsets_[BoneIndex(b)] = tip;
  };
  set(Bone::Pelvis, {0.f, 0.95f, 0.f}, {0.f, 0.10f, 0.f});
  set(Bone::Spine, {0.f, 0.10f, 0.f}, {0.f, 0.20f, 0.f});
  set(Bone::Chest, {0.f, 0.20f, 0.f}, {0.f, 0.22f, 0.f});
  set(Bone::Neck, {0.f, 0.22f, 0.f}, {0.f, 0.10f, 0.f});
  set(Bone::Head, {0.f, 0.10f, 0.f}, {0.f, 0.22f, 0.f});
  set(Bone::UpperArmL, {-0.19f, 0.19f, 0.f}, {0.f, -0.28f, 0.f});
  set(Bone::ForeArmL, {0.f, -0.28f, 0.f}, {0.f, -0.26f, 0.f});
  set(Bone::HandL, {0.f, -0.26f, 0.f}, {0.f, -0.08f, 0.f});
  set(Bone::UpperArmR, {0.19f, 0.19f, 0.f}, {0.f, -0.28f, 0.f});
  set(Bone::ForeArmR, {0.f, -0.28f, 0.f}, {0.f, -0.26f, 0.f});
  set(Bone::HandR, {0.f, -0.26f, 0.f}, {0.f, -0.08f, 0.f});
  set(Bone::ThighL, {-0.10f, -0.05f, 0.f}, {0.f, -0.43f, 0.f});
  set(Bone::ShinL, {0.f, -0.43f, 0.f}, {0.f, -0.42f, 0.f});
  set(Bone::FootL, {0.f, -0.42f, 0.f}, {0.f, -0.05f, 0.15f});
  set(Bone::ThighR, {0.10f, -0.05f, 0.f}, {0.f, -0.43f, 0.f});
  set(Bone::ShinR, {0.f, -0.43f, 0.f}, {0.f, -0.42f, 0.f});
  set(Bone::FootR, {0.f, -0.42f, 0.f}, {0.f, -0.05f, 0.15f});
  return s;
}

bool Skeleton::LoadFromJson(std::string_view text, std::string& error) {
  nlohmann::json doc;
  std::string why;
  DataLog log("skeleton");
  if (!ParseDataJson(text, doc, why)) {
    error = why;
    return false;
  }
  const DataReader top(doc, log);
  const DataReader bones = top.Child("bones");
  if (!bones.IsArray()) {
    error = "expected an object with a \"bones\" array";
    return false;
  }
  // Edits go to a copy that replaces *this only after the last check, so an error halfway leaves
  // the skeleton intact. A bone without "tip" keeps the tip it already had.
  Skeleton next = *this;
  std::bitset<kBoneCount> seen;
  for (size_t k = 0; k < bones.Size(); ++k) {
    const DataReader b = bones.At(k);
    const std::string at = b.path() + ": ";
    if (!b.Child("name").IsString()) {
      error = at + "every bone needs a \"name\"";
      return false;
    }
    const std::string name = b.Child("name").Text();
    int i = IndexOf(name);
    if (i < 0) {
      error = at + "unknown bone \"" + name + "\"";
      return false;
    }
    if (seen[i]) {
      error = at + "bone \"" + name + "\" is listed twice";
      return false;
    }
    seen[i] = true;
    if (b.Has("parent")) {
      const DataReader p = b.Child("parent");
      int want = kParents[i];
      // The pelvis, whose expected parent is -1, accepts only null. An unknown parent name also
      // gives -1 from IndexOf, so want >= 0 is needed to stop it from matching the pelvis.
      bool ok = p.IsNull() ? want < 0 : (p.IsString() && IndexOf(p.Text()) == want && want >= 0);
      if (!ok) {
        error = at + "bone \"" + name + "\" must hang from \"" + std::string(NameOf(want)) + "\"";
        return false;
      }
    }
    if (!ReadVec3(b.Child("offset"), next.restOffsets_[i])) {
      error = at + "bone \"" + name + "\" needs an \"offset\" of three numbers";
      return false;
    }
    if (b.Has("tip") && !ReadVec3(b.Child("tip"), next.tipOffsets_[i])) {
      error = at + "bone \"" + name + "\": \"tip\" must be three numbers";
      return false;
    }
  }
  // Unknown and repeated names were refused above, so a full set means exactly one entry per bone,
  // in whatever order the file lists them. Otherwise the first missing bone is reported.
  if (!seen.all()) {
    for (int i = 0; i < kBoneCount; ++i)
      if (!seen[i]) {
        error = "bone \"" + std::string(NameOf(i)) + "\" is missing";
        break;
      }
    return false;
  }
  *this = next;
  return true;
}

const Skeleton& Skeleton::Humanoid() {
  // The static's initializer runs once, on the first call. Both failure paths return s still
  // holding the default layout, since a failed load does not alter it.
  static const Skeleton skeleton = [] {
    Skeleton s = Default();
    std::string path = AnimatorController::AssetPath("skeleton.json");
    DataFileRead file = ReadDataFile(path);
    if (!file.ok()) {
      Log::Write("Animation: no skeleton at " + path + " (" + file.error + "); using the built-in layout");
      return s;
    }
    std::string error;
    if (!s.LoadFromJson(file.bytes, error))
      Log::Write("Animation: " + path + ": " + error + "; using the built-in layout");
    return s;
  }();
  return skeleton;
}

void Skeleton::ComputeBoneMatrices(const Pose& pose, Mat4 out[]) const {
  for (int i = 0; i < kBoneCount; ++i) {
    Vec3 offset = restOffsets_[i];
    // Only the pelvis takes the root offset; the other bones inherit it through their parents'
    // matrices.
    if (i == 0) offset += pose.rootOffset;
    // Translation is on the left so that the bone turns about its own origin; the rotation then
    // carries its children but does not move the joint itself.
    Mat4 local = glm::translate(Mat4(1.f), offset) * glm::mat4_cast(pose.rotations[i]);
    // Relies on parents having lower indices: out[parent] is already in model space when the child
    // reads it.
    out[i] = parents_[i] < 0 ? local : out[parents_[i]] * local;
  }
}

void Skeleton::ComputeBonePositions(const Pose& pose, Vec3 out[]) const {
  Mat4 m[kBoneCount];
  ComputeBoneMatrices(pose, m);
  // Column 3 of a glm matrix is its translation, which is the bone's origin in model space.
  for (int i = 0; i < kBoneCount; ++i) out[i] = Vec3(m[i][3]);
}

}  // namespace engine
