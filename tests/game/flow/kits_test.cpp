// Kits, dressing and poses on the real match scene: team choice and the kit switches on
// the sides' shared materials, the squad lists, dressing both sides from the records, the
// hair shapes, the line-up and photo poses; and the team pickers of a 20-team table.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBindings.h"
#include "game/flow/GUIManager.h"
#include "game/flow/GameController.h"
#include "game/flow/PlayerDataObject.h"
#include "game/flow/TeamDataObject.h"
#include "game/match/MatchController.h"
#include "game/players/PlayerController.h"
#include "game/scene/MatchScene.h"
#include "game/view/SmoothFollow.h"

namespace game {
namespace {

using engine::MaterialPtr;
using engine::MeshRenderer;

// Every test builds its own match scene, because the tests rewrite team records, kit ids and
// shared materials, and none of that may carry over into the next test.
class KitsTest : public ::testing::Test {
 protected:
  // Time and the random generator are reset before Build so each test starts from the same state.
  // The builder lambda fills built_ while Build runs, so its pointers can be read only afterwards.
  // A failed ASSERT here keeps the test body from running on null pointers.
  void SetUp() override {
    engine::Time::Reset();
    engine::Random::Seed(5);
    scene_ = std::make_unique<engine::Scene>([this](engine::Scene& s) { built_ = BuildMatchScene(s); });
    scene_->Build();
    ASSERT_TRUE(built_.ok);
    gc = built_.gameController;
    mc = built_.matchController;
    ASSERT_NE(gc, nullptr);
    ASSERT_NE(mc, nullptr);
    ASSERT_NE(built_.guiManager, nullptr);
    ASSERT_GE(gc->TeamDataObjects.size(), 4u);
  }

  const TeamDataObject& Team(int id) const { return *gc->TeamDataObjects[static_cast<size_t>(id)]; }
  // Entry 0 is the kit the side wears and entry 1 its other kit, so a kit switch shows up as the
  // two textures trading places.
  std::array<MaterialPtr, 2>& Mats(bool home) const { return home ? gc->HomeTeamMaterials : gc->AwayTeamMaterials; }
  // 0 means the side wears its home kit, 1 its away kit. It is returned by reference to the
  // controller's own field, so it always reads the current value.
  int32_t& KitField(bool home) const { return home ? gc->KitHomeTeamID : gc->KitAwayTeamID; }
  PlayerController& P(bool home, int i) const { return *mc->TeamPlayers(home)[static_cast<size_t>(i)]; }
  std::string Label(int id) const { return built_.guiManager->labelTexts[static_cast<size_t>(id)]->text; }
  // The tests rely on the slot order of this renderer's materials: 0 is the skin, 1 the eyes and 2
  // the kit.
  static MeshRenderer& Body(PlayerController& p) {
    return *p.BodyShapeObject->GetComponent<MeshRenderer>();
  }
  // Both sides on the pitch, as the match intro has them before it dresses them.
  void ActivateFootballers() {
    for (bool home : {true, false})
      for (PlayerController* p : mc->TeamPlayers(home)) p->gameObject->SetActive(true);
  }

  engine::Scene& scene() { return *scene_; }

  // Both pointers refer to components that live in the scene, so they are good only as long as
  // scene_ is.
  GameController* gc = nullptr;
  MatchController* mc = nullptr;
  MatchSceneBuild built_;

 private:
  // Declared after built_, so it is destroyed first, while the built_ that its builder lambda
  // refers to still exists.
  std::unique_ptr<engine::Scene> scene_;
};

// The home side goes first and ends on team 3, which is then the opponent for the away side's
// choices. An away team whose shirt clashes with the home shirt would start in kit 1, so the team
// ids used here must not clash with each other.
TEST_F(KitsTest, ChoosingATeamPutsThatSideInItsHomeKitAndPreviewsItsCaptain) {
  for (const bool home : {true, false}) {
    SCOPED_TRACE(home ? "home" : "away");
    auto choose = [&](int32_t id) {
      if (home) gc->SelectQuickMatchHomeTeam(id);
      else gc->SelectQuickMatchAwayTeam(id);
    };
    // The side is first moved to kit 1, so the 0 expected after the next choice shows that
    // choosing a team resets the kit. Were team 2 to clash with the home side, the away side would
    // already start at 1 and the switch would take it to 0.
    choose(2);
    gc->ChangeUniformColor(home);
    ASSERT_EQ(KitField(home), 1);
    // The away side's team differs from the home side's: the same shirts would clash.
    const int32_t chosen = home ? 3 : 1;
    choose(chosen);
    const TeamDataObject& t = Team(chosen);
    ASSERT_NE(t.TeamJerseyHomeSprite, nullptr);
    EXPECT_EQ(KitField(home), 0);
    EXPECT_EQ(Mats(home)[0]->mainTexture, t.TeamJerseyHomeSprite);
    EXPECT_EQ(Mats(home)[1]->mainTexture, t.TeamJerseyAwaySprite);
    // The preview figure wears the captain's skin and hair colour.
    const PlayerDataObject& captain = *t.Captain();
    const MaterialPtr& body = home ? gc->HomeBodyMaterial : gc->AwayBodyMaterial;
    const MaterialPtr& hair = home ? gc->HomeHairMaterial : gc->AwayHairMaterial;
    // Skin is compared by texture and hair by colour, not by material pointer: the preview has
    // materials of its own that take over these values from the captain's entries in the player
    // material lists.
    EXPECT_EQ(body->mainTexture,
              gc->PlayerBodyType0Materials[static_cast<size_t>(captain.PlayerSkinColor)]->mainTexture);
    EXPECT_EQ(hair->color, gc->PlayerHairMaterials[static_cast<size_t>(captain.PlayerHairColor)]->color);
  }
  // The other side was left alone by the second choice.
  EXPECT_EQ(gc->HomeTeamMaterials[0]->mainTexture, Team(3).TeamJerseyHomeSprite);
}

TEST_F(KitsTest, EachPickerMarksItsChoice) {
  gc->SelectQuickMatchHomeTeam(4);
  gc->SelectQuickMatchAwayTeam(9);
  gc->SelectQuickMatchHomeTeam(6);  // a second choice moves the mark
  gc->SelectTournamentTeam(12);
  // The logos of all pickers lie in one flat list, picker after picker: with 32 slots each, team 9
  // of picker 1 is entry 41. The mark is the colour of the image on the logo's parent, not of the
  // logo itself.
  auto tint = [&](int picker, int team) {
    return gc->ButtonLogoTeams[static_cast<size_t>(picker * kTeamPickerSlots + team)]
        ->transform->parent()
        ->gameObject->GetComponent<engine::Image>()
        ->color;
  };
  // Picker 0 belongs to the home side, 1 to the away side and 2 to the tournament.
  for (const auto& [picker, chosen] : {std::pair{0, 6}, std::pair{1, 9}, std::pair{2, 12}}) {
    SCOPED_TRACE("picker " + std::to_string(picker));
    // Slot 0 is never chosen here: every slot but the chosen one looks like it.
    std::vector<int> marked;
    // Comparing with slot 0 avoids fixing the mark's colour in the test. If the first home choice
    // kept its mark, picker 0 would give {4, 6} instead of {6}.
    for (int t = 0; t < kTeamPickerSlots; ++t)
      if (tint(picker, t) != tint(picker, 0)) marked.push_back(t);
    EXPECT_EQ(marked, std::vector<int>{chosen});
  }
}

// The quick-match switch takes its team from the QuickMatch ids and the tournament switch from the
// Current ids. The four ids all differ, so a switch that read the wrong field would put another
// team's shirt on the side.
TEST_F(KitsTest, KitSwitchAlternatesAndRedressesTheWholeSide) {
  ActivateFootballers();
  gc->QuickMatchHomeTeamID = 4;
  gc->QuickMatchAwayTeamID = 5;
  gc->CurrentHomeTeamID = 6;
  gc->CurrentAwayTeamID = 7;
  struct Case {
    const char* name;
    bool home;
    bool tournament;
    int team;
  };
  for (const Case c : {Case{"quick home", true, false, 4}, Case{"quick away", false, false, 5},
                       Case{"current home", true, true, 6}, Case{"current away", false, true, 7}}) {
    SCOPED_TRACE(c.name);
    gc->UpdateUniformSelection(c.home, c.team);
    const TeamDataObject& t = Team(c.team);
    auto press = [&] { c.tournament ? gc->ChangeTournamentUniformColor(c.home) : gc->ChangeUniformColor(c.home); };
    press();
    EXPECT_EQ(KitField(c.home), 1);
    EXPECT_EQ(Mats(c.home)[0]->mainTexture, t.TeamJerseyAwaySprite);
    EXPECT_EQ(Mats(c.home)[1]->mainTexture, t.TeamJerseyHomeSprite);
    // Every outfield footballer of the side renders with the side's material 0.
    for (int i = 1; i < kRosterSize; ++i) {
      // The footballer's own renderer is checked as well as the side's material, since a switch
      // has to reach figures that are already on the pitch. The size check guards the read of slot
      // 2.
      const MeshRenderer& r = Body(P(c.home, i));
      ASSERT_GE(r.materials.size(), 3u);
      EXPECT_EQ(r.materials[2]->mainTexture, t.TeamJerseyAwaySprite) << "footballer " << i;
    }
    // The second press also leaves the side at kit 0, which the later case for the same side
    // needs, as it expects its first press to give 1.
    press();
    EXPECT_EQ(KitField(c.home), 0);
    EXPECT_EQ(Mats(c.home)[0]->mainTexture, t.TeamJerseyHomeSprite);
    EXPECT_EQ(Mats(c.home)[1]->mainTexture, t.TeamJerseyAwaySprite);
  }
}

// With both textures null, comparing them could not tell which kit is on, so the alternation has
// to come from the kit id alone.
TEST_F(KitsTest, KitSwitchOfATeamWithoutKitTexturesStillAlternates) {
  TeamDataObject& t = *gc->TeamDataObjects[6];
  t.TeamJerseyHomeSprite = nullptr;
  t.TeamJerseyAwaySprite = nullptr;
  gc->SelectQuickMatchAwayTeam(6);
  // The first expected value is 1 because choosing the team left the side at 0. The third press
  // shows that the switch does not stick after one round.
  for (int expected : {1, 0, 1}) {
    gc->ChangeUniformColor(false);
    EXPECT_EQ(gc->KitAwayTeamID, expected);
  }
}

TEST_F(KitsTest, KitButtonsReachTheKitOperations) {
  gc->SelectQuickMatchHomeTeam(9);
  // Differs from the quick-match team 9, so the shirt checked after UpdateHomeUniform can come
  // only from the tournament id.
  gc->TournamentTeamID = 10;
  engine::UiBindings* bindings = engine::UiBindings::Of(scene());
  ASSERT_NE(bindings, nullptr);
  // The quick-match screen's kit switches pass true for the home side, false for the away.
  EXPECT_TRUE(bindings->Invoke("ChangeUniformColor", 1));
  EXPECT_EQ(gc->KitHomeTeamID, 1);
  EXPECT_EQ(gc->KitAwayTeamID, 0);
  EXPECT_EQ(gc->HomeTeamMaterials[0]->mainTexture, Team(9).TeamJerseyAwaySprite);
  // The tournament screen's home kit button re-applies the tournament team's home kit.
  EXPECT_TRUE(bindings->Invoke("UpdateHomeUniform"));
  EXPECT_EQ(gc->KitHomeTeamID, 0);
  EXPECT_EQ(gc->HomeTeamMaterials[0]->mainTexture, Team(10).TeamJerseyHomeSprite);
  // The tournament switch is checked here only for being registered under its name; what it does
  // is covered by the kit switch test above.
  for (std::string_view op : {"ChangeUniformColor", "ChangeTournamentUniformColor", "UpdateHomeUniform"})
    EXPECT_TRUE(bindings->Has(op)) << op;
}

// The kit ids are set by hand and differ between the sides, so the dressing must read each side's
// own id: home wears entry 0 of its kits, away its away shirt, with the unused kit in material 1.
TEST_F(KitsTest, MatchDressingFollowsTheKitChoiceAndEveryRecord) {
  ActivateFootballers();
  gc->CurrentHomeTeamID = 1;  // Thailan
  gc->CurrentAwayTeamID = 12;
  gc->KitHomeTeamID = 0;
  gc->KitAwayTeamID = 1;
  gc->PlayerCustomization();
  EXPECT_EQ(gc->HomeTeamMaterials[0]->mainTexture, Team(1).TeamJerseyHomeSprite);
  EXPECT_EQ(gc->HomeTeamMaterials[1]->mainTexture, Team(1).TeamJerseyAwaySprite);
  EXPECT_EQ(gc->AwayTeamMaterials[0]->mainTexture, Team(12).TeamJerseyAwaySprite);
  EXPECT_EQ(gc->AwayTeamMaterials[1]->mainTexture, Team(12).TeamJerseyHomeSprite);

  for (bool home : {true, false}) {
    const TeamDataObject& t = Team(home ? 1 : 12);
    for (int i = 0; i < kRosterSize; ++i) {
      SCOPED_TRACE(std::string(home ? "home " : "away ") + std::to_string(i));
      PlayerController& p = P(home, i);
      const PlayerDataObject& rec = *t.Player(i);
      const MeshRenderer& body = Body(p);
      // Skin, eyes and hair are compared by pointer: a dressed footballer must use the very
      // material from the controller's lists that the record's index selects, not a copy of it.
      EXPECT_EQ(body.materials[0], gc->PlayerBodyType0Materials[static_cast<size_t>(rec.PlayerSkinColor)]);
      EXPECT_EQ(body.materials[1], gc->PlayerEyesMaterials[static_cast<size_t>(rec.PlayerEyesColor)]);
      const MaterialPtr& hair = gc->PlayerHairMaterials[static_cast<size_t>(rec.PlayerHairColor)];
      // Entry 0 of the shapes is the hair parent, so style n sits at entry n + 1; style 4, for
      // example, is entry 5.
      engine::Transform* shape = p.HairShapeObjects[static_cast<size_t>(rec.PlayerHairType + 1)];
      EXPECT_TRUE(shape->gameObject->activeSelf());
      EXPECT_EQ(shape->gameObject->GetComponent<MeshRenderer>()->sharedMaterial(), hair);
      // Boots need only be one of the controller's boot materials; no particular pair is expected
      // for a record.
      const MaterialPtr boots = p.BootsShapeObject->GetComponent<MeshRenderer>()->sharedMaterial();
      EXPECT_NE(std::find(gc->PlayerBootsMaterials.begin(), gc->PlayerBootsMaterials.end(), boots),
                gc->PlayerBootsMaterials.end());
      ASSERT_NE(p.PlayerName, nullptr);
      EXPECT_EQ(p.PlayerName->text, rec.PlayerName);
    }
  }
}

TEST_F(KitsTest, HairStyleShowsExactlyOneShape) {
  ActivateFootballers();
  gc->CurrentHomeTeamID = 0;
  gc->CurrentAwayTeamID = 1;
  // This is the live record of the team table, so each new style written to it below is picked up
  // by the next PlayerCustomization call.
  PlayerDataObject& rec = *Team(0).Player(3);
  PlayerController& p = P(true, 3);
  ASSERT_EQ(p.HairShapeObjects.size(), 10u);  // the hair parent, then the nine styles
  // The first, a middle and the last of the nine styles. Going from one to the next also shows
  // that the shape shown before is hidden again.
  for (int style : {0, 4, 8}) {
    SCOPED_TRACE(style);
    rec.PlayerHairType = style;
    gc->PlayerCustomization();
    for (size_t k = 1; k < p.HairShapeObjects.size(); ++k)
      EXPECT_EQ(p.HairShapeObjects[k]->gameObject->activeSelf(), static_cast<int>(k) == style + 1) << "shape " << k;
    EXPECT_TRUE(p.HairShapeObjects[0]->gameObject->activeSelf());  // shape 0 is never touched
  }
}

// The dressing writes 0 back into CurrentAwayTeamID rather than just falling back for the
// textures. The home side is team 2, so team 0's shirt and names cannot be mistaken for the home
// side's.
TEST_F(KitsTest, NoAwayTeamIsDressedAsTeamZero) {
  ActivateFootballers();
  gc->CurrentHomeTeamID = 2;
  gc->CurrentAwayTeamID = kNoTeam;
  gc->KitAwayTeamID = 0;
  gc->PlayerCustomization();
  EXPECT_EQ(gc->CurrentAwayTeamID, 0);
  EXPECT_EQ(gc->AwayTeamMaterials[0]->mainTexture, Team(0).TeamJerseyHomeSprite);
  EXPECT_EQ(P(false, 5).PlayerName->text, Team(0).Player(5)->PlayerName);
}

TEST_F(KitsTest, SquadListsNameTheElevenShownFootballers) {
  // A squad with more records than the side has footballers lists only the first eleven.
  int big = -1;
  // Stops at the first squad with more than kRosterSize records; big stays -1 if there is none,
  // which the assertion below reports before it is used as an index.
  for (size_t id = 0; id < gc->TeamDataObjects.size() && big < 0; ++id)
    if (gc->TeamDataObjects[id]->TeamPlayers.size() > static_cast<size_t>(kRosterSize)) big = static_cast<int>(id);
  ASSERT_GE(big, 0) << "the shipped table has a squad of more than eleven";
  const TeamDataObject& t = Team(big);
  std::string expected;
  for (int i = 0; i < kRosterSize; ++i)
    expected += std::to_string(t.Player(i)->PlayerNumber) + ". " + t.Player(i)->PlayerName + "\n";

  // Labels 19 and 21 list the home squad and label 20 the away squad. The old text is kept to show
  // that updating the home side leaves the away list alone.
  const std::string before = Label(20);
  gc->UpdateUniformSelection(true, big);
  EXPECT_EQ(Label(19), expected);
  EXPECT_EQ(Label(21), expected);
  EXPECT_EQ(Label(20), before);
  // The record at index kRosterSize is the first one past the list, so its name must not appear.
  EXPECT_EQ(Label(19).find(t.Player(kRosterSize)->PlayerName), std::string::npos);

  gc->UpdateUniformSelection(false, big);
  EXPECT_EQ(Label(20), expected);
}

TEST_F(KitsTest, LineUpPosesBothSidesOnTheirSpots) {
  ActivateFootballers();
  gc->PlayerCustomization();
  // The spots are one list for both sides, home at 0 to 10 and away at 11 to 21, so away
  // footballer 3 stands on spot 14.
  ASSERT_EQ(mc->PerfiladosTransform.size(), 22u);
  const std::string_view expected[] = {"perfilado", "perfilado2", "perfilado3"};
  for (bool home : {true, false})
    for (int j = 0; j < kRosterSize; ++j) {
      engine::Animator* a = P(home, j).playerAnimator;
      // The history is emptied first, then both idle triggers are left pending. The checks after
      // PoseInit thus show that it clears them, so they cannot pull a figure out of its pose.
      a->ClearTriggerHistory();
      a->SetTrigger("idle");
      a->SetTrigger("goalkeeper-idle");
    }
  gc->PoseInit(0);
  for (bool home : {true, false})
    for (int j = 0; j < kRosterSize; ++j) {
      SCOPED_TRACE(std::string(home ? "home " : "away ") + std::to_string(j));
      PlayerController& p = P(home, j);
      const engine::Transform* spot = mc->PerfiladosTransform[static_cast<size_t>(home ? j : j + kRosterSize)];
      EXPECT_TRUE(p.IsCelebrating);
      EXPECT_LT(glm::length(p.transform->position() - spot->position()), 1e-4f);
      // Facing is read from the body model, while the position above is that of the footballer's
      // own transform.
      EXPECT_LT(engine::AngleDeg(p.BodyModel()->forward(), spot->forward()), 0.1f);
      const engine::Animator& a = *p.playerAnimator;
      // The three poses repeat along the line, and each footballer may fire only its own:
      // footballer 4 gives 4 % 3 = 1, so "perfilado2".
      for (int k = 0; k < 3; ++k) EXPECT_EQ(a.WasTriggerFired(expected[k]), k == j % 3) << expected[k];
      EXPECT_FALSE(a.IsTriggerSet("idle"));
      EXPECT_FALSE(a.IsTriggerSet("goalkeeper-idle"));
    }
}

TEST_F(KitsTest, PhotoPosesPlaceTheHomeSideForTheCamera) {
  ActivateFootballers();
  gc->PlayerCustomization();
  struct Case {
    int pose;
    int view;
    int first;
    std::vector<std::string_view> triggers;  // from footballer `first` on
  };
  // Pose 1 uses all eleven footballers; pose 2 only those from index 5 on, so its list has six
  // entries and footballer 7 reads entry 2.
  const Case cases[] = {
      {1, 5, 0, {"perfilado", "perfilado", "perfilado", "perfilado", "perfilado", "perfilado", "abaixado-direita",
                 "abaixado-centro", "abaixado-centro", "abaixado-centro", "abaixado-esquerda"}},
      {2, 3, 5, {"levantar-taca", "levantar-taca", "levantar-taca", "levantar-taca", "levantar-taca", "levantar-taca"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pose);
    // Pose 1 leaves the whole side celebrating with triggers in its history, so both are cleared
    // before each pose; otherwise footballers 0 to 4 would fail the checks of pose 2.
    for (int j = 0; j < kRosterSize; ++j) {
      P(true, j).IsCelebrating = false;
      P(true, j).playerAnimator->ClearTriggerHistory();
    }
    gc->PoseInit(c.pose);
    EXPECT_EQ(gc->cameraSmoothFollow->positionID, c.view);
    for (int j = 0; j < kRosterSize; ++j) {
      PlayerController& p = P(true, j);
      const bool posed = j >= c.first;
      EXPECT_EQ(p.IsCelebrating, posed) << j;
      if (!posed) {
        EXPECT_EQ(p.playerAnimator->triggerHistoryCount(), 0) << j;
        continue;
      }
      EXPECT_TRUE(p.playerAnimator->WasTriggerFired(c.triggers[static_cast<size_t>(j - c.first)])) << j;
      // The photo spots are indexed by footballer, not by place in the trigger list, so in pose 2
      // footballer 5 stands on spot 5, not on spot 0.
      EXPECT_LT(glm::length(p.transform->position() - mc->FotoTransform[static_cast<size_t>(j)]->position()), 1e-4f);
    }
  }
}

// A table of `teams` records with three pickers of 32 logos, each under its own slot.
struct PickerScene {
  engine::Scene scene;
  GameController* gc = nullptr;
  // Builds just what the pickers need instead of the whole match scene. The builder hands the
  // controller the parent of the team records and leaves TeamDataObjects alone. gc is set inside
  // the builder, so it is null until Build has run.
  explicit PickerScene(int teams) {
    engine::Time::Reset();
    scene.SetBuilder([this, teams](engine::Scene& s) {
      gc = s.CreateObject("GameController")->AddComponent<GameController>();
      gc->TeamDataParent = s.CreateObject("TeamDataParent");
      for (int t = 0; t < teams; ++t) {
        auto* team = s.CreateObject("Team" + std::to_string(t), gc->TeamDataParent)->AddComponent<TeamDataObject>();
        team->TeamLogo = "logo/Team" + std::to_string(t);
      }
      // Logos are added in picker order, which gives the layout the controller expects: team t of
      // picker p at entry t + p * kTeamPickerSlots.
      for (int i = 0; i < 3 * kTeamPickerSlots; ++i) {
        engine::GameObject* slot = s.CreateObject("Slot" + std::to_string(i));
        gc->ButtonLogoTeams.push_back(s.CreateObject("Logo", slot)->AddComponent<engine::Image>());
      }
    });
    scene.Build();
  }
  // A team is hidden through the logo's parent slot, so the slot's own active flag is what is
  // read.
  bool SlotShown(int entry) const {
    return gc->ButtonLogoTeams[static_cast<size_t>(entry)]->transform->parent()->gameObject->activeSelf();
  }
  const std::string& Sprite(int entry) const { return gc->ButtonLogoTeams[static_cast<size_t>(entry)]->sprite; }
};

TEST(KitsPickers, TableSizeDecidesWhichPickerSlotsShow) {
  // A full table and a partly filled one. With 20 teams, entry 51 (picker 1, team 19) is the last
  // one shown in its picker, and entry 52 is hidden.
  for (int teams : {32, 20}) {
    SCOPED_TRACE(teams);
    PickerScene s(teams);  // the start-up fills the pickers
    for (int p = 0; p < 3; ++p)
      for (int t = 0; t < kTeamPickerSlots; ++t) {
        const int entry = t + p * kTeamPickerSlots;
        const bool shown = t < teams;
        EXPECT_EQ(s.SlotShown(entry), shown) << "picker " << p << " team " << t;
        // A hidden slot must also have no sprite, so no logo is left in it.
        EXPECT_EQ(s.Sprite(entry), shown ? "logo/Team" + std::to_string(t) : std::string()) << entry;
      }
  }
}

}  // namespace
}  // namespace game
