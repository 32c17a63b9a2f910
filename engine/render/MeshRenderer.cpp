/*
 * Picks a submesh's material, returning the static kNone for an empty list so the reference
 * outlives the call.
 */
#include "engine/render/MeshRenderer.h"

namespace engine {

const MaterialPtr MeshRenderer::kNone;

const MaterialPtr& MeshRenderer::MaterialFor(int submesh) const {
  if (materials.empty()) return kNone;
  size_t i = submesh < 0 ? 0 : static_cast<size_t>(submesh);
  return i < materials.size() ? materials[i] : materials.back();
}

}  // namespace engine
