// The match scene as the match code expects it: points, zones, footballers with their
// child layout and volumes, and a formation that makes football. Also what damaged
// stadium data does.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/TextMesh.h"
#include "game/flow/GameController.h"
#include "game/match/MatchController.h"
#include "game/players/GoalkeeperSideJump.h"
#include "game/players/PlayerController.h"
#include "game/players/TraveObject.h"
#include "game/scene/MatchScene.h"
#include "game/scene/StadiumData.h"
#include "game/view/SmoothFollow.h"

namespace game {
namespace {

using engine::Vec3;

// Builds the whole match scene afresh for each test, so a test may change it freely.
class MatchSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Time is shared by the whole process, so it is reset before a scene starts to use it.
    engine::Time::Reset();
    // The callback stores its result in built_, which is why built_ is read only after Build() has
    // returned.
    scene_ = std::make_unique<engine::Scene>([this](engine::Scene& s) { built_ = BuildMatchScene(s); });
    scene_->Build();
    mc = built_.matchController;
    // A fatal failure here makes googletest skip the test body, so the tests can use mc without
    // checking it again.
    ASSERT_NE(mc, nullptr);
  }
  std::unique_ptr<engine::Scene> scene_;
  MatchSceneBuild built_;
  // Borrowed from the built scene; valid only while scene_ lives.
  MatchController* mc = nullptr;
};

TEST_F(MatchSceneTest, ShippedStadiumLoadsCleanly) {
  EXPECT_TRUE(built_.ok);
  // One failure for each error, so a single run lists all the complaints about the stadium.
  for (const std::string& e : built_.errors) ADD_FAILURE() << e;
  EXPECT_NE(built_.gameController, nullptr);
  EXPECT_NE(built_.guiManager, nullptr);
  EXPECT_NE(built_.ball, nullptr);
  EXPECT_NE(built_.camera, nullptr);
  EXPECT_NE(built_.referee, nullptr);
  // The static instance pointers must name this scene's objects, not those of a scene built by an
  // earlier test.
  EXPECT_EQ(MatchController::instance, mc);
  EXPECT_EQ(GameController::instance, built_.gameController);
}

TEST_F(MatchSceneTest, GoalsHaveUsablePointsInTheirMouths) {
  struct Goal {
    const std::vector<engine::Transform*>* points;
    float sign;
  };
  // Multiplying x by the sign lets one check serve both ends: a home point at x = -52.6 gives
  // 52.6, which is above 51, while the same point listed for the away goal would give -52.6 and
  // fail.
  for (Goal g : {Goal{&mc->HomeGoalTransform, -1.f}, Goal{&mc->AwayGoalTransform, 1.f}}) {
    // Fatal, because point 6 is read below without another size check.
    ASSERT_GE(g.points->size(), 7u);
    for (size_t i = 0; i < g.points->size(); ++i) {
      const Vec3 p = (*g.points)[i]->position();
      SCOPED_TRACE(testing::Message() << "point " << i);
      EXPECT_GT(p.x * g.sign, 51.f) << "at the goal the side defends";
      EXPECT_LT(std::abs(p.z), 4.6f) << "between the posts";
      EXPECT_GT(p.y, 0.f);
      EXPECT_LT(p.y, 3.2f) << "under the crossbar";
    }
    // Penalty targets 2, 3 and 6 are three different places.
    const Vec3 a = (*g.points)[2]->position(), b = (*g.points)[3]->position(), c = (*g.points)[6]->position();
    EXPECT_GT(engine::Distance(a, b), 2.f);
    EXPECT_GT(engine::Distance(a, c), 1.f);
    EXPECT_GT(engine::Distance(b, c), 1.f);
  }
}

TEST_F(MatchSceneTest, ZonesSitOnTheirLayersAroundThePitch) {
  const char* names[] = {"TouchlinePositive", "TouchlineNegative", "GoalMouthHome", "GoalMouthAway",
                         "EndLineHomeLeft", "EndLineAwayRight"};
  // Runs parallel to names: entry i is the layer of zone i, so both arrays must be changed
  // together.
  const int layers[] = {10, 10, 11, 12, 13, 14};
  for (int i = 0; i < 6; ++i) {
    engine::GameObject* z = scene_->Find(names[i]);
    ASSERT_NE(z, nullptr) << names[i];
    EXPECT_EQ(z->layer, layers[i]) << names[i];
    auto* box = z->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger);
  }
  // The home goal mouth is at negative x and the away side scores there.
  EXPECT_LT(scene_->Find("GoalMouthHome")->transform.position().x, -52.f);
  EXPECT_GT(scene_->Find("GoalMouthAway")->transform.position().x, 52.f);
  // Frame parts play the post sound; nets do not.
  for (const char* n : {"PostLeft", "PostRight", "Crossbar"}) {
    engine::GameObject* o = scene_->Find(n);
    ASSERT_NE(o, nullptr) << n;
    EXPECT_NE(o->GetComponent<TraveObject>(), nullptr) << n;
  }
  // The net is looked up by name like the frame parts, but must lack the component that they
  // carry.
  EXPECT_EQ(scene_->Find("NetBack")->GetComponent<TraveObject>(), nullptr);
}

TEST_F(MatchSceneTest, RestartAndCeremonyPointsAreWhereTheRulesPutThem) {
  // Corners 0, 1 at the home line (z >= 0 first), 2, 3 at the away line (z < 0 first).
  const float cornerSigns[4][2] = {{-1, 1}, {-1, -1}, {1, -1}, {1, 1}};
  for (int i = 0; i < 4; ++i) {
    const Vec3 c = mc->CornerTransform[static_cast<size_t>(i)]->position();
    const Vec3 g = mc->GoalkickTransform[static_cast<size_t>(i)]->position();
    EXPECT_GT(c.x * cornerSigns[i][0], 50.f) << "corner " << i;
    EXPECT_GT(c.z * cornerSigns[i][1], 35.f) << "corner " << i;
    EXPECT_GT(g.x * cornerSigns[i][0], 40.f) << "goal kick " << i;
    // Zero is allowed, so a goal kick place may lie on the pitch's long axis, but not on the other
    // side of it.
    EXPECT_GE(g.z * cornerSigns[i][1], 0.f) << "goal kick " << i;
  }
  for (engine::Transform* t : mc->CelebrationTransform) EXPECT_NE(t, nullptr);
  EXPECT_GE(mc->PerfiladosTransform.size(), 11u);
  EXPECT_FALSE(mc->FotoTransform.empty());
  ASSERT_NE(mc->PenaltyShootTransform, nullptr);
  EXPECT_LT(mc->PenaltyShootTransform->position().x, -30.f) << "the shoot-out is at the home goal";
  EXPECT_NE(mc->HomeBanchTransform, nullptr);
  EXPECT_NE(mc->ExitTransform, nullptr);
  ASSERT_NE(mc->CelebrationScenaryObject, nullptr);
  // The ceremony scenery must exist from the start but stay switched off.
  EXPECT_FALSE(mc->CelebrationScenaryObject->activeSelf());
  EXPECT_GE(built_.camera->cameraTransforms.size(), 9u);
  EXPECT_EQ(built_.camera->objectToFollow, mc->BallTransform->gameObject);
}

TEST_F(MatchSceneTest, EveryFootballerHasHisLayoutVolumesAndMarkers) {
  for (int side = 0; side < 2; ++side) {
    const bool home = side == 0;
    for (int i = 0; i < kRosterSize; ++i) {
      PlayerController* p = mc->TeamPlayers(home)[static_cast<size_t>(i)];
      SCOPED_TRACE(testing::Message() << (home ? "home " : "away ") << i);
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->HomePlayer, home);
      // Roster index 0 is the goalkeeper on both sides; the side volume and formation checks below
      // count on it too.
      EXPECT_EQ(p->IsGoalkeeper, i == 0);
      EXPECT_FALSE(p->gameObject->activeSelf()) << "the match intro activates footballers";
      // The sides differ by layer: contact volumes are on 8 and 9, ray volumes on 15 and 16. The
      // collision table tested further down is written in terms of these numbers.
      EXPECT_EQ(p->gameObject->layer, home ? 8 : 9);
      // Two separate volumes are needed: this one is a trigger, which rays pass through, so a
      // solid child takes the ray hits.
      auto* contact = p->gameObject->GetComponent<engine::Collider>();
      ASSERT_NE(contact, nullptr);
      EXPECT_TRUE(contact->isTrigger);
      engine::GameObject* ray = p->gameObject->Find("RayCollider");
      ASSERT_NE(ray, nullptr);
      EXPECT_EQ(ray->layer, home ? 15 : 16);
      EXPECT_FALSE(ray->GetComponent<engine::Collider>()->isTrigger) << "rays ignore triggers";
      // Indexed directly by layer number, so 25 entries are needed to reach layer 24; the entries
      // below 20 stay unused.
      int byLayer[25] = {};
      // Walks the footballer and all his descendants with an explicit stack, since the body
      // volumes may hang at any depth. Each of the layers 20 to 24 must turn up at least once.
      std::vector<engine::Transform*> stack{&p->gameObject->transform};
      while (!stack.empty()) {
        engine::Transform* t = stack.back();
        stack.pop_back();
        if (t->gameObject->layer >= 20 && t->gameObject->layer <= 24) ++byLayer[t->gameObject->layer];
        for (engine::Transform* c : t->children()) stack.push_back(c);
      }
      for (int l = 20; l <= 24; ++l) EXPECT_GE(byLayer[l], 1) << "layer " << l;
      auto* anim = p->gameObject->GetComponentInChildren<engine::Animator>(true);
      ASSERT_NE(anim, nullptr);
      EXPECT_EQ(anim->controllerName, "footballer");
      EXPECT_EQ(anim->gameObject->layer, 20) << "the Animator is on the body";
      for (engine::GameObject* h : p->ParticleHighlightObjects) EXPECT_NE(h, nullptr);
      EXPECT_NE(p->gameObject->GetComponentInChildren<engine::TextMesh>(true), nullptr);
      ASSERT_NE(p->InitialPosition, nullptr);
      ASSERT_NE(p->AttackPosition, nullptr);
      ASSERT_NE(p->DefensePosition, nullptr);
      // Both speeds must stay within half of 1 either way, so no footballer lags far behind his
      // side or runs far ahead of it.
      EXPECT_GT(p->GoToAttackSpeed, 0.5f);
      EXPECT_LT(p->GoToAttackSpeed, 1.5f);
      EXPECT_GT(p->GoToDefenseSpeed, 0.5f);
      EXPECT_LT(p->GoToDefenseSpeed, 1.5f);
    }
    // Goalkeeper side volumes: a left and a right dive volume that move with him.
    PlayerController* keeper = mc->TeamPlayers(home)[0];
    // Searched below the keeper's own object, which is what makes the volumes move with him.
    auto jumps = keeper->gameObject->GetComponentsInChildren<GoalkeeperSideJump>(true);
    int left = 0, right = 0;
    for (GoalkeeperSideJump* j : jumps) {
      EXPECT_EQ(j->GoalkeeperController, keeper);
      EXPECT_NE(j->GoalkeeperAnimator, nullptr);
      EXPECT_TRUE(j->gameObject->GetComponent<engine::Collider>()->isTrigger);
      // Volumes marked isAddForce are checked like the others but not counted as dives. The
      // conditional picks the counter that is then increased.
      if (!j->isAddForce) (j->isRightJump ? right : left)++;
    }
    EXPECT_GE(left, 1);
    EXPECT_GE(right, 1);
  }
}

TEST_F(MatchSceneTest, TheFormationMakesFootball) {
  // Loaded again only for the pitch size; the markers under test come from the built scene.
  const StadiumLoad stadium = LoadStadium(AssetDir() + "/stadium.json");
  ASSERT_TRUE(stadium.ok);
  for (int side = 0; side < 2; ++side) {
    const bool home = side == 0;
    // Turns x into progress towards the opponent's goal for either side. An away footballer
    // starting at x = 30 gives -30, which is in his own half, just as a home footballer at x = -30
    // is.
    const float attackSign = home ? 1.f : -1.f;  // direction of the goal the side attacks
    // Both start at zero, so the measured spread includes the centre line even if all markers were
    // on one side of it.
    float minZ = 0.f, maxZ = 0.f;
    for (int i = 0; i < kRosterSize; ++i) {
      PlayerController* p = mc->TeamPlayers(home)[static_cast<size_t>(i)];
      SCOPED_TRACE(testing::Message() << (home ? "home " : "away ") << i);
      const Vec3 init = p->InitialPosition->position();
      const Vec3 att = p->AttackPosition->position();
      const Vec3 def = p->DefensePosition->position();
      EXPECT_LE(init.x * attackSign, 0.f) << "kick-off place in the own half";
      EXPECT_GE(att.x * attackSign, def.x * attackSign) << "attack marker nearer the opponent's goal";
      for (const Vec3& m : {init, att, def}) {
        EXPECT_LE(std::abs(m.x), stadium.data.halfLength);
        EXPECT_LE(std::abs(m.z), stadium.data.halfWidth);
        EXPECT_FLOAT_EQ(m.y, 1.f);
      }
      if (i == 0) {
        EXPECT_LT(def.x * attackSign, -45.f) << "goalkeeper in front of his goal";
        EXPECT_LT(std::abs(def.z), 3.f);
      } else {
        // Example for the away side: attack at x = 20 and defence at x = 35 give -20 - (-35) = 15,
        // which is enough.
        EXPECT_GT(att.x * attackSign - def.x * attackSign, 10.f) << "outfield footballers move up and back";
      }
      // The spread is taken from the defence markers alone, goalkeeper included.
      minZ = std::min(minZ, def.z);
      maxZ = std::max(maxZ, def.z);
    }
    EXPECT_GT(maxZ - minZ, 35.f) << "the side spreads across the pitch";
  }
}

TEST_F(MatchSceneTest, PhysicsLayersMeetOnlyWhereTheGameNeedsThem) {
  engine::PhysicsWorld* world = scene_->FindSystem<engine::PhysicsWorld>();
  ASSERT_NE(world, nullptr);
  struct Pair {
    int a, b;
    bool collide;
  };
  // Layer 6 meets the footballers' contact layers 8 and 9 but not their ray layers 15 and 16.
  // Footballers do not meet touchline layer 10, although layer 6 does. The false rows matter as
  // much as the true ones: they catch a matrix that lets everything collide.
  const Pair pairs[] = {{6, 0, true},   {6, 8, true},   {6, 9, true},   {6, 10, true},  {6, 11, true},
                        {6, 14, true},  {6, 17, true},  {8, 9, true},   {8, 8, true},   {9, 9, true},
                        {6, 15, false}, {6, 16, false}, {8, 15, false}, {0, 8, false},  {0, 10, false},
                        {8, 10, false}, {17, 8, false}, {0, 0, false}};
  for (Pair p : pairs) EXPECT_EQ(world->GetLayerCollision(p.a, p.b), p.collide) << p.a << "-" << p.b;
}

// --- damaged data ---

std::string WriteTemp(const std::string& name, const std::string& text) {
  const auto dir = std::filesystem::temp_directory_path() / "matchday-stadium-test";
  std::filesystem::create_directories(dir);
  const auto path = dir / name;
  std::ofstream(path) << text;
  return path.string();
}

TEST(StadiumData, DamagedFilesFallBackToASoundStadium) {
  struct Case {
    const char* name;
    const char* text;
    // Expected value of ok. It tells whether the file could be read as JSON, not whether its
    // content was sound: "{}" is readable and still draws complaints.
    bool readable;
    const char* complaint;
  };
  const Case cases[] = {
      {"not json", "{ this is not json", false, "not valid JSON"},
      {"empty object", "{}", true, "home: needs eleven footballers"},
      {"short goal", R"({"homeGoal": {"points": [[-52.6, 1, 0]]}})", true, "fewer than seven aim points"},
      {"point outside", R"({"penaltySpot": [1e9, 0, 0]})", true, "penaltySpot: not a point inside the stadium"},
      {"text for a number", R"({"ball": {"radius": "big"}})", true, "ball.radius: is a text, not a number"},
      {"number too far", R"({"ball": {"radius": 1e300}})", true, "ball.radius: out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StadiumLoad load = LoadStadium(WriteTemp("stadium.json", c.text));
    EXPECT_EQ(load.ok, c.readable);
    bool found = false;
    // One matching error is enough, because a file that leaves out most of the stadium may draw
    // several complaints.
    for (const std::string& e : load.errors) found = found || e.find(c.complaint) != std::string::npos;
    EXPECT_TRUE(found) << "expected a complaint containing: " << c.complaint;
    // Whatever was wrong, the layout is complete and football-shaped.
    EXPECT_GE(load.data.homeGoal.points.size(), 7u);
    EXPECT_LT(load.data.homeGoal.lineX, 0.f);
    EXPECT_GT(load.data.awayGoal.lineX, 0.f);
    EXPECT_GE(load.data.anchors.size(), 9u);
    EXPECT_TRUE(load.data.home[0].goalkeeper);
    // The home side attacks towards positive x, so defence lies at the smaller x; the next line
    // expects the mirror image for the away side.
    EXPECT_LT(load.data.home[9].defense.x, load.data.home[9].attack.x);
    EXPECT_GT(load.data.away[9].defense.x, load.data.away[9].attack.x);
  }
  // A file that cannot be opened must also be reported, not silently replaced by the default
  // layout.
  StadiumLoad missing = LoadStadium("/nonexistent/stadium.json");
  EXPECT_FALSE(missing.ok);
  EXPECT_FALSE(missing.errors.empty());
}

// Takes the fallback one step further than the test above: the scene builder, not just the loader,
// has to cope with unreadable JSON.
TEST(StadiumData, ABrokenFileStillBuildsAPlayableScene) {
  const auto dir = std::filesystem::temp_directory_path() / "matchday-stadium-broken";
  std::filesystem::create_directories(dir);
  // The array is never closed, so parsing fails as a whole.
  std::ofstream(dir / "stadium.json") << "[1, 2";
  MatchSceneBuild built;
  engine::Scene scene([&](engine::Scene& s) {
    MatchSceneOptions o;
    o.assetDir = dir.string();
    // The interface is left out, as only the match objects are examined here.
    o.buildInterface = false;
    built = BuildMatchScene(s, o);
  });
  scene.Build();
  // A failed load is still reported, although the scene is built in full.
  EXPECT_FALSE(built.ok);
  ASSERT_NE(built.matchController, nullptr);
  // The same number of aim points as the built-in stadium shows that the default layout reached
  // the match controller.
  EXPECT_EQ(built.matchController->HomeGoalTransform.size(), DefaultStadium().homeGoal.points.size());
  for (PlayerController* p : built.matchController->HomeTeamPlayers) EXPECT_NE(p, nullptr);
}

}  // namespace
}  // namespace game
