// The frame of a match: the clock (frozen during stoppages, 45:00 through added time), when
// a half may end and what follows it (half time, the second half from the result panel,
// full time or the shoot-out), the quick-match start and its guard, pause and resume.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/ui/Text.h"
#include "game/flow/GUIManager.h"
#include "game/match/MatchFixture.h"

namespace game::testing {
namespace {

using GC = GameController;

TEST(MatchClockRules, ClockTextHalfEndAndWhichMatchesGoToPenalties) {
  struct Clock { int32_t elapsed; const char* text; };
  for (const Clock& c : {Clock{0, "00:00"}, Clock{10, "00:10"}, Clock{590, "09:50"}, Clock{2690, "44:50"},
                         Clock{2700, "45:00"}}) {
    char buf[16];
    EXPECT_EQ(GC::ClockText(c.elapsed, buf), c.text);
  }

  EXPECT_TRUE(GC::HalfMayEnd(Vec3(0.f, 0.5f, 0.f), false));
  EXPECT_TRUE(GC::HalfMayEnd(Vec3(17.f, 0.3f, -17.f), false));   // 24.04 from the centre
  EXPECT_FALSE(GC::HalfMayEnd(Vec3(25.f, 0.f, 0.f), false));     // 25 is not less than 25
  EXPECT_FALSE(GC::HalfMayEnd(Vec3(0.f, 0.5f, 30.f), false));
  EXPECT_FALSE(GC::HalfMayEnd(Vec3(0.f, 0.5f, 0.f), true));      // right after a goal

  // half, home, away, match type, tournament match, cup configuration -> penalties
  struct Case { int32_t half, home, away, type, match; bool cup, penalties; };
  const Case cases[] = {
      {2, 1, 1, 0, 0, true, true},     // a level quick match
      {1, 0, 0, 0, 0, true, false},    // never after the first half
      {2, 2, 1, 0, 0, true, false},    // decided
      {2, 0, 0, 1, 47, true, false},   // a drawn group match ends drawn
      {2, 0, 0, 1, 48, true, true},    // the round of 16 and on need a winner
      {2, 3, 3, 1, 63, true, true},
      {2, 0, 0, 1, 60, false, false},  // league matches can end drawn
      {2, 0, 0, 0, 0, false, true},    // a quick match in either configuration
  };
  for (const Case& c : cases)
    EXPECT_EQ(GC::GoesToPenalties(c.half, c.home, c.away, c.type, c.match, c.cup), c.penalties)
        << "half " << c.half << " " << c.home << "-" << c.away << " type " << c.type << " match " << c.match;
}

TEST(MatchClockRules, TournamentCaptionFollowsTheSystemLanguage) {
  struct Case { const char* language; const char* caption; };
  const Case cases[] = {
      {"German", "Turnierspiel"},         {"Russian", "Турнирный матч"},    {"Belarusian", "Турнирный матч"},
      {"French", "Match de tournoi"},     {"Polish", "Mecz Turniejowy"},    {"Spanish", "Partido de torneo"},
      {"Turkish", "Turnuva Maçı"},        {"Portuguese", "Partida Do Torneio"}, {"Italian", "Partita del torneo"},
      {"English", "Tournament Match"},    {"Japanese", "Tournament Match"}, {"", "Tournament Match"},
  };
  for (const Case& c : cases) EXPECT_EQ(GC::TournamentCaption(c.language), c.caption) << c.language;
}

class MatchFrameTest : public MatchFixture {
 protected:
  void SetUp() override {
    MatchFixture::SetUp();
    gui = built_.guiManager;
    ASSERT_NE(gui, nullptr);
  }
  std::string Label(int id) const { return gui->labelTexts[static_cast<size_t>(id)]->text; }
  bool ObjectShown(int id) const { return gui->objects[static_cast<size_t>(id)]->activeSelf(); }
  // Keeps the ball resting at `at` (nobody is active to play it).
  void HoldBall(const Vec3& at) {
    mc->StopBall();
    PlaceBall(at);
  }
  void StartClock() {
    mc->PlayingMatch = true;
    gc->StartSequence(gc->TimerRun(), "TimerRun");
  }
  GUIManager* gui = nullptr;
};

TEST_F(MatchFrameTest, ClockStandsStillWhileTheBallIsOutOrAGoalWasJustScored) {
  HoldBall(Vec3(0.f, 0.5f, 0.f));
  gc->MatchTimer = GC::kHalfSeconds;
  mc->IsBallExit = true;
  StartClock();
  Advance(2.0);
  EXPECT_EQ(gc->MatchTimer, GC::kHalfSeconds);
  mc->IsBallExit = false;
  mc->IsGoalScored = true;
  Advance(2.0);
  EXPECT_EQ(gc->MatchTimer, GC::kHalfSeconds);
  EXPECT_EQ(Label(10), "00:00");
  mc->IsGoalScored = false;
  Advance(2.2);
  EXPECT_LT(gc->MatchTimer, GC::kHalfSeconds - 80);
  EXPECT_GT(gc->MatchTimer, GC::kHalfSeconds - 120);
  // Each tick takes its 10 s at once and shows them after its wait.
  char buf[16];
  EXPECT_EQ(Label(10), GC::ClockText(GC::kHalfSeconds - gc->MatchTimer - GC::kClockStep, buf));
  EXPECT_EQ(gc->RunningSequences("TimerRun"), 1);
}

TEST_F(MatchFrameTest, AHalfEndsOnlyWithTheBallNearTheCentreThenWaitsForTheSecondHalf) {
  gui->UpdateLabelText(10, "45:00");
  gc->MatchHalf = 1;
  gc->MatchTimer = 0;
  HoldBall(Vec3(30.f, 0.5f, 0.f));
  StartClock();
  Advance(3.0);
  EXPECT_TRUE(mc->PlayingMatch);
  EXPECT_LT(gc->MatchTimer, -100);  // added time goes on
  EXPECT_EQ(Label(10), "45:00");
  HoldBall(Vec3(5.f, 0.5f, 0.f));
  mc->IsGoalScored = true;
  Advance(1.0);
  EXPECT_TRUE(mc->PlayingMatch);
  mc->IsGoalScored = false;
  Advance(0.3);
  EXPECT_FALSE(mc->PlayingMatch);
  EXPECT_EQ(gc->RunningSequences("TimerRun"), 0);
  EXPECT_EQ(Label(15), "Half   Time");
  EXPECT_TRUE(mc->GoToBanch);
  EXPECT_FALSE(ObjectShown(3));  // no penalty row at half time
  EXPECT_TRUE(ObjectShown(30));  // the match's figures so far, above the second-half control
  EXPECT_TRUE(gui->IsPanelActive(14));
  EXPECT_FALSE(gc->IsAwaitingSecondHalf());
  Advance(1.1);
  EXPECT_TRUE(ObjectShown(4));
  EXPECT_TRUE(gc->IsAwaitingSecondHalf());
  Advance(5.0);
  EXPECT_EQ(gc->MatchHalf, 1);  // nothing happens until the user presses

  gc->StartSecondHalf();
  gc->StartSecondHalf();  // a second press starts no second clock
  EXPECT_EQ(gc->MatchHalf, 2);
  EXPECT_EQ(Label(9), "2");
  EXPECT_EQ(Label(10), "00:00");
  EXPECT_FALSE(mc->GoToBanch);
  EXPECT_FALSE(gui->IsPanelActive(14));
  Advance(1.1);
  EXPECT_TRUE(mc->PlayingMatch);
  EXPECT_FALSE(ObjectShown(4));
  EXPECT_EQ(gc->RunningSequences("TimerRun"), 1);
  EXPECT_EQ(gc->RunningSequences("SecondHalf"), 0);
}

TEST_F(MatchFrameTest, AddedTimeStopsAfterFiveDisplayedMinutesWhereverTheBallIs) {
  gui->UpdateLabelText(10, "45:00");
  gc->MatchHalf = 1;
  gc->MatchTimer = 0;
  HoldBall(Vec3(40.f, 0.5f, 20.f));  // never near the centre
  StartClock();
  // A restart under way when the five minutes are up: the half waits for it to finish.
  for (int f = 0; f < 60 * 60 && gc->MatchTimer > -300; ++f) Advance(1.0 / 60.0);
  mc->IsBallExit = true;
  Advance(2.0);
  EXPECT_TRUE(mc->PlayingMatch);
  EXPECT_EQ(gc->MatchTimer, -300);  // five minutes shown, and the clock stands there
  mc->IsBallExit = false;
  Advance(0.5);
  EXPECT_FALSE(mc->PlayingMatch);
  EXPECT_EQ(gc->MatchTimer, -300);
  EXPECT_EQ(gc->RunningSequences("TimerRun"), 0);
  EXPECT_EQ(Label(15), "Half   Time");
  EXPECT_NEAR(Ball().x, 0.f, 1e-3f);  // put on the centre spot as at every half's end
  EXPECT_NEAR(Ball().z, 0.f, 1e-3f);
  // After the whistle the ball neither scores nor goes out for a restart.
  const int before = gc->HomeScore + gc->AwayScore;
  const Vec3 mouth = mc->AwayGoalTransform[0]->position();
  PlaceBall(Vec3(mouth.x - 5.f, 0.5f, mouth.z));
  BallBody()->SetVelocity(Vec3(25.f, 0.f, 0.f));
  Advance(1.0);
  EXPECT_EQ(gc->HomeScore + gc->AwayScore, before);
  EXPECT_FALSE(mc->IsGoalScored);
  EXPECT_FALSE(mc->IsBallExit);
}

TEST_F(MatchFrameTest, TheSecondHalfEndsInAShootOutWhenLevelElseAtFullTime) {
  for (int home : {1, 2}) {
    SCOPED_TRACE(home == 1 ? "level" : "decided");
    gc->CurrentMatchType = 0;
    gc->MatchHalf = 2;
    gc->HomeScore = home;
    gc->AwayScore = 1;
    gc->MatchTimer = 0;
    HoldBall(Vec3(0.f, 0.5f, 0.f));
    StartClock();
    Advance(1.5);
    EXPECT_EQ(mc->IsPenaltyShooting, home == 1);
    EXPECT_EQ(mc->GoToExit, home != 1);
    if (home != 1) {
      EXPECT_EQ(Label(15), "End   Match");
      EXPECT_FALSE(ObjectShown(3));
      const int before = gc->CompletedMatches;
      Advance(6.0);
      EXPECT_EQ(gc->CompletedMatches, before + 1);
      EXPECT_TRUE(gui->IsPanelActive(6));  // back to the quick-match menu
      EXPECT_FALSE(H(3)->gameObject->activeSelf());
    }
    SetUp();
  }
}

TEST_F(MatchFrameTest, QuickMatchStartIsIgnoredWhileAStartIsPending) {
  gc->QuickMatchHomeTeamID = 4;
  gc->QuickMatchAwayTeamID = 9;
  gc->matchInit = true;
  gc->MatchTimer = 123;
  gc->StartQuickMatch();
  EXPECT_EQ(gc->MatchTimer, 123);
  EXPECT_EQ(gc->RunningSequences("MatchIntro"), 0);

  gc->matchInit = false;
  gc->HomeScore = 3;
  gc->StartQuickMatch();
  gc->StartQuickMatch();
  EXPECT_EQ(gc->RunningSequences("MatchIntro"), 1);
  EXPECT_EQ(gc->CurrentHomeTeamID, 4);
  EXPECT_EQ(gc->CurrentAwayTeamID, 9);
  EXPECT_EQ(gc->CurrentMatchType, 0);
  EXPECT_EQ(gc->MatchTimer, GC::kHalfSeconds);
  EXPECT_EQ(gc->MatchHalf, 1);
  EXPECT_EQ(gc->HomeScore, 0);
  EXPECT_TRUE(mc->IsPlayerHome);
  EXPECT_TRUE(gui->IsPanelActive(12));
  // The intro takes 17.5 s of game time, then play and the clock start.
  Advance(17.0);
  EXPECT_FALSE(mc->PlayingMatch);
  EXPECT_TRUE(gc->matchInit);
  Advance(0.6);
  EXPECT_TRUE(mc->PlayingMatch);
  EXPECT_FALSE(gc->matchInit);
  EXPECT_TRUE(gui->IsPanelActive(17));
  EXPECT_TRUE(gui->IsPanelActive(13));
  EXPECT_EQ(gc->RunningSequences("TimerRun"), 1);
  EXPECT_TRUE(H(5)->gameObject->activeSelf());
}

TEST_F(MatchFrameTest, PauseFreezesTheMatchAndResumeRestoresTheGamesSpeed) {
  engine::AudioSource* crowd = gc->AudioSources[kSoundCrowd];
  ASSERT_NE(crowd, nullptr);
  crowd->Play();
  gc->MatchTimer = GC::kHalfSeconds;
  StartClock();
  mc->ButtonPassClick();
  mc->ButtonPauseClick();
  EXPECT_EQ(engine::Time::timeScale, 0.f);
  EXPECT_TRUE(gui->IsPanelActive(29));
  EXPECT_TRUE(crowd->isPaused());
  const int32_t timer = gc->MatchTimer;
  for (int i = 0; i < 600; ++i) scene().Tick(1.f / 60.f);  // ten real seconds
  EXPECT_EQ(gc->MatchTimer, timer);
  EXPECT_TRUE(mc->IsPassPending || !mc->IsUserAttacking());  // the request's expiry stood still too
  mc->ButtonUnpauseClick();
  EXPECT_FLOAT_EQ(engine::Time::timeScale, 0.65f);
  EXPECT_FALSE(gui->IsPanelActive(29));
  EXPECT_TRUE(crowd->isPlaying());
  Advance(0.5);
  EXPECT_LT(gc->MatchTimer, timer);
}

}  // namespace
}  // namespace game::testing
