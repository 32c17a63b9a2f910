#include "game/look/Stadium.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Math.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "game/look/TextureGen.h"

namespace game {

using namespace engine;
namespace {
constexpr float kLineY = 0.012f;      // markings just above the grass
constexpr float kStripePair = 10.4f;  // length of a light + dark mown stripe pair
constexpr float kBoardGap = 4.f;      // boards stand this far outside the lines
constexpr float kSkyRadius = 600.f;   // the sky dome, centred on the pitch

GameObject* Add(Scene& scene, GameObject* parent, const char* name, MeshPtr mesh, std::vector<MaterialPtr> mats,
                Vec3 pos = Vec3(0.f)) {
  GameObject* o = scene.CreateObject(name, parent);
  o->transform.SetLocalPosition(pos);
  auto* r = o->AddComponent<MeshRenderer>();
  r->mesh = std::move(mesh);
  r->materials = std::move(mats);
  // Shadows only fall where they can be seen: the grass and its lines opt back in.
  r->receiveShadows = false;
  return o;
}

// A flat strip from a to b on the ground.
void Segment(Mesh& m, Vec2 a, Vec2 b, float width) {
  Vec2 d = b - a;
  float len = glm::length(d);
  if (len < 1e-5f) return;
  Vec2 n = Vec2(-d.y, d.x) / len * (width * 0.5f);
  auto base = static_cast<uint32_t>(m.vertices.size());
  Vec3 up(0, 1, 0);
  m.vertices.push_back({{a.x - n.x, kLineY, a.y - n.y}, up, {0, 0}});
  m.vertices.push_back({{a.x + n.x, kLineY, a.y + n.y}, up, {1, 0}});
  m.vertices.push_back({{b.x + n.x, kLineY, b.y + n.y}, up, {1, 1}});
  m.vertices.push_back({{b.x - n.x, kLineY, b.y - n.y}, up, {0, 1}});
  // Wound so the top faces up whichever way the segment runs.
  Vec3 e1 = m.vertices[base + 1].position - m.vertices[base].position;
  Vec3 e2 = m.vertices[base + 2].position - m.vertices[base].position;
  if (glm::cross(e1, e2).y > 0)
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
  else
    for (uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u}) m.indices.push_back(base + i);
  m.vertices.push_back({{a.x, kLineY, a.y}, up, {0.5f, 0}});
  m.vertices.push_back({{b.x, kLineY, b.y}, up, {0.5f, 1}});
  m.lineIndices.push_back(base + 4);
  m.lineIndices.push_back(base + 5);
}

// Arc around centre c (x, z) from angle a0 to a1 (radians, 0 = +x, towards +z).
void Arc(Mesh& m, Vec2 c, float r, float a0, float a1, float width) {
  int steps = std::max(6, static_cast<int>(std::abs(a1 - a0) * r * 1.5f));
  for (int i = 0; i < steps; ++i) {
    float t0 = a0 + (a1 - a0) * i / steps, t1 = a0 + (a1 - a0) * (i + 1) / steps;
    Segment(m, c + r * Vec2(std::cos(t0), std::sin(t0)), c + r * Vec2(std::cos(t1), std::sin(t1)), width);
  }
}

void Disc(Mesh& m, Vec2 c, float r) {
  auto base = static_cast<uint32_t>(m.vertices.size());
  m.vertices.push_back({{c.x, kLineY, c.y}, {0, 1, 0}, {0.5f, 0.5f}});
  constexpr int kSteps = 14;
  for (int i = 0; i <= kSteps; ++i) {
    float a = 2.f * kPi * i / kSteps;
    m.vertices.push_back({{c.x + std::cos(a) * r, kLineY, c.y + std::sin(a) * r}, {0, 1, 0}, {0, 0}});
  }
  for (uint32_t i = 0; i < kSteps; ++i)
    for (uint32_t k : {base, base + 2 + i, base + 1 + i}) m.indices.push_back(k);
}

MeshPtr Markings(const StadiumLayout& s) {
  PitchMarkings pm = PitchMarkings::For(s);
  auto m = std::make_shared<Mesh>();
  m->name = "markings";
  float L = s.halfLength, W = s.halfWidth, w = pm.lineWidth;
  // Touchlines and goal lines (outside edges on the lines themselves).
  Segment(*m, {-L - w / 2, -W}, {L + w / 2, -W}, w);
  Segment(*m, {-L - w / 2, W}, {L + w / 2, W}, w);
  Segment(*m, {-L, -W}, {-L, W}, w);
  Segment(*m, {L, -W}, {L, W}, w);
  Segment(*m, {0, -W}, {0, W}, w);  // halfway line
  Arc(*m, {0, 0}, pm.centreCircleRadius, 0, 2 * kPi, w);
  Disc(*m, {0, 0}, 0.25f);
  for (float side : {-1.f, 1.f}) {
    float gx = side * L;
    float in = -side;  // towards the centre
    // Penalty area and goal area.
    float px = gx + in * pm.penaltyAreaDepth, ph = pm.penaltyAreaHalfWidth;
    Segment(*m, {gx, -ph}, {px, -ph}, w);
    Segment(*m, {gx, ph}, {px, ph}, w);
    Segment(*m, {px, -ph}, {px, ph}, w);
    float ax = gx + in * pm.goalAreaDepth, ah = pm.goalAreaHalfWidth;
    Segment(*m, {gx, -ah}, {ax, -ah}, w);
    Segment(*m, {gx, ah}, {ax, ah}, w);
    Segment(*m, {ax, -ah}, {ax, ah}, w);
    // Penalty spot and the arc outside the area.
    float sx = gx + in * s.penaltySpotDistance;
    Disc(*m, {sx, 0}, 0.22f);
    float dx = std::abs(pm.penaltyAreaDepth - s.penaltySpotDistance);
    if (dx < pm.penaltyArcRadius) {
      float half = std::acos(dx / pm.penaltyArcRadius);
      float mid = side < 0 ? 0.f : kPi;  // the arc bulges towards the centre
      Arc(*m, {sx, 0}, pm.penaltyArcRadius, mid - half, mid + half, w);
    }
    // Corner arcs: the quarter circle inside the pitch at each corner.
    for (float zs : {-1.f, 1.f}) {
      float a0 = std::atan2(0.f, in), a1 = std::atan2(-zs, 0.f);
      if (a1 - a0 > kPi) a1 -= 2.f * kPi;
      if (a0 - a1 > kPi) a1 += 2.f * kPi;
      Arc(*m, {gx, zs * W}, pm.cornerArcRadius, a0, a1, w);
    }
  }
  m->RecalculateBounds();
  return m;
}

TexturePtr NetTexture() {
  constexpr int S = 64;
  auto tex = std::make_shared<Texture>(S, S, "net");
  for (int y = 0; y < S; ++y)
    for (int x = 0; x < S; ++x) {
      bool line = (x % 16) < 2 || (y % 16) < 2;
      tex->SetPixel(x, y, line ? Rgba8{250, 250, 250, 230} : Rgba8{250, 250, 250, 0});
    }
  return tex;
}

void MergeStatics(Scene& scene, GameObject* root);

void BuildGoal(Scene& scene, GameObject* root, const StadiumLayout& s, float side) {
  GameObject* goal = scene.CreateObject(side < 0 ? "HomeGoalLooks" : "AwayGoalLooks", root);
  float x = side * s.halfLength, hw = s.goalHalfWidth, h = s.goalHeight, d = s.goalDepth, r = s.postRadius;
  auto white = MakeMaterial("goal-frame", Vec4(0.97f, 0.97f, 0.97f, 1.f));
  white->specular = 0.5f;
  auto post = meshes::Cylinder(r, h + r, 10);
  for (float zs : {-1.f, 1.f}) Add(scene, goal, "Post", post, {white}, {x, (h + r) * 0.5f, zs * (hw + r)});
  auto bar = meshes::Cylinder(r, 2 * (hw + 2 * r), 10);
  GameObject* cross = Add(scene, goal, "Crossbar", bar, {white}, {x, h, 0.f});
  cross->transform.SetLocalRotation(glm::angleAxis(kPi / 2.f, Vec3(1, 0, 0)));
  // Thin support bars at the back.
  auto thin = MakeMaterial("goal-support", Vec4(0.8f, 0.8f, 0.82f, 1.f));
  float bx = x + side * d;
  auto backBar = meshes::Cylinder(0.04f, 2 * hw, 6);
  GameObject* top = Add(scene, goal, "BackBar", backBar, {thin}, {bx, h * 0.75f, 0.f});
  top->transform.SetLocalRotation(glm::angleAxis(kPi / 2.f, Vec3(1, 0, 0)));
  for (float zs : {-1.f, 1.f}) Add(scene, goal, "BackPost", meshes::Cylinder(0.04f, h * 0.75f, 6), {thin}, {bx, h * 0.375f, zs * hw});
  // Net: back, roof sloping down to the back bar, and the two sides.
  auto netMat = MakeMaterial("net", Vec4(1.f, 1.f, 1.f, 0.85f), NetTexture());
  netMat->shading = Material::Shading::Transparent;
  netMat->doubleSided = true;
  netMat->castShadows = false;
  auto net = std::make_shared<Mesh>();
  net->name = "net";
  auto quad = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 e, Vec2 reps) {
    auto base = static_cast<uint32_t>(net->vertices.size());
    Vec3 n = SafeNormalize(glm::cross(b - a, e - a));
    net->vertices.push_back({a, n, {0, 0}});
    net->vertices.push_back({b, n, {reps.x, 0}});
    net->vertices.push_back({c, n, {reps.x, reps.y}});
    net->vertices.push_back({e, n, {0, reps.y}});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) net->indices.push_back(base + i);
  };
  float cell = 0.6f;  // net mesh size in metres per texture repeat (4 holes)
  float hb = h * 0.75f;
  quad({bx, 0, -hw}, {bx, 0, hw}, {bx, hb, hw}, {bx, hb, -hw}, {2 * hw / cell, hb / cell});
  quad({x, h, -hw}, {x, h, hw}, {bx, hb, hw}, {bx, hb, -hw}, {2 * hw / cell, d / cell});
  for (float zs : {-1.f, 1.f})
    quad({x, 0, zs * hw}, {bx, 0, zs * hw}, {bx, hb, zs * hw}, {x, h, zs * hw}, {d / cell, h / cell});
  net->RecalculateBounds();
  auto* nr = Add(scene, goal, "Net", net, {netMat})->GetComponent<MeshRenderer>();
  nr->castShadows = false;
  MergeStatics(scene, goal);  // the frame in two draws: posts and bar, back supports
}

// A sloped bank of seats with the crowd, `length` long, facing the pitch along `inward`.
void BuildStand(Scene& scene, GameObject* root, Vec3 frontCentre, Vec3 along, Vec3 inward, float length,
                const MaterialPtr& crowd, const MaterialPtr& concrete, const MaterialPtr& roofMat) {
  constexpr float kDepth = 26.f, kHeight = 17.f, kFrontHeight = 1.6f;
  auto m = std::make_shared<Mesh>();
  m->name = "stand";
  Vec3 out = -inward;
  Vec3 a = frontCentre - along * (length * 0.5f) + Vec3(0, kFrontHeight, 0);
  Vec3 b = frontCentre + along * (length * 0.5f) + Vec3(0, kFrontHeight, 0);
  Vec3 c = b + out * kDepth + Vec3(0, kHeight, 0);
  Vec3 d = a + out * kDepth + Vec3(0, kHeight, 0);
  Vec3 n = SafeNormalize(glm::cross(b - a, d - a));
  if (glm::dot(n, inward + Vec3(0, 1, 0)) < 0) n = -n;
  // The crowd texture holds 42 seats by 8 rows: about 23 m by 6.5 m of terrace.
  float reps = length / 23.f, rows = glm::length(d - a) / 6.5f;
  auto base = static_cast<uint32_t>(m->vertices.size());
  m->vertices.push_back({a, n, {0, rows}});
  m->vertices.push_back({b, n, {reps, rows}});
  m->vertices.push_back({c, n, {reps, 0}});
  m->vertices.push_back({d, n, {0, 0}});
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m->indices.push_back(base + i);
  m->RecalculateBounds();
  auto* r = Add(scene, root, "Stand", m, {crowd})->GetComponent<MeshRenderer>();
  r->castShadows = false;
  r->sortingOrder = 5;
  r->materials[0]->doubleSided = true;
  // Front wall below the first row and the back wall.
  auto wall = std::make_shared<Mesh>();
  Vec3 a0 = a - Vec3(0, kFrontHeight, 0), b0 = b - Vec3(0, kFrontHeight, 0);
  auto wb = static_cast<uint32_t>(wall->vertices.size());
  wall->vertices.push_back({a0, inward, {0, 1}});
  wall->vertices.push_back({b0, inward, {1, 1}});
  wall->vertices.push_back({b, inward, {1, 0}});
  wall->vertices.push_back({a, inward, {0, 0}});
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) wall->indices.push_back(wb + i);
  Vec3 c0 = c + Vec3(0, 4.f, 0), d0 = d + Vec3(0, 4.f, 0);
  wb = static_cast<uint32_t>(wall->vertices.size());
  wall->vertices.push_back({d, inward, {0, 1}});
  wall->vertices.push_back({c, inward, {1, 1}});
  wall->vertices.push_back({c0, inward, {1, 0}});
  wall->vertices.push_back({d0, inward, {0, 0}});
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) wall->indices.push_back(wb + i);
  wall->RecalculateBounds();
  auto* wr = Add(scene, root, "StandWall", wall, {concrete})->GetComponent<MeshRenderer>();
  wr->castShadows = false;
  // Roof: a thin slab over the upper rows.
  auto roof = meshes::Box(Vec3(1.f));
  Vec3 mid = (c0 + d0) * 0.5f + inward * 7.f;
  GameObject* ro = Add(scene, root, "Roof", roof, {roofMat}, mid);
  Vec3 size = glm::abs(along) * length + glm::abs(inward) * 16.f + Vec3(0, 0.5f, 0);
  ro->transform.SetLocalScale(size);
  ro->GetComponent<MeshRenderer>()->castShadows = false;
}

MeshPtr SkyDome() {
  auto m = meshes::Sphere(kSkyRadius, 24, 12);
  // Only the half above the horizon (the sphere has a ring on it): below, the ground runs
  // out past the dome's foot, so the sky is never seen there, and a software rasteriser
  // pays for every covered pixel even when hidden. A camera looking down at the pitch then
  // has no sky in view at all.
  std::vector<uint32_t> kept;
  for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
    float low = std::min({m->vertices[m->indices[i]].position.y, m->vertices[m->indices[i + 1]].position.y,
                          m->vertices[m->indices[i + 2]].position.y});
    if (low > -1.f) kept.insert(kept.end(), m->indices.begin() + static_cast<long>(i), m->indices.begin() + static_cast<long>(i) + 3);
  }
  m->indices = std::move(kept);
  const Vec4 zenith(0.22f, 0.45f, 0.85f, 1.f), horizon(0.72f, 0.84f, 0.96f, 1.f), ground = horizon;
  for (Vertex& v : m->vertices) {
    float h = v.position.y / kSkyRadius;
    v.color = h >= 0.f ? glm::mix(horizon, zenith, std::pow(h, 0.6f)) : ground;
  }
  return m;
}
// Static pieces that share a material are drawn as one mesh: each draw call has a fixed
// cost, large on software renderers. The pieces' objects are removed after merging.
void MergeStatics(Scene& scene, GameObject* root) {
  // Corner poles stay four objects: they cast shadows, and a caster's shadow is drawn
  // over the ground around its bounds, which for the four merged would be the whole pitch.
  static constexpr std::string_view kMergeable[] = {"Board",          "CornerFlag",      "FloodlightMast", "FloodlightLamps",
                                                    "StandWall",      "Roof",            "Stand",          "Post",
                                                    "Crossbar",       "BackBar",         "BackPost"};
  struct Group {
    MaterialPtr material;
    bool cast, receive;
    int order;
    MeshPtr mesh;
    std::string name;
  };
  std::vector<Group> groups;
  std::vector<GameObject*> merged;
  for (Transform* t : root->transform.children()) {
    GameObject* o = t->gameObject;
    if (std::find(std::begin(kMergeable), std::end(kMergeable), o->name) == std::end(kMergeable)) continue;
    auto* r = o->GetComponent<MeshRenderer>();
    if (!r || !r->mesh || r->mesh->skinned || r->mesh->subMeshCount() != 1 || r->materials.size() != 1) continue;
    Group* g = nullptr;
    for (Group& cand : groups)
      if (cand.material == r->materials[0] && cand.cast == r->castShadows && cand.receive == r->receiveShadows &&
          cand.order == r->sortingOrder)
        g = &cand;
    if (!g) {
      groups.push_back({r->materials[0], r->castShadows, r->receiveShadows, r->sortingOrder, std::make_shared<Mesh>(), o->name});
      g = &groups.back();
      g->mesh->name = o->name;
    }
    // Into the root's space, where the merged object stands.
    g->mesh->Append(*r->mesh, glm::inverse(root->transform.localToWorldMatrix()) * o->transform.localToWorldMatrix());
    merged.push_back(o);
  }
  for (GameObject* o : merged) {
    o->SetActive(false);
    scene.Destroy(o);
  }
  for (Group& g : groups) {
    g.mesh->RecalculateBounds();
    GameObject* o = Add(scene, root, (g.name + "s").c_str(), g.mesh, {g.material});
    auto* r = o->GetComponent<MeshRenderer>();
    r->castShadows = g.cast;
    r->receiveShadows = g.receive;
    r->sortingOrder = g.order;
  }
}

}  // namespace

PitchMarkings PitchMarkings::For(const StadiumLayout& s) {
  PitchMarkings p;
  // Widths across the pitch follow the goal, as on a real pitch (goal 7.32 m wide).
  float across = s.goalHalfWidth / 3.66f;
  p.penaltyAreaHalfWidth = s.goalHalfWidth + 16.5f * across;
  p.goalAreaHalfWidth = s.goalHalfWidth + 5.5f * across;
  float maxArea = s.halfWidth - 2.f;
  p.penaltyAreaHalfWidth = std::min(p.penaltyAreaHalfWidth, maxArea);
  p.goalAreaHalfWidth = std::min(p.goalAreaHalfWidth, p.penaltyAreaHalfWidth - 2.f);
  p.penaltyAreaDepth = std::min(16.5f, s.halfLength * 0.4f);
  p.goalAreaDepth = std::min(5.5f, p.penaltyAreaDepth * 0.5f);
  p.centreCircleRadius = std::min(9.15f, s.halfWidth * 0.4f);
  return p;
}

GameObject* BuildStadium(Scene& scene, const StadiumLayout& s) {
  GameObject* root = scene.CreateObject("Stadium");
  float L = s.halfLength, W = s.halfWidth;

  // Sun: high and to one side so every figure throws a short shadow on the grass.
  GameObject* sun = scene.CreateObject("Sun", root);
  sun->transform.SetLocalRotation(LookRotation(glm::normalize(Vec3(0.35f, -1.f, 0.55f)), Vec3(0, 0, 1)));
  auto* light = sun->AddComponent<Light>();
  light->color = Vec3(1.f, 0.96f, 0.88f);
  light->intensity = 0.85f;
  light->ambient = Vec3(0.5f, 0.53f, 0.58f);
  light->shadowStrength = 0.55f;

  auto skyMat = MakeMaterial("sky");
  skyMat->shading = Material::Shading::Unlit;
  skyMat->doubleSided = true;
  auto* sky = Add(scene, root, "Sky", SkyDome(), {skyMat})->GetComponent<MeshRenderer>();
  sky->castShadows = false;
  sky->receiveShadows = false;
  sky->sortingOrder = -100;

  // Grass: one quad, its mown stripes across the length from a texture of two texels (a
  // light and a dark stripe, repeated, nearest). A strip per stripe would cost a software
  // rasteriser every block along each strip's edges twice, over most of the screen.
  float gx = L + s.standGap, gz = W + s.standGap;
  auto stripes = std::make_shared<Texture>(2, 1, "grass-stripes");
  stripes->SetPixel(0, 0, Rgba8::FromVec(Vec4(0.30f, 0.60f, 0.23f, 1.f)));
  stripes->SetPixel(1, 0, Rgba8::FromVec(Vec4(0.23f, 0.50f, 0.18f, 1.f)));
  stripes->filter = Texture::Filter::Nearest;
  stripes->mipmaps = false;
  auto grass = MakeMaterial("grass", Vec4(1.f), stripes);
  auto pitchMesh = std::make_shared<Mesh>();
  pitchMesh->name = "grass";
  {
    // u counts stripe pairs from the halfway line: the light stripe of each pair first.
    const Vec3 up(0, 1, 0);
    const float u0 = -gx / kStripePair, u1 = gx / kStripePair;
    pitchMesh->vertices.push_back({{-gx, 0, -gz}, up, {u0, 0}});
    pitchMesh->vertices.push_back({{gx, 0, -gz}, up, {u1, 0}});
    pitchMesh->vertices.push_back({{gx, 0, gz}, up, {u1, 1}});
    pitchMesh->vertices.push_back({{-gx, 0, gz}, up, {u0, 1}});
    for (uint32_t k : {0u, 2u, 1u, 0u, 3u, 2u}) pitchMesh->indices.push_back(k);
    pitchMesh->RecalculateBounds();
  }
  auto* pitch = Add(scene, root, "Grass", pitchMesh, {grass})->GetComponent<MeshRenderer>();
  pitch->castShadows = false;
  pitch->receiveShadows = true;
  // The ground beyond the grass, as a frame around it: a software rasteriser still pays
  // for pixels hidden under the grass.
  auto surround = MakeMaterial("surround", Vec4(0.24f, 0.42f, 0.22f, 1.f));
  auto frame = std::make_shared<Mesh>();
  frame->name = "surround";
  {
    // Out past the sky's foot: from anywhere inside, every view below the sky meets
    // ground, so nothing behind the stadium is left undrawn.
    constexpr float kOuter = kSkyRadius * 1.05f;
    const Vec3 up(0, 1, 0);
    auto rect = [&](float x0, float z0, float x1, float z1) {
      auto base = static_cast<uint32_t>(frame->vertices.size());
      frame->vertices.push_back({{x0, 0, z0}, up, {0, 0}});
      frame->vertices.push_back({{x1, 0, z0}, up, {1, 0}});
      frame->vertices.push_back({{x1, 0, z1}, up, {1, 1}});
      frame->vertices.push_back({{x0, 0, z1}, up, {0, 1}});
      for (uint32_t k : {0u, 2u, 1u, 0u, 3u, 2u}) frame->indices.push_back(base + k);
    };
    rect(-kOuter, -kOuter, kOuter, -gz);
    rect(-kOuter, gz, kOuter, kOuter);
    rect(-kOuter, -gz, -gx, gz);
    rect(gx, -gz, kOuter, gz);
    frame->RecalculateBounds();
  }
  auto* ground = Add(scene, root, "Surround", frame, {surround}, {0, -0.02f, 0})->GetComponent<MeshRenderer>();
  ground->castShadows = false;
  ground->sortingOrder = 10;  // after the grass, which hides most of it

  auto lineMat = MakeMaterial("lines", Vec4(0.96f, 0.97f, 0.95f, 1.f));
  auto* lines = Add(scene, root, "Markings", Markings(s), {lineMat})->GetComponent<MeshRenderer>();
  lines->castShadows = false;
  lines->receiveShadows = true;

  BuildGoal(scene, root, s, -1.f);
  BuildGoal(scene, root, s, 1.f);

  // Corner flags.
  auto flagPole = MakeMaterial("corner-pole", Vec4(0.95f, 0.95f, 0.9f, 1.f));
  auto flagCloth = MakeMaterial("corner-flag", Vec4(0.95f, 0.85f, 0.1f, 1.f));
  flagCloth->doubleSided = true;
  for (float xs : {-1.f, 1.f})
    for (float zs : {-1.f, 1.f}) {
      Add(scene, root, "CornerPole", meshes::Cylinder(0.03f, 1.6f, 6), {flagPole}, {xs * L, 0.8f, zs * W});
      GameObject* cloth = Add(scene, root, "CornerFlag", meshes::Box({0.4f, 0.3f, 0.01f}), {flagCloth}, {xs * L + 0.2f * -xs, 1.45f, zs * W});
      cloth->GetComponent<MeshRenderer>()->castShadows = false;
    }

  // Advertising boards all round.
  const Rgba8 backs[] = {{200, 20, 35, 255}, {20, 60, 160, 255}, {250, 200, 20, 255}, {20, 130, 70, 255}, {30, 30, 36, 255}};
  const Rgba8 fronts[] = {{255, 255, 255, 255}, {255, 255, 255, 255}, {30, 30, 30, 255}, {255, 255, 255, 255}, {255, 210, 40, 255}};
  std::vector<MaterialPtr> boardMats;
  for (size_t i = 0; i < s.boardTexts.size(); ++i) {
    auto mat = MakeMaterial("board", Vec4(1.f), texgen::Board(s.boardTexts[i], backs[i % 5], fronts[i % 5]));
    mat->shading = Material::Shading::Unlit;  // boards are lit from inside
    // The box's front runs +x to the viewer's left in the left-handed world: mirror u.
    mat->mainTextureScale = Vec2(-1.f, 1.f);
    mat->mainTextureOffset = Vec2(1.f, 0.f);
    boardMats.push_back(mat);
  }
  if (boardMats.empty()) boardMats.push_back(MakeMaterial("board", Vec4(0.2f, 0.2f, 0.6f, 1.f)));
  auto board = meshes::Box({8.f, 0.9f, 0.15f});
  int k = 0;
  auto boardRow = [&](Vec3 start, Vec3 dir, float length, float yaw) {
    int count = static_cast<int>(length / 8.f);
    for (int i = 0; i < count; ++i) {
      Vec3 p = start + dir * (4.f + 8.f * i) + Vec3(0, 0.45f, 0);
      GameObject* b = Add(scene, root, "Board", board, {boardMats[static_cast<size_t>(k++) % boardMats.size()]}, p);
      b->transform.SetLocalRotation(glm::angleAxis(yaw, Vec3(0, 1, 0)));
      b->GetComponent<MeshRenderer>()->castShadows = false;
    }
  };
  float bz = W + kBoardGap, bxEnd = L + kBoardGap;
  boardRow({-L - 2.f, 0, bz}, {1, 0, 0}, 2 * L + 4.f, kPi);
  boardRow({-L - 2.f, 0, -bz}, {1, 0, 0}, 2 * L + 4.f, 0.f);
  for (float xs : {-1.f, 1.f}) {
    boardRow({xs * bxEnd, 0, -W}, {0, 0, 1}, W - s.goalHalfWidth - 4.f, xs < 0 ? kPi / 2 : -kPi / 2);
    boardRow({xs * bxEnd, 0, s.goalHalfWidth + 4.f}, {0, 0, 1}, W - s.goalHalfWidth - 4.f, xs < 0 ? kPi / 2 : -kPi / 2);
  }

  // Stands on all four sides with the crowd.
  auto crowd = MakeMaterial("crowd", Vec4(1.f), texgen::Crowd(7));
  auto crowd2 = MakeMaterial("crowd", Vec4(1.f), texgen::Crowd(11));
  // A crowd is speckle already: single texel taps (still from the right mip level) look
  // the same and cost a software rasteriser a quarter of the fetches over a quarter of
  // the screen.
  for (const MaterialPtr& c : {crowd, crowd2}) c->mainTexture->filter = Texture::Filter::Nearest;
  auto concrete = MakeMaterial("concrete", Vec4(0.55f, 0.56f, 0.6f, 1.f));
  auto roofMat = MakeMaterial("roof", Vec4(0.75f, 0.77f, 0.82f, 1.f));
  float sz = W + s.standGap, sx = L + s.standGap;
  // The side stands run on past the ends to close the corners.
  BuildStand(scene, root, {0, 0, sz}, {1, 0, 0}, {0, 0, -1}, 2 * sx + 40.f, crowd, concrete, roofMat);
  BuildStand(scene, root, {0, 0, -sz}, {1, 0, 0}, {0, 0, 1}, 2 * sx + 40.f, crowd2, concrete, roofMat);
  BuildStand(scene, root, {sx, 0, 0}, {0, 0, 1}, {-1, 0, 0}, 2 * sz, crowd2, concrete, roofMat);
  BuildStand(scene, root, {-sx, 0, 0}, {0, 0, 1}, {1, 0, 0}, 2 * sz, crowd, concrete, roofMat);

  // Floodlight towers at the corners, lamps glowing.
  auto steel = MakeMaterial("steel", Vec4(0.6f, 0.62f, 0.66f, 1.f));
  auto lamp = MakeMaterial("lamp", Vec4(1.f, 0.98f, 0.85f, 1.f));
  lamp->shading = Material::Shading::Unlit;
  for (float xs : {-1.f, 1.f})
    for (float zs : {-1.f, 1.f}) {
      Vec3 base(xs * (sx + 22.f), 0, zs * (sz + 22.f));
      Add(scene, root, "FloodlightMast", meshes::Cylinder(0.6f, 48.f, 8), {steel}, base + Vec3(0, 24.f, 0))
          ->GetComponent<MeshRenderer>()->castShadows = false;
      GameObject* head = Add(scene, root, "FloodlightLamps", meshes::Box({9.f, 5.f, 0.6f}), {lamp}, base + Vec3(0, 49.f, 0));
      head->transform.SetLocalRotation(LookRotation(SafeNormalize(Vec3(-base.x, -30.f, -base.z))));
      head->GetComponent<MeshRenderer>()->castShadows = false;
    }
  MergeStatics(scene, root);
  return root;
}

}  // namespace game
