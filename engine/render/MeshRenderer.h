// Draws a Mesh at its GameObject with a list of shared materials, one per submesh (the
// last material repeats for extra submeshes). Headless: the game swaps materials and
// textures in tests with no GL at all. A skinned mesh takes its pose from the first
// Animator on this object or its ancestors.
#pragma once
#include <vector>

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
