// The version of a Transform is what caches (the physics world's transform chains) trust
// instead of re-reading local values: every way of changing a transform's own values or its
// parent must move it, and reading must not.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "engine/core/Scene.h"

using namespace engine;

namespace {
struct Rig {
  Scene scene;
  GameObject* parent = scene.CreateObject("parent");
  GameObject* other = scene.CreateObject("other");
  GameObject* child = scene.CreateObject("child", parent);
};
}  // namespace

TEST(TransformVersion, EveryWriteOfTheTransformOrItsParentMovesIt) {
  struct Case {
    const char* what;
    std::function<void(Rig&)> write;
  };
  const Case cases[] = {
      {"SetLocalPosition", [](Rig& r) { r.child->transform.SetLocalPosition(Vec3(1, 2, 3)); }},
      {"SetLocalPosition to -0", [](Rig& r) { r.child->transform.SetLocalPosition(Vec3(-0.f, 0.f, 0.f)); }},
      {"SetLocalRotation", [](Rig& r) { r.child->transform.SetLocalRotation(EulerDeg(0, 30, 0)); }},
      {"SetLocalScale", [](Rig& r) { r.child->transform.SetLocalScale(Vec3(2.f)); }},
      {"SetLocalEulerAngles", [](Rig& r) { r.child->transform.SetLocalEulerAngles(Vec3(0, 45, 0)); }},
      {"SetPosition", [](Rig& r) { r.child->transform.SetPosition(Vec3(5, 0, 0)); }},
      {"SetRotation", [](Rig& r) { r.child->transform.SetRotation(EulerDeg(10, 0, 0)); }},
      {"SetEulerAngles", [](Rig& r) { r.child->transform.SetEulerAngles(Vec3(0, 90, 0)); }},
      {"Translate", [](Rig& r) { r.child->transform.Translate(Vec3(0, 0, 1)); }},
      {"LookAt", [](Rig& r) { r.child->transform.LookAt(Vec3(10, 0, 10)); }},
      {"RotateAroundUp", [](Rig& r) { r.child->transform.RotateAroundUp(15.f); }},
      {"SetParent keeping the world pose", [](Rig& r) { r.child->SetParent(r.other, true); }},
      {"SetParent keeping the local pose", [](Rig& r) { r.child->SetParent(r.other, false); }},
      {"SetParent to the root", [](Rig& r) { r.child->transform.SetParent(nullptr, false); }},
  };
  for (const Case& c : cases) {
    Rig rig;
    const uint64_t before = rig.child->transform.version();
    c.write(rig);
    EXPECT_NE(rig.child->transform.version(), before) << c.what;
  }
}

TEST(TransformVersion, ReadingAndChangesElsewhereLeaveItAlone) {
  Rig rig;
  rig.parent->transform.SetLocalPosition(Vec3(3, 0, 0));
  const uint64_t before = rig.child->transform.version();
  (void)rig.child->transform.position();
  (void)rig.child->transform.rotation();
  (void)rig.child->transform.lossyScale();
  (void)rig.child->transform.localToWorldMatrix();
  (void)rig.child->transform.TransformPoint(Vec3(1.f));
  (void)rig.child->transform.InverseTransformPoint(Vec3(1.f));
  // Writing the values it already has is no change.
  rig.child->transform.SetLocalPosition(rig.child->transform.localPosition());
  rig.child->transform.SetLocalRotation(rig.child->transform.localRotation());
  rig.child->transform.SetLocalScale(rig.child->transform.localScale());
  // A SetParent that changes nothing (same parent, or a cycle) is refused without a change.
  rig.child->SetParent(rig.parent);
  rig.parent->SetParent(rig.child);
  // The parent's own values are the parent's version: walk the chain to see those.
  rig.parent->transform.SetLocalScale(Vec3(4.f));
  rig.scene.CreateObject("grandchild", rig.child);
  EXPECT_EQ(rig.child->transform.version(), before);
}

TEST(TransformVersion, NoTwoTransformsShareAVersionEvenAfterCloningAndReuse) {
  Scene scene;
  GameObject* original = scene.CreateObject("original");
  scene.CreateObject("limb", original);
  original->transform.SetLocalPosition(Vec3(1.f));
  std::set<uint64_t> seen;
  auto record = [&](GameObject* o) {
    EXPECT_TRUE(seen.insert(o->transform.version()).second) << o->name;
    for (Transform* c : o->transform.children())
      EXPECT_TRUE(seen.insert(c->version()).second) << c->gameObject->name;
  };
  record(original);
  for (int i = 0; i < 8; ++i) {
    GameObject* copy = scene.Instantiate(*original);
    record(copy);
    scene.Destroy(copy);  // the next copy may land at the same address
  }
}
