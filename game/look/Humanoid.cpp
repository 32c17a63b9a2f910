#include "game/look/Humanoid.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/animation/Pose.h"
#include "game/look/TextureGen.h"

namespace game::humanoid {

using namespace engine;
namespace {

struct Rest {
  std::array<Mat4, kBoneCount> bone, inverse;
  std::array<Vec3, kBoneCount> at;
};

Rest RestPose() {
  Rest r;
  Pose pose;
  pose.SetRest();
  const Skeleton& s = Skeleton::Humanoid();
  s.ComputeBoneMatrices(pose, r.bone.data());
  for (int i = 0; i < kBoneCount; ++i) {
    r.inverse[static_cast<size_t>(i)] = glm::inverse(r.bone[static_cast<size_t>(i)]);
    r.at[static_cast<size_t>(i)] = Vec3(r.bone[static_cast<size_t>(i)][3]);
  }
  return r;
}

// Texture rows of the kit bands as v coordinates.
Vec2 Band(const int rows[2]) {
  return {rows[0] / static_cast<float>(texgen::kKitSize), rows[1] / static_cast<float>(texgen::kKitSize)};
}

void RemapUv(Mesh& m, float u0, float u1, Vec2 band) {
  // Keep a texel off the band edges so mipmaps don't bleed the neighbouring band in.
  float pad = 1.5f / texgen::kKitSize;
  for (Vertex& v : m.vertices) {
    v.uv.x = u0 + v.uv.x * (u1 - u0);
    v.uv.y = band.x + pad + v.uv.y * (band.y - band.x - 2.f * pad);
  }
}

// Rotation taking +y onto `dir`.
Mat4 AlongY(Vec3 dir) {
  Vec3 d = SafeNormalize(dir);
  if (IsZero(d)) return Mat4(1.f);
  Vec3 y(0, 1, 0);
  float c = glm::dot(y, d);
  if (c > 0.9999f) return Mat4(1.f);
  if (c < -0.9999f) return glm::rotate(Mat4(1.f), kPi, Vec3(0, 0, 1));
  Vec3 axis = glm::normalize(glm::cross(y, d));
  return glm::rotate(Mat4(1.f), std::acos(std::clamp(c, -1.f, 1.f)), axis);
}

class Builder {
 public:
  Builder(Mesh& m, bool coarse) : m_(m), rest_(RestPose()), coarse_(coarse) {}
  const Rest& rest() const { return rest_; }
  // Sides of a round part: about half as many far away, never under four.
  int Sides(int full) const { return coarse_ ? std::max(4, (full + 1) / 2) : full; }
  // A polygon of n sides drawn round a circle is narrower than the circle on average
  // (its mean width is its perimeter over pi): a part given fewer sides far away is
  // widened by this to keep its width.
  static float Widen(int sides, int full) { return Round(sides) / Round(full); }
  // A tapered round part of `full` sides close up, with its far-away sides and width.
  MeshPtr Frustum(float r0, float r1, float length, int full, bool capped = true) const {
    const int sides = Sides(full);
    const float widen = Widen(sides, full);
    return meshes::Frustum(r0 * widen, r1 * widen, length, sides, capped);
  }
  // A round lump (head, hair): six facets round and two thirds of the rings far away.
  MeshPtr Sphere(float radius, int segments, int rings) const {
    if (!coarse_) return meshes::Sphere(radius, segments, rings);
    return meshes::Sphere(radius * Round(6) / Round(segments), 6, std::max(2, rings * 2 / 3));
  }

  // Add `part` placed at model-space `place` and bound to `bone`.
  void Add(const Mesh& part, Bone bone, const Mat4& place, Vec4 tint = Vec4(1.f)) {
    int b = BoneIndex(bone);
    m_.Append(part, rest_.inverse[static_cast<size_t>(b)] * place, tint, static_cast<float>(b));
  }
  // A limb piece from fraction t0 to t1 of the bone's segment.
  void Limb(Bone bone, float t0, float t1, float r0, float r1, int segs, Vec2 band, float u0 = 0.f, float u1 = 1.f) {
    int b = BoneIndex(bone);
    Vec3 a = rest_.at[static_cast<size_t>(b)];
    Vec3 tip = Skeleton::Humanoid().tipOffset(b);
    Vec3 p0 = a + tip * t0;
    float len = glm::length(tip) * (t1 - t0);
    auto f = Frustum(r0, r1, len, segs, false);  // joints overlap: no caps needed
    if (band.y > band.x) RemapUv(*f, u0, u1, band);
    Add(*f, bone, glm::translate(Mat4(1.f), p0) * AlongY(tip));
  }

 private:
  static float Round(int sides) { return kPi / (sides * std::sin(kPi / sides)); }

  Mesh& m_;
  Rest rest_;
  bool coarse_;
};

constexpr Vec2 kNoBand{0.f, 0.f};

MeshPtr BuildBody(const BodyOptions& o, bool coarse) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = coarse ? "footballer-coarse" : "footballer";
  Builder b(*mesh, coarse);
  const Rest& r = b.rest();
  auto at = [&](Bone bone) { return r.at[static_cast<size_t>(BoneIndex(bone))]; };

  // --- 0: skin ---
  // Head: a slightly tall sphere, jaw a little forward.
  {
    auto head = b.Sphere(0.115f, 10, 7);
    Vec3 c = at(Bone::Head) + Vec3(0.f, 0.11f, 0.01f);
    b.Add(*head, Bone::Head, glm::scale(glm::translate(Mat4(1.f), c), Vec3(0.92f, 1.08f, 1.f)));
  }
  if (!coarse) {
    Vec3 c = at(Bone::Head) + Vec3(0.f, 0.11f, 0.01f);
    auto nose = meshes::Box(Vec3(0.035f, 0.05f, 0.04f));
    b.Add(*nose, Bone::Head, glm::translate(Mat4(1.f), c + Vec3(0.f, -0.005f, 0.115f)));
    for (float side : {-1.f, 1.f}) {
      auto ear = meshes::Box(Vec3(0.03f, 0.06f, 0.04f));
      b.Add(*ear, Bone::Head, glm::translate(Mat4(1.f), c + Vec3(side * 0.105f, 0.f, 0.f)));
    }
  }
  b.Limb(Bone::Neck, 0.f, 1.1f, 0.055f, 0.05f, 8, kNoBand);
  if (!o.longSleeves) {
    b.Limb(Bone::UpperArmL, 0.55f, 1.f, 0.045f, 0.04f, 8, kNoBand);
    b.Limb(Bone::UpperArmR, 0.55f, 1.f, 0.045f, 0.04f, 8, kNoBand);
    b.Limb(Bone::ForeArmL, 0.f, 1.f, 0.04f, 0.032f, 8, kNoBand);
    b.Limb(Bone::ForeArmR, 0.f, 1.f, 0.04f, 0.032f, 8, kNoBand);
  }
  if (!o.gloves)
    for (Bone h : {Bone::HandL, Bone::HandR}) {
      auto hand = meshes::Box(Vec3(0.06f, 0.1f, 0.035f));
      b.Add(*hand, h, glm::translate(Mat4(1.f), at(h) + Vec3(0.f, -0.05f, 0.f)));
    }
  // Knees between shorts and socks.
  b.Limb(Bone::ThighL, 0.6f, 1.f, 0.06f, 0.05f, 8, kNoBand);
  b.Limb(Bone::ThighR, 0.6f, 1.f, 0.06f, 0.05f, 8, kNoBand);
  b.Limb(Bone::ShinL, 0.f, 0.12f, 0.05f, 0.05f, 8, kNoBand);
  b.Limb(Bone::ShinR, 0.f, 0.12f, 0.05f, 0.05f, 8, kNoBand);
  mesh->EndSubMesh();

  // --- 1: eyes (none far away: the submesh stays, empty, so the materials line up) ---
  if (!coarse) {
    Vec3 c = at(Bone::Head) + Vec3(0.f, 0.13f, 0.01f);
    for (float side : {-1.f, 1.f}) {
      auto eye = meshes::Box(Vec3(0.03f, 0.024f, 0.02f));
      b.Add(*eye, Bone::Head, glm::translate(Mat4(1.f), c + Vec3(side * 0.04f, 0.f, 0.1f)));
    }
  }
  mesh->EndSubMesh(true);

  // --- 2: kit ---
  Vec2 shirt = Band(texgen::kKitShirtRows), sleeve = Band(texgen::kKitSleeveRows);
  Vec2 shorts = Band(texgen::kKitShortsRows), socks = Band(texgen::kKitSocksRows);
  {
    // Torso: two tapered pieces (waist on the spine, chest and shoulders on the chest).
    Vec3 waist = at(Bone::Spine) - Vec3(0.f, 0.06f, 0.f);
    Vec3 chest = at(Bone::Chest);
    Vec3 neck = at(Bone::Neck);
    auto lower = b.Frustum(0.15f, 0.165f, glm::length(chest - waist), 10, false);
    // u 0.5 on the chest: the frustum's u = 0.25 faces +z, so shift by a quarter turn.
    RemapUv(*lower, 0.25f, 1.25f, {shirt.x + (shirt.y - shirt.x) * 0.5f, shirt.y});
    b.Add(*lower, Bone::Spine, glm::scale(glm::translate(Mat4(1.f), waist), Vec3(1.f, 1.f, 0.68f)));
    auto upper = b.Frustum(0.165f, 0.2f, glm::length(neck - chest) * 0.92f, 10, true);
    RemapUv(*upper, 0.25f, 1.25f, {shirt.x, shirt.x + (shirt.y - shirt.x) * 0.5f});
    // The frustum's v runs 1 at its base to 0 at its top: chest band top half.
    b.Add(*upper, Bone::Chest, glm::scale(glm::translate(Mat4(1.f), chest), Vec3(1.f, 1.f, 0.68f)));
    auto shoulders = meshes::Box(Vec3(0.44f, 0.08f, 0.2f));
    RemapUv(*shoulders, 0.4f, 0.6f, {shirt.x + 0.01f, shirt.x + 0.05f});
    b.Add(*shoulders, Bone::Chest, glm::translate(Mat4(1.f), neck + Vec3(0.f, -0.05f, 0.f)));
  }
  // Sleeves (long for goalkeepers).
  b.Limb(Bone::UpperArmL, 0.f, o.longSleeves ? 1.f : 0.6f, 0.058f, 0.05f, 8, sleeve);
  b.Limb(Bone::UpperArmR, 0.f, o.longSleeves ? 1.f : 0.6f, 0.058f, 0.05f, 8, sleeve);
  if (o.longSleeves) {
    b.Limb(Bone::ForeArmL, 0.f, 1.f, 0.048f, 0.04f, 8, sleeve);
    b.Limb(Bone::ForeArmR, 0.f, 1.f, 0.048f, 0.04f, 8, sleeve);
  }
  if (o.gloves)
    for (Bone h : {Bone::HandL, Bone::HandR}) {
      auto glove = meshes::Box(Vec3(0.075f, 0.12f, 0.045f));
      RemapUv(*glove, 0.1f, 0.2f, shorts);
      b.Add(*glove, h, glm::translate(Mat4(1.f), at(h) + Vec3(0.f, -0.05f, 0.f)));
    }
  // Shorts: hips box and the upper thighs.
  {
    auto hips = b.Frustum(0.16f, 0.155f, 0.16f, 10, true);
    RemapUv(*hips, 0.f, 1.f, shorts);
    b.Add(*hips, Bone::Pelvis, glm::scale(glm::translate(Mat4(1.f), at(Bone::Pelvis) - Vec3(0.f, 0.09f, 0.f)), Vec3(1.f, 1.f, 0.7f)));
  }
  b.Limb(Bone::ThighL, -0.05f, 0.6f, 0.085f, 0.075f, 8, shorts, 0.f, 0.5f);
  b.Limb(Bone::ThighR, -0.05f, 0.6f, 0.085f, 0.075f, 8, shorts, 0.5f, 1.f);
  // Socks up to below the knee.
  b.Limb(Bone::ShinL, 0.12f, 1.02f, 0.055f, 0.04f, 8, socks);
  b.Limb(Bone::ShinR, 0.12f, 1.02f, 0.055f, 0.04f, 8, socks);
  // Shirt number on the back (and small on the chest), digits cut out of the kit texture.
  if (o.shirtNumber >= 0) {
    int n = std::min(o.shirtNumber, 99);
    int digits[2] = {n / 10, n % 10};
    int count = n >= 10 ? 2 : 1;
    const int* first = n >= 10 ? digits : digits + 1;
    Vec2 band = Band(texgen::kKitDigitRows);
    float cell = static_cast<float>(texgen::kKitDigitCell) / texgen::kKitSize;
    Vec3 back = at(Bone::Chest) + Vec3(0.f, 0.1f, -0.125f);
    Vec3 front = at(Bone::Chest) + Vec3(0.09f, 0.16f, 0.128f);
    for (int face = 0; face < 2; ++face) {
      float h = face == 0 ? 0.22f : 0.08f, w = h * 0.42f;
      for (int i = 0; i < count; ++i) {
        auto q = meshes::Quad();
        int d = first[i];
        for (Vertex& v : q->vertices) {
          // Mirrored: the world is left-handed, so a quad's +x runs right to left as seen.
          v.uv.x = (d + 1.f - v.uv.x) * cell;
          v.uv.y = band.x + v.uv.y * (band.y - band.x);
        }
        float offset = (i - (count - 1) * 0.5f) * w * 1.05f;
        Mat4 place;
        if (face == 0)  // on the back, read from behind: the quad faces -z
          place = glm::scale(glm::rotate(glm::translate(Mat4(1.f), back + Vec3(-offset, 0.f, 0.f)), kPi, Vec3(0, 1, 0)), Vec3(w, h, 1.f));
        else
          place = glm::scale(glm::translate(Mat4(1.f), front + Vec3(offset, 0.f, 0.f)), Vec3(w, h, 1.f));
        b.Add(*q, Bone::Chest, place);
      }
    }
  }
  mesh->EndSubMesh();

  // --- 3: eyebrows (hair colour) ---
  if (!coarse) {
    Vec3 c = at(Bone::Head) + Vec3(0.f, 0.165f, 0.01f);
    for (float side : {-1.f, 1.f}) {
      auto brow = meshes::Box(Vec3(0.045f, 0.012f, 0.015f));
      b.Add(*brow, Bone::Head, glm::translate(Mat4(1.f), c + Vec3(side * 0.042f, 0.f, 0.1f)));
    }
  }
  mesh->EndSubMesh(true);
  mesh->RecalculateBounds();
  return mesh;
}

MeshPtr BuildHair(int style, bool coarse) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = coarse ? "hair-coarse" : "hair";
  Builder b(*mesh, coarse);
  Vec3 c = b.rest().at[static_cast<size_t>(BoneIndex(Bone::Head))] + Vec3(0.f, 0.11f, 0.01f);
  auto cap = [&](float grow, float yScale, float drop) {
    auto s = b.Sphere(0.118f + grow, 10, 6);
    // Keep the upper part of the sphere (no hair over the face).
    b.Add(*s, Bone::Head, glm::scale(glm::translate(Mat4(1.f), c + Vec3(0.f, drop, -0.012f)), Vec3(0.95f, yScale, 1.f)));
  };
  switch (std::clamp(style, 0, kHairStyles - 1)) {
    case 0: cap(0.008f, 0.9f, 0.025f); break;                         // short crop
    case 1: cap(0.002f, 0.85f, 0.03f); break;                         // buzz
    case 2:                                                           // spiky
      cap(0.004f, 0.85f, 0.03f);
      for (int i = 0; i < 7; ++i) {
        if (coarse && i % 2) continue;
        auto spike = meshes::Frustum(0.03f, 0.002f, 0.09f, coarse ? 3 : 4);
        float a = -0.9f + i * 0.3f;
        Mat4 m = glm::translate(Mat4(1.f), c + Vec3(std::sin(a) * 0.06f, 0.1f, std::cos(a) * 0.02f - 0.01f));
        m = glm::rotate(m, a * 0.6f, Vec3(0, 0, -1));
        b.Add(*spike, Bone::Head, m);
      }
      break;
    case 3:                                                           // curly top
      cap(0.006f, 0.9f, 0.03f);
      for (int i = 0; i < 9; ++i) {
        if (coarse && i % 2) continue;
        auto curl = coarse ? meshes::Sphere(0.045f, 4, 2) : meshes::Sphere(0.04f, 5, 3);
        float a = i * 0.7f;
        b.Add(*curl, Bone::Head, glm::translate(Mat4(1.f), c + Vec3(std::cos(a) * 0.06f, 0.1f, std::sin(a) * 0.05f - 0.01f)));
      }
      break;
    case 4: {                                                         // long
      cap(0.012f, 0.95f, 0.02f);
      auto back = meshes::Box(Vec3(0.22f, 0.22f, 0.07f));
      b.Add(*back, Bone::Head, glm::translate(Mat4(1.f), c + Vec3(0.f, -0.07f, -0.08f)));
      break;
    }
    case 5: {                                                         // mohawk
      auto crest = meshes::Box(Vec3(0.035f, 0.08f, 0.22f));
      b.Add(*crest, Bone::Head, glm::translate(Mat4(1.f), c + Vec3(0.f, 0.11f, -0.01f)));
      break;
    }
    case 6: {                                                         // bald with a rim
      auto rim = b.Frustum(0.118f, 0.12f, 0.04f, 12);
      b.Add(*rim, Bone::Head, glm::translate(Mat4(1.f), c + Vec3(0.f, -0.03f, -0.02f)));
      break;
    }
    case 7: {                                                         // afro
      auto s = b.Sphere(0.16f, 10, 6);
      b.Add(*s, Bone::Head, glm::translate(Mat4(1.f), c + Vec3(0.f, 0.06f, -0.03f)));
      break;
    }
    case 8: {                                                         // ponytail
      cap(0.008f, 0.9f, 0.025f);
      auto tail = meshes::Frustum(0.035f, 0.015f, 0.2f, b.Sides(6));
      Mat4 m = glm::translate(Mat4(1.f), c + Vec3(0.f, 0.03f, -0.12f));
      m = glm::rotate(m, 2.6f, Vec3(1, 0, 0));
      b.Add(*tail, Bone::Head, m);
      break;
    }
  }
  mesh->RecalculateBounds();
  return mesh;
}

}  // namespace

MeshPtr Body(const BodyOptions& options) {
  MeshPtr mesh = BuildBody(options, false);
  mesh->coarse = BuildBody(options, true);
  return mesh;
}

MeshPtr Hair(int style) {
  MeshPtr mesh = BuildHair(style, false);
  mesh->coarse = BuildHair(style, true);
  return mesh;
}

MeshPtr Boots() {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "boots";
  Builder b(*mesh, false);
  for (Bone f : {Bone::FootL, Bone::FootR}) {
    Vec3 a = b.rest().at[static_cast<size_t>(BoneIndex(f))];
    auto boot = meshes::Box(Vec3(0.095f, 0.08f, 0.26f));
    b.Add(*boot, f, glm::translate(Mat4(1.f), Vec3(a.x, 0.045f, a.z + 0.06f)));
  }
  mesh->RecalculateBounds();
  return mesh;
}

LookMaterials MakeLookMaterials() {
  LookMaterials l;
  const Rgba8 skins[8] = {{250, 220, 196, 255}, {238, 200, 170, 255}, {222, 178, 140, 255}, {198, 150, 110, 255},
                          {170, 120, 84, 255},  {140, 94, 62, 255},   {110, 72, 46, 255},   {82, 54, 36, 255}};
  for (int i = 0; i < 8; ++i) {
    // A small texture rather than a flat colour: the kit preview copies a skin's texture.
    auto tex = std::make_shared<Texture>(8, 8, "skin");
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        float f = 0.96f + 0.04f * static_cast<float>((x * 5 + y * 3) % 4) / 3.f;
        Rgba8 c = skins[i];
        tex->SetPixel(x, y, {static_cast<uint8_t>(c.r * f), static_cast<uint8_t>(c.g * f), static_cast<uint8_t>(c.b * f), 255});
      }
    l.skins.push_back(MakeMaterial("skin" + std::to_string(i), Vec4(1.f), tex));
  }
  const Vec4 eyes[6] = {{0.25f, 0.15f, 0.08f, 1}, {0.1f, 0.07f, 0.05f, 1}, {0.2f, 0.4f, 0.7f, 1},
                        {0.25f, 0.5f, 0.3f, 1},   {0.45f, 0.45f, 0.5f, 1}, {0.5f, 0.35f, 0.15f, 1}};
  for (int i = 0; i < 6; ++i) l.eyes.push_back(MakeMaterial("eyes" + std::to_string(i), eyes[i]));
  const Vec4 hair[5] = {{0.08f, 0.06f, 0.05f, 1}, {0.35f, 0.2f, 0.1f, 1}, {0.85f, 0.7f, 0.35f, 1},
                        {0.6f, 0.25f, 0.1f, 1},   {0.75f, 0.75f, 0.72f, 1}};
  for (int i = 0; i < 5; ++i) l.hair.push_back(MakeMaterial("hair" + std::to_string(i), hair[i]));
  const Vec4 boots[6] = {{0.05f, 0.05f, 0.05f, 1}, {0.95f, 0.95f, 0.95f, 1}, {0.95f, 0.4f, 0.05f, 1},
                         {0.1f, 0.35f, 0.9f, 1},   {0.9f, 0.85f, 0.1f, 1},   {0.9f, 0.1f, 0.2f, 1}};
  for (int i = 0; i < 6; ++i) {
    l.boots.push_back(MakeMaterial("boots" + std::to_string(i), boots[i]));
    l.boots.back()->specular = 0.4f;
  }
  return l;
}

}  // namespace game::humanoid
