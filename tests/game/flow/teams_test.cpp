// Team and footballer records: gathering in scene order, the team table, strength over
// every record, the tournament shape by table size, the developer's database check and
// title-scene test, and what the records builder does with damaged data.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiBindings.h"
#include "game/flow/DebugController.h"
#include "game/flow/GUIManager.h"
#include "game/flow/GameController.h"
#include "game/flow/PlayerDataObject.h"
#include "game/flow/TeamDataObject.h"
#include "game/match/MatchController.h"
#include "game/players/PlayerController.h"
#include "game/scene/MatchScene.h"
#include "game/scene/TeamsBuilder.h"

namespace game {
namespace {

// A small table built in code: `teams` teams of `players` valid records each, under a
// TeamDataParent, with a game controller and the developer panel, started up.
struct Table {
  // The whole table exists when the constructor returns, because the scene is built inside it.
  // `extra` runs within the scene's builder, after the teams are made, so whatever it adds or
  // switches off is in place before start-up gathers the records.
  explicit Table(int teams, int players = 11, std::function<void(engine::Scene&, Table&)> extra = {}) {
    // `teams`, `players` and `extra` are captured by value, so the builder held by the scene does
    // not refer to constructor arguments that are gone once it returns. It does keep `this`, so a
    // Table has to stay where it was constructed.
    scene = std::make_unique<engine::Scene>([=, this](engine::Scene& s) {
      gc = s.CreateObject("GameController")->AddComponent<GameController>();
      debug = s.CreateObject("DebugPanel")->AddComponent<DebugController>();
      gc->TeamDataParent = s.CreateObject(kTeamDataParentName);
      for (int t = 0; t < teams; ++t) {
        // The object is named "Team0" and the record "Team 0" with a space. Record() searches by
        // the first, while TeamDisplayName() returns the second, so a test cannot confuse the two
        // names.
        engine::GameObject* team = s.CreateObject("Team" + std::to_string(t), gc->TeamDataParent);
        team->AddComponent<TeamDataObject>()->TeamName = "Team " + std::to_string(t);
        for (int i = 0; i < players; ++i) {
          auto* p = s.CreateObject("Player" + std::to_string(i), team)->AddComponent<PlayerDataObject>();
          // Formatted, then moved in: GCC 12 warns (falsely) about copying into the name.
          char name[32];
          std::snprintf(name, sizeof name, "P%d-%d", t, i);
          p->PlayerName = std::string(name);
          // Shirt numbers start at 1 and indices at 0: the record at index 10 is named "P0-10" and
          // wears number 11, which is how the squad list test recognises the last line shown.
          p->PlayerNumber = i + 1;
        }
      }
      if (extra) extra(s, *this);
    });
    scene->Build();
  }
  // Goes by object names, not by the team table, so it works before FillTeamTable() and is
  // unaffected by ids shifting when a team is inactive. Team and index must exist in the table,
  // since the results of Find() are used unchecked.
  PlayerDataObject* Record(int team, int index) const {
    return gc->TeamDataParent->Find("Team" + std::to_string(team))
        ->Find("Player" + std::to_string(index))
        ->GetComponent<PlayerDataObject>();
  }
  std::unique_ptr<engine::Scene> scene;
  GameController* gc = nullptr;
  DebugController* debug = nullptr;
};

// The boundary lies between 20 and 21: 21 teams already make a cup on panel 15, while 20 or fewer,
// even none, make a league on panel 30. These functions look at the count alone; the demand for
// exactly 20 league teams comes from the records builder.
TEST(TournamentShape, DecidedByTableSize) {
  struct Case {
    size_t teams;
    TournamentShape shape;
    int panel;
  } cases[] = {{32, TournamentShape::Cup, 15}, {21, TournamentShape::Cup, 15}, {20, TournamentShape::League, 30},
               {19, TournamentShape::League, 30}, {0, TournamentShape::League, 30}};
  for (const Case& c : cases) {
    EXPECT_EQ(TournamentShapeFor(c.teams), c.shape) << c.teams;
    EXPECT_EQ(TournamentPanelFor(c.teams), c.panel) << c.teams;
  }
}

TEST(TeamTable, ThirtyTwoRecordsPlayTheCupAndTwentyTheLeague) {
  struct Case {
    int teams;
    bool cup;
    const char* firstLine;
  } cases[] = {{32, true, "Modo de Jogo: Copa. Número de Times: 32"},
               {20, false, "Modo de Jogo: Pontos Corridos. Número de Times: 20"}};
  for (const Case& c : cases) {
    Table t(c.teams);
    t.gc->FillTeamTable();
    ASSERT_EQ(t.gc->TeamDataObjects.size(), static_cast<size_t>(c.teams));
    EXPECT_EQ(t.gc->IsCupConfiguration(), c.cup);
    // Capturing begins after the table is filled and ends with the iteration, so the two lines
    // counted come from this one check.
    engine::Log::Capture log;
    t.debug->CheckDataBase();
    ASSERT_EQ(log.Lines().size(), 2u) << c.teams;  // valid records: shape line and end line only
    EXPECT_EQ(log.Lines()[0], c.firstLine);
    EXPECT_EQ(log.Lines()[1], "Fim da checagem do Banco de Dados.");
  }
}

// Ids are positions among the active teams, so they close up over a gap: with Team1 off, the
// object Team2 gets id 1 and Team3 gets id 2. The team has to be switched off before
// FillTeamTable(), which is what assigns the ids.
TEST(TeamTable, IdsFollowSceneOrderAndSkipInactiveTeams) {
  Table t(4);
  t.gc->TeamDataParent->Find("Team1")->SetActive(false);
  t.gc->FillTeamTable();
  ASSERT_EQ(t.gc->TeamDataObjects.size(), 3u);
  EXPECT_EQ(t.gc->TeamDisplayName(0), "Team 0");
  EXPECT_EQ(t.gc->TeamDisplayName(1), "Team 2");
  EXPECT_EQ(t.gc->TeamDisplayName(2), "Team 3");
  // One below the range, one past the end (three teams have ids 0 to 2) and the no-team mark all
  // give a null record and an empty name, so callers can display a missing team without a check of
  // their own.
  for (int32_t id : {-1, 3, kNoTeam}) {
    EXPECT_EQ(t.gc->TeamData(id), nullptr) << id;
    EXPECT_EQ(t.gc->TeamDisplayName(id), "") << id;
  }
}

TEST(TeamRecords, GatherOwnAndActiveDescendantRecordsInSceneOrder) {
  TeamDataObject* team = nullptr;
  PlayerDataObject *own = nullptr, *nested = nullptr, *later = nullptr;
  // The lambda uses its `tb` parameter because `t` is still being constructed when it runs. The
  // pointers are filled through the reference capture during that construction, and can be read
  // from the next statement on.
  Table t(0, 0, [&](engine::Scene& s, Table& tb) {
    engine::GameObject* obj = s.CreateObject("Squad", tb.gc->TeamDataParent);
    team = obj->AddComponent<TeamDataObject>();
    own = obj->AddComponent<PlayerDataObject>();
    // The extra level tells the two possible walks apart. Depth first gives own, nested, later, as
    // expected below; level by level, "Forward" would come before "Deep".
    engine::GameObject* group = s.CreateObject("Defenders", obj);
    nested = s.CreateObject("Deep", group)->AddComponent<PlayerDataObject>();
    engine::GameObject* off = s.CreateObject("Injured", obj);
    off->AddComponent<PlayerDataObject>();
    off->SetActive(false);
    later = s.CreateObject("Forward", obj)->AddComponent<PlayerDataObject>();
  });
  ASSERT_NE(team, nullptr);
  // Nothing here asks the team to gather: the list is already filled by the scene's start-up. The
  // record on the team's own object comes first and the one on the inactive "Injured" object is
  // left out.
  EXPECT_EQ(team->TeamPlayers, (std::vector<PlayerDataObject*>{own, nested, later}));
  EXPECT_EQ(team->Player(3), nullptr);
}

TEST(TeamRecords, RecordsBeyondTheEleventhCountInStrengthButAreNotShown) {
  Table t(1, 13);
  TeamDataObject* team = t.gc->TeamDataParent->Find("Team0")->GetComponent<TeamDataObject>();
  ASSERT_EQ(team->TeamPlayers.size(), 13u);
  // Shown footballers rate 60 in every skill; the two extra records sum to 6*90 + 5, which
  // truncates to 90 (the remainder is dropped per record, not per team).
  for (int i = 0; i < 13; ++i) {
    PlayerDataObject* p = t.Record(0, i);
    const int v = i < kShownPlayers ? 60 : 90;
    p->PlayerControl = p->PlayerDribble = p->PlayerMarking = p->PlayerSpeed = p->PlayerStamina = p->PlayerFinishing = v;
    if (i >= kShownPlayers) p->PlayerFinishing += 5;
    p->PlayerShotPower = p->PlayerGoalkeeping = 99;  // not part of the strength
  }
  // This is (660 + 180) / 13, about 64.62. Each extra record contributes 545 / 6 cut to 90;
  // keeping the fraction of 90.83 would give about 64.74, and counting just the shown eleven would
  // give 60, so either change fails here.
  EXPECT_FLOAT_EQ(team->Strength(), (11.f * 60.f + 2.f * 90.f) / 13.f);
  EXPECT_EQ(team->Player(12), t.Record(0, 12));
  // The squad list of a side shows only its eleven.
  t.gc->FillTeamTable();
  const std::string list = t.gc->SquadListText(0);
  EXPECT_NE(list.find("11. P0-10"), std::string::npos) << list;
  EXPECT_EQ(list.find("P0-11"), std::string::npos) << list;
}

// The captain is an index into the team's records, not a shirt number: 7 means the record wearing
// number 8. With eleven records, 40 is out of range and index 0 takes its place.
TEST(TeamRecords, CaptainFallsBackToTheGoalkeeperWhenOutOfRange) {
  Table t(1, 11);
  TeamDataObject* team = t.gc->TeamDataParent->Find("Team0")->GetComponent<TeamDataObject>();
  team->PlayerCaptainID = 7;
  EXPECT_EQ(team->Captain(), t.Record(0, 7));
  team->PlayerCaptainID = 40;
  EXPECT_EQ(team->Captain(), t.Record(0, 0));
}

TEST(DatabaseCheck, EachBadLookIndexGivesOneLineNamingRecordAndTeam) {
  struct Case {
    // A pointer to member lets one loop damage a different field in each case. The pairs 8 and 9
    // for hair type and 7 and 8 for skin colour sit on both sides of the upper limit, and -1 lies
    // below the lower one.
    int32_t PlayerDataObject::*field;
    int32_t value;
    const char* line;  // empty: nothing reported
  } cases[] = {
      {&PlayerDataObject::PlayerHairType, 9, "Cabelo com código (9) inválido no Jogador 3 do time 1."},
      {&PlayerDataObject::PlayerHairType, 8, ""},
      {&PlayerDataObject::PlayerEyesColor, 6, "Olho com código (6) inválido no Jogador 3 do time 1."},
      {&PlayerDataObject::PlayerHairColor, 5, "Cor do Cabelo com código (5) inválido no Jogador 3 do time 1."},
      {&PlayerDataObject::PlayerSkinColor, 8, "Cor do Pele com código (8) inválido no Jogador 3 do time 1."},
      {&PlayerDataObject::PlayerSkinColor, 7, ""},
      {&PlayerDataObject::PlayerSkinColor, -1, "Cor do Pele com código (-1) inválido no Jogador 3 do time 1."},
  };
  for (const Case& c : cases) {
    // A fresh table for each case keeps an earlier bad value out of the next report. Twelve
    // footballers are needed so that index 11, the first one beyond the shown eleven, exists.
    Table t(2, 12);
    t.gc->FillTeamTable();
    // The damage is done after the table is filled, so the check has to read the records as they
    // are when it is called. Both numbers in the message are zero-based: index 3 of team id 1.
    t.Record(1, 3)->*c.field = c.value;
    t.Record(1, 11)->*c.field = c.value;  // never shown, never checked
    engine::Log::Capture log;
    t.debug->CheckDataBase();
    // Drops the shape line at the start and the end line at the finish, leaving the complaints.
    // The range is valid only while the check logs both of those lines.
    std::vector<std::string> middle(log.Lines().begin() + 1, log.Lines().end() - 1);
    if (*c.line)
      EXPECT_EQ(middle, std::vector<std::string>{c.line}) << c.value;
    else
      EXPECT_TRUE(middle.empty()) << c.value;
  }
}

// The fields are damaged in the reverse of the order expected in the log, so the order must come
// from the check itself. Four complaints between the shape line and the end line make six.
TEST(DatabaseCheck, ChecksInTheFixedOrderForOneRecord) {
  Table t(1);
  t.gc->FillTeamTable();
  PlayerDataObject* p = t.Record(0, 0);
  p->PlayerSkinColor = 9;
  p->PlayerHairColor = 9;
  p->PlayerEyesColor = 9;
  p->PlayerHairType = 9;
  engine::Log::Capture log;
  t.debug->CheckDataBase();
  ASSERT_EQ(log.Lines().size(), 6u);
  // `rfind(text, 0) == 0` tests whether the line starts with the text. A plain search for "Cabelo"
  // would also match the hair colour line, "Cor do Cabelo".
  EXPECT_EQ(log.Lines()[1].rfind("Cabelo com", 0), 0u);
  EXPECT_EQ(log.Lines()[2].rfind("Olho com", 0), 0u);
  EXPECT_EQ(log.Lines()[3].rfind("Cor do Cabelo", 0), 0u);
  EXPECT_EQ(log.Lines()[4].rfind("Cor do Pele", 0), 0u);
}

// The records builder on small documents.
TEST(TeamsBuilder, DamagedDataIsReportedAndReadsAsDefaults) {
  // `teams` is the number of teams still built despite the error. Unreadable text gives none, but
  // a bad field, a missing player list or a repeated id does not drop the team: both teams named
  // "Aland" are kept, hence 2.
  struct Case {
    const char* name;
    const char* json;
    size_t teams;
    const char* error;  // a fragment of one of the errors
  } cases[] = {
      {"not json", "{\"teams\": [", 0, "not JSON"},
      {"no list", "{\"team\": []}", 0, "no \"teams\" list"},
      {"no players", R"({"teams": [{"id": "Aland", "name": "Aland", "captain": 0}]})", 1, "no \"players\" list"},
      {"text for a number",
       R"({"teams": [{"id": "Aland", "name": "Aland", "captain": 0, "players": [{"PlayerName": "A", "PlayerNumber": "one"}]}]})",
       1, "players[0].PlayerNumber: is a text, not an integer"},
      {"look out of range",
       R"({"teams": [{"id": "Aland", "name": "Aland", "captain": 0, "players": [{"PlayerHairType": 12}]}]})", 1,
       "players[0].PlayerHairType: 12 is outside 0..8"},
      {"repeated id",
       R"({"teams": [{"id": "Aland", "name": "A", "captain": 0, "players": []},)"
       R"(           {"id": "Aland", "name": "B", "captain": 0, "players": []}]})",
       2, "id \"Aland\" repeats"},
      {"neither cup nor league", R"({"teams": []})", 0, "0 teams: the league needs exactly 20"},
      {"captain out of range",
       R"({"teams": [{"id": "Aland", "name": "Aland", "captain": 30, "players": [{"PlayerName": "A"}]}]})", 1,
       "captain 30"},
  };
  TeamsBuildOptions noKits;
  noKits.drawKitTextures = false;
  for (const Case& c : cases) {
    engine::Scene scene;
    TeamsBuild b = BuildTeamsFromJson(scene, c.json, noKits);
    EXPECT_FALSE(b.ok) << c.name;
    // Even text that is not JSON yields the named parent object, so a caller can rely on it being
    // there and must look at `ok` and `errors` to learn of a failure.
    ASSERT_NE(b.parent, nullptr) << c.name;
    EXPECT_EQ(b.parent->name, kTeamDataParentName);
    EXPECT_EQ(b.teams.size(), c.teams) << c.name;
    bool found = false;
    // All errors are searched, not just the first, because a document this small may break other
    // rules besides the one its case is about.
    for (const std::string& e : b.errors) found = found || e.find(c.error) != std::string::npos;
    EXPECT_TRUE(found) << c.name << ": no error mentioning " << c.error;
  }
}

// An out-of-range look index is stored as written, 12 here, not clamped to 0..8. The scene is
// never built in this test, so the builder itself must have filled TeamPlayers. The id supplies
// the object name and the logo path, which leaves the display name free to hold "Å".
TEST(TeamsBuilder, KeepsAuthoredValuesSoTheCheckCanFindThem) {
  engine::Scene scene;
  TeamsBuildOptions noKits;
  noKits.drawKitTextures = false;
  TeamsBuild b = BuildTeamsFromJson(
      scene, R"({"teams": [{"id": "Aland", "name": "Åland", "captain": 0, "players": [{"PlayerHairType": 12, "PlayerNumber": 7}]}]})",
      noKits);
  ASSERT_EQ(b.teams.size(), 1u);
  EXPECT_EQ(b.teams[0]->gameObject->name, "Aland");
  EXPECT_EQ(b.teams[0]->TeamName, "Åland");
  EXPECT_EQ(b.teams[0]->TeamLogo, "logo/Aland");
  ASSERT_EQ(b.teams[0]->TeamPlayers.size(), 1u);
  EXPECT_EQ(b.teams[0]->TeamPlayers[0]->PlayerHairType, 12);
  EXPECT_EQ(b.teams[0]->TeamPlayers[0]->PlayerNumber, 7);
}

TEST(TeamsBuilder, EachKitIsItsOwnTextureAndDrawnKitsAreReused) {
  const char* json = R"({"teams": [{"id": "Aland", "name": "Aland", "captain": 0, "players": [],
      "kits": {"home": {"shirt": "#0000ff", "shorts": "#ffffff", "socks": "#0000ff"},
               "away": {"shirt": "#ffffff", "shorts": "#0000ff", "socks": "#ffffff"}}}]})";
  // `draw` is both the option and the expected answer in the last comparison: two builds share one
  // home texture when kits are drawn and have separate ones when they are not. The name and the
  // blue shirt must hold either way.
  for (bool draw : {false, true}) {
    TeamsBuildOptions o;
    o.drawKitTextures = draw;
    engine::Scene first, second;
    TeamsBuild a = BuildTeamsFromJson(first, json, o);
    TeamsBuild b = BuildTeamsFromJson(second, json, o);
    ASSERT_EQ(a.teams.size(), 1u);
    ASSERT_EQ(b.teams.size(), 1u);
    const TeamDataObject& t = *a.teams[0];
    ASSERT_NE(t.TeamJerseyHomeSprite, nullptr) << draw;
    ASSERT_NE(t.TeamJerseyAwaySprite, nullptr) << draw;
    EXPECT_NE(t.TeamJerseyHomeSprite, t.TeamJerseyAwaySprite) << draw;
    EXPECT_EQ(t.TeamJerseyHomeSprite->name, "kit/Aland/home");
    EXPECT_EQ(t.TeamJerseyHomeSprite->Pixel(0, t.TeamJerseyHomeSprite->height() / 4).b > 128, true) << draw;
    // Drawn kits are drawn once per process; placeholders are cheap and made per build.
    EXPECT_EQ(t.TeamJerseyHomeSprite == b.teams[0]->TeamJerseyHomeSprite, draw);
  }
}

// The title-scene test on the real match scene.
class TitleSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock and its time scale are static and outlast a scene, so they are reset before
    // building, or a scale left by an earlier test would carry over.
    engine::Time::Reset();
    scene_ = std::make_unique<engine::Scene>([this](engine::Scene& s) { built_ = BuildMatchScene(s); });
    scene_->Build();
    ASSERT_NE(built_.guiManager, nullptr);
    debug_ = scene_->FindComponent<DebugController>();
    ASSERT_NE(debug_, nullptr);
  }
  // `seconds` is unscaled time, which the scene slows by the time scale, so callers wanting game
  // time divide by it. At a scale of 0.65, 1.1 game seconds need about 1.69 here, or 102 ticks.
  // The last tick may overshoot by up to a frame.
  void Run(float seconds) {
    constexpr float kFrame = 1.f / 60.f;
    for (float t = 0.f; t < seconds; t += kFrame) scene_->Tick(kFrame);
  }
  std::unique_ptr<engine::Scene> scene_;
  MatchSceneBuild built_;
  DebugController* debug_ = nullptr;
};

TEST_F(TitleSceneTest, BadTeamIdIsReportedAndNothingStarts) {
  // Empty, not a number, a number with a trailing letter, and a number with no such team. The
  // cases share one scene, so the home team must still be 0 after each of them.
  for (const char* text : {"", "abc", "3x", "99"}) {
    debug_->homeTeamIDField = text;
    engine::Log::Capture log;
    debug_->TestTitleScene();
    EXPECT_FALSE(log.Lines().empty()) << text;
    EXPECT_EQ(debug_->RunningSequences("TestTitleScene"), 0) << text;
    EXPECT_EQ(built_.gameController->CurrentHomeTeamID, 0) << text;
  }
}

TEST_F(TitleSceneTest, PanelButtonsReachTheChecksByName) {
  engine::UiBindings* b = engine::UiBindings::Of(*scene_);
  ASSERT_NE(b, nullptr);
  engine::Log::Capture log;
  EXPECT_TRUE(b->Invoke("CheckDataBase"));
  EXPECT_TRUE(log.Contains("Fim da checagem do Banco de Dados."));
  // The field is read when the operation is invoked, so it can be set after the scene is built, as
  // a user typing into the panel would do.
  debug_->homeTeamIDField = "4";
  EXPECT_TRUE(b->Invoke("TestTitleScene"));
  EXPECT_TRUE(log.Contains("Testando Cena do Título com o Time: 4"));
}

TEST_F(TitleSceneTest, StagesTheCeremonyThenReturnsToTheMenu) {
  GUIManager* gui = built_.guiManager;
  // Spaces around the number are accepted, unlike the trailing letter in "3x".
  debug_->homeTeamIDField = " 5 ";
  engine::Log::Capture log;
  debug_->TestTitleScene();
  EXPECT_TRUE(log.Contains("Testando Cena do Título com o Time: 5"));
  EXPECT_EQ(built_.gameController->CurrentHomeTeamID, 5);
  EXPECT_FALSE(gui->IsPanelActive(2));  // every shown panel hidden
  // The three runs add up to checks at about 1.1, 7.1 and 8.1 game seconds: panel 0 is still
  // hidden at the first, shown at the second, and panels 1 and 2 are back at the third. The scale
  // is read anew before each run.
  Run(1.1f / engine::Time::timeScale);
  EXPECT_FALSE(gui->IsPanelActive(0));
  Run(6.f / engine::Time::timeScale);
  EXPECT_TRUE(gui->IsPanelActive(0));
  Run(1.f / engine::Time::timeScale);
  EXPECT_TRUE(gui->IsPanelActive(1));
  EXPECT_TRUE(gui->IsPanelActive(2));
  // `side == 0` passes true and then false, covering the footballers of both sides: none may be
  // left standing on the pitch once the menu is back.
  for (int side = 0; side < 2; ++side)
    for (PlayerController* p : built_.matchController->TeamPlayers(side == 0))
      EXPECT_FALSE(p->gameObject->activeSelf());
}

}  // namespace
}  // namespace game
