/*
 * Pins the order in which a scene calls its components' callbacks when it is built, ticked,
 * switched on and off, cloned and rebuilt. Probes append a tagged line to one shared event list as
 * their callbacks run, and the tests compare that list with the expected sequence. They clear it
 * between phases, so a comparison covers only the calls made since. One test stands apart and
 * checks the arithmetic of parent and child transforms.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {
// Global, so it outlives a single test: a test that reads it clears it first, or it would also see
// the events of the one before.
std::vector<std::string> gEvents;

class Probe : public ComponentOf<Probe> {
 public:
  std::string tag;
  void Awake() override { gEvents.push_back(tag + ":Awake"); }
  void OnEnable() override { gEvents.push_back(tag + ":OnEnable"); }
  void Start() override { gEvents.push_back(tag + ":Start"); }
  void Update() override { gEvents.push_back(tag + ":Update"); }
  void LateUpdate() override { gEvents.push_back(tag + ":LateUpdate"); }
  void OnDisable() override { gEvents.push_back(tag + ":OnDisable"); }
};

Probe* AddProbe(GameObject* o, const std::string& tag) {
  auto* p = o->AddComponent<Probe>();
  // Setting the tag after AddComponent is early enough inside a builder, because Awake waits until
  // the builder has finished; the events then carry the right tag.
  p->tag = tag;
  return p;
}

// Gives the place of the first match, so a repeated event counts by its earliest run, and -1 for
// one that was not recorded.
int IndexOf(const std::string& e) {
  for (size_t i = 0; i < gEvents.size(); ++i)
    if (gEvents[i] == e) return static_cast<int>(i);
  return -1;
}
}  // namespace

TEST(Lifecycle, EveryAwakeRunsBeforeAnyStartAcrossObjects) {
  gEvents.clear();
  Time::Reset();
  Scene scene([](Scene& s) {
    AddProbe(s.CreateObject("a"), "a");
    GameObject* b = s.CreateObject("b");
    AddProbe(b, "b");
    AddProbe(s.CreateObject("c", b), "c");
  });
  scene.Build();
  for (const char* t : {"a", "b", "c"}) {
    EXPECT_LT(IndexOf(std::string(t) + ":Awake"), IndexOf("a:Start"));
    EXPECT_LT(IndexOf(std::string(t) + ":OnEnable"), IndexOf(std::string(t) + ":Start"));
  }
  EXPECT_LT(IndexOf("c:Awake"), IndexOf("a:Start"));
  gEvents.clear();
  scene.Tick(0.016f);
  // Start already ran inside Build, so this frame holds only updates: the whole Update pass in
  // creation order, then the whole LateUpdate pass.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"a:Update", "b:Update", "c:Update", "a:LateUpdate",
                                               "b:LateUpdate", "c:LateUpdate"}));
}

TEST(Lifecycle, ActivationRerunsOnEnableButStartOnlyOnce) {
  gEvents.clear();
  Time::Reset();
  GameObject* parent = nullptr;
  GameObject* child = nullptr;
  Scene scene([&](Scene& s) {
    parent = s.CreateObject("parent");
    child = s.CreateObject("child", parent);
    AddProbe(child, "child");
    parent->SetActive(false);  // starts inactive: no Awake, no Start yet
  });
  scene.Build();
  // The child got its probe while the parent was still active, yet nothing was recorded: callbacks
  // go by the state the builder leaves behind.
  EXPECT_TRUE(gEvents.empty());
  EXPECT_FALSE(child->activeInHierarchy());
  // activeSelf is the object's own switch, which nobody touched; activeInHierarchy also needs its
  // parents to be active.
  EXPECT_TRUE(child->activeSelf());

  parent->SetActive(true);
  // Awake and OnEnable run inside the SetActive call itself, while Start is held back until the
  // next tick and so lands at index 2.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"child:Awake", "child:OnEnable"}));
  scene.Tick(0.016f);
  EXPECT_EQ(IndexOf("child:Start"), 2);
  EXPECT_LT(IndexOf("child:Start"), IndexOf("child:Update"));

  gEvents.clear();
  parent->SetActive(false);
  parent->SetActive(true);
  scene.Tick(0.016f);
  // The off and on both happen between two frames and still give a full OnDisable and OnEnable
  // pair, with no second Awake or Start.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"child:OnDisable", "child:OnEnable", "child:Update",
                                               "child:LateUpdate"}));

  // Disabling the component alone also balances OnDisable/OnEnable.
  gEvents.clear();
  auto* p = child->GetComponent<Probe>();
  p->SetEnabled(false);
  scene.Tick(0.016f);
  p->SetEnabled(true);
  // The tick in between adds nothing because the component was disabled during it.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"child:OnDisable", "child:OnEnable"}));
}

TEST(Lifecycle, CloneCopiesHierarchyAndComponentsAndRebuildStartsAfresh) {
  gEvents.clear();
  Time::Reset();
  int builds = 0;
  Scene scene([&](Scene& s) {
    ++builds;
    GameObject* t = s.CreateObject("template");
    t->layer = 8;
    t->transform.SetLocalPosition({1, 2, 3});
    AddProbe(t, "tpl");
    GameObject* hair = s.CreateObject("hair", t);
    hair->layer = 23;
    t->SetActive(false);
  });
  scene.Build();
  GameObject* tpl = scene.FindIncludingInactive("template");
  ASSERT_NE(tpl, nullptr);
  tpl->SetActive(true);
  GameObject* copy = scene.Instantiate(*tpl);
  ASSERT_NE(copy, tpl);
  EXPECT_EQ(copy->name, "template");
  EXPECT_EQ(copy->layer, 8);
  EXPECT_EQ(copy->transform.position(), Vec3(1, 2, 3));
  ASSERT_NE(copy->Find("hair"), nullptr);
  EXPECT_EQ(copy->Find("hair")->layer, 23);
  EXPECT_NE(copy->GetComponent<Probe>(), tpl->GetComponent<Probe>());
  EXPECT_EQ(copy->GetComponent<Probe>()->tag, "tpl");
  // The one probe is the copy's own; its child "hair" carries none.
  EXPECT_EQ(copy->GetComponentsInChildren<Probe>().size(), 1u);

  scene.RequestReload();
  scene.Tick(0.016f);
  EXPECT_EQ(builds, 2);
  // The rebuilt template is inactive again although the old one had been switched on, so state
  // comes from the builder alone. It is looked up afresh because tpl and copy belong to the scene
  // before the reload.
  EXPECT_FALSE(scene.FindIncludingInactive("template")->activeSelf());
}

TEST(Transform, WorldAndLocalValuesThroughTheHierarchy) {
  Scene scene([](Scene& s) {
    GameObject* p = s.CreateObject("p");
    p->transform.SetLocalPosition({10, 0, 0});
    p->transform.SetLocalEulerAngles({0, 90, 0});
    GameObject* c = s.CreateObject("c", p);
    c->transform.SetLocalPosition({0, 0, 1});
  });
  scene.Build();
  GameObject* c = scene.Find("c");
  Vec3 w = c->transform.position();
  // The parent's quarter turn about the vertical carries the child's local (0, 0, 1) onto +x, so
  // its world x is 10 + 1 = 11 and its z is 0.
  EXPECT_NEAR(w.x, 11.f, 1e-5f);
  EXPECT_NEAR(w.z, 0.f, 1e-5f);
  c->transform.SetPosition({10, 5, 0});
  EXPECT_NEAR(c->transform.position().y, 5.f, 1e-5f);
  EXPECT_EQ(scene.Find("p")->Find("c"), c);
  EXPECT_EQ(scene.Find("nope"), nullptr);
}

namespace {
class Quiet : public ComponentOf<Quiet> {};  // no per-frame work: dropped after one call
}  // namespace

TEST(Lifecycle, FrameOrderSurvivesReactivationAndQuietComponents) {
  gEvents.clear();
  Time::Reset();
  Scene scene([](Scene& s) {
    for (const char* n : {"a", "b", "c"}) {
      GameObject* o = s.CreateObject(n);
      o->AddComponent<Quiet>();
      AddProbe(o, n);
    }
  });
  scene.Build();
  scene.Tick(0.016f);
  scene.Find("a")->SetActive(false);
  // A whole frame passes without "a", so on its return it must be put back by creation order;
  // adding it at the end of the list would make it run last.
  scene.Tick(0.016f);
  scene.FindIncludingInactive("a")->SetActive(true);
  gEvents.clear();
  scene.Tick(0.016f);
  // a keeps its place ahead of b and c, whatever happened to its activation.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"a:Update", "b:Update", "c:Update", "a:LateUpdate",
                                               "b:LateUpdate", "c:LateUpdate"}));
}

TEST(Lifecycle, ObjectActivatedDuringUpdateJoinsTheNextFrame) {
  gEvents.clear();
  Time::Reset();
  struct Activator : ComponentOf<Activator> {
    GameObject* target = nullptr;
    void Update() override {
      if (target && !target->activeSelf()) target->SetActive(true);
    }
  };
  Scene scene([](Scene& s) {
    // Created before "switch", so its turn in the Update pass has already gone by when the
    // activator runs.
    GameObject* late = s.CreateObject("late");
    AddProbe(late, "late");
    late->SetActive(false);
    s.CreateObject("switch")->AddComponent<Activator>()->target = late;
  });
  scene.Build();
  scene.Tick(0.016f);
  // Switching on in mid-Update gives Awake and OnEnable at once, then Start and LateUpdate in the
  // same frame; only Update waits for the next one.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"late:Awake", "late:OnEnable", "late:Start",
                                               "late:LateUpdate"}));
  gEvents.clear();
  scene.Tick(0.016f);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"late:Update", "late:LateUpdate"}));
}
