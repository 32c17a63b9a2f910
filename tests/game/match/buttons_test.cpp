// The match buttons as the bot and the on-screen controls press them: attack or defence
// by possession, requests that expire on their own, the tackle lock, and the captions.
#include "MatchFixture.h"

#include <cstdlib>

#include "engine/ui/Text.h"
#include "game/flow/GUIManager.h"

namespace game::testing {
namespace {

class Buttons : public MatchFixture {
 protected:
  void SetUp() override {
    MatchFixture::SetUp();
    engine::Time::timeScale = 1.f;
    mc->IsPlayerHome = true;
  }
  std::string Label(int id) const {
    auto* t = built_.guiManager->labelTexts[static_cast<size_t>(id)];
    return t ? t->text : "";
  }
  static constexpr double kSlack = 1.0 / 60.0;
};

TEST_F(Buttons, PassRequestsExpireThreeSecondsAfterTheFirstPress) {
  mc->IsHomeBall = true;
  mc->ButtonPassClick();
  EXPECT_TRUE(mc->IsPassPending);
  Advance(2.0);
  mc->ButtonPassClick();  // a second press does not extend the first request's life
  Advance(1.0 + kSlack);
  EXPECT_FALSE(mc->IsPassPending);
  mc->ButtonPassClick();
  mc->ButtonShootClick();
  EXPECT_TRUE(mc->IsShootPending);
  Advance(3.0 + kSlack);
  EXPECT_FALSE(mc->IsShootPending);
}

TEST_F(Buttons, InDefenceShootIsTheTackleWithItsLockAndPassChangesPlayer) {
  mc->IsHomeBall = false;
  mc->LastPlayerTouch = A(9);
  A(9)->DistanceFromGoal = 30.f;
  mc->SelectPlayer(6);
  mc->ButtonShootClick();
  EXPECT_FALSE(mc->IsShootPending);
  EXPECT_TRUE(mc->JustTackle);
  Advance(1.0);
  mc->ButtonPassClick();  // the change command clears the lock at once
  EXPECT_FALSE(mc->JustTackle);
  EXPECT_NE(mc->SelectedPlayer, nullptr);
  mc->ButtonTackleClick();
  EXPECT_TRUE(mc->JustTackle);
  Advance(2.5 + kSlack);  // the first lock sequence ends 3.5 s after the first press
  EXPECT_FALSE(mc->JustTackle);
}

TEST_F(Buttons, SprintInAttackPressInDefence) {
  mc->IsHomeBall = true;
  mc->PressureLevel = 1;
  mc->ButtonSpeedDribblingClick();
  EXPECT_TRUE(mc->IsDribbling);
  EXPECT_EQ(mc->PressureLevel, 1) << "attack leaves the pressing level alone";
  mc->ButtonSpeedDribblingRelease();
  EXPECT_FALSE(mc->IsDribbling);
  EXPECT_EQ(mc->PressureLevel, 0);
  mc->IsHomeBall = false;
  mc->ButtonSpeedDribblingClick();
  EXPECT_EQ(mc->PressureLevel, 2);
  EXPECT_TRUE(mc->ButtonPressureHold);
  mc->ButtonPressureClick(false);
  EXPECT_EQ(mc->PressureLevel, 1);
}

// The captions are rows of the text table: they follow the column the start-up applied
// (Belarusian gives the Russian one, a language without a column keeps English).
TEST_F(Buttons, CaptionsFollowTheLastTouchNotPossessionInTheSystemLanguage) {
  struct Case {
    const char* language;
    const char* attack[3];
    const char* defence[3];
  };
  const Case cases[] = {
      {"English", {"SHOOT", "RUN", "PASS"}, {"TACKLE", "PRESS", "CHANGE"}},
      {"German", {"SCHUSS", "SPRINT", "PASS"}, {"TACKLE", "DRUCK", "TAUSCH"}},
      {"Japanese", {"SHOOT", "RUN", "PASS"}, {"TACKLE", "PRESS", "CHANGE"}},
      {"Russian", {"УДАР", "БЕГ", "ПАС"}, {"ОТБОР", "БОРЬБА", "ИГРОК"}},
      {"Belarusian", {"УДАР", "БЕГ", "ПАС"}, {"ОТБОР", "БОРЬБА", "ИГРОК"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    setenv("MATCHDAY_LANGUAGE", c.language, 1);
    SetUp();  // the language is read when the match controller starts
    ASSERT_NE(built_.guiManager, nullptr);
    mc->LastPlayerTouch = H(4);
    mc->IsHomeBall = false;  // a throw-in for the other side after the user put it out
    mc->UpdateTextCommandButtons();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Label(28 + i), c.attack[i]);
    mc->LastPlayerTouch = A(4);
    mc->UpdateTextCommandButtons();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Label(28 + i), c.defence[i]);
  }
  unsetenv("MATCHDAY_LANGUAGE");
}

TEST(MatchEventsBuffer, AFullBufferCountsWhatItDrops) {
  MatchEvents::Clear();
  for (int i = 0; i < MatchEvents::kCapacity + 5; ++i) MatchEvents::Record(MatchEventType::Dive, i % 2 == 0, 0);
  MatchEvents::Record(MatchEventType::Pass, true);
  MatchEvents::Record(MatchEventType::Shot, false);
  EXPECT_EQ(MatchEvents::Count(), MatchEvents::kCapacity);
  EXPECT_EQ(MatchEvents::Dropped(), 5);
  EXPECT_EQ(MatchEvents::Passes(true), 1) << "counts still run when the list is full";
  EXPECT_EQ(MatchEvents::Shots(false), 1);
  MatchEvents::Clear();
  EXPECT_EQ(MatchEvents::Count(), 0);
  EXPECT_EQ(MatchEvents::Dropped(), 0);
}

}  // namespace
}  // namespace game::testing
