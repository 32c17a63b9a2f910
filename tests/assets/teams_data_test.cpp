// The shipped team table, assets/teams.json: the 32 teams in their fixed order, complete
// footballer records the builder reads without complaint, looks inside the ranges the
// dressing indexes, shirt numbers and names that do not repeat, and skills whose team
// strengths spread wide enough for the simulation's strength bands to matter.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/flow/DebugController.h"
#include "game/flow/GameController.h"
#include "game/flow/PlayerDataObject.h"
#include "game/flow/TeamDataObject.h"
#include "game/scene/MatchScene.h"
#include "game/scene/TeamsBuilder.h"

namespace game {
namespace {

// Checks the shipped team table from three sides. The fixture builds the teams into a scene of its
// own for each test, and the tests on it compare the built records with the lists and limits
// declared here. One of them parses the same JSON itself to see which keys are really written
// there. The last test leaves the fixture aside, builds the whole match scene and checks the teams
// through the game controller. The position in this list is the team id, so Vietnam is 0, Brazil
// 12 and Canada 31.
const char* const kTeamIds[] = {"Vietnam", "Thailan",  "Japan",       "Korea",    "Australia", "Italia",
                                "Holland", "England",  "Uruguay",     "France",   "Germany",   "Croatia",
                                "Brazil",  "Argentina", "Mexico",     "Sweden",   "Russia",    "Turkey",
                                "Portugal", "Spain",   "Belgium",     "USA",      "Switzerland", "Colombia",
                                "Denmark", "Ukraine",  "Austria",     "China",    "Scotland",  "South_Africa",
                                "Cameroon", "Canada"};

// Spelled exactly as the JSON keys. Only their presence is tested through this list; the values
// are checked on the built records.
const char* const kPlayerFields[] = {"PlayerName",      "PlayerNumber",      "PlayerPosition",  "IsLeftHanded",
                                     "PlayerSkinColor", "PlayerEyesColor",   "PlayerHairType",  "PlayerHairColor",
                                     "PlayerControl",   "PlayerDribble",     "PlayerMarking",   "PlayerSpeed",
                                     "PlayerStamina",   "PlayerShotPower",   "PlayerFinishing", "PlayerGoalkeeping"};

// The one skill scale of the table.
constexpr int32_t kMinSkill = 40;
// Both ends are allowed: 40 and 95 pass, 39 and 96 fail.
constexpr int32_t kMaxSkill = 95;

std::string TeamsPath() { return AssetDir() + "/teams.json"; }

// GoogleTest makes a new fixture object for each test, so no test sees a scene or table that
// another has touched.
class ShippedTeams : public ::testing::Test {
 protected:
  void SetUp() override {
    TeamsBuildOptions noKits;
    // The fixture's tests read only data, so the shirts are not drawn here; the test on the full
    // match scene looks at the textures.
    noKits.drawKitTextures = false;
    built_ = BuildTeams(scene_, TeamsPath(), noKits);
  }
  // Declared before built_, so it is destroyed after it.
  engine::Scene scene_;
  TeamsBuild built_;
};

TEST_F(ShippedTeams, ReadCleanlyInTheListedOrder) {
  // ADD_FAILURE does not stop the test, so one run lists every error the builder reported.
  for (const std::string& e : built_.errors) ADD_FAILURE() << e;
  EXPECT_TRUE(built_.ok);
  // Fatal, because the loop below indexes kTeamIds by the built position and a longer table would
  // read past its end.
  ASSERT_EQ(built_.teams.size(), std::size(kTeamIds));
  for (size_t i = 0; i < built_.teams.size(); ++i) {
    EXPECT_EQ(built_.teams[i]->gameObject->name, kTeamIds[i]) << "team id " << i;
    EXPECT_FALSE(built_.teams[i]->TeamName.empty()) << kTeamIds[i];
    // The logo path is made from the id, not the shown name, so an id such as Thailan must keep
    // its spelling in both.
    EXPECT_EQ(built_.teams[i]->TeamLogo, std::string("logo/") + kTeamIds[i]);
  }
}

// Works on the raw JSON because a built record's number cannot tell whether its key was in the
// file.
TEST_F(ShippedTeams, EveryRecordHasEveryField) {
  std::ifstream in(TeamsPath());
  std::stringstream ss;
  ss << in.rdbuf();
  // With exceptions turned off, malformed or empty text gives a discarded value, which the next
  // line turns into a test failure.
  const nlohmann::json doc = nlohmann::json::parse(ss.str(), nullptr, false);
  ASSERT_FALSE(doc.is_discarded());
  for (const auto& team : doc["teams"]) {
    const std::string id = team.value("id", "?");
    for (const char* key : {"id", "name", "flag", "kits", "captain", "players"})
      EXPECT_TRUE(team.contains(key)) << id << " has no " << key;
    for (const auto& p : team["players"])
      for (const char* f : kPlayerFields)
        EXPECT_TRUE(p.contains(f)) << id << " " << p.value("PlayerName", "?") << ": " << f;
  }
}

TEST_F(ShippedTeams, SquadsAreCompleteAndConsistent) {
  // Shared by all teams, so a name may appear once in the whole table, while the shirt numbers
  // below start afresh for each squad.
  std::set<std::string> names;
  bool someLarger = false;
  for (const TeamDataObject* team : built_.teams) {
    const std::string& id = team->gameObject->name;
    const auto& squad = team->TeamPlayers;
    ASSERT_GE(squad.size(), static_cast<size_t>(kShownPlayers)) << id;
    EXPECT_LE(squad.size(), 14u) << id;
    someLarger = someLarger || squad.size() > static_cast<size_t>(kShownPlayers);
    EXPECT_GE(team->PlayerCaptainID, 0) << id;
    // The captain's value must lie from 0 to kShownPlayers - 1, so a value that fits only a larger
    // squad fails.
    EXPECT_LT(team->PlayerCaptainID, kShownPlayers) << id;
    std::set<int32_t> numbers;
    int32_t bestOutfieldKeeping = 0;
    for (size_t i = 0; i < squad.size(); ++i) {
      const PlayerDataObject* p = squad[i];
      // insert().second is false when the number is already in the set, which is how a repeat
      // shows.
      EXPECT_TRUE(numbers.insert(p->PlayerNumber).second) << id << ": shirt " << p->PlayerNumber << " twice";
      EXPECT_GT(p->PlayerNumber, 0) << id;
      EXPECT_FALSE(p->PlayerName.empty()) << id << " record " << i;
      EXPECT_TRUE(names.insert(p->PlayerName).second) << p->PlayerName << " appears twice";
      EXPECT_GE(p->PlayerSkinColor, 0);
      EXPECT_LE(p->PlayerSkinColor, kMaxSkinColor) << p->PlayerName;
      EXPECT_GE(p->PlayerEyesColor, 0);
      EXPECT_LE(p->PlayerEyesColor, kMaxEyesColor) << p->PlayerName;
      EXPECT_GE(p->PlayerHairType, 0);
      EXPECT_LE(p->PlayerHairType, kMaxHairType) << p->PlayerName;
      EXPECT_GE(p->PlayerHairColor, 0);
      EXPECT_LE(p->PlayerHairColor, kMaxHairColor) << p->PlayerName;
      for (int32_t skill : {p->PlayerControl, p->PlayerDribble, p->PlayerMarking, p->PlayerSpeed, p->PlayerStamina,
                            p->PlayerShotPower, p->PlayerFinishing, p->PlayerGoalkeeping}) {
        EXPECT_GE(skill, kMinSkill) << p->PlayerName;
        EXPECT_LE(skill, kMaxSkill) << p->PlayerName;
      }
      // Record 0 is left out as the keeper, and so are records from kShownPlayers on: a strong
      // reserve keeper there does not count against him. The comparison after the loop is strict,
      // so a tie with an outfield player fails.
      if (i > 0 && i < static_cast<size_t>(kShownPlayers))
        bestOutfieldKeeping = std::max(bestOutfieldKeeping, p->PlayerGoalkeeping);
    }
    // Record 0 keeps goal on the pitch.
    EXPECT_GT(squad[0]->PlayerGoalkeeping, bestOutfieldKeeping) << id;
  }
  EXPECT_TRUE(someLarger) << "no squad holds more than eleven records";
}

// The gap between the strongest and weakest team must be more than 12: a spread of exactly 12
// fails.
TEST_F(ShippedTeams, StrengthsSpreadBeyondTheWidestSimulationBand) {
  ASSERT_FALSE(built_.teams.empty());
  // Starting values that the first team's strength replaces, being above 0 and below 1e9.
  float strongest = 0.f, weakest = 1e9f;
  for (const TeamDataObject* team : built_.teams) {
    strongest = std::max(strongest, team->Strength());
    weakest = std::min(weakest, team->Strength());
  }
  // Differences above 6 draw from the widest score tables: the table must reach well past
  // them, so that mid-table pairings fall in every band too.
  EXPECT_GT(strongest - weakest, 6.f * 2.f) << strongest << " vs " << weakest;
}

TEST(ShippedTeamsInTheGame, DatabaseCheckFindsNothingAndSeesTheCup) {
  engine::Scene scene([](engine::Scene& s) {
    MatchSceneBuild b = BuildMatchScene(s);
    (void)b;
  });
  scene.Build();
  GameController* gc = GameController::instance;
  // Fatal, since everything after it goes through this pointer.
  ASSERT_NE(gc, nullptr);
  ASSERT_EQ(gc->TeamDataObjects.size(), std::size(kTeamIds));
  EXPECT_TRUE(gc->IsCupConfiguration());
  auto* debug = scene.FindComponent<DebugController>();
  ASSERT_NE(debug, nullptr);
  // Starts capturing only once the scene is built, so lines logged during the build stay out of
  // the comparison.
  engine::Log::Capture log;
  debug->CheckDataBase();
  // The whole log must match, so one extra line from the check fails the test. The 32 is written
  // into the text and must change together with kTeamIds.
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Modo de Jogo: Copa. Número de Times: 32",
                                                   "Fim da checagem do Banco de Dados."}));
  // Every team has both shirt textures, distinct for its two kits, and its scene object is
  // the one found by its name (the language rows reach the team records that way).
  for (const TeamDataObject* team : gc->TeamDataObjects) {
    // Compares the objects themselves, so finding a different object with the same name fails.
    EXPECT_EQ(scene.Find(team->gameObject->name), team->gameObject) << team->gameObject->name;
    EXPECT_NE(team->TeamJerseyHomeSprite, nullptr) << team->TeamName;
    EXPECT_NE(team->TeamJerseyAwaySprite, nullptr) << team->TeamName;
    EXPECT_NE(team->TeamJerseyHomeSprite, team->TeamJerseyAwaySprite) << team->TeamName;
  }
}

}  // namespace
}  // namespace game
