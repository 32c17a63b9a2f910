// A watched transform tells its watcher once when its world pose may have changed (its own
// values, its parent, an ancestor's values), and again only after the change was taken: the
// physics world syncs exactly the colliders it was told about, so a change it misses would
// leave a collider behind.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Scene.h"

using namespace engine;

namespace {
struct Recorder : TransformWatcher {
  std::vector<int> told;
  void TransformChanged(Transform&, int cookie) override { told.push_back(cookie); }
};
}  // namespace

TEST(TransformWatch, ChangesOfTheTransformOrAnyAncestorTellOnceUntilTaken) {
  Scene scene;
  GameObject* root = scene.CreateObject("root");
  GameObject* mid = scene.CreateObject("mid", root);
  GameObject* leaf = scene.CreateObject("leaf", mid);
  GameObject* other = scene.CreateObject("other");
  Recorder r;
  leaf->transform.Watch(&r, 7);
  EXPECT_EQ(r.told, std::vector<int>{7});  // marked from the start
  leaf->transform.TakeChange();
  r.told.clear();

  root->transform.SetLocalPosition(Vec3(1.f, 0.f, 0.f));
  root->transform.SetLocalRotation(EulerDeg(0.f, 30.f, 0.f));  // still marked: nobody told again
  EXPECT_EQ(r.told, std::vector<int>{7});
  EXPECT_TRUE(leaf->transform.changePending());
  leaf->transform.TakeChange();
  r.told.clear();

  root->transform.SetLocalPosition(Vec3(1.f, 0.f, 0.f));  // the same value: no change
  other->transform.SetLocalScale(Vec3(2.f));              // not an ancestor
  EXPECT_TRUE(r.told.empty());

  // Moved under `other`: the move itself tells, then other's changes do and root's no longer.
  leaf->transform.SetParent(&other->transform);
  EXPECT_EQ(r.told, std::vector<int>{7});
  leaf->transform.TakeChange();
  r.told.clear();
  root->transform.SetLocalScale(Vec3(3.f));
  EXPECT_TRUE(r.told.empty());
  other->transform.SetLocalScale(Vec3(4.f));
  EXPECT_EQ(r.told, std::vector<int>{7});
  leaf->transform.TakeChange();
  r.told.clear();

  // A transform watched under a marked ancestor is marked too, so the ancestor's next change
  // (which tells nobody while it is marked) cannot pass it by.
  GameObject* second = scene.CreateObject("second", leaf);
  other->transform.SetLocalPosition(Vec3(0.f, 1.f, 0.f));
  second->transform.Watch(&r, 9);
  EXPECT_EQ(r.told, (std::vector<int>{7, 9}));
  r.told.clear();
  leaf->transform.TakeChange();
  second->transform.TakeChange();

  // Unwatched: nothing more.
  second->transform.Watch(nullptr, 0);
  leaf->transform.Watch(nullptr, 0);
  other->transform.SetLocalPosition(Vec3(0.f, 2.f, 0.f));
  EXPECT_TRUE(r.told.empty());
}
