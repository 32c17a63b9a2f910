/*
 * Plays the match scene headless for a set span of game time and turns the outcome into a JSON
 * report and a digest. RunOpenPlay resets the shared clock, random stream and event log, builds
 * the scene, then repeats one cycle: the policy acts, the scene ticks, Watch checks the new state.
 * Events gathered in MatchEvents during the ticks are read after the loop. MatchStateHash folds
 * the state into one number by which two runs can be compared.
 */
#include "game/sim/OpenPlay.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Hash.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/StateHash.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Joystick.h"
#include "game/flow/GameController.h"
#include "game/match/MatchController.h"
#include "game/match/MatchEvents.h"
#include "game/players/PlayerController.h"
#include "game/scene/MatchScene.h"

namespace game {

using engine::Vec3;

namespace {

struct Fnv : engine::Fnv1aHasher {
  // Three decimals count: 1.2341 and 1.2344 both hash as 1234, while 1.2346 hashes as 1235.
  void F(float v) {
    // Quantise so the digest names the state, not float noise in the last bit.
    const int32_t q = static_cast<int32_t>(std::lround(static_cast<double>(v) * 1000.0));
    Bytes(&q, sizeof q);
  }
  void V(const Vec3& v) {
    F(v.x);
    F(v.y);
    F(v.z);
  }
  void B(bool b) {
    const unsigned char c = b ? 1 : 0;
    Bytes(&c, 1);
  }
  // Integers are widened to 64 bits first, so a value adds the same eight bytes whatever type it
  // came from.
  void I(int64_t i) { Bytes(&i, sizeof i); }
};

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Inside(const Vec3& v) {
  return std::abs(v.x) <= kStadiumHalfX && std::abs(v.z) <= kStadiumHalfZ && v.y >= -2.f && v.y <= kStadiumTop;
}

std::string Where(const std::string& what, double t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, " at %.2f s", t);
  return what + buf;
}

// Checks the match after a tick and writes into the caller's invariants. A flag turns false at its
// first breach and then blocks further messages of that kind, so one lasting fault does not fill
// the list.
class Watch {
 public:
  explicit Watch(OpenPlayInvariants& inv) : inv_(inv) {}

  void Check(const MatchController& mc, double t, double dt) {
    auto point = [&](const engine::GameObject* o, const Vec3& p) {
      if (!Finite(p) && inv_.positionsFinite) {
        inv_.positionsFinite = false;
        // The Finite test in the next branch matters once this flag is down: without it a NaN
        // position would be reported as having left the stadium.
        inv_.breaches.push_back(Where(o->name + ": position is not finite", t));
      } else if (Finite(p) && !Inside(p) && inv_.insideStadium) {
        inv_.insideStadium = false;
        char buf[64];
        std::snprintf(buf, sizeof buf, " left the stadium (%.1f, %.1f, %.1f)", p.x, p.y, p.z);
        inv_.breaches.push_back(Where(o->name + buf, t));
      }
    };
    int selected = 0;
    for (int side = 0; side < 2; ++side)
      for (const PlayerController* p : mc.TeamPlayers(side == 0)) {
        point(p->gameObject, p->transform->position());
        // The bool adds 0 or 1, so the sum over both sides is the number of selected footballers.
        selected += p->SelectedPlayer;
      }
    if (mc.BallTransform) point(mc.BallTransform->gameObject, mc.BallPosition());
    if (mc.PlayingMatch && selected != 1 && inv_.oneSelected) {
      inv_.oneSelected = false;
      inv_.breaches.push_back(Where("not exactly one footballer selected", t));
    }
    const bool stopped = mc.IsBallExit || mc.IsGoalScored || mc.IsGoalkeeperBall;
    // Stoppages that follow each other without a free frame count as one, since the sum restarts
    // only when all three flags are down. With frames of 1/60 s, the 12 s limit is passed after
    // about 720 stopped frames in a row.
    stoppage_ = stopped ? stoppage_ + dt : 0.0;
    if (stoppage_ > inv_.longestStoppage) inv_.longestStoppage = stoppage_;
    if (stoppage_ > kLongestLegalStoppage && inv_.neverFrozen) {
      inv_.neverFrozen = false;
      inv_.breaches.push_back(Where("play stayed stopped too long", t));
    }
  }

 private:
  OpenPlayInvariants& inv_;
  double stoppage_ = 0.0;
};

}  // namespace

uint64_t MatchStateHash(const engine::Scene& scene) {
  Fnv f;
  const MatchController* mc = scene.FindComponent<MatchController>(true);
  if (mc) {
    for (int side = 0; side < 2; ++side)
      for (const PlayerController* p : mc->TeamPlayers(side == 0)) {
        f.V(p->transform->position());
        f.B(p->SelectedPlayer);
        f.B(p->Tackled);
        f.B(p->IsGoalkeeperJumping);
      }
    f.V(mc->BallPosition());
    f.V(mc->BallVelocity());
    f.B(mc->IsHomeBall);
    f.B(mc->IsBallExit);
    f.B(mc->IsGoalScored);
    f.B(mc->IsGoalkeeperBall);
    // The added 100 keeps the sides apart: roster index 4 hashes as 104 for a home footballer and
    // as 4 for an away one.
    f.I(mc->RosterIndex(mc->LastPlayerTouch) + (mc->LastPlayerTouch && mc->LastPlayerTouch->HomePlayer ? 100 : 0));
    if (const GameController* gc = mc->gameController) {
      f.I(gc->HomeScore);
      f.I(gc->AwayScore);
    }
  }
  // Two states that look alike but have drawn a different amount of random numbers would soon
  // part, so the stream's position belongs to the digest.
  f.I(static_cast<int64_t>(engine::Random::State()));
  return f.h;
}

OpenPlayResult RunOpenPlay(const OpenPlayOptions& options) {
  OpenPlayResult result;
  // Clock, random stream and event log are shared by the whole process. They are reset before the
  // scene is built, so what a previous run left behind cannot reach this one.
  engine::Time::Reset();
  engine::Random::Seed(options.seed);
  MatchEvents::Clear();
  MatchEvents::SetEnabled(true);

  MatchSceneBuild built;
  engine::Scene scene([&](engine::Scene& s) {
    MatchSceneOptions so;
    so.assetDir = options.assetDir;
    built = BuildMatchScene(s, so);
  });
  scene.Build();
  result.errors = built.errors;
  MatchController* mc = built.matchController;
  if (!mc || !built.ok) {
    result.errors.push_back(NotBuiltWhy(built));
    return result;
  }
  // One frame lets every start-up settle before the kick-off, as the intro's waits would.
  scene.Tick(static_cast<float>(kOpenPlayFrameSeconds));
  StartOpenPlay(*mc, true);

  engine::Joystick* joystick = engine::Joystick::Find(scene);
  UserPolicy policy(options.user, options.seed);
  Watch watch(result.invariants);
  const double start = engine::Time::time;
  long homeFrames = 0, totalFrames = 0;
  bool lastHome = mc->IsHomeBall;
  // The limit is in scaled time, so the frame count follows timeScale: 60 s at scale 1 takes 3600
  // frames. The small tolerance keeps a sum of sixtieths that ends a hair short from costing one
  // more frame.
  while (engine::Time::time - start < options.seconds - 1e-9) {
    // The policy acts before the tick, so the frame about to run can use its input.
    policy.Step(*mc, joystick, static_cast<float>(kOpenPlayFrameSeconds) * engine::Time::timeScale);
    const double before = engine::Time::time;
    scene.Tick(static_cast<float>(kOpenPlayFrameSeconds));
    ++result.frames;
    // The step is measured from the clock, which makes the stoppage lengths scaled seconds like
    // the run's own limit.
    watch.Check(*mc, engine::Time::time - start, engine::Time::time - before);
    if (mc->PlayingMatch) {
      ++totalFrames;
      homeFrames += mc->IsHomeBall;
    }
    // Changes are counted while play is stopped too, unlike the possession share above.
    if (mc->IsHomeBall != lastHome) {
      ++result.possessionChanges;
      lastHome = mc->IsHomeBall;
    }
  }

  GameController* gc = built.gameController;
  result.homeScore = gc ? gc->HomeScore : 0;
  result.awayScore = gc ? gc->AwayScore : 0;
  auto& r = result.report;
  r["mode"] = "open_play";
  r["seed"] = options.seed;
  r["seconds"] = options.seconds;
  r["user"] = std::string(UserPolicyName(options.user));
  r["frames"] = result.frames;
  r["home_score"] = result.homeScore;
  r["away_score"] = result.awayScore;
  // With 1200 home frames out of 3600 the shares are 0.333 and 0.667. A run with no playing frames
  // reports an even split instead of dividing by zero.
  const double homeShare = totalFrames ? static_cast<double>(homeFrames) / static_cast<double>(totalFrames) : 0.5;
  r["possession"] = {{"home", std::round(homeShare * 1000.0) / 1000.0},
                     {"away", std::round((1.0 - homeShare) * 1000.0) / 1000.0}};
  r["possession_changes"] = result.possessionChanges;
  r["passes"] = {{"home", MatchEvents::Passes(true)}, {"away", MatchEvents::Passes(false)}};
  r["shots"] = {{"home", MatchEvents::Shots(true)}, {"away", MatchEvents::Shots(false)}};
  nlohmann::ordered_json events = nlohmann::ordered_json::array();
  for (int i = 0; i < MatchEvents::Count(); ++i) {
    const MatchEvent& e = MatchEvents::At(i);
    nlohmann::ordered_json ev;
    ev["type"] = std::string(MatchEvents::Name(e.type));
    ev["time"] = std::round((e.time - start) * 1000.0) / 1000.0;
    ev["side"] = e.homeSide ? "home" : "away";
    if (e.rosterIndex >= 0) ev["player"] = e.rosterIndex;
    if (e.type == MatchEventType::Goal && e.rosterIndex >= 0) {
      ev["player_side"] = e.playerHome ? "home" : "away";
      // The event's side is the one credited with the goal, so a scorer from the other side makes
      // it an own goal.
      ev["own_goal"] = e.playerHome != e.homeSide;
    }
    events.push_back(std::move(ev));
  }
  r["events"] = std::move(events);
  if (MatchEvents::Dropped() > 0) r["events_dropped"] = MatchEvents::Dropped();
  r["state_hash"] = engine::HashText(MatchStateHash(scene));
  const OpenPlayInvariants& inv = result.invariants;
  r["invariants"] = {{"ok", inv.ok()},
                     {"positions_finite", inv.positionsFinite},
                     {"inside_stadium", inv.insideStadium},
                     {"one_selected", inv.oneSelected},
                     {"never_frozen", inv.neverFrozen},
                     {"longest_stoppage", std::round(inv.longestStoppage * 100.0) / 100.0},
                     {"breaches", inv.breaches}};
  if (!result.errors.empty()) r["scene_errors"] = result.errors;
  // Says that the run finished and the report is filled. Breached invariants leave it true and
  // must be read from the invariants.
  result.ok = true;
  return result;
}

}  // namespace game
