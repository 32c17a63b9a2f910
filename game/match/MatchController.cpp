// Match state, kick-off placement, the user's footballer selection and the distance refresh.
#include "game/match/MatchController.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/difficulty/Difficulty.h"
#include "game/difficulty/TeamRatings.h"
#include "game/match/StableRank.h"

#include <algorithm>
#include <cstdio>
#include <cassert>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Joystick.h"
#include "game/flow/GUIManager.h"
#include "game/flow/GameController.h"
#include "game/players/BallObject.h"
#include "game/players/PlayerController.h"
#include "game/view/InterfaceIds.h"

namespace game {

using engine::Vec3;

namespace {
// Fixed-capacity ranking list: never more than one entry per roster index plus the two
// fallback entries of the selection rule.
struct Ranking {
  // Slots from count onward keep the default id 0 and distance 0 and take no part in the ranking.
  std::array<MatchController::playerDistance, kRosterSize + 2> items{};
  int count = 0;
  void Add(int id, float d) {
    assert(count < static_cast<int>(items.size()));
    items[static_cast<size_t>(count++)] = {id, d};
  }
  void SortAscending() {
    // Only the filled slots are sorted; the unused ones have distance 0 and would otherwise rank
    // ahead of real entries.
    StableRank(items.begin(), items.begin() + count,
                     [](const auto& a, const auto& b) { return a.distance < b.distance; });
  }
};
}  // namespace

void MatchController::Awake() {
  // The latest scene's controller wins (a rebuilt scene replaces the old one).
  instance = this;
}

void MatchController::OnDestroy() {
  // A replaced controller may be destroyed after its successor's Awake, so the pointer is cleared
  // only while it still names this object.
  if (instance == this) instance = nullptr;
}

void MatchController::Start() {
  gameController = GameController::instance;
  guiManager = GUIManager::instance;
  // The side marks go on before play because RosterIndex and other code choose a roster by
  // HomePlayer.
  for (PlayerController* p : HomeTeamPlayers)
    if (p) p->HomePlayer = true;
  for (PlayerController* p : AwayTeamPlayers)
    if (p) p->HomePlayer = false;
  BindBall();
  if (engine::Joystick* js = engine::Joystick::Find(*scene())) js->Disable();
  // The sequence waits before it works, so the first refresh comes one period (0.1 s) after Start.
  StartSequence(UpdateClosestOpponent(), "UpdateClosestOpponent");
}

// Without a ball transform both pointers keep their values; ResetPlayers tries again while
// ballBody_ is null, so a ball assigned after Start is still picked up.
void MatchController::BindBall() {
  if (!BallTransform) return;
  ballBody_ = BallTransform->gameObject->GetComponent<engine::Rigidbody>();
  ballObject_ = BallTransform->gameObject->GetComponent<BallObject>();
}

Vec3 MatchController::BallPosition() const {
  return BallTransform ? BallTransform->position() : Vec3(0.f);
}

bool MatchController::IsSteeredOnBall() const {
  // The null test comes first because the distance test dereferences SelectedPlayer. The limit is
  // exclusive: at exactly 3 units he no longer counts as on the ball.
  return SelectedPlayer && IsLivePlay() && IsUserAttacking() && LastPlayerTouch == SelectedPlayer &&
         engine::Distance(SelectedPlayer->transform->position(), BallPosition()) < kOnBallDistance;
}

Vec3 MatchController::BallVelocity() const { return ballBody_ ? ballBody_->velocity() : Vec3(0.f); }

void MatchController::StopBall() {
  if (ballBody_) {
    ballBody_->SetVelocity(Vec3(0.f));
    // Spin is cleared along with speed, since leftover rotation could set the resting ball rolling
    // again.
    ballBody_->SetAngularVelocity(Vec3(0.f));
  }
}

int MatchController::RosterIndex(const PlayerController* p) const {
  // The result gives the index but not the side; -1 covers both null and a footballer in neither
  // roster.
  if (!p) return -1;
  const Roster& r = TeamPlayers(p->HomePlayer);
  for (int i = 0; i < kRosterSize; ++i)
    if (r[static_cast<size_t>(i)] == p) return i;
  // HomePlayer not yet marked (before Start): look in both.
  const Roster& o = TeamPlayers(!p->HomePlayer);
  for (int i = 0; i < kRosterSize; ++i)
    if (o[static_cast<size_t>(i)] == p) return i;
  return -1;
}

int MatchController::RestartPointIndex(bool homeGoalLine, float exitZ) {
  // The z order flips between the two ends: an exit at z = 5 gives 0 at the home line but 3 at the
  // away line, and z = -5 gives 1 and 2. Exactly z = 0 goes with the positive side.
  if (homeGoalLine) return exitZ >= 0.f ? 0 : 1;
  return exitZ >= 0.f ? 3 : 2;
}

void MatchController::RunMatch() {
  PlayingMatch = true;
  // With false, the best-ranked footballer is taken even if he is already the selected one.
  UpdateSelectedPlayer(false);
}

void MatchController::StopMatch() { PlayingMatch = false; }

// The order matters: ResetPlayer runs first, ApplyDifficulty then shifts the resulting places, and
// the taker is placed last so that no jitter moves him off the ball.
void MatchController::ResetPlayers(bool isHomeBall) {
  for (PlayerController* p : HomeTeamPlayers)
    if (p) p->ResetPlayer();
  for (PlayerController* p : AwayTeamPlayers)
    if (p) p->ResetPlayer();
  ApplyDifficulty();
  if (!ballBody_) BindBall();
  StopBall();
  if (BallTransform) BallTransform->SetPosition(Vec3(0.f, 0.5f, 0.f));
  PlayerController* taker =
      isHomeBall ? HomeTeamPlayers[kKickOffTakerIndex] : AwayTeamPlayers[kKickOffTakerIndex];
  assert(taker && "ResetPlayers needs full rosters");
  // The ball lies at the centre; a home taker stands at z = 1.7 and an away taker at z = -1.7,
  // both on the halfway line.
  taker->transform->SetPosition(isHomeBall ? Vec3(0.f, 1.f, 1.7f) : Vec3(0.f, 1.f, -1.7f));
  taker->PassOnFirstTouch = true;
  LastPlayerTouch = taker;
  LastBallStriker = nullptr;
}

void MatchController::ApplyDifficulty() {
  const DifficultyRules& rules = Difficulty::RulesFor(Difficulty::Reload());
  for (int side = 0; side < 2; ++side) {
    const bool home = side == 0;
    // Default factors stay in force when the rules ignore ratings or there is no GameController,
    // and they are still written to each footballer, replacing those of an earlier kick-off.
    SkillFactors f;
    if (rules.teamRatings && gameController)
      f = TeamRatings::Of(gameController->TeamData(home ? gameController->CurrentHomeTeamID
                                                         : gameController->CurrentAwayTeamID))
              .Factors(rules.ratingStretch);
    for (PlayerController* p : TeamPlayers(home)) {
      if (!p) continue;
      p->Skills = f;
      // Kick-offs vary: each outfield footballer starts a step or two from his mark.
      if (rules.variedKickOffs && !p->IsGoalkeeper) {
        const Vec3 at = p->transform->position();
        // The x and z shifts are drawn separately, and y stays 0 to keep his height. For a home
        // footballer at x = -2, a shift of +1.5 would reach -0.5, past the -1 limit, so x is left
        // alone while the z shift still applies.
        Vec3 jitter(engine::Random::Range(-kKickOffJitter, kKickOffJitter), 0.f,
                    engine::Random::Range(-kKickOffJitter, kKickOffJitter));
        // Never across the halfway line.
        if ((home && at.x + jitter.x > -1.f) || (!home && at.x + jitter.x < 1.f)) jitter.x = 0.f;
        p->transform->SetPosition(at + jitter);
        p->PlayerLastPosition = at + jitter;
      }
    }
  }
}

void MatchController::ShowStatistics(bool show) {
  // Falls back to the singleton so the panel can also be reached while guiManager is unset.
  GUIManager* gui = guiManager ? guiManager : GUIManager::instance;
  if (!gui) return;
  if (engine::GameObject* statistics = gui->ObjectAt(kObjectStatistics)) statistics->SetActive(show);
  if (!show) return;
  for (int side = 0; side < 2; ++side) {
    const bool home = side == 0;
    const MatchStatistics::Side& f = Statistics.Of(home);
    // 24 characters hold the longest row: two ints of up to 11 characters, the slash and the
    // terminator.
    char buf[5][24];
    std::snprintf(buf[0], sizeof buf[0], "%d", f.shots);
    std::snprintf(buf[1], sizeof buf[1], "%d", f.shotsOnTarget);
    std::snprintf(buf[2], sizeof buf[2], "%d", f.corners);
    std::snprintf(buf[3], sizeof buf[3], "%d%%", Statistics.PossessionPercent(home));
    std::snprintf(buf[4], sizeof buf[4], "%d/%d", f.passesCompleted, f.passes);
    // Rows top to bottom; the home figure left, the away figure right.
    for (int row = 0; row < 5; ++row) gui->UpdateLabelText(kLabelStatisticsFirst + 2 * row + side, buf[row]);
  }
}

void MatchController::Update() {
  // Unlike IsLivePlay, this does not exclude a goalkeeper's hold, so that time counts for the side
  // on the ball.
  if (PlayingMatch && !IsGoalScored && !IsBallExit && !IsPenaltyShooting)
    Statistics.Possession(IsHomeBall, engine::Time::deltaTime);
}

void MatchController::UpdateSelectedPlayer(bool changePlayer) {
  const Roster& roster = TeamPlayers(IsPlayerHome);
  const Vec3 ball = BallPosition();
  const bool userHasBall = IsPlayerHome == IsHomeBall;
  // With no last toucher the limit is 0, so in defence nobody qualifies and the fallback entries
  // below decide.
  const float lastToucherFromGoal = LastPlayerTouch ? LastPlayerTouch->DistanceFromGoal : 0.f;
  Ranking list;
  // Starts at 1 to leave out the goalkeeper.
  for (int j = 1; j < kRosterSize; ++j) {
    PlayerController* p = roster[static_cast<size_t>(j)];
    if (!p) continue;
    // In defence only footballers goal-side of the last toucher qualify: if an opponent is 30 from
    // the goal he attacks, a defender 25 from that same goal is listed and one at 35 is not.
    if (userHasBall || p->DistanceFromDefenseGoal < lastToucherFromGoal)
      list.Add(j, engine::Distance(ball, p->transform->position()));
  }
  list.SortAscending();
  if (list.count <= 1) {
    // Guarantees that entries 0 and 1 are filled before the pick. These are appended after the
    // sort, so a lone qualifier stays first even when a fallback is nearer.
    for (int j : {2, 3}) {
      PlayerController* p = roster[static_cast<size_t>(j)];
      list.Add(j, p ? engine::Distance(ball, p->transform->position()) : 0.f);
    }
  }
  int pick = 0;
  PlayerController* first = roster[static_cast<size_t>(list.items[0].playerID)];
  // Asking for a change while the nearest is already selected moves on to the second; otherwise
  // the nearest is taken.
  if (changePlayer && first && first->SelectedPlayer) pick = 1;
  SelectPlayer(list.items[static_cast<size_t>(pick)].playerID);
}

void MatchController::SelectPlayer(int playerID) {
  assert(playerID >= 0 && playerID < kRosterSize && "SelectPlayer takes a roster index");
  // Both rosters are cleared so that no earlier selection survives, whichever side it was on.
  for (int i = 0; i < kRosterSize; ++i) {
    if (HomeTeamPlayers[static_cast<size_t>(i)]) HomeTeamPlayers[static_cast<size_t>(i)]->SelectedPlayer = false;
    if (AwayTeamPlayers[static_cast<size_t>(i)]) AwayTeamPlayers[static_cast<size_t>(i)]->SelectedPlayer = false;
  }
  PlayerController* p = TeamPlayers(IsPlayerHome)[static_cast<size_t>(playerID)];
  if (p) p->SelectedPlayer = true;
  // An empty roster slot leaves nobody selected, so readers of SelectedPlayer must allow for null.
  SelectedPlayer = p;
}

// Null is accepted and simply deselects everyone.
void MatchController::SelectPlayer(PlayerController* playerController) {
  for (int i = 0; i < kRosterSize; ++i) {
    if (HomeTeamPlayers[static_cast<size_t>(i)]) HomeTeamPlayers[static_cast<size_t>(i)]->SelectedPlayer = false;
    if (AwayTeamPlayers[static_cast<size_t>(i)]) AwayTeamPlayers[static_cast<size_t>(i)]->SelectedPlayer = false;
  }
  if (playerController) playerController->SelectedPlayer = true;
  SelectedPlayer = playerController;
}

// Each run starts the next one: a new sequence, not recursion (clang cannot tell).
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Winfinite-recursion"
#endif
engine::Sequence MatchController::UpdateClosestOpponent() {
  co_await engine::Wait{kDistanceRefreshPeriod};
  RefreshDistances();
  StartSequence(UpdateClosestOpponent(), "UpdateClosestOpponent");
}
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

void MatchController::RefreshDistances() {
  // Until both goals have points, the stored distances keep their previous values.
  if (HomeGoalTransform.empty() || AwayGoalTransform.empty()) return;
  const Vec3 homeGoal = HomeGoalTransform[0]->position();
  const Vec3 awayGoal = AwayGoalTransform[0]->position();
  auto pass = [](Roster& side, Roster& others, const Vec3& attacked, const Vec3& defended) {
    for (PlayerController* h : side) {
      if (!h) continue;
      const Vec3 hp = h->transform->position();
      const float toAttacked = engine::Distance(hp, attacked);
      const float toDefended = engine::Distance(hp, defended);
      // Opponents 100 or more away are ignored; if none qualifies, ClosestOpponent keeps its last
      // value.
      float best = 100.f;
      for (PlayerController* a : others) {
        if (!a) continue;
        // The margin is 4 plus 4% of H's distance: with H at 50 it is 6, so an opponent less than
        // 56 from that goal counts.
        const float d = engine::Distance(a->transform->position(), hp);
        // A counts when nearer the goal H attacks than H is, or level within the margin. The
        // first opponent is judged on H's distance of the last refresh, the others on the
        // new one: H's distances are stored after each opponent, as they always were.
        if (best > d &&
            h->DistanceFromGoal > a->DistanceFromDefenseGoal - (h->DistanceFromGoal * 4.f / 100.f + 4.f)) {
          h->ClosestOpponent = d;
          best = d;
        }
        // Stored inside the opponent loop, so a footballer's distances change only if the other
        // roster has at least one entry.
        h->DistanceFromGoal = toAttacked;
        h->DistanceFromDefenseGoal = toDefended;
      }
    }
  };
  // The home pass reads the away side's distances from the last refresh, while the away pass reads
  // the home side's new ones; swapping the calls would change the results.
  pass(HomeTeamPlayers, AwayTeamPlayers, awayGoal, homeGoal);
  pass(AwayTeamPlayers, HomeTeamPlayers, homeGoal, awayGoal);
}

}  // namespace game
