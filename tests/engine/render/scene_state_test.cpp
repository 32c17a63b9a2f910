// Headless render state: mesh primitives, shared materials, the humanoid on the
// skeleton, particle bursts in scaled time, the stadium's looks from its layout, and
// the camera's view.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "engine/animation/Pose.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/look/Humanoid.h"
#include "game/look/Stadium.h"

namespace engine {
namespace {

// The footballer, the stadium and the team looks are the game's own content.
using namespace game;

// Every triangle's winding agrees with its vertex normals (back-face culling keeps the
// faces seen from outside) and, for closed convex shapes, normals point away from the
// centre.
TEST(Primitives, WindingMatchesNormalsAndFacesOutwards) {
  struct Case {
    const char* name;
    MeshPtr mesh;
    bool convex;
  } cases[] = {
      {"box", meshes::Box({1, 2, 3}), true},
      {"sphere", meshes::Sphere(1.f, 12, 8), true},
      {"cylinder", meshes::Cylinder(0.5f, 2.f, 10), true},
      {"frustum", meshes::Frustum(0.5f, 0.2f, 1.f, 8), false},
      {"plane", meshes::Plane({4, 4}), false},
      {"quad", meshes::Quad(), false},
  };
  for (const Case& c : cases) {
    const Mesh& m = *c.mesh;
    ASSERT_EQ(m.indices.size() % 3, 0u) << c.name;
    Vec3 centre = m.bounds().center();
    int checked = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
      const Vertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &d = m.vertices[m.indices[i + 2]];
      Vec3 n = glm::cross(b.position - a.position, d.position - a.position);
      if (glm::length(n) < 1e-7f) continue;  // degenerate at a pole
      Vec3 avgNormal = a.normal + b.normal + d.normal;
      EXPECT_GT(glm::dot(n, avgNormal), 0.f) << c.name << " triangle " << i / 3;
      if (c.convex) {
        Vec3 mid = (a.position + b.position + d.position) / 3.f;
        EXPECT_GT(glm::dot(n, mid - centre), 0.f) << c.name << " triangle " << i / 3 << " faces inwards";
      }
      ++checked;
    }
    EXPECT_GT(checked, 0) << c.name;
  }
}

TEST(MeshRendererState, SharedMaterialChangesReachEveryWearerAndExtraSubmeshesReuseTheLast) {
  Scene scene;
  auto kit = MakeMaterial("home-kit", Vec4(1.f));
  MeshRenderer* a = scene.CreateObject("a")->AddComponent<MeshRenderer>();
  MeshRenderer* b = scene.CreateObject("b")->AddComponent<MeshRenderer>();
  a->materials = {MakeMaterial("skin"), kit};
  b->materials = {MakeMaterial("skin"), kit};
  auto tex = std::make_shared<Texture>(4, 4);
  kit->mainTexture = tex;
  EXPECT_EQ(b->MaterialFor(1)->mainTexture, tex);
  EXPECT_EQ(a->MaterialFor(5), kit);
  MeshRenderer empty;
  EXPECT_EQ(empty.MaterialFor(0), nullptr);
  EXPECT_EQ(empty.sharedMaterial(), nullptr);
  // A copy of a renderer (cloned template) keeps sharing the material.
  GameObject* copy = scene.Instantiate(*a->gameObject);
  copy->GetComponent<MeshRenderer>()->materials[1]->color = Vec4(0.5f);
  EXPECT_EQ(b->MaterialFor(1)->color, Vec4(0.5f));
}

TEST(Humanoid, BodyFollowsTheSkeletonStandingOnTheGround) {
  auto body = humanoid::Body({7, false, false});
  ASSERT_TRUE(body->skinned);
  EXPECT_EQ(body->subMeshCount(), 4) << "skin, eyes, kit, eyebrows";
  for (int s = 0; s < 4; ++s) EXPECT_GT(body->GetSubMesh(s).indexCount, 0u) << "submesh " << s;
  // Pose the rest skeleton: the figure stands on y = 0, about 1.8 m tall, facing +z
  // (its eyes are in front of its head).
  Pose rest;
  rest.SetRest();
  Mat4 bones[kBoneCount];
  Skeleton::Humanoid().ComputeBoneMatrices(rest, bones);
  Vec3 lo(1e9f), hi(-1e9f);
  for (const Vertex& v : body->vertices) {
    ASSERT_GE(v.bone, 0.f);
    ASSERT_LT(v.bone, static_cast<float>(kBoneCount));
    Vec3 p = Vec3(bones[static_cast<int>(v.bone)] * Vec4(v.position, 1.f));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  auto boots = humanoid::Boots();
  for (const Vertex& v : boots->vertices) lo.y = std::min(lo.y, Vec3(bones[static_cast<int>(v.bone)] * Vec4(v.position, 1.f)).y);
  EXPECT_NEAR(lo.y, 0.f, 0.05f) << "boots touch the ground";
  EXPECT_GT(hi.y, 1.6f);
  EXPECT_LT(hi.y, 2.0f);
  SubMesh eyes = body->GetSubMesh(1);
  const Vertex& eye = body->vertices[body->indices[eyes.firstIndex]];
  Vec3 eyeAt = Vec3(bones[static_cast<int>(eye.bone)] * Vec4(eye.position, 1.f));
  EXPECT_GT(eyeAt.z, 0.05f) << "the face looks along +z";
  // A number adds its digits to the kit; no number, fewer kit triangles.
  auto plain = humanoid::Body({-1, false, false});
  EXPECT_LT(plain->GetSubMesh(2).indexCount, body->GetSubMesh(2).indexCount);
}

// Where the rest pose puts every vertex of `m`: the figure as it stands, in metres.
Bounds RestBounds(const Mesh& m) {
  Pose rest;
  rest.SetRest();
  Mat4 bones[kBoneCount];
  Skeleton::Humanoid().ComputeBoneMatrices(rest, bones);
  Bounds b{Vec3(1e9f), Vec3(-1e9f)};
  for (const Vertex& v : m.vertices) {
    Vec3 p = Vec3(bones[static_cast<int>(v.bone)] * Vec4(v.position, 1.f));
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  return b;
}

TEST(Humanoid, CoarseStandInsKeepTheFigureWithFewerTriangles) {
  struct Case {
    std::string name;
    MeshPtr mesh;
  };
  std::vector<Case> cases = {{"numbered body", humanoid::Body({7, false, false})},
                             {"body without number", humanoid::Body({-1, false, false})},
                             {"goalkeeper", humanoid::Body({1, true, true})}};
  for (int s = 0; s < humanoid::kHairStyles; ++s) cases.push_back({"hair " + std::to_string(s), humanoid::Hair(s)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MeshPtr& coarse = c.mesh->coarse;
    ASSERT_TRUE(coarse);
    EXPECT_FALSE(coarse->coarse);
    EXPECT_TRUE(coarse->skinned);
    // Same submeshes, so the same material list dresses both; far away the fine detail
    // (eyes, brows) is gone, the rest is there.
    ASSERT_EQ(coarse->subMeshCount(), c.mesh->subMeshCount());
    for (int i = 0; i < coarse->subMeshCount(); ++i) {
      EXPECT_EQ(coarse->GetSubMesh(i).detail, c.mesh->GetSubMesh(i).detail);
      if (!c.mesh->GetSubMesh(i).detail) {
        EXPECT_GT(coarse->GetSubMesh(i).indexCount, 0u) << "submesh " << i;
      }
    }
    if (c.mesh->indices.size() > 36) {
      EXPECT_LT(coarse->indices.size(), c.mesh->indices.size() * 7 / 10);
    }
    // The same figure: within a couple of centimetres on every side.
    Bounds full = RestBounds(*c.mesh), far = RestBounds(*coarse);
    for (int a = 0; a < 3; ++a) {
      EXPECT_NEAR(far.min[a], full.min[a], 0.025f) << "axis " << a;
      EXPECT_NEAR(far.max[a], full.max[a], 0.025f) << "axis " << a;
    }
  }
}

TEST(Humanoid, NineDistinctHairShapes) {
  std::vector<size_t> sizes;
  for (int s = 0; s < humanoid::kHairStyles; ++s) {
    auto h = humanoid::Hair(s);
    ASSERT_FALSE(h->indices.empty()) << "style " << s;
    EXPECT_TRUE(h->skinned);
    const Bounds& b = h->bounds();
    sizes.push_back(h->vertices.size() * 1000003u + static_cast<size_t>((b.max.y - b.min.y) * 1000.f) * 1009u +
                    static_cast<size_t>((b.max.z - b.min.z) * 1000.f));
  }
  for (size_t i = 0; i < sizes.size(); ++i)
    for (size_t j = i + 1; j < sizes.size(); ++j) EXPECT_NE(sizes[i], sizes[j]) << i << " and " << j;
  auto looks = humanoid::MakeLookMaterials();
  EXPECT_EQ(looks.skins.size(), 8u);
  EXPECT_EQ(looks.eyes.size(), 6u);
  EXPECT_EQ(looks.hair.size(), 5u);
  EXPECT_EQ(looks.boots.size(), 6u);
  for (const auto& s : looks.skins) EXPECT_NE(s->mainTexture, nullptr) << "the kit preview copies skin textures";
}

class ParticleTest : public ::testing::Test {
 protected:
  void SetUp() override { Time::Reset(); }
  void TearDown() override { Time::Reset(); }
};

TEST_F(ParticleTest, BurstEmitsAdvancesInScaledTimeAndDiesOut) {
  for (auto kind : {ParticleSystem::Kind::Confetti, ParticleSystem::Kind::Fireworks}) {
    ParticleSystem* ps = nullptr;
    Scene scene([&](Scene& s) {
      ps = s.CreateObject("GoalParticles")->AddComponent<ParticleSystem>();
      ps->kind = kind;
      ps->duration = 2.f;
    });
    scene.Build();
    EXPECT_EQ(ps->aliveCount(), 0);
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    scene.Tick(0.1f);
    int alive = ps->aliveCount();
    EXPECT_GT(alive, 0);
    auto before = ps->particles();
    // Paused game: time scale 0 freezes every particle.
    Time::timeScale = 0.f;
    for (int i = 0; i < 10; ++i) scene.Tick(0.1f);
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(before[i].position, ps->particles()[i].position);
    Time::timeScale = 1.f;
    for (int i = 0; i < 60; ++i) scene.Tick(0.1f);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->aliveCount(), 0) << "every particle has run its life";
    EXPECT_LE(static_cast<int>(ps->particles().size()), ParticleSystem::kMaxParticles);
  }
}

TEST_F(ParticleTest, CloneHasItsOwnPool) {
  GameObject* o = nullptr;
  ParticleSystem* ps = nullptr;
  Scene scene([&](Scene& s) {
    o = s.CreateObject("p");
    ps = o->AddComponent<ParticleSystem>();
  });
  scene.Build();
  ps->Play();
  scene.Tick(0.1f);
  GameObject* copy = scene.Instantiate(*o);
  EXPECT_EQ(copy->GetComponent<ParticleSystem>()->aliveCount(), 0);
  EXPECT_GT(ps->aliveCount(), 0);
}

TEST(StadiumLooks, FollowTheLayoutGiven) {
  for (float halfLength : {52.f, 45.f}) {
    Scene scene;
    StadiumLayout layout;
    layout.halfLength = halfLength;
    layout.goalHalfWidth = 4.6f;
    GameObject* root = BuildStadium(scene, layout);
    ASSERT_NE(root, nullptr);
    // Each goal's posts and crossbar are drawn as one mesh, standing on its goal line.
    for (const char* goalName : {"HomeGoalLooks", "AwayGoalLooks"}) {
      GameObject* goal = root->Find(goalName);
      ASSERT_NE(goal, nullptr) << goalName;
      GameObject* frame = goal->Find("Posts");
      ASSERT_NE(frame, nullptr) << goalName;
      const Bounds& fb = frame->GetComponent<MeshRenderer>()->mesh->bounds();
      const float r = layout.postRadius, side = std::string(goalName) == "HomeGoalLooks" ? -1.f : 1.f;
      EXPECT_NEAR(fb.center().x, side * halfLength, 1e-3f) << goalName;
      EXPECT_NEAR(fb.extents().x, r, 1e-3f) << goalName;
      EXPECT_NEAR(fb.max.z, layout.goalHalfWidth + 2.f * r, 1e-3f) << goalName;
      EXPECT_NEAR(fb.min.z, -layout.goalHalfWidth - 2.f * r, 1e-3f) << goalName;
      EXPECT_NEAR(fb.max.y, layout.goalHeight + r, 1e-3f) << goalName;
      EXPECT_NEAR(fb.min.y, 0.f, 1e-3f) << goalName;
    }
    // Markings stay on the pitch (line width aside) and reach both goal lines and touchlines.
    GameObject* lines = root->Find("Markings");
    ASSERT_NE(lines, nullptr);
    const Bounds& b = lines->GetComponent<MeshRenderer>()->mesh->bounds();
    EXPECT_NEAR(b.max.x, halfLength + PitchMarkings{}.lineWidth * 0.5f, 0.02f);
    EXPECT_NEAR(b.min.x, -halfLength - PitchMarkings{}.lineWidth * 0.5f, 0.02f);
    EXPECT_NEAR(b.max.z, layout.halfWidth + PitchMarkings{}.lineWidth * 0.5f, 0.02f);
    // Each strip carries a centre line (drawn one pixel wide far away): the halfway line
    // runs from touchline to touchline, and every line lies on the markings' height.
    const Mesh& mm = *lines->GetComponent<MeshRenderer>()->mesh;
    ASSERT_FALSE(mm.lineIndices.empty());
    ASSERT_EQ(mm.lineIndices.size() % 2, 0u);
    bool halfway = false;
    for (size_t i = 0; i < mm.lineIndices.size(); i += 2) {
      ASSERT_LT(mm.lineIndices[i + 1], mm.vertices.size());
      Vec3 p0 = mm.vertices[mm.lineIndices[i]].position, p1 = mm.vertices[mm.lineIndices[i + 1]].position;
      EXPECT_NEAR(p0.y, b.max.y, 1e-4f);
      EXPECT_NEAR(p1.y, b.max.y, 1e-4f);
      halfway = halfway || (std::abs(p0.x) < 1e-4f && std::abs(p1.x) < 1e-4f && std::abs(p1.z - p0.z) > 2.f * layout.halfWidth - 0.01f);
    }
    EXPECT_TRUE(halfway);
    // Appending keeps the lines on the appended vertices.
    Mesh twice;
    twice.Append(mm, Mat4(1.f));
    twice.Append(mm, glm::translate(Mat4(1.f), Vec3(0, 1, 0)));
    ASSERT_EQ(twice.lineIndices.size(), 2 * mm.lineIndices.size());
    EXPECT_NEAR(twice.vertices[twice.lineIndices.back()].position.y, mm.vertices[mm.lineIndices.back()].position.y + 1.f, 1e-4f);
    PitchMarkings pm = PitchMarkings::For(layout);
    EXPECT_LT(pm.penaltyAreaHalfWidth, layout.halfWidth);
    EXPECT_GT(pm.penaltyAreaHalfWidth, pm.goalAreaHalfWidth);
    EXPECT_GT(pm.goalAreaHalfWidth, layout.goalHalfWidth);
    EXPECT_NE(scene.FindComponent<Light>(), nullptr) << "the sun lights the stadium";
  }
}

TEST(CameraState, PointAheadProjectsToTheCentre) {
  Scene scene;
  GameObject* o = scene.CreateObject("cam");
  auto* cam = o->AddComponent<Camera>();
  o->transform.SetPosition({0, 20, -40});
  o->transform.SetRotation(LookRotation(Vec3(0, -20, 40)));
  Mat4 vp = cam->ProjectionMatrix(16.f / 9.f) * cam->ViewMatrix();
  Vec4 c = vp * Vec4(0, 0, 0, 1);
  EXPECT_GT(c.w, 0.f) << "in front of the camera";
  EXPECT_NEAR(c.x / c.w, 0.f, 1e-4f);
  EXPECT_NEAR(c.y / c.w, 0.f, 1e-4f);
  Vec4 right = vp * Vec4(10, 0, 0, 1);
  EXPECT_GT(right.x / right.w, 0.f) << "+x appears on the right of the screen";
  EXPECT_EQ(Camera::Main(scene), cam);
  o->SetActive(false);
  EXPECT_EQ(Camera::Main(scene), nullptr);
}

}  // namespace
}  // namespace engine
