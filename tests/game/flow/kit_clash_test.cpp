// Kit clash on the real match scene and the shipped team table: every pair of teams kicks
// off in shirts that can be told apart, goalkeepers and referee apart from both sides,
// and the kit switches still reach every kit.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "game/flow/GameController.h"
#include "game/flow/TeamDataObject.h"
#include "game/kits/KitColours.h"
#include "game/scene/MatchScene.h"

namespace game {
namespace {

using engine::Rgba8;

class KitClashTest : public ::testing::Test {
 protected:
  // One scene for the suite: the 1024 pairings only re-dress it.
  static void SetUpTestSuite() {
    engine::Time::Reset();
    engine::Random::Seed(11);
    scene_ = new engine::Scene([](engine::Scene& s) { built_ = BuildMatchScene(s); });
    scene_->Build();
  }
  static void TearDownTestSuite() {
    delete scene_;
    scene_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(built_.ok);
    gc = built_.gameController;
    ASSERT_NE(gc, nullptr);
  }

  // Quick-match choices as the menus make them, then the match dressing.
  void KickOff(int home, int away) {
    gc->SelectQuickMatchHomeTeam(home);
    gc->SelectQuickMatchAwayTeam(away);
    gc->CurrentHomeTeamID = home;
    gc->CurrentAwayTeamID = away;
    gc->PlayerCustomization();
  }
  static Rgba8 Shirt(const engine::MaterialPtr& m) {
    return m->mainTexture ? kits::ShirtColour(*m->mainTexture) : kits::ShirtColour(*m);
  }
  std::string Name(int id) const { return gc->TeamDataObjects[static_cast<size_t>(id)]->TeamName; }

  GameController* gc = nullptr;
  static engine::Scene* scene_;
  static MatchSceneBuild built_;
};

engine::Scene* KitClashTest::scene_ = nullptr;
MatchSceneBuild KitClashTest::built_;

TEST_F(KitClashTest, EveryPairingKicksOffInKitsThatCanBeToldApart) {
  const int teams = static_cast<int>(gc->TeamDataObjects.size());
  ASSERT_EQ(teams, 32);
  int changed = 0;
  for (int h = 0; h < teams; ++h)
    for (int a = 0; a < teams; ++a) {
      KickOff(h, a);
      SCOPED_TRACE(Name(h) + " v " + Name(a));
      const Rgba8 home = Shirt(gc->HomeTeamMaterials[0]), away = Shirt(gc->AwayTeamMaterials[0]);
      EXPECT_GE(kits::ColourDistance(home, away), kits::kClashDistance);
      for (const engine::MaterialPtr& m : {gc->GoalkeeperMaterials[0], gc->GoalkeeperMaterials[1], gc->RefereeMaterial}) {
        SCOPED_TRACE(m->name);
        EXPECT_GE(kits::ColourDistance(Shirt(m), home), kits::kClashDistance);
        EXPECT_GE(kits::ColourDistance(Shirt(m), away), kits::kClashDistance);
      }
      if (gc->KitAwayTeamID == 1) ++changed;
      // Without a clash the away side keeps its home kit.
      if (gc->KitAwayTeamID == 1) {
        const auto& t = *gc->TeamDataObjects[static_cast<size_t>(a)];
        EXPECT_LT(kits::ColourDistance(home, kits::ShirtColour(*t.TeamJerseyHomeSprite)), kits::kClashDistance);
      }
    }
  EXPECT_GT(changed, teams);  // at least every team against itself
}

int TeamId(const GameController& gc, const std::string& name) {
  for (size_t i = 0; i < gc.TeamDataObjects.size(); ++i)
    if (gc.TeamDataObjects[i]->gameObject->name == name) return static_cast<int>(i);
  return -1;
}

TEST_F(KitClashTest, AwaySideInItsAwayKitCanStillBeSwitchedEitherWay) {
  const int brazil = TeamId(*gc, "Brazil"), colombia = TeamId(*gc, "Colombia"), england = TeamId(*gc, "England");
  ASSERT_GE(brazil, 0);
  ASSERT_GE(colombia, 0);
  ASSERT_GE(england, 0);
  const TeamDataObject& col = *gc->TeamDataObjects[static_cast<size_t>(colombia)];
  const TeamDataObject& eng = *gc->TeamDataObjects[static_cast<size_t>(england)];

  gc->SelectQuickMatchHomeTeam(brazil);
  gc->SelectQuickMatchAwayTeam(colombia);  // yellow against yellow
  EXPECT_EQ(gc->KitAwayTeamID, 1);
  EXPECT_EQ(gc->AwayTeamMaterials[0]->mainTexture, col.TeamJerseyAwaySprite);
  EXPECT_EQ(gc->AwayTeamMaterials[1]->mainTexture, col.TeamJerseyHomeSprite);
  gc->ChangeUniformColor(false);  // the player wants the yellow after all
  EXPECT_EQ(gc->KitAwayTeamID, 0);
  EXPECT_EQ(gc->AwayTeamMaterials[0]->mainTexture, col.TeamJerseyHomeSprite);
  gc->ChangeUniformColor(true);  // and the home side may change instead
  EXPECT_EQ(gc->KitHomeTeamID, 1);
  EXPECT_EQ(gc->KitAwayTeamID, 0);
  gc->CurrentHomeTeamID = brazil;
  gc->CurrentAwayTeamID = colombia;
  gc->PlayerCustomization();  // the match is dressed as chosen
  EXPECT_EQ(gc->AwayTeamMaterials[0]->mainTexture, col.TeamJerseyHomeSprite);

  gc->SelectQuickMatchHomeTeam(brazil);
  gc->SelectQuickMatchAwayTeam(england);  // white against yellow: home kit as usual
  EXPECT_EQ(gc->KitAwayTeamID, 0);
  EXPECT_EQ(gc->AwayTeamMaterials[0]->mainTexture, eng.TeamJerseyHomeSprite);
}

}  // namespace
}  // namespace game
