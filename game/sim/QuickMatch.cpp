/*
 * Plays one quick match headless, from the menu presses to the final whistle, and reports it as
 * JSON. LoadTeamNames supplies the table against which the two team ids are checked. RunQuickMatch
 * then resets the shared clock, random stream and event log, builds the scene and loops: the
 * simulated person acts, the scene ticks, and the new state is compared with the previous frame to
 * log events and test the invariants. The loop ends when a match is counted complete or the frame
 * budget runs out, and the results are read while the scene still exists.
 */
#include "game/sim/QuickMatch.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/StateHash.h"
#include "engine/core/Time.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBindings.h"
#include "engine/render/Camera.h"
#include "game/ads/InterstitialHolder.h"
#include "game/ads/LocalAdvertisingProvider.h"
#include "game/difficulty/Difficulty.h"
#include "game/flow/GUIManager.h"
#include "game/flow/GameController.h"
#include "game/match/MatchController.h"
#include "game/match/MatchEvents.h"
#include "game/players/PlayerController.h"
#include "game/scene/MatchScene.h"
#include "game/sim/OpenPlay.h"
#include "game/view/InterfaceIds.h"
#include "game/view/SmoothFollow.h"

namespace game {

using engine::Vec3;
using Json = nlohmann::ordered_json;

namespace {

std::string LabelText(const GUIManager* gui, int id) {
  const engine::Text* label = gui ? gui->LabelAt(id) : nullptr;
  return label ? label->text : std::string();
}

bool ObjectShown(const GUIManager* gui, int id) {
  const engine::GameObject* o = gui ? gui->ObjectAt(id) : nullptr;
  return o && o->activeSelf();
}

std::string Where(const std::string& what, long frame, const std::string& clock, int half) {
  char buf[64];
  std::snprintf(buf, sizeof buf, " (frame %ld, half %d, clock %s)", frame, half, clock.c_str());
  return what + buf;
}

// splitmix64: the policies' own stream, so a choice never shifts the game's numbers.
uint64_t NextRandom(uint64_t& state) {
  // Only this addition changes the state; the mixing below works on a copy. The step is odd, so
  // the state passes through all 2^64 values before it repeats, and unsigned overflow simply
  // wraps.
  uint64_t z = (state += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

// The person's steps go through the interface's bindings, as a tap would; a scene built
// without the interface gets the operation called directly.
void Press(engine::UiBindings* bindings, std::string_view name, int arg, const std::function<void()>& direct) {
  // The argument goes to the binding alone. The direct call takes none, so the caller's lambda
  // must have captured the same value.
  if (bindings && bindings->Has(name))
    bindings->Invoke(name, arg);
  else
    direct();
}

}  // namespace

// Fills the names so that a team's position in the list is its id. On failure the error is set and
// the caller's list is left as it was, because it is cleared only after the checks have passed.
bool LoadTeamNames(const std::string& assetDir, std::vector<std::string>& names, std::string& error) {
  const std::string path = (assetDir.empty() ? AssetDir() : assetDir) + "/teams.json";
  std::ifstream in(path);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  // With exceptions switched off, damaged JSON comes back as a discarded value, which the next
  // test turns into an error message.
  Json doc = Json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("teams") || !doc["teams"].is_array()) {
    error = path + " is not a team table (no \"teams\" list)";
    return false;
  }
  names.clear();
  for (const Json& t : doc["teams"]) {
    std::string name;
    if (t.is_object()) {
      if (t.contains("name") && t["name"].is_string())
        name = t["name"].get<std::string>();
      else if (t.contains("id") && t["id"].is_string())
        name = t["id"].get<std::string>();
    }
    // An entry without a usable name or id still adds an empty string. Skipping it would shift the
    // ids of the teams after it.
    names.push_back(std::move(name));
  }
  return true;
}

int PenaltyAimFor(UserPolicyKind kind, uint64_t& state) {
  switch (kind) {
    case UserPolicyKind::None: return 1;  // always the middle button
    case UserPolicyKind::Bot: return static_cast<int>(NextRandom(state) % 3);
    // The remainder 0 to 4 is cast to int before 1 is taken away, so 0 becomes -1 and not a huge
    // unsigned number. The range reaches one past the buttons 0 to 2 at both ends.
    case UserPolicyKind::Monkey: return static_cast<int>(NextRandom(state) % 5) - 1;  // -1..3
  }
  return 1;
}

QuickMatchResult RunQuickMatch(const QuickMatchOptions& options) {
  QuickMatchResult result;
  std::vector<std::string> teamNames;
  std::string loadError;
  if (!LoadTeamNames(options.assetDir, teamNames, loadError)) {
    result.errors.push_back(loadError);
    return result;
  }
  const int teams = static_cast<int>(teamNames.size());
  // The ids later index teamNames directly, so both are checked before anything is built. With 16
  // teams, 15 passes and 16 is refused.
  for (int32_t id : {options.homeTeam, options.awayTeam})
    if (id < 0 || id >= teams) {
      result.errors.push_back("team id " + std::to_string(id) + " is not in the team table (0 to " +
                              std::to_string(teams - 1) + ")");
      return result;
    }

  // These are shared by the whole process and must be reset before the build, so that the same
  // seed starts from the same state whatever ran earlier.
  engine::Time::Reset();
  engine::Random::Seed(options.seed);
  MatchEvents::Clear();
  MatchEvents::SetEnabled(true);

  MatchSceneBuild built;
  LocalAdvertisingProvider* adverts = nullptr;
  engine::Scene scene([&](engine::Scene& s) {
    MatchSceneOptions so;
    so.assetDir = options.assetDir;
    so.drawKitTextures = false;  // nothing is drawn headless; kits stay distinct stand-ins
    so.drawParticles = false;    // goal bursts keep their clock, nobody sees the confetti
    built = BuildMatchScene(s, so);
    engine::GameObject* holder = s.CreateObject(std::string(InterstitialHolder::kInterstitialHolderName));
    auto provider = std::make_shared<LocalAdvertisingProvider>();
    // A bare pointer to the provider that the holder's client keeps. It is read for the report,
    // while the scene is still alive.
    adverts = provider.get();
    holder->AddComponent<InterstitialHolder>()->client = provider;
  });
  scene.Build();
  result.errors = built.errors;
  if (!built.unplayable.empty()) {  // the match could never end: refuse it, naming the file
    for (const std::string& why : built.unplayable) result.errors.push_back("cannot play: " + why);
    return result;
  }
  MatchController* mc = built.matchController;
  GameController* gc = built.gameController;
  GUIManager* gui = built.guiManager;
  if (!built.ok || !mc || !gc) {
    result.errors.push_back(NotBuiltWhy(built));
    return result;
  }
  const float frame = static_cast<float>(kQuickMatchFrameSeconds);
  scene.Tick(frame);  // the menu is up after start-up's first frame

  engine::UiBindings* bindings = engine::UiBindings::Of(scene);
  const int32_t home = options.homeTeam, away = options.awayTeam;
  // Both teams are chosen before the start is pressed, in the order a person would go through the
  // menu.
  Press(bindings, "QuickMatchOpen", 0, [&] { gc->QuickMatchOpen(); });
  Press(bindings, "SelectQuickMatchHomeTeam", home, [&] { gc->SelectQuickMatchHomeTeam(home); });
  Press(bindings, "SelectQuickMatchAwayTeam", away, [&] { gc->SelectQuickMatchAwayTeam(away); });
  Press(bindings, "StartQuickMatch", 0, [&] { gc->StartQuickMatch(); });

  engine::Joystick* joystick = engine::Joystick::Find(scene);
  UserPolicy policy(options.user, options.seed);
  // The constant gives the aim stream a different start from the policy, which is handed the plain
  // seed.
  uint64_t aimState = options.seed ^ 0xa5a5a5a5deadbeefull;
  QuickMatchInvariants& inv = result.invariants;
  // Records the first breach of a kind and lowers its flag. Later calls with the same flag return
  // at once, so the loop may test a lasting condition on every frame.
  auto breach = [&](bool& flag, const std::string& what) {
    if (!flag) return;
    flag = false;
    inv.breaches.push_back(Where(what, result.frames, LabelText(gui, kLabelClock), gc->MatchHalf));
  };

  Json events = Json::array();
  int seenEvents = 0;
  // Rounding to the nearest frame keeps a quotient such as 29.9999 from being cut to 29.
  const long reactionFrames = std::lround(kUserReactionSeconds / kQuickMatchFrameSeconds);
  long waitingSince = -1;  // frame at which the current prompt (second half, aim) appeared
  bool wasPlaying = false;
  int lastRound = 0;
  int lastPenaltyTotal = 0;
  Json addedTime = Json::array();  // displayed seconds of added time, by half
  // Live play in the follow view, and the frames of it with the ball in the picture at
  // every window shape the game is played at.
  long liveFollowFrames = 0, ballShownFrames = 0;
  // A camera found here also proves that cameraSmoothFollow is set, and the loop relies on that
  // when it reads positionID.
  engine::Camera* camera = gc->cameraSmoothFollow ? gc->cameraSmoothFollow->gameObject->GetComponent<engine::Camera>() : nullptr;

  auto flowEvent = [&](const char* type, const char* side = nullptr) {
    Json ev;
    ev["type"] = type;
    ev["clock"] = LabelText(gui, kLabelClock);
    ev["half"] = gc->MatchHalf;
    if (side) ev["side"] = side;
    events.push_back(std::move(ev));
  };

  // The frame budget ends a match that would otherwise run on without a whistle; that case is
  // reported after the loop.
  while (gc->CompletedMatches == 0 && result.frames < kQuickMatchFrameBudget) {
    // The person: steers and presses during play, starts the second half, aims penalties.
    policy.Step(*mc, joystick, frame * engine::Time::timeScale);
    const bool secondHalfPrompt = gc->IsAwaitingSecondHalf() && ObjectShown(gui, kObjectSecondHalf);
    // Without an interface there is no aim panel to wait for, so the controller's permission is
    // enough.
    const bool aimPrompt = mc->PenaltyAuthorization && (!gui || gui->IsPanelActive(kPanelPenaltyAim));
    if (secondHalfPrompt || aimPrompt) {
      if (waitingSince < 0) waitingSince = result.frames;
      // With a reaction of 30 frames, a prompt first seen at frame 1000 is answered at frame 1030.
      // The wait then starts afresh, so a prompt that stays up is pressed again after another full
      // reaction time.
      if (result.frames - waitingSince >= reactionFrames) {
        waitingSince = -1;
        if (secondHalfPrompt) {
          Press(bindings, "StartSecondHalf", 0, [&] { gc->StartSecondHalf(); });
        } else {
          const int aim = PenaltyAimFor(options.user, aimState);
          Press(bindings, "ButtonPenaltyClick", aim, [&] { mc->ButtonPenaltyClick(aim); });
        }
      }
    } else {
      waitingSince = -1;
    }

    scene.Tick(frame);
    ++result.frames;

    const std::string clock = LabelText(gui, kLabelClock);
    // The index outlives the frame, so a tick's new events are handled once and older ones are not
    // read again.
    for (; seenEvents < MatchEvents::Count(); ++seenEvents) {
      const MatchEvent& e = MatchEvents::At(seenEvents);
      // Passes and shots are left out of the event list and appear as totals in the statistics.
      if (e.type == MatchEventType::Pass || e.type == MatchEventType::Shot) continue;
      Json ev;
      ev["type"] = std::string(MatchEvents::Name(e.type));
      ev["clock"] = clock;
      ev["half"] = gc->MatchHalf;
      ev["side"] = e.homeSide ? "home" : "away";
      if (e.rosterIndex >= 0) ev["player"] = e.rosterIndex;
      if (e.type == MatchEventType::Goal && e.rosterIndex >= 0) ev["own_goal"] = e.playerHome != e.homeSide;
      events.push_back(std::move(ev));
    }

    if (mc->PlayingMatch) {
      // The timer counts down and goes below zero in added time, while the label must stay at
      // 45:00. The cap is negative for the same reason, so a timer below it means too much added
      // time.
      if (gc->MatchTimer < 0 && clock != "45:00") breach(inv.addedTimeShows4500, "the clock left 45:00 in added time");
      if (gc->MatchTimer < GameController::kAddedTimeCap)
        breach(inv.addedTimeCapped, "a half ran past five minutes of added time");
      const bool live = !mc->IsGoalScored && !mc->IsBallExit;
      if (live && camera && gc->cameraSmoothFollow->positionID == SmoothFollow::kViewFollow) {
        ++liveFollowFrames;
        bool shown = true;
        // One window shape that loses the ball is enough for the frame to count as not shown.
        for (float aspect : SmoothFollow::kPlayAspects) shown = shown && SmoothFollow::Shows(*camera, mc->BallPosition(), aspect);
        ballShownFrames += shown;
      }
    }
    if (mc->PlayingMatch && !wasPlaying) flowEvent(gc->MatchHalf == 1 ? "kick_off" : "second_half");
    // Play that stopped during this tick ended a half only if the teams were also sent off the
    // pitch; other stops pass by here.
    if (!mc->PlayingMatch && wasPlaying && (mc->GoToBanch || mc->GoToExit)) {
      // The clock ended the half this frame.
      const bool shootOut = gc->MatchHalf == 2 && mc->GoToBanch;
      flowEvent(gc->MatchHalf == 1 ? "half_time" : shootOut ? "shoot_out" : "full_time");
      // A timer of -42 gives 42 seconds of added time; a half that ended with time left gives 0.
      addedTime.push_back(std::max(0, -gc->MatchTimer));
      // A half that ran into the cap may end with the ball anywhere, so the distance is judged
      // only when the timer is still above the cap.
      if (glm::length(gc->HalfEndBallPosition) >= GameController::kHalfEndCentreDistance &&
          gc->MatchTimer > GameController::kAddedTimeCap)
        breach(inv.halvesEndNearCentre, "a half ended with the ball far from the centre");
      if (gc->MatchHalf == 2 && gc->HomeScore == gc->AwayScore && !shootOut)
        breach(inv.levelGoesToPenalties, "a level match ended without a shoot-out");
      if (shootOut) result.shootOut = true;
    }
    // Updated after both tests above, which need the value from the previous frame.
    wasPlaying = mc->PlayingMatch;

    // The round moves on once a kick is decided, so the old number names the kick just taken. It
    // was scored if the two penalty scores together grew: from 3 to 4 is a goal, 4 and still 4 is
    // a miss.
    if (mc->IsPenaltyShooting && mc->PenaltyRound != lastRound) {
      const int kick = lastRound;
      const int total = gc->HomePenaltyScore + gc->AwayPenaltyScore;
      Json ev;
      ev["type"] = "penalty";
      ev["clock"] = clock;
      ev["half"] = gc->MatchHalf;
      ev["side"] = MatchController::PenaltyHomeKicks(kick) ? "home" : "away";
      ev["player"] = MatchController::PenaltyKickerIndex(kick);
      ev["kick"] = kick;
      ev["scored"] = total > lastPenaltyTotal;
      events.push_back(std::move(ev));
      lastRound = mc->PenaltyRound;
      lastPenaltyTotal = total;
    }

    if (inv.positionsFinite) {
      const Vec3 b = mc->BallPosition();
      if (!std::isfinite(b.x) || !std::isfinite(b.y) || !std::isfinite(b.z))
        breach(inv.positionsFinite, "the ball's position is not finite");
    }
  }

  if (gc->CompletedMatches == 0) breach(inv.finished, "the match did not reach full time");
  else flowEvent("full_time_whistle");

  result.homeScore = gc->HomeScore;
  result.awayScore = gc->AwayScore;
  result.homePenalties = gc->HomePenaltyScore;
  result.awayPenalties = gc->AwayPenaltyScore;
  const std::string h = std::to_string(result.homeScore), a = std::to_string(result.awayScore);
  // The labels are compared as text, so a score of 2 must read exactly "2" on both the result
  // panel and the board.
  if (LabelText(gui, kLabelResultHome) != h || LabelText(gui, kLabelBoardHome) != h ||
      LabelText(gui, kLabelResultAway) != a || LabelText(gui, kLabelBoardAway) != a)
    breach(inv.scoreboardMatches, "the scoreboard labels differ from the score");
  if (result.shootOut && result.homePenalties == result.awayPenalties)
    breach(inv.shootOutHasWinner, "the shoot-out ended level");
  // An unfinished match may rightly stand level, hence the test of finished. If the loop has
  // already reported this breach, the lowered flag prevents a second entry.
  if (!result.shootOut && inv.finished && result.homeScore == result.awayScore)
    breach(inv.levelGoesToPenalties, "a level match ended without a shoot-out");

  Json& r = result.report;
  r["mode"] = "quick_match";
  r["seed"] = options.seed;
  r["user"] = std::string(UserPolicyName(options.user));
  r["difficulty"] = std::string(Difficulty::Name(Difficulty::Current()));
  r["teams"] = {{"home", {{"id", home}, {"name", teamNames[static_cast<size_t>(home)]}}},
                {"away", {{"id", away}, {"name", teamNames[static_cast<size_t>(away)]}}}};
  r["home_score"] = result.homeScore;
  r["away_score"] = result.awayScore;
  if (result.shootOut) {
    r["home_penalties"] = result.homePenalties;
    r["away_penalties"] = result.awayPenalties;
  }
  r["events"] = std::move(events);
  if (MatchEvents::Dropped() > 0) r["events_dropped"] = MatchEvents::Dropped();
  const MatchStatistics& stats = mc->Statistics;
  auto side = [&](bool isHome) {
    const MatchStatistics::Side& f = stats.Of(isHome);
    Json s;
    // Goals come from the final score and not from the event log, so they agree with the totals at
    // the top of the report.
    s["goals"] = isHome ? result.homeScore : result.awayScore;
    s["possession"] = std::round(stats.PossessionShare(isHome) * 1000.0) / 1000.0;
    s["shots"] = f.shots;
    s["shots_on_target"] = f.shotsOnTarget;
    s["passes"] = f.passes;
    s["passes_completed"] = f.passesCompleted;
    s["corners"] = f.corners;
    s["throw_ins"] = MatchEvents::CountOf(MatchEventType::ThrowIn, isHome);
    s["goal_kicks"] = MatchEvents::CountOf(MatchEventType::GoalKick, isHome);
    s["tackles"] = MatchEvents::CountOf(MatchEventType::Tackle, isHome);
    // A save is a catch or a parry: 3 catches and 2 parries give 5.
    s["saves"] = MatchEvents::CountOf(MatchEventType::Catch, isHome) + MatchEvents::CountOf(MatchEventType::Parry, isHome);
    if (result.shootOut) s["penalties"] = isHome ? result.homePenalties : result.awayPenalties;
    return s;
  };
  r["statistics"] = {{"home", side(true)}, {"away", side(false)}};
  r["added_time"] = std::move(addedTime);
  r["ball_on_screen"] = {{"frames", liveFollowFrames},
                         {"share", liveFollowFrames ? std::round(1e4 * static_cast<double>(ballShownFrames) /
                                                                 static_cast<double>(liveFollowFrames)) / 1e4
                                                    : 1.0}};
  r["interstitials_requested"] = adverts ? adverts->showRequests : 0;
  r["frames"] = result.frames;
  r["invariants"] = {{"ok", inv.ok()},
                     {"finished", inv.finished},
                     {"halves_end_near_centre", inv.halvesEndNearCentre},
                     {"added_time_capped", inv.addedTimeCapped},
                     {"added_time_shows_45_00", inv.addedTimeShows4500},
                     {"scoreboard_matches", inv.scoreboardMatches},
                     {"level_goes_to_penalties", inv.levelGoesToPenalties},
                     {"shoot_out_has_winner", inv.shootOutHasWinner},
                     {"positions_finite", inv.positionsFinite},
                     {"breaches", inv.breaches}};
  // The digest reads the scene as the last tick left it, so it must be taken before the scene goes
  // out of scope.
  r["state_hash"] = engine::HashText(MatchStateHash(scene));
  if (!result.errors.empty()) r["scene_errors"] = result.errors;
  // True once the report is filled, even if the match hit the frame budget or broke an invariant;
  // inv.ok() answers that.
  result.ok = true;
  return result;
}

}  // namespace game
