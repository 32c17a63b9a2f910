/*
 * Builds and combines triangle meshes: the Mesh methods maintain bounds, index ranges and merged
 * geometry, and the factories below generate basic shapes on top of them. A factory fills vertices
 * and indices, winds its triangles counter-clockwise seen from outside, and measures the bounds
 * last, because nothing updates them as vertices are added. Cylinder reuses Frustum and moves the
 * result into place through Append.
 */
#include "engine/render/Mesh.h"

#include <cmath>

namespace engine {

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds_ = {};
    return;
  }
  // Starting from a real vertex rather than zero keeps the origin out of the box when the mesh
  // lies away from it.
  bounds_.min = bounds_.max = vertices[0].position;
  for (const Vertex& v : vertices) {
    bounds_.min = glm::min(bounds_.min, v.position);
    bounds_.max = glm::max(bounds_.max, v.position);
  }
}

// Closes the range of indices added since the previous call. With calls at 36 and then 60 indices,
// the ranges are {0, 36} and {36, 24}.
void Mesh::EndSubMesh(bool detail) {
  auto end = static_cast<uint32_t>(indices.size());
  submeshes.push_back({subMeshStart_, end - subMeshStart_, detail});
  subMeshStart_ = end;
}

SubMesh Mesh::GetSubMesh(int i) const {
  // A mesh never split counts as one range over all its indices, whatever i is; once split, an
  // index out of range gives an empty range.
  if (submeshes.empty()) return {0, static_cast<uint32_t>(indices.size())};
  if (i < 0 || i >= static_cast<int>(submeshes.size())) return {0, 0};
  return submeshes[static_cast<size_t>(i)];
}

// Copies the other mesh's geometry through m, but not its submeshes: the new indices join the
// range the next EndSubMesh closes. Bounds are left stale, so call RecalculateBounds afterwards. A
// negative bone keeps the bone each vertex already has.
void Mesh::Append(const Mesh& other, const Mat4& m, Vec4 tint, float bone) {
  auto base = static_cast<uint32_t>(vertices.size());
  // The inverse transpose keeps normals perpendicular to their surface under uneven scaling; it
  // needs m's 3x3 part to be invertible.
  glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
  for (Vertex v : other.vertices) {
    v.position = Vec3(m * Vec4(v.position, 1.f));
    v.normal = SafeNormalize(nm * v.normal);
    v.color *= tint;
    if (bone >= 0.f) v.bone = bone;
    if (v.bone >= 0.f) skinned = true;
    vertices.push_back(v);
  }
  for (uint32_t i : other.indices) indices.push_back(base + i);
  for (uint32_t i : other.lineIndices) lineIndices.push_back(base + i);
}

namespace meshes {
namespace {

// Corners go counter-clockwise from the lower left as seen from the side n points to. Texture v is
// 1 along a-b and 0 along d-c. Each quad has its own four vertices, so box edges stay sharp.
void Quad4(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
  auto base = static_cast<uint32_t>(m.vertices.size());
  m.vertices.push_back({a, n, {0, 1}});
  m.vertices.push_back({b, n, {1, 1}});
  m.vertices.push_back({c, n, {1, 0}});
  m.vertices.push_back({d, n, {0, 0}});
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}
}  // namespace

MeshPtr Box(Vec3 size) {
  auto m = std::make_shared<Mesh>();
  m->name = "box";
  Vec3 h = size * 0.5f;
  // Counter-clockwise seen from outside.
  Quad4(*m, {-h.x, -h.y, h.z}, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {0, 0, 1});
  Quad4(*m, {h.x, -h.y, -h.z}, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {0, 0, -1});
  Quad4(*m, {h.x, -h.y, h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {1, 0, 0});
  Quad4(*m, {-h.x, -h.y, -h.z}, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}, {-1, 0, 0});
  Quad4(*m, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z}, {0, 1, 0});
  Quad4(*m, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z}, {0, -1, 0});
  m->RecalculateBounds();
  return m;
}

MeshPtr Frustum(float r0, float r1, float length, int segments, bool capped) {
  auto m = std::make_shared<Mesh>();
  m->name = "frustum";
  segments = segments < 3 ? 3 : segments;
  // Tilts the side normals towards the narrower end: r0 = 2, r1 = 1 and length = 2 give a slope of
  // 0.5, so they lean up.
  float slope = (r0 - r1) / (length > 0.f ? length : 1.f);
  // The last column repeats the first one's position with u = 1 instead of 0, so the texture
  // doesn't run backwards across the closing segment.
  for (int i = 0; i <= segments; ++i) {
    float u = static_cast<float>(i) / segments;
    float a = u * 2.f * kPi;
    float c = std::cos(a), s = std::sin(a);
    Vec3 n = SafeNormalize(Vec3(c, slope, s));
    m->vertices.push_back({{c * r0, 0.f, s * r0}, n, {u, 1.f}});
    m->vertices.push_back({{c * r1, length, s * r1}, n, {u, 0.f}});
  }
  for (int i = 0; i < segments; ++i) {
    auto b = static_cast<uint32_t>(i * 2);
    for (uint32_t k : {b, b + 1, b + 3, b, b + 3, b + 2}) m->indices.push_back(k);
  }
  // End caps.
  for (int end = 0; end < (capped ? 2 : 0); ++end) {
    float y = end ? length : 0.f, r = end ? r1 : r0;
    Vec3 n(0.f, end ? 1.f : -1.f, 0.f);
    // Caps need vertices of their own, as their normals point along y while those on the side
    // point outwards.
    auto center = static_cast<uint32_t>(m->vertices.size());
    m->vertices.push_back({{0.f, y, 0.f}, n, {0.5f, 0.5f}});
    for (int i = 0; i <= segments; ++i) {
      float a = static_cast<float>(i) / segments * 2.f * kPi;
      m->vertices.push_back({{std::cos(a) * r, y, std::sin(a) * r}, n, {0.5f + std::cos(a) * 0.5f, 0.5f + std::sin(a) * 0.5f}});
    }
    for (int i = 0; i < segments; ++i) {
      auto a = center + 1 + static_cast<uint32_t>(i);
      // The angle runs from +x to +z, which is clockwise seen from above, so the top fan swaps its
      // rim vertices to face up.
      if (end) {
        for (uint32_t k : {center, a + 1, a}) m->indices.push_back(k);
      } else {
        for (uint32_t k : {center, a, a + 1}) m->indices.push_back(k);
      }
    }
  }
  m->RecalculateBounds();
  return m;
}

MeshPtr Cylinder(float radius, float height, int segments, bool capped) {
  auto f = Frustum(radius, radius, height, segments);
  auto m = std::make_shared<Mesh>();
  m->name = "cylinder";
  Mat4 shift(1.f);
  // Column 3 holds the translation: Frustum spans y from 0 to height, and this centres it on the
  // origin.
  shift[3] = Vec4(0.f, -height * 0.5f, 0.f, 1.f);
  if (!capped) {
    // Keep only the side: the first (segments+1)*2 vertices and segments*6 indices.
    f->vertices.resize(static_cast<size_t>((segments + 1) * 2));
    f->indices.resize(static_cast<size_t>(segments * 6));
  }
  m->Append(*f, shift);
  m->RecalculateBounds();
  return m;
}

MeshPtr Sphere(float radius, int segments, int rings) {
  auto m = std::make_shared<Mesh>();
  m->name = "sphere";
  segments = segments < 3 ? 3 : segments;
  rings = rings < 2 ? 2 : rings;
  // Rings run from the +y pole down to the -y pole. Each pole is a full row of coincident
  // vertices, differing only in u.
  for (int r = 0; r <= rings; ++r) {
    float v = static_cast<float>(r) / rings;
    float phi = v * kPi;
    for (int s = 0; s <= segments; ++s) {
      float u = static_cast<float>(s) / segments;
      float th = u * 2.f * kPi;
      Vec3 n(std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th));
      m->vertices.push_back({n * radius, n, {u, v}});
    }
  }
  auto row = static_cast<uint32_t>(segments + 1);
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      // With 8 segments a row has 9 vertices, so r = 1, s = 2 gives a = 11 and b = 20, and the
      // triangles 11, 12, 21 and 11, 21, 20.
      uint32_t a = static_cast<uint32_t>(r) * row + static_cast<uint32_t>(s);
      uint32_t b = a + row;
      for (uint32_t k : {a, a + 1, b + 1, a, b + 1, b}) m->indices.push_back(k);
    }
  m->RecalculateBounds();
  return m;
}

MeshPtr Plane(Vec2 size, Vec2 uvRepeat) {
  auto m = std::make_shared<Mesh>();
  m->name = "plane";
  Vec2 h = size * 0.5f;
  Vec3 n(0, 1, 0);
  // Lies in the xz plane facing +y; uvRepeat is the texture coordinate at the far corner, so 4
  // tiles a repeating texture four times.
  m->vertices.push_back({{-h.x, 0, h.y}, n, {0, uvRepeat.y}});
  m->vertices.push_back({{h.x, 0, h.y}, n, {uvRepeat.x, uvRepeat.y}});
  m->vertices.push_back({{h.x, 0, -h.y}, n, {uvRepeat.x, 0}});
  m->vertices.push_back({{-h.x, 0, -h.y}, n, {0, 0}});
  m->indices = {0, 1, 2, 0, 2, 3};
  m->RecalculateBounds();
  return m;
}

MeshPtr Quad() {
  auto m = std::make_shared<Mesh>();
  m->name = "quad";
  Quad4(*m, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, 1});
  m->RecalculateBounds();
  return m;
}

}  // namespace meshes
}  // namespace engine
