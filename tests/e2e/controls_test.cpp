// The match's controls in the real game binary, in a private X server. A player's mouse
// (xdotool) presses every button of a match and the game's --trace lines say what each
// press did: the command buttons do what their captions say, the pause panel continues,
// restarts and exits (after asking), the result panel's control starts the second half and the aim
// buttons aim where they say on screen. A second run lets --autoplay drive a virtual
// game controller: opened through SDL's game controller API, it opens the quick-match
// menu, shoots, and unplugging it pauses the match until the player resumes.
// MATCHDAY_BIN overrides the binary; MATCHDAY_E2E_KEEP=1 keeps the screenshots.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/GameInX.h"
#include "support/PipedGameTest.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

using testsupport::GameBinary;

// Share of pixels of a screenshot region that are the pause and result windows' navy.
double WindowNavyShare(const std::string& png) {
  testsupport::Shot shot;
  if (!shot.Load(png)) return 0.0;
  return shot.Share(340, 150, 940, 570, [](testsupport::Rgb p) {
    return std::abs(p.r - 22) + std::abs(p.g - 50) + std::abs(p.b - 92) <= 45;
  });
}

// The game in its own Xvfb, its output read line by line with time limits.
class ControlsInX : public testsupport::PipedGameTest {
 protected:
  ControlsInX() : PipedGameTest("matchday-controls") {}

  // Leak checking stays on for the game (see support/GameInX.h).
  void StartGame(const std::vector<std::string>& args) { Launch(args, {}, true); }
  void OnLine(const std::string& l) override { Note(l); }
  // Lines for `span`, noted; true when one of them contains `what`.
  bool Within(const std::string& what, std::chrono::milliseconds span) {
    const auto end = Clock::now() + span;
    bool seen = false;
    std::string l;
    while (Clock::now() < end)
      if (Next(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()), &l))
        seen = seen || l.find(what) != std::string::npos;
    return seen;
  }
  // Keeps the latest state value ("trace: IsPassPending 1") and button place
  // ("trace: button Panel/Name x y") of each line read.
  void Note(const std::string& l) {
    if (l.find("trace: show AdCard") != std::string::npos) cardUp_ = true;
    if (l.find("trace: hide AdCard") != std::string::npos) cardUp_ = false;
    std::istringstream in(l);
    std::string tag, key;
    in >> tag >> key;
    if (tag != "trace:") return;
    if (key == "button") {
      std::string name;
      int x = 0, y = 0;
      if (in >> name >> x >> y) buttons_[name] = {x, y};
      return;
    }
    std::string value;
    if (in >> value) {
      state_[key] = value;
      seen_.insert(key + " " + value);
    }
  }
  // Whether `key` has read `value` since the last ForgetSeen: a flag the game sets and
  // clears within a few frames (a shot taken at the next touch) is still caught.
  bool Seen(const std::string& key, const std::string& value) const { return seen_.count(key + " " + value) > 0; }
  void ForgetSeen() { seen_.clear(); }
  std::string State(const std::string& key) const {
    auto it = state_.find(key);
    return it == state_.end() ? std::string("0") : it->second;
  }

  // Lines until `done` holds (checked after each line); false when `limit` ran out first.
  bool Until(const std::function<bool()>& done, std::chrono::seconds limit = 120s) {
    const auto end = Clock::now() + limit;
    std::string l;
    while (!done() && Clock::now() < end)
      Next(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()), &l);
    return done();
  }
  // Clicks a button until the game shows `what` (a click the start-up curtain or a panel
  // still sliding in swallowed is made again); the line, or empty when it never came.
  // Each try waits long enough that a click is only repeated when it was lost.
  std::string ClickUntil(const std::string& button, const std::string& what, std::chrono::seconds limit = 180s) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
      // An advert card that came up meanwhile (it follows the pause and result panels
      // by a moment) lies over every button: close it first, as a player would.
      if (cardUp_ && button.rfind("AdCard/", 0) != 0) CloseAdvert();
      if (!Click(button)) {
        Within("", 500ms);  // its place is not known yet
        continue;
      }
      if (std::string l = Await(what, 20s); !l.empty()) return l;
    }
    return {};
  }
  // The frame in which a click was handled has ended: every flag it raised is noted.
  bool ClickFrameDone() { return !Await("frame done", 60s).empty(); }
  // A screenshot in which the pause or result window is up (it animates in).
  double NavyShareOnceUp(const std::string& name, std::chrono::seconds limit = 60s) {
    const auto end = Clock::now() + limit;
    double share = 0.0;
    do {
      share = WindowNavyShare(Grab(name));
      if (share > 0.5) break;
      Within("", 500ms);
    } while (Clock::now() < end);
    return share;
  }

  // Clicks the button of that panel where the game said it is.
  bool Click(const std::string& panelAndName, const char* how = "click 1") {
    auto it = buttons_.find(panelAndName);
    if (it == buttons_.end()) return false;
    X("mousemove " + std::to_string(it->second.first) + " " + std::to_string(it->second.second) + " " + how);
    return true;
  }
  std::string Grab(const std::string& name) const {
    std::string file = (dir_ / (name + ".png")).string();
    std::system(("import -display " + display_ + " -window root '" + file + "' 2>/dev/null").c_str());
    return file;
  }

  // The advert card that pause and the end of a half show: closed as a player would, once
  // its close button has come (a couple of seconds).
  // An advert card may come up with the pause and result panels; its CLOSE shows after a
  // moment, so it is clicked until the card goes, as a player would.
  void CloseAdvert() {
    if (!cardUp_ && !Within("show AdCard", 1500ms)) return;
    EXPECT_FALSE(ClickUntil("AdCard/AdCloseButton", "hide AdCard").empty()) << "CLOSE takes the advert away\n" << log_;
  }

  // The game time ("... at T") a trace line carries; -1 without one.
  static double TimeOf(const std::string& line) {
    const auto at = line.rfind(" at ");
    return at == std::string::npos ? -1.0 : std::atof(line.c_str() + at + 4);
  }
  // Skips the intro that has just come up with two clicks on the pitch, the second once the
  // line-up shows, and returns the game seconds it took from the first click to kick-off,
  // not counting the time the second click took to come (the machine may be slow to send it).
  double SkipIntroByClicks() {
    X("mousemove 640 300 click 1");
    const std::string first = Await("intro skip 1 at", 60s);
    EXPECT_FALSE(first.empty()) << "a click skips to the line-up\n" << log_;
    const std::string lineUp = Await("intro line-up at", 60s);
    EXPECT_FALSE(lineUp.empty()) << "the line-up still shows\n" << log_;
    X("mousemove 640 300 click 1");
    const std::string second = Await("intro skip 2 at", 60s);
    EXPECT_FALSE(second.empty()) << "a second click skips to kick-off\n" << log_;
    const std::string kickOff = Await("kick-off at", 60s);
    EXPECT_FALSE(kickOff.empty()) << log_;
    if (first.empty() || lineUp.empty() || second.empty() || kickOff.empty()) return 1e9;
    return TimeOf(kickOff) - TimeOf(first) - std::max(0.0, TimeOf(second) - TimeOf(lineUp));
  }

  bool cardUp_ = false;
  std::map<std::string, std::pair<int, int>> buttons_;
  std::map<std::string, std::string> state_;
  std::set<std::string> seen_;
};

// The caption a command button showed and the state its press must change.
struct Command {
  const char* button;
  const char* caption;
  const char* flag;  // turns 1 on the press; null: none of the flags below turns 1
};
const Command kCommands[] = {
    {"MatchControls/PassButton", "PASS", "IsPassPending"},
    {"MatchControls/PassButton", "CHANGE", nullptr},
    {"MatchControls/ShootButton", "SHOOT", "IsShootPending"},
    {"MatchControls/ShootButton", "TACKLE", "JustTackle"},
};

TEST_F(ControlsInX, EveryMatchButtonDoesWhatItsCaptionSays) {
  StartGame({"--trace", "--half-seconds", "1200", "--shoot-out", "--seed", "3", "--window", "1280x720", "--quit-after",
             "900"});
  ASSERT_FALSE(Await("button MainMenu/QuickMatchButton", 120s).empty()) << log_;
  ASSERT_FALSE(ClickUntil("MainMenu/QuickMatchButton", "show QuickMatchMenu").empty()) << log_;
  ASSERT_FALSE(ClickUntil("QuickMatchMenu/StartMatchButton", "call StartQuickMatch").empty()) << log_;
  ASSERT_FALSE(Await("PlayingMatch 1", 240s).empty()) << "START MATCH leads into play\n" << log_;

  // Each command button: pressed until it is pressed with its caption current (they lag
  // the ball for a moment after a kick-off or throw-in); then what it did must match.
  std::map<std::string, bool> checked;
  for (int round = 0; round < 40 && checked.size() < 2; ++round) {
    for (const char* button : {"MatchControls/PassButton", "MatchControls/ShootButton"}) {
      // Both flags a press may raise must be down first, so a raise is this press's.
      if (!Until([&] {
            return State("IsPassPending") != "1" && State("IsShootPending") != "1" && State("JustTackle") != "1";
          }))
        continue;
      ForgetSeen();
      ASSERT_TRUE(Click(button));
      std::string click = Await("click " + std::string(button).substr(std::string(button).find('/') + 1), 60s);
      ASSERT_FALSE(click.empty()) << "the press reached " << button << "\n" << log_;
      // The flags a press raises are set in the frame that handled it (and may be spent
      // within a few frames): what that frame raised is what the press did.
      ASSERT_TRUE(ClickFrameDone()) << log_;
      const bool attack = click.find("attack=1") != std::string::npos;
      if (attack != (click.find("captions=1") != std::string::npos))
        continue;  // captions lag the ball this moment: not a fair test of them
      for (const Command& c : kCommands) {
        if (std::string(button) != c.button || click.find(std::string("[") + c.caption + "]") == std::string::npos) continue;
        SCOPED_TRACE(click);
        EXPECT_EQ(attack, c.flag && std::string(c.flag) != "JustTackle") << "captions follow the side on the ball";
        for (const char* flag : {"IsPassPending", "IsShootPending", "JustTackle"})
          EXPECT_EQ(Seen(flag, "1"), c.flag && std::string(flag) == c.flag) << c.caption << " sets " << flag;
        checked[c.caption] = true;
      }
    }
  }
  EXPECT_GE(checked.size(), 2u) << "pass and shoot presses with their captions current\n" << log_;

  // RUN / PRESS is held: the footballer sprints while the button is down.
  ASSERT_TRUE(Click("MatchControls/SpeedButton", "mousedown 1"));
  EXPECT_FALSE(Await("IsDribbling 1", 60s).empty()) << "holding RUN sprints";
  X("mouseup 1");
  EXPECT_FALSE(Await("IsDribbling 0", 60s).empty()) << "letting go of RUN stops the sprint";

  // Pause, then CONTINUE.
  ASSERT_FALSE(ClickUntil("MatchControls/PauseButton", "show PausePanel").empty()) << log_;
  EXPECT_TRUE(Until([&] { return State("timeScale") == "0.00"; }, 60s)) << "pause stops the game's time";
  EXPECT_GT(NavyShareOnceUp("paused"), 0.5) << "the pause window is up";
  CloseAdvert();
  EXPECT_FALSE(ClickUntil("PausePanel/ResumeButton", "hide PausePanel").empty()) << "CONTINUE closes the pause panel";
  EXPECT_TRUE(Until([&] { return State("timeScale") == "0.65"; }, 60s))
      << "CONTINUE runs the game at its normal speed again";

  // Half time: the result panel's control starts the second half.
  ASSERT_FALSE(Await("button ResultPanel/SecondHalfButton", 480s).empty()) << "half time comes\n" << log_;
  CloseAdvert();
  // The control shows a moment after the panel: clicked until it answers.
  EXPECT_FALSE(ClickUntil("ResultPanel/SecondHalfButton", "call StartSecondHalf").empty()) << log_;
  EXPECT_FALSE(Await("MatchHalf 2", 60s).empty()) << "the second half starts";
  ASSERT_FALSE(Await("PlayingMatch 1", 120s).empty()) << log_;

  // The shoot-out: each aim button aims where its caption says on screen.
  std::map<std::string, std::string> aimed;
  for (int kick = 0; kick < 6 && aimed.size() < 3; ++kick) {
    ASSERT_FALSE(Await("button PenaltyAim/AimRightButton", 480s).empty()) << "an aim is awaited\n" << log_;
    static const std::pair<const char*, const char*> kAims[] = {
        {"PenaltyAim/AimLeftButton", "left"}, {"PenaltyAim/AimCenterButton", "centre"}, {"PenaltyAim/AimRightButton", "right"}};
    const auto& aim = kAims[kick % 3];
    std::string line = ClickUntil(aim.first, "PenaltyPlayerTargetID");
    ASSERT_FALSE(line.empty()) << aim.first << "\n" << log_;
    EXPECT_NE(line.find(std::string("screen ") + aim.second), std::string::npos) << aim.first << ": " << line;
    aimed[aim.second] = line;
  }
  EXPECT_EQ(aimed.size(), 3u);
  StopGame();
}

TEST_F(ControlsInX, PauseRestartsAndExitsTheMatch) {
  StartGame({"--trace", "--seed", "4", "--window", "1280x720", "--quit-after", "600"});
  ASSERT_FALSE(Await("button MainMenu/QuickMatchButton", 120s).empty()) << log_;
  ASSERT_FALSE(ClickUntil("MainMenu/QuickMatchButton", "show QuickMatchMenu").empty()) << log_;
  ASSERT_FALSE(ClickUntil("QuickMatchMenu/StartMatchButton", "call StartQuickMatch").empty()) << log_;
  ASSERT_FALSE(Await("PlayingMatch 1", 240s).empty()) << log_;

  // RESTART: a fresh match from its intro, the same sides.
  ASSERT_FALSE(ClickUntil("MatchControls/PauseButton", "show PausePanel").empty()) << log_;
  CloseAdvert();
  EXPECT_FALSE(ClickUntil("PausePanel/RestartButton", "call RestartMatch").empty()) << log_;
  EXPECT_FALSE(Await("show MatchIntro", 120s).empty()) << "RESTART plays the match again from its intro\n" << log_;
  // Its intro is skipped as the first one: the player need not sit through it twice.
  EXPECT_LE(SkipIntroByClicks(), 3.0) << "after RESTART too\n" << log_;
  ASSERT_FALSE(Await("PlayingMatch 1", 240s).empty()) << log_;

  // EXIT asks first: KEEP PLAYING stays in the pause, LEAVE goes back to the main menu.
  ASSERT_FALSE(ClickUntil("MatchControls/PauseButton", "show PausePanel").empty()) << log_;
  CloseAdvert();
  EXPECT_FALSE(ClickUntil("PausePanel/ExitGameButton", "show ExitConfirm").empty()) << log_;
  EXPECT_FALSE(ClickUntil("ExitConfirm/StayButton", "hide ExitConfirm").empty()) << log_;
  EXPECT_EQ(State("timeScale"), "0.00") << "still paused";
  EXPECT_FALSE(ClickUntil("PausePanel/ExitGameButton", "show ExitConfirm").empty()) << log_;
  EXPECT_FALSE(ClickUntil("ExitConfirm/LeaveButton", "call ReastartLevel").empty()) << log_;
  EXPECT_FALSE(Await("show MainMenu", 120s).empty()) << "EXIT returns to the main menu\n" << log_;
  StopGame();
}

// The intro runs 27 game seconds; a click skips to the line-up and a second to kick-off,
// every step shown on the way. Measured in the game's own seconds, so a slow machine that
// draws fewer frames does not make it look slower or faster.
TEST_F(ControlsInX, ClicksSkipTheIntroToKickOffWithinThreeSeconds) {
  StartGame({"--trace", "--seed", "6", "--window", "1280x720", "--quit-after", "300"});
  ASSERT_FALSE(Await("button MainMenu/QuickMatchButton", 120s).empty()) << log_;
  ASSERT_FALSE(ClickUntil("MainMenu/QuickMatchButton", "show QuickMatchMenu").empty()) << log_;
  ASSERT_FALSE(ClickUntil("QuickMatchMenu/StartMatchButton", "show MatchIntro").empty()) << log_;
  EXPECT_LE(SkipIntroByClicks(), 3.0) << log_;
  // Every step still ran: the line-up figures gave way to the players, the whistle blew, play runs.
  // (They came before the kick-off line, in the frame that started play.)
  EXPECT_NE(log_.find("show MatchControls"), std::string::npos) << log_;
  EXPECT_NE(log_.find("show Scoreboard"), std::string::npos) << log_;
  StopGame();
}

TEST_F(ControlsInX, AVirtualGamepadDrivesTheMenuAndPlayAndUnpluggingItPauses) {
  StartGame({"--autoplay", "--virtual-pad", "--trace", "--seed", "5", "--window", "1280x720", "--quit-after", "300"});
  ASSERT_FALSE(Await("autoplay: virtual pad plugged in", 120s).empty()) << log_;
  ASSERT_FALSE(Await("virtual pad opened the quick-match menu", 120s).empty()) << "d-pad and A work the menu\n" << log_;
  EXPECT_FALSE(Await("show QuickMatchMenu", 60s).empty()) << log_;
  ASSERT_FALSE(Await("virtual pad B pressed", 360s).empty()) << log_;
  ForgetSeen();
  std::string click = Await("click ShootButton", 60s);
  ASSERT_FALSE(click.empty()) << "B presses the shoot button\n" << log_;
  ASSERT_TRUE(ClickFrameDone()) << log_;
  // In attack the shot waits for the next touch and may be taken within these frames.
  const bool shot = click.find("attack=1") != std::string::npos;
  const std::string flag = shot ? "IsShootPending" : "JustTackle";
  EXPECT_TRUE(Seen(flag, "1") || State(flag) == "1") << click << "\n" << log_;

  ASSERT_FALSE(Await("virtual pad unplugged", 60s).empty()) << log_;
  EXPECT_FALSE(Await("show PausePanel", 60s).empty()) << "unplugging the pad pauses the match\n" << log_;
  EXPECT_TRUE(Until([&] { return State("timeScale") == "0.00"; }, 60s));
  ASSERT_FALSE(Await("virtual pad plugged back in", 60s).empty()) << log_;
  EXPECT_FALSE(Within("hide PausePanel", 3s)) << "plugging it back in does not resume by itself";
  EXPECT_GT(NavyShareOnceUp("pad-unplugged"), 0.5) << "the pause window is still up";
  StopGame();
}

}  // namespace
