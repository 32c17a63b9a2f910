// The real game binary in a private X server, driven as a person would: xdotool types
// keys and clicks the mouse, the tests grab the window and look for what must be on
// screen (menu buttons, the focus ring, the team choice, the scoreboard, the pause and
// result panels). A second run lets --autoplay play a whole quick match with short
// halves through the real menus and checks it returns to the quick-match menu.
// MATCHDAY_BIN overrides the binary; MATCHDAY_E2E_KEEP=1 keeps the screenshots.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/GameInX.h"
#include "support/GameProcessTest.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using testsupport::GameBinary;
using testsupport::Rgb;
using testsupport::Shot;

bool Near(Rgb p, Rgb q, int tol = 40) { return std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) <= tol; }
bool White(Rgb p) { return p.r > 220 && p.g > 220 && p.b > 220; }
bool ButtonGreen(Rgb p) { return p.g > 110 && p.g > p.r + 50 && p.g > p.b + 30; }
bool Navy(Rgb p) { return p.b > p.r + 25 && p.b > 50 && p.r < 60; }
bool FocusYellow(Rgb p) { return p.r > 230 && p.g > 180 && p.g < 230 && p.b < 90; }

// One private Xvfb and the game in it. The game's stdout is read line by line.
class GameInX : public testsupport::GameProcessTest {
 protected:
  GameInX() : GameProcessTest("matchday-e2e") {}
};

bool MainMenuShown(const Shot& s) {
  // QUICK MATCH alone in the middle: a green button with a white caption, and EXIT below in
  // navy, above the advert banner's place at the bottom centre.
  return s.Share(440, 345, 840, 415, ButtonGreen) > 0.5 && s.Share(440, 345, 840, 415, White) > 0.03 &&
         s.Share(520, 565, 760, 620, Navy) > 0.4;
}
bool TeamChoiceShown(const Shot& s) {
  // START MATCH bottom right in green, BACK bottom left in navy, a flag on each side's
  // team card.
  return s.Share(940, 620, 1240, 680, ButtonGreen) > 0.5 && s.Share(40, 630, 240, 680, Navy) > 0.4 &&
         s.Share(184, 168, 236, 220, [](Rgb p) { return !Navy(p); }) > 0.5 &&
         s.Share(1044, 168, 1096, 220, [](Rgb p) { return !Navy(p); }) > 0.5;
}
// Kit colours as the kit preview figures show them under the menu's tint: a saturated
// red or blue, or a light grey where the kit is white.
bool KitRed(Rgb p) { return p.r > 60 && p.r > 2.5 * p.g && p.r > 2 * p.b; }
bool KitBlue(Rgb p) { return p.b > 60 && p.b > 2.2 * p.g && p.b > 2 * p.r; }
bool KitWhite(Rgb p) { return std::min({p.r, p.g, p.b}) > 95 && std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) < 40; }
// Where each side's figure stands (its shirt and shorts) in a 1280x720 window.
double HomeFigure(const Shot& s, bool (*kit)(Rgb)) { return s.Share(430, 200, 550, 420, kit); }
double AwayFigure(const Shot& s, bool (*kit)(Rgb)) { return s.Share(740, 200, 860, 420, kit); }
bool ScoreboardShown(const Shot& s) {
  // The dark bar at the top centre with white names and digits, over a green pitch.
  return s.Share(330, 12, 950, 70, Navy) > 0.35 && s.Share(330, 12, 950, 70, White) > 0.02 &&
         s.Share(0, 300, 1280, 600, [](Rgb p) { return p.g > p.r + 30 && p.g > p.b + 30; }) > 0.4;
}
bool WindowPanelShown(const Shot& s) {
  // The pause and result windows: a large navy window in the middle of the screen (the
  // pause window's area, which the wider result window covers too).
  return s.Share(340, 150, 940, 570, [](Rgb p) { return Near(p, {22, 50, 92}, 45); }) > 0.5;
}

TEST_F(GameInX, KeyboardAndMouseThroughMenusIntoPlayPauseAndResume) {
  StartGame({"--window", "1280x720", "--seed", "3", "--quit-after", "240"});
  Shot menu = GrabUntil("menu", 20s, MainMenuShown);
  ASSERT_TRUE(MainMenuShown(menu)) << log_;
  // The band just above QUICK MATCH, where its focus ring runs (the title is yellow too).
  auto ringAboveQuickMatch = [](const Shot& s) { return s.Share(420, 325, 860, 340, FocusYellow); };
  EXPECT_LT(ringAboveQuickMatch(menu), 0.01) << "no focus ring before a key is pressed";

  // The first key puts the focus on the first button, QUICK MATCH: the ring hugs it.
  Key("Down");
  Shot focused = GrabUntil("focus", 5s, [&](const Shot& s) { return ringAboveQuickMatch(s) > 0.15; });
  EXPECT_GT(ringAboveQuickMatch(focused), 0.15) << "arrow keys show which button has the focus";
  Key("Return");
  Shot choice = GrabUntil("team-choice", 10s, TeamChoiceShown);
  ASSERT_TRUE(TeamChoiceShown(choice)) << "Enter on QUICK MATCH opens the team choice";
  // The kit previews: the first two teams' figures, the home side in red and the away
  // side in blue; the home side's kit button puts it in its white away kit.
  EXPECT_GT(HomeFigure(choice, KitRed), 0.15);
  EXPECT_GT(AwayFigure(choice, KitBlue), 0.1);
  EXPECT_LT(HomeFigure(choice, KitBlue) + AwayFigure(choice, KitRed), 0.02);
  Click(485, 568);  // the home side's CHANGE
  Shot switched = GrabUntil("kit-switched", 5s, [](const Shot& s) { return HomeFigure(s, KitRed) < 0.02; });
  EXPECT_LT(HomeFigure(switched, KitRed), 0.02) << "the kit button switches the figure's kit";
  EXPECT_GT(HomeFigure(switched, KitWhite), 0.1);
  EXPECT_GT(AwayFigure(switched, KitBlue), 0.1) << "the other side keeps its kit";

  Click(1090, 650);  // START MATCH
  Shot play = GrabUntil("play", 90s, ScoreboardShown);
  ASSERT_TRUE(ScoreboardShown(play)) << "the match begins with the scoreboard up\n" << log_;

  // Steer and press the command keys; the game keeps running.
  X("search --name Matchday windowfocus --sync keydown d sleep 0.6 keyup d key k key j");
  // The scoreboard comes up a moment before the controls do, and Escape pauses only
  // with the controls up: press again while no pause panel has appeared.
  Shot paused;
  for (int i = 0; i < 6 && !WindowPanelShown(paused); ++i) {
    Key("Escape");
    paused = GrabUntil("pause", 3s, WindowPanelShown);
  }
  ASSERT_TRUE(WindowPanelShown(paused)) << "Escape pauses with the pause panel";
  Key("Escape");
  Shot resumed = GrabUntil("resumed", 10s, [](const Shot& s) { return !WindowPanelShown(s); });
  EXPECT_FALSE(WindowPanelShown(resumed)) << "a second Escape resumes";
  EXPECT_TRUE(ScoreboardShown(resumed));
  ASSERT_EQ(kill(game_, 0), 0) << "the game is still running\n" << log_;
}

TEST_F(GameInX, AutoplayPlaysAWholeQuickMatchThroughTheMenus) {
  StartGame({"--autoplay", "--teams", "3,7", "--seed", "4", "--window", "1280x720", "--quit-after", "400"},
            "MATCHDAY_AUTOPLAY_HALF_SECONDS=20");
  ASSERT_FALSE(WaitForLine("autoplay: kick-off").empty()) << log_;
  EXPECT_TRUE(ScoreboardShown(GrabUntil("autoplay-play", 10s, ScoreboardShown)));
  ASSERT_FALSE(WaitForLine("autoplay: half time").empty()) << log_;
  Shot half = GrabUntil("half-time", 5s, WindowPanelShown);
  EXPECT_TRUE(WindowPanelShown(half)) << "the half-time result panel";
  ASSERT_FALSE(WaitForLine("autoplay: full time").empty()) << log_;
  Shot back = GrabUntil("back-at-menu", 10s, TeamChoiceShown);
  EXPECT_TRUE(TeamChoiceShown(back)) << "full time returns to the quick-match menu";
  // Shoot-out or not, the stages came in their order.
  EXPECT_LT(log_.find("autoplay: kick-off"), log_.find("autoplay: half time"));
  EXPECT_LT(log_.find("autoplay: half time"), log_.find("autoplay: full time"));
}

}  // namespace
