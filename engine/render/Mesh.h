// CPU-side triangle mesh built in code; the GL renderer uploads it the first time it is
// drawn and again whenever `version` changes. Submeshes are index ranges drawn with the
// renderer's material of the same index. A vertex may follow one skeleton bone (rigid
// skinning, `bone` >= 0) when its renderer has a pose source.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct Vertex {
  Vec3 position{0.f};
  Vec3 normal{0.f, 1.f, 0.f};
  Vec2 uv{0.f};
  Vec4 color{1.f};     // per-vertex tint, multiplied with the material colour
  float bone = -1.f;   // skeleton bone index, or -1 for the object's own transform
};

struct SubMesh {
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  bool detail = false;  // fine detail (eyes, brows): skipped when far from the camera
};

struct Bounds {
  Vec3 min{0.f};
  Vec3 max{0.f};
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 extents() const { return (max - min) * 0.5f; }
};

class Mesh {
 public:
  std::string name;
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<SubMesh> submeshes;  // empty: one submesh of every index
  // Pairs of vertex indices drawn as one-pixel lines with the first material, after the
  // triangles: a strip thinner than a pixel far away (pitch markings) stays unbroken.
  std::vector<uint32_t> lineIndices;
  bool skinned = false;            // some vertex has bone >= 0
  uint64_t version = 1;
  // A cheaper stand-in with the same submeshes (and bones), drawn instead when the mesh
  // is far from the camera; null when there is none.
  std::shared_ptr<Mesh> coarse;

  const Bounds& bounds() const { return bounds_; }
  void RecalculateBounds();
  // Close the current submesh: indices added since the last call form a new one.
  void EndSubMesh(bool detail = false);
  int subMeshCount() const { return submeshes.empty() ? 1 : static_cast<int>(submeshes.size()); }
  SubMesh GetSubMesh(int i) const;
  // Append another mesh's triangles (transformed) into the current submesh.
  void Append(const Mesh& other, const Mat4& transform, Vec4 tint = Vec4(1.f), float bone = -1.f);

 private:
  Bounds bounds_;
  uint32_t subMeshStart_ = 0;
};

using MeshPtr = std::shared_ptr<Mesh>;

// Primitive builders. Sizes are full extents; every mesh is centred on its origin unless
// said otherwise. UVs run 0..1 over each face (box) or around/along (cylinder, sphere).
namespace meshes {
MeshPtr Box(Vec3 size);
// Along y, from -height/2 to +height/2. `capped` adds the end discs.
MeshPtr Cylinder(float radius, float height, int segments = 12, bool capped = true);
// Tapered cylinder along y from y=0 (radius r0) to y=length (radius r1): limbs. Ends
// hidden inside a body can go without their caps.
MeshPtr Frustum(float r0, float r1, float length, int segments = 8, bool capped = true);
MeshPtr Sphere(float radius, int segments = 16, int rings = 10);
// In the xz plane facing +y, size.x by size.y, UVs repeated `uvRepeat` times.
MeshPtr Plane(Vec2 size, Vec2 uvRepeat = Vec2(1.f));
// Unit quad in the xy plane facing +z, centred (text glyphs, particles, billboards).
MeshPtr Quad();
}  // namespace meshes

}  // namespace engine
