#include "apps/matchday/TestHooks.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvents.h"
#include "engine/ui/PanelAnimator.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/GUIManager.h"
#include "game/flow/GameController.h"
#include "game/match/MatchController.h"
#include "game/players/PlayerController.h"
#include "game/view/InterfaceIds.h"
#include "game/view/SmoothFollow.h"

namespace matchday {

using namespace game::ids;

namespace {

// Set by the interface listener when an aim button's operation ran; the next Watch says
// where that aim points on screen.
bool gAimCalled = false;
// A button was clicked this frame; Watch says so once the frame's changes are out.
bool gClicked = false;

std::string Caption(const engine::GameObject& button) {
  const engine::Text* t = button.GetComponentInChildren<engine::Text>();
  return t ? t->text : std::string();
}

}  // namespace

void TestHooks::Say(const std::string& line) {
  std::printf("trace: %s\n", line.c_str());
  std::fflush(stdout);
}

// "show <panel>", then where its buttons are in window pixels, shown or not yet.
static void SayPanel(const engine::GameObject& panel) {
  TestHooks::Say("show " + panel.name);
  std::vector<engine::Button*> buttons;
  const_cast<engine::GameObject&>(panel).GetComponentsInChildren(buttons, true);
  for (const engine::Button* b : buttons)
    if (const auto* rt = b->gameObject->GetComponent<engine::RectTransform>()) {
      const engine::Vec2 c = rt->PixelRect().center();
      TestHooks::Say("button " + panel.name + "/" + b->gameObject->name + " " + std::to_string(std::lround(c.x)) + " " +
                     std::to_string(std::lround(c.y)));
    }
}

// A tournament page's tables as they stand when it comes up, and the line-up's sides.
static void SayTournamentPage(const engine::GameObject& panel) {
  const game::GameController* gc = game::GameController::instance;
  const game::GUIManager* gui = game::GUIManager::instance;
  if (!gc || !gui) return;
  auto text = [](const std::vector<engine::Text*>& v, size_t i) {
    return i < v.size() && v[i] ? v[i]->text : std::string("?");
  };
  auto rows = [&](const std::vector<engine::Text*>& names, const std::vector<engine::Text*>& pts,
                  const std::vector<engine::Text*>& third, size_t from, size_t count) {
    std::string line;
    for (size_t i = from; i < from + count; ++i)
      line += (i > from ? ", " : "") + text(names, i) + " " + text(pts, i) + " " + text(third, i);
    return line;
  };
  if (panel.name == "GroupsPage") {
    for (size_t g = 0; g < 8; ++g)
      TestHooks::Say(std::string("group ") + "ABCDEFGH"[g] + ": " +
                     rows(gc->LeaderboardTeamNames, gc->LeaderboardTeamPts, gc->LeaderboardTeamGb, 4 * g, 4));
  } else if (panel.name == "LeagueTablePage") {
    TestHooks::Say("league: " + rows(gc->RRLeaderboardTeamNames, gc->RRLeaderboardTeamPts, gc->RRLeaderboardTeamGb, 0,
                                     gc->RRLeaderboardTeamNames.size()));
  } else if (panel.name == "PreMatch") {
    constexpr size_t kHomeName = 22, kAwayName = 24;
    TestHooks::Say("pre-match " + text(gui->labelTexts, kHomeName) + " v " + text(gui->labelTexts, kAwayName));
  }
}

void TestHooks::Attach(engine::Scene& scene) {
  attached_ = true;
  // A traced run says which page a link button would open instead of starting a browser.
  engine::Device::SetUrlHandlerForTesting([](const std::string& url) {
    Say("open " + url);
    return true;
  });
  // Panels start-up showed before the first frame.
  if (const game::GUIManager* gui = game::GUIManager::instance)
    for (int id : gui->activePanels)
      if (const engine::PanelAnimator* panel = gui->PanelAt(id)) SayPanel(*panel->gameObject);
  // The interface events system outlives scene rebuilds (restart, exit to the menu),
  // so one listener serves the whole run.
  scene.System<engine::UIEvents>().AddListener([](const engine::UIEvent& e) {
    const std::string name = e.object ? e.object->name : std::string("?");
    switch (e.kind) {
      case engine::UIEventKind::ButtonClick: {
        std::string line = "click " + name + " [" + (e.object ? Caption(*e.object) : "") + "]";
        // Whether the buttons act in attack (the side on the ball) and whether the
        // captions show attack (the side that touched last): they differ for a moment
        // after a kick-off or a throw-in.
        if (const game::MatchController* mc = game::MatchController::instance) {
          const bool captionsAttack = mc->LastPlayerTouch && mc->LastPlayerTouch->HomePlayer == mc->IsPlayerHome;
          line += " attack=" + std::to_string(mc->IsUserAttacking()) + " captions=" + std::to_string(captionsAttack);
        }
        Say(line);
        gClicked = true;
        break;
      }
      case engine::UIEventKind::PanelShow:
        if (e.object) {
          SayPanel(*e.object);
          SayTournamentPage(*e.object);
        }
        break;
      case engine::UIEventKind::PanelHide: Say("hide " + name); break;
      case engine::UIEventKind::Call:
        Say("call " + std::string(e.detail) + " " + std::to_string(e.arg));
        if (e.detail == "ButtonPenaltyClick") gAimCalled = true;
        break;
      default: break;
    }
  });
}

void TestHooks::Watch(engine::Scene& scene) {
  (void)scene;
  game::MatchController* mc = game::MatchController::instance;
  game::GameController* gc = game::GameController::instance;
  if (!mc || !gc) return;
  if (seen_.match != mc) seen_ = Seen{};  // a rebuilt scene starts afresh
  seen_.match = mc;
  auto flag = [](const char* what, int now, int& last) {
    if (now == last) return;
    if (last != -1 || now != 0) Say(std::string(what) + " " + std::to_string(now));
    last = now;
  };
  // The intro's stages with the scaled game time they came at, so a test can measure the
  // intro in game seconds however slowly the machine draws it.
  auto at = [](const char* what) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s at %.3f", what, engine::Time::time);
    Say(buf);
  };
  if (gc->IntroSkips != seen_.introSkips) {
    if (gc->IntroSkips > 0) at(gc->IntroSkips == 1 ? "intro skip 1" : "intro skip 2");
    seen_.introSkips = gc->IntroSkips;
  }
  const bool lineUp = gc->matchInit && gc->cameraSmoothFollow &&
                      gc->cameraSmoothFollow->positionID == game::SmoothFollow::kViewIntroPan;
  if (lineUp && !seen_.lineUp) at("intro line-up");
  seen_.lineUp = lineUp;
  if (mc->PlayingMatch && seen_.playing == 0 && seen_.intro) at("kick-off");
  seen_.intro = gc->matchInit;
  flag("PlayingMatch", mc->PlayingMatch, seen_.playing);
  flag("IsPassPending", mc->IsPassPending, seen_.pass);
  flag("IsShootPending", mc->IsShootPending, seen_.shoot);
  flag("JustTackle", mc->JustTackle, seen_.tackle);
  flag("IsDribbling", mc->IsDribbling, seen_.dribble);
  flag("PressureLevel", mc->PressureLevel, seen_.pressure);
  flag("MatchHalf", gc->MatchHalf, seen_.half);
  flag("IsPenaltyShooting", mc->IsPenaltyShooting, seen_.shootOut);
  if (engine::Time::timeScale != seen_.timeScale) {
    seen_.timeScale = engine::Time::timeScale;
    char buf[32];
    std::snprintf(buf, sizeof buf, "timeScale %.2f", static_cast<double>(seen_.timeScale));
    Say(buf);
  }
  if (mc->SelectedPlayer != seen_.selected) {
    seen_.selected = mc->SelectedPlayer;
    const game::Roster& side = mc->TeamPlayers(mc->IsPlayerHome);
    int index = -1;
    for (size_t i = 0; i < side.size(); ++i)
      if (side[i] == mc->SelectedPlayer) index = static_cast<int>(i);
    Say("SelectedPlayer " + std::to_string(index));
  }
  if (gAimCalled) {
    gAimCalled = false;
    // Where the aim points as the player sees it: the target's offset from the middle
    // point of the goal (6) along the camera's right.
    const int target = mc->PenaltyPlayerTargetID;
    const auto& goal = mc->HomeGoalTransform;
    std::string side = "?";
    if (gc->cameraSmoothFollow && target >= 0 && static_cast<size_t>(target) < goal.size() && goal.size() > 6 &&
        goal[static_cast<size_t>(target)] && goal[6]) {
      const engine::Vec3 offset = goal[static_cast<size_t>(target)]->position() - goal[6]->position();
      const float along = glm::dot(offset, gc->cameraSmoothFollow->transform->right());
      side = along < -0.5f ? "left" : along > 0.5f ? "right" : "centre";
    }
    Say("PenaltyPlayerTargetID " + std::to_string(target) + " screen " + side);
  }
  // After every change a click made in this frame: tests wait for this line, not a time.
  if (gClicked) {
    gClicked = false;
    Say("frame done");
  }
}

void TestHooks::Frame(engine::Scene& scene) {
  if (shootOut_) {
    // Level when the second half's clock has run out: the clock's next tick goes to the
    // shoot-out as after any level quick match.
    game::GameController* gc = game::GameController::instance;
    game::MatchController* mc = game::MatchController::instance;
    if (gc && mc && mc->PlayingMatch && gc->MatchHalf == 2 && gc->MatchTimer < 0 && gc->AwayScore != gc->HomeScore) {
      gc->AwayScore = gc->HomeScore;
      gc->UpdateScoreBoard();
    }
  }
  if (halfSeconds_ > 0) {
    game::GameController* gc = game::GameController::instance;
    game::MatchController* mc = game::MatchController::instance;
    if (gc && mc && mc->PlayingMatch && (shortenedHalf_ != gc->MatchHalf || shortenedFor_ != gc)) {
      shortenedHalf_ = gc->MatchHalf;
      shortenedFor_ = gc;
      gc->MatchTimer = std::min(gc->MatchTimer, halfSeconds_);
    }
  }
  if (!trace_) return;
  if (!attached_) Attach(scene);
  Watch(scene);
}

}  // namespace matchday
