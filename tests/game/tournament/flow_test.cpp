// The tournament's flow in the real scene, headless, through the interface's operations:
// a new tournament over a saved one asks first; play leads to the pre-match screen; full
// time saves the user's match and simulates the round; a knocked-out user has the rest
// played out and then sees the champion; CONTINUE in a freshly built scene (an app
// restart) shows the same tables; a restart from the pause panel stays a tournament
// match; bad stored values are read safely.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBindings.h"
#include "game/flow/GUIManager.h"
#include "game/flow/GameController.h"
#include "game/flow/TeamDataObject.h"
#include "game/match/MatchController.h"
#include "game/scene/MatchScene.h"
#include "game/tournament/SettingsTournamentStore.h"
#include "game/tournament/TournamentRules.h"

namespace game::testing {
namespace {

namespace t = tournament;
using engine::SettingsStore;

std::string FixturePath(const char* name) {
  return AssetDir() + "/../tests/fixtures/" + name;
}

class TournamentFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("matchday-tournament-flow-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    SettingsStore::UseFolderForInstance(dir_.string());
  }
  void TearDown() override {
    scene_.reset();
    SettingsStore::UseFolderForInstance("");
    std::filesystem::remove_all(dir_);
  }

  // A fresh scene at the main menu, as after starting the app.
  void Launch(const std::string& teamsFile = {}) {
    scene_.reset();
    engine::Time::Reset();
    engine::Random::Seed(21);
    scene_ = std::make_unique<engine::Scene>([this, teamsFile](engine::Scene& s) {
      MatchSceneOptions o;
      o.drawKitTextures = false;
      o.drawParticles = false;
      o.teamsFile = teamsFile;
      built_ = BuildMatchScene(s, o);
    });
    scene_->Build();
    ASSERT_TRUE(built_.gameController && built_.guiManager);
    Rebind();
    Tick();
  }
  void Rebind() {
    gc = built_.gameController;
    mc = built_.matchController;
    gui = built_.guiManager;
    bindings = engine::UiBindings::Of(*scene_);
  }
  void Tick(int frames = 1) {
    for (int f = 0; f < frames; ++f) {
      scene_->Tick(1.f / 60.f);
      SettingsStore::Instance().FlushIfDirty();
    }
  }
  // Ticks (generously) until `done`.
  bool Until(const std::function<bool()>& done, int budget = 60 * 120) {
    for (int f = 0; f < budget && !done(); ++f) Tick();
    return done();
  }
  void Press(std::string_view name, int arg = 0) { ASSERT_TRUE(bindings->Invoke(name, arg)) << name; }
  bool Shown(int panel) const { return gui->IsPanelActive(panel); }
  bool ScreenSettled() const {
    return gc->IsTournamentScreenShown() && !Shown(0) && gc->RunningSequences("ContinueTournament") == 0;
  }

  t::SettingsTournamentStore Store() { return t::SettingsTournamentStore(SettingsStore::Instance(), gc->IsCupConfiguration()); }
  int Round() { return gc->GetCurrentRound(); }

  // Full time of the match being played, as the clock would end it: the intro is skipped,
  // the score set, and the second half ended.
  void EndMatchWith(int home, int away) {
    ASSERT_TRUE(Until([&] { return mc->PlayingMatch; }));
    gc->StopSequences("TimerRun");
    mc->PlayingMatch = false;
    gc->HomeScore = home;
    gc->AwayScore = away;
    gc->MatchHalf = 2;
    gc->StartSequence(gc->EndHalf(), "EndHalf");
  }

  // The tournament team's group results: it loses every group match 0-3; everything else
  // 1-1. Three group rounds complete.
  void StoreGroupStageLostBy(int32_t team) {
    t::SettingsTournamentStore s = Store();
    for (int n = 0; n < 48; ++n) {
      const t::Match f = t::CupGroupFixture(n);
      const bool homeIsTeam = f.HomeTeamID == team, awayIsTeam = f.AwayTeamID == team;
      s.Set(t::Entry::Home, n, homeIsTeam ? 0 : awayIsTeam ? 3 : 1);
      s.Set(t::Entry::Away, n, homeIsTeam ? 3 : awayIsTeam ? 0 : 1);
      s.Set(t::Entry::Played, n, 1);
    }
  }

  std::filesystem::path dir_;
  std::unique_ptr<engine::Scene> scene_;
  MatchSceneBuild built_;
  GameController* gc = nullptr;
  MatchController* mc = nullptr;
  GUIManager* gui = nullptr;
  engine::UiBindings* bindings = nullptr;
};

TEST_F(TournamentFlow, ANewTournamentOverASavedOneAsksFirstAndKeepsTheTeam) {
  Launch();
  EXPECT_EQ(gc->TournamentTeamID, 0);  // first run: nothing stored
  Press("SelectTournamentTeam", 9);
  EXPECT_EQ(SettingsStore::Instance().GetInt("tournamentTeamID"), 9);  // stored at once
  SettingsStore::Instance().SetInt("tournament", 1);
  SettingsStore::Instance().SetInt("played-0", 1);
  SettingsStore::Instance().SetInt("home-0", 4);

  Press("NewTournamentPopUp");
  EXPECT_TRUE(Shown(8));  // asks first
  EXPECT_EQ(SettingsStore::Instance().GetInt("played-0"), 1);  // nothing overwritten yet
  Press("StartNewTournament");
  EXPECT_EQ(SettingsStore::Instance().GetInt("played-0"), 0);
  EXPECT_EQ(SettingsStore::Instance().GetInt("home-0"), 0);
  EXPECT_EQ(SettingsStore::Instance().GetInt("tournament"), 1);
  EXPECT_EQ(gc->TournamentTeamID, 9);  // the previous tournament's team, preselected
  EXPECT_TRUE(Shown(7));
  EXPECT_FALSE(Shown(8));
  EXPECT_TRUE(gui->buttons[0]->interactable);  // the main menu's continue
}

TEST_F(TournamentFlow, FirstRunStartsAtOnceAndTheContinueButtonFollowsTheStore) {
  Launch();
  EXPECT_FALSE(gui->buttons[0]->interactable);
  Press("NewTournamentPopUp");
  EXPECT_FALSE(Shown(8));
  EXPECT_TRUE(Shown(7));
  EXPECT_TRUE(gui->buttons[0]->interactable);
  Launch();  // the flag survives a restart
  EXPECT_TRUE(gui->buttons[0]->interactable);
}

TEST_F(TournamentFlow, PlayOpensThePreMatchAndFullTimeSavesAndSimulatesTheRound) {
  Launch();
  Press("NewTournamentPopUp");
  Press("SelectTournamentTeam", 6);
  // Widget lists shorter than the layout's, with holes: written where they exist.
  auto text = [&] { return scene_->CreateObject("row")->AddComponent<engine::Text>(); };
  gc->LeaderboardTeamNames = {text(), nullptr, text(), text(), text(), text(), text()};
  gc->LeaderboardTeamPts = {text(), text(), text(), text(), text(), text()};
  gc->LeaderboardTeamGb.clear();
  gc->TournamentScores = {text()};
  Press("ContinueTournament");
  ASSERT_TRUE(Until([&] { return ScreenSettled(); }));
  EXPECT_TRUE(Shown(15));
  EXPECT_TRUE(Shown(20));  // the groups page during the group stage

  Press("StartTournamentMatch");
  EXPECT_TRUE(Shown(26));
  EXPECT_FALSE(gc->IsTournamentScreenShown());
  EXPECT_EQ(gc->CurrentMatchType, 1);
  EXPECT_EQ(gc->TournamentMatchID, 3);  // group 1, round 0: 5 v 6
  EXPECT_EQ(gc->CurrentHomeTeamID, 5);
  EXPECT_EQ(gc->CurrentAwayTeamID, 6);
  EXPECT_FALSE(mc->IsPlayerHome);
  EXPECT_EQ(gui->labelTexts[22]->text, gc->TeamDisplayName(5));
  EXPECT_EQ(gui->labelTexts[23]->text, gc->SquadListText(5));

  Press("PreMatchBack");
  EXPECT_FALSE(Shown(26));
  EXPECT_TRUE(gc->IsTournamentScreenShown());
  Press("StartTournamentMatch");
  Press("PreMatchAdvance");
  Press("PreMatchAdvance");  // the second press is ignored: one intro
  EXPECT_EQ(gc->RunningSequences("MatchIntro"), 1);

  EndMatchWith(1, 2);
  ASSERT_TRUE(Until([&] { return ScreenSettled(); }));
  t::SettingsTournamentStore s = Store();
  EXPECT_EQ(s.Get(t::Entry::Home, 3), 1);
  EXPECT_EQ(s.Get(t::Entry::Away, 3), 2);
  EXPECT_EQ(Round(), 1);
  for (int n = 0; n < 16; ++n) EXPECT_EQ(s.Get(t::Entry::Played, n), 1) << n;
  EXPECT_EQ(s.Get(t::Entry::Played, 16), 0);
  // The refreshed table of group 0 in the rows that exist.
  const std::vector<GameController::TeamRanked> g0 = gc->TeamsRanked(0);
  EXPECT_EQ(gc->LeaderboardTeamNames[0]->text, gc->TeamDisplayName(g0[0].TeamID));
  EXPECT_EQ(gc->LeaderboardTeamPts[3]->text, std::to_string(g0[3].TeamPts));
  const std::vector<GameController::TeamRanked> g1 = gc->TeamsRanked(1);
  EXPECT_EQ(gc->LeaderboardTeamNames[4]->text, gc->TeamDisplayName(g1[0].TeamID));
  EXPECT_EQ(gc->LeaderboardTeamNames[4]->bold, g1[0].TeamID == 6);
  EXPECT_EQ(gc->TournamentScores[0]->text, ". - .");
}

TEST_F(TournamentFlow, PlayPressedWhileTheScreenComesUpLeavesTheLineUpOnTop) {
  Launch();
  Press("NewTournamentPopUp");
  Press("ContinueTournament");
  ASSERT_TRUE(Until([&] { return Shown(24); }));  // the frame with its play button
  ASSERT_FALSE(Shown(20)) << "the pages are not up yet";
  Press("StartTournamentMatch");
  ASSERT_TRUE(Shown(26));
  ASSERT_TRUE(Until([&] { return gc->RunningSequences("ContinueTournament") == 0; }));
  EXPECT_TRUE(Shown(26));
  EXPECT_FALSE(Shown(20));
  EXPECT_FALSE(gc->IsTournamentScreenShown());
  EXPECT_FALSE(Shown(0)) << "the curtain still lifts";
}

TEST_F(TournamentFlow, AKnockedOutUserHasTheRestPlayedOutThenSeesTheChampion) {
  Launch();
  Press("NewTournamentPopUp");
  Press("SelectTournamentTeam", 10);
  StoreGroupStageLostBy(10);
  ASSERT_EQ(Round(), 3);
  Press("ContinueTournament");
  ASSERT_TRUE(Until([&] { return ScreenSettled(); }));
  EXPECT_TRUE(Shown(23));  // the bracket page from the knockout rounds on
  Press("StartTournamentMatch");
  EXPECT_TRUE(Shown(25));
  EXPECT_EQ(Round(), 7);
  t::SettingsTournamentStore s = Store();
  const std::vector<float> forces = gc->TeamForces();
  t::TournamentRules rules(s, forces);
  const t::Bracket b = rules.Pairings();
  for (int n = 48; n < 64; ++n) {
    EXPECT_EQ(s.Get(t::Entry::Played, n), 1) << n;
    EXPECT_NE(b.Home(n), 10) << n;
    EXPECT_NE(b.Away(n), 10) << n;
    EXPECT_NE(rules.Winner(n, b), t::kNoTeam) << n;
  }
  // The knockout teams are the group winners and runners-up.
  for (int k = 0; k < 8; ++k) EXPECT_EQ(gc->FinalsMatchesHomeTeam[static_cast<size_t>(k)], b.Home(56 + k));
  const int32_t champion = rules.Champion();
  ASSERT_NE(champion, t::kNoTeam);

  Press("StartTournamentMatch");  // round 7: the end
  ASSERT_TRUE(Until([&] { return Shown(16); }));
  EXPECT_EQ(gui->images[11]->sprite, gc->TeamData(champion)->TeamLogo);
  EXPECT_EQ(gc->GetWinnerTeamID(63), champion);
}

TEST_F(TournamentFlow, ContinueInAFreshSceneRebuildsTheTablesAndOffersTheNextMatch) {
  Launch();
  Press("NewTournamentPopUp");
  Press("SelectTournamentTeam", 2);
  Press("StartTournamentMatch");
  Press("PreMatchAdvance");
  EndMatchWith(2, 0);
  ASSERT_TRUE(Until([&] { return ScreenSettled(); }));
  std::vector<std::string> before;
  for (int g = 0; g < 8; ++g)
    for (const auto& row : gc->TeamsRanked(g)) before.push_back(gc->TeamDisplayName(row.TeamID) + std::to_string(row.TeamPts));
  ASSERT_TRUE(SettingsStore::Instance().FlushIfDirty());

  // The app is killed and started again: only the settings file survives.
  SettingsStore::UseFolderForInstance("");
  SettingsStore::UseFolderForInstance(dir_.string());
  Launch();
  EXPECT_EQ(gc->TournamentTeamID, 2);
  EXPECT_TRUE(gui->buttons[0]->interactable);
  Press("ContinueTournament");
  ASSERT_TRUE(Until([&] { return ScreenSettled(); }));
  std::vector<std::string> after;
  for (int g = 0; g < 8; ++g)
    for (const auto& row : gc->TeamsRanked(g)) after.push_back(gc->TeamDisplayName(row.TeamID) + std::to_string(row.TeamPts));
  EXPECT_EQ(before, after);
  Press("StartTournamentMatch");
  EXPECT_TRUE(Shown(26));
  EXPECT_EQ(gc->TournamentMatchID, 16);  // round 1 of group 0: local 2 (team 2) v local 0
  EXPECT_EQ(gc->CurrentHomeTeamID, 2);
  EXPECT_TRUE(mc->IsPlayerHome);
}

TEST_F(TournamentFlow, ARestartFromThePausePanelStaysATournamentMatch) {
  Launch();
  Press("NewTournamentPopUp");
  Press("SelectTournamentTeam", 4);
  Press("StartTournamentMatch");
  Press("PreMatchAdvance");
  ASSERT_TRUE(Until([&] { return mc->PlayingMatch; }));
  Press("RestartMatch");
  Tick(2);  // the scene rebuilds at the end of the frame
  Rebind();
  EXPECT_EQ(gc->CurrentMatchType, 1);
  EXPECT_EQ(gc->TournamentMatchID, 2);
  EXPECT_EQ(gc->CurrentHomeTeamID, 4);
  EXPECT_TRUE(gc->matchInit);
  EndMatchWith(0, 0);
  ASSERT_TRUE(Until([&] { return ScreenSettled(); }));
  EXPECT_EQ(Store().Get(t::Entry::Played, 2), 1);  // the result counted
  EXPECT_EQ(Round(), 1);
}

TEST_F(TournamentFlow, AKnockoutShootOutLeftLevelIsSettledBeforeItIsStored) {
  Launch();
  Press("NewTournamentPopUp");
  Press("SelectTournamentTeam", 0);
  // Team 0 wins group 0 (every group match 1-0 to the home side puts local 0 first).
  t::SettingsTournamentStore s = Store();
  for (int n = 0; n < 48; ++n) {
    const t::Match f = t::CupGroupFixture(n);
    const bool teamAway = f.AwayTeamID == 0;
    s.Set(t::Entry::Home, n, teamAway ? 0 : 1);
    s.Set(t::Entry::Away, n, teamAway ? 1 : 0);
    s.Set(t::Entry::Played, n, 1);
  }
  Press("StartTournamentMatch");
  ASSERT_EQ(gc->TournamentMatchID, 48);
  Press("PreMatchAdvance");
  ASSERT_TRUE(Until([&] { return mc->PlayingMatch; }));
  gc->StopSequences("TimerRun");
  mc->PlayingMatch = false;
  mc->IsPenaltyShooting = true;  // a shoot-out that stood level when it ended
  gc->HomePenaltyScore = 6;
  gc->AwayPenaltyScore = 6;
  gc->MatchHalf = 2;
  engine::Log::Capture log;
  gc->StartSequence(gc->EndHalf(), "EndHalf");
  ASSERT_TRUE(Until([&] { return ScreenSettled(); }));
  EXPECT_TRUE(log.Contains("sudden death decided it"));
  EXPECT_NE(s.Get(t::Entry::PenaltyHome, 48), s.Get(t::Entry::PenaltyAway, 48));
  EXPECT_GE(std::min(s.Get(t::Entry::PenaltyHome, 48), s.Get(t::Entry::PenaltyAway, 48)), 6);
  EXPECT_NE(gc->GetWinnerTeamID(48), t::kNoTeam);
  EXPECT_EQ(Round(), 4);
}

TEST_F(TournamentFlow, AStoredTeamOutsideTheTableReadsAsTeamZero) {
  struct Case { bool isInt; int value; const char* text; };
  for (const Case& c : {Case{true, -3, ""}, Case{true, 32, ""}, Case{true, 99, ""}, Case{false, 0, "abc"}}) {
    SettingsStore::Instance().DeleteAll();
    if (c.isInt) SettingsStore::Instance().SetInt("tournamentTeamID", c.value);
    else SettingsStore::Instance().SetString("tournamentTeamID", c.text);
    SettingsStore::Instance().SetInt("tournament", 1);
    engine::Log::Capture log;
    Launch();
    EXPECT_EQ(gc->TournamentTeamID, 0) << c.value << c.text;
    EXPECT_TRUE(log.Contains("is not a team of the table")) << c.value << c.text;
    Press("ContinueTournament");
    ASSERT_TRUE(Until([&] { return ScreenSettled(); }));
    Press("StartTournamentMatch");
    EXPECT_EQ(gc->CurrentHomeTeamID, 0);  // team 0's first match: 0 v 3
  }
}

TEST_F(TournamentFlow, ADamagedOrPartlyWrittenSettingsFileLosesAtMostWhatWasNotWhole) {
  Launch();
  Press("NewTournamentPopUp");
  Press("SelectTournamentTeam", 1);
  Press("StartTournamentMatch");
  Press("PreMatchAdvance");
  EndMatchWith(3, 1);
  ASSERT_TRUE(Until([&] { return ScreenSettled(); }));
  ASSERT_TRUE(SettingsStore::Instance().FlushIfDirty());
  ASSERT_EQ(Round(), 1);
  scene_.reset();

  // A file cut off in the middle: the previous good copy is read instead. It is the state
  // before the last write, which saved the match and its round in one go: the whole round
  // is lost (the match is offered again), never half of it.
  const std::string path = SettingsStore::Instance().FilePath();
  {
    std::string bytes;
    {
      std::ifstream in(path, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes.substr(0, bytes.size() / 2);
  }
  EXPECT_EQ(SettingsStore::Instance().Reload(), SettingsStore::LoadSource::Backup);
  Launch();
  EXPECT_EQ(Round(), 0);
  for (int n = 0; n < 16; ++n) EXPECT_EQ(Store().Get(t::Entry::Played, n), 0) << n;
  EXPECT_EQ(gc->TournamentTeamID, 1);
  EXPECT_TRUE(gui->buttons[0]->interactable);

  // Results of a later round with earlier ones missing (a hand-edited file): CONTINUE
  // completes every round up to it, with a log line, and offers the next round's match.
  SettingsStore::Instance().SetInt("played-16", 1);
  engine::Log::Capture log;
  Press("ContinueTournament");
  ASSERT_TRUE(Until([&] { return ScreenSettled(); }));
  EXPECT_TRUE(log.Contains("had no result"));
  for (int n = 0; n < 32; ++n) EXPECT_EQ(Store().Get(t::Entry::Played, n), 1) << n;
  EXPECT_EQ(Round(), 2);
  Press("StartTournamentMatch");
  EXPECT_EQ(gc->TournamentMatchID, 32);  // round 2 of group 0: local 0 v local 1
}

TEST_F(TournamentFlow, CupOddsArriveInALaterFrameAndChangeNothingStored) {
  Launch();
  Press("NewTournamentPopUp");
  Press("SelectTournamentTeam", 19);
  // The screen's own labels, one of them missing as in a layout without it (skipped).
  ASSERT_EQ(gc->LeaderboardTeamOdds.size(), 32u);
  ASSERT_EQ(gc->TournamentStageOdds.size(), 5u);
  gc->LeaderboardTeamOdds[5] = nullptr;
  const SettingsStore::Entries before = SettingsStore::Instance().entries();
  const int updates = gc->CupOddsUpdates;
  Press("ContinueTournament");
  EXPECT_EQ(gc->CupOddsUpdates, updates);  // not in the frame of the request
  ASSERT_TRUE(Until([&] { return gc->CupOddsUpdates > updates && ScreenSettled(); }));
  EXPECT_EQ(SettingsStore::Instance().entries(), before);
  // Group 4's rows: teams 16, 19, 17, 18 before any result; each shows its chance.
  const std::vector<GameController::TeamRanked> g4 = gc->TeamsRanked(4);
  for (int r = 0; r < 4; ++r) {
    const std::string odds = gc->LeaderboardTeamOdds[static_cast<size_t>(16 + r)]->text;
    EXPECT_EQ(odds, gc->CupOddsText(g4[static_cast<size_t>(r)].TeamID));
    EXPECT_EQ(odds.back(), '%') << odds;
  }
  // The tournament team's stages: never more likely to go further.
  int previous = 100;
  for (engine::Text* stage : gc->TournamentStageOdds) {
    ASSERT_FALSE(stage->text.empty());
    const int percent = stage->text[0] == '<' ? 0 : std::stoi(stage->text);
    EXPECT_LE(percent, previous);
    previous = percent;
  }
}

TEST_F(TournamentFlow, TheLeagueOfTwentyOffersAMatchEveryRound) {
  Launch(FixturePath("teams20.json"));
  ASSERT_EQ(gc->TeamDataObjects.size(), 20u);
  EXPECT_FALSE(gc->IsCupConfiguration());
  Press("NewTournamentPopUp");
  Press("SelectTournamentTeam", 7);
  Press("SelectTournamentTeam", 25);  // a picker slot past the table is refused
  EXPECT_EQ(gc->TournamentTeamID, 7);
  Press("ContinueTournament");
  ASSERT_TRUE(Until([&] { return ScreenSettled(); }));
  EXPECT_TRUE(Shown(30));
  EXPECT_TRUE(Shown(31));
  for (int r = 0; r < 19; ++r) {
    ASSERT_EQ(Round(), r);
    ASSERT_TRUE(gc->FindTournamentMatch()) << "round " << r;
    const t::Match f = t::LeagueFixture(r, gc->TournamentMatchID);
    EXPECT_TRUE(f.HomeTeamID == 7 || f.AwayTeamID == 7);
    gc->HomeScore = 1;
    gc->AwayScore = 1;
    gc->SaveTournamentResult(r);
    EXPECT_EQ(SettingsStore::Instance().GetInt("home-" + std::to_string(r) + "-" + std::to_string(gc->TournamentMatchID)), 1);
  }
  EXPECT_EQ(Round(), 19);
  EXPECT_FALSE(gc->FindTournamentMatch());
}

}  // namespace
}  // namespace game::testing
