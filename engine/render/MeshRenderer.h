// Draws a Mesh at its GameObject with a list of shared materials, one per submesh (the
// last material repeats for extra submeshes). Headless: the game swaps materials and
// textures in tests with no GL at all. A skinned mesh takes its pose from `poseSource`
// (or the first Animator on this object or its ancestors) and is placed at that
// Animator's object: its vertices are in the character's model space.
#pragma once
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshRenderer : public ComponentOf<MeshRenderer> {
 public:
  MeshPtr mesh;
  std::vector<MaterialPtr> materials;
  bool castShadows = true;
  bool receiveShadows = true;
  // Drawn before (negative) or after (positive) ordinary opaque geometry: the sky is -100.
  int sortingOrder = 0;
  // Object-space shift applied before the object's transform (a model whose origin is
  // not where the object stands, e.g. feet 1 unit below a footballer's centre).
  Vec3 localOffset{0.f};
  Animator* poseSource = nullptr;

  void RemapReferences(const CloneMap& map) override { poseSource = map.Map(poseSource); }

  // First material (null when there is none).
  MaterialPtr sharedMaterial() const { return materials.empty() ? nullptr : materials[0]; }
  void SetSharedMaterial(MaterialPtr m) {
    if (materials.empty()) materials.push_back(std::move(m));
    else materials[0] = std::move(m);
  }
  // Material for submesh i.
  const MaterialPtr& MaterialFor(int submesh) const;

 private:
  static const MaterialPtr kNone;
};

}  // namespace engine
