// The read-only spatial queries behind the footballers' decisions: who goes for the ball,
// who backs him up, who is free for a pass, which team-mate or goal point lies in a
// pointed direction. Lists are fixed arrays; nothing here allocates.
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/match/MatchController.h"
#include "game/match/StableRank.h"
#include "game/players/PlayerController.h"

namespace game {

using engine::Vec3;

namespace {

struct Entry {
  PlayerController* player;
  float key;
};

struct List {
  std::array<Entry, kRosterSize> items{};
  int count = 0;
  void Add(PlayerController* p, float key) { items[static_cast<size_t>(count++)] = {p, key}; }
  void SortAscending() {
    StableRank(items.begin(), items.begin() + count,
                     [](const Entry& a, const Entry& b) { return a.key < b.key; });
  }
  // The index a stable ascending sort would put at `rank` (0 or 1): the first of the
  // smallest keys, then the first of the smallest of the rest, without sorting. A key that
  // is not a number has no place in that order: then the sort itself decides.
  int Ranked(int rank) {
    int first = -1, second = -1;
    for (int i = 0; i < count; ++i) {
      const float k = items[static_cast<size_t>(i)].key;
      if (std::isnan(k)) {
        SortAscending();
        return rank < count ? rank : -1;
      }
      if (first < 0 || k < items[static_cast<size_t>(first)].key) {
        second = first;
        first = i;
      } else if (second < 0 || k < items[static_cast<size_t>(second)].key) {
        second = i;
      }
    }
    return rank == 0 ? first : second;
  }
  void SortDescending() {
    StableRank(items.begin(), items.begin() + count,
                     [](const Entry& a, const Entry& b) { return a.key > b.key; });
  }
};

// The queries' own angle: acos of the clamped cosine; 0 when either vector is degenerate.
float QueryAngle(const Vec3& a, const Vec3& b) {
  const double denom = std::sqrt(static_cast<double>(glm::dot(a, a)) * static_cast<double>(glm::dot(b, b)));
  if (denom < 1e-15) return 0.f;
  double c = static_cast<double>(glm::dot(a, b)) / denom;
  c = std::clamp(c, -1.0, 1.0);
  return static_cast<float>(std::acos(c)) * 57.29578f;
}

// Ball position p and velocity v give p + v·(|v|·k): the look-ahead grows with speed².
Vec3 PredictedBall(const MatchController& mc, float k) {
  const Vec3 v = mc.BallVelocity();
  return mc.BallPosition() + v * (glm::length(v) * k);
}

constexpr float kClosestLookAhead = 0.01f;
constexpr float kSecondLookAhead = 0.1f;
constexpr float kGoalSideTolerance = 5.f;
constexpr int kFirstPassTarget = 5;
constexpr float kPassMaxDistance = 50.f;
constexpr float kPassMinDistance = 5.f;
constexpr float kBehindPasserShare = 30.f / 100.f;
constexpr float kBlockedLaneDistance = 50.f;
constexpr float kPassRayLength = 1000.f;  // longer than the stadium: an unlimited ray
constexpr int kHomeRayLayer = 15;
constexpr int kAwayRayLayer = 16;

// Whether a cached ranking was made from these inputs (the goalkeeper, index 0, takes no
// part in it). The footballers' distances from their goals count only where they are read.
// An unchanged version means an unchanged parent too, so the shared chain is checked once.
template <class Cache>
bool CacheHolds(const Cache& c, const Vec3& target, float reference, bool hasBall, const Roster& roster,
                bool goalDistances) {
  if (!c.valid || c.hasBall != hasBall || !engine::SameBits(c.target, target) ||
      !engine::SameBits(c.reference, reference))
    return false;
  if (c.parent && !c.parentPose.Same(*c.parent)) return false;
  for (int j = 1; j < kRosterSize; ++j) {
    const PlayerController* p = roster[static_cast<size_t>(j)];
    if (p != c.roster[static_cast<size_t>(j)]) return false;
    if (!p) continue;
    if (p->transform->version() != c.versions[static_cast<size_t>(j)]) return false;
    if (goalDistances && !engine::SameBits(c.fromDefenseGoal[static_cast<size_t>(j)], p->DistanceFromDefenseGoal))
      return false;
  }
  return true;
}

template <class Cache>
PlayerController* CacheFill(Cache& c, const Vec3& target, float reference, bool hasBall, const Roster& roster,
                            PlayerController* result) {
  c.valid = false;
  bool first = true;
  for (int j = 1; j < kRosterSize; ++j) {
    const PlayerController* p = roster[static_cast<size_t>(j)];
    if (!p) continue;
    const engine::Transform* parent = p->transform->parent();
    if (first) {
      c.parent = parent;
      first = false;
    } else if (parent != c.parent) {
      return result;  // no shared chain: asked afresh every time
    }
    c.versions[static_cast<size_t>(j)] = p->transform->version();
    c.fromDefenseGoal[static_cast<size_t>(j)] = p->DistanceFromDefenseGoal;
  }
  if (first) c.parent = nullptr;
  if (c.parent) c.parentPose.Record(*c.parent);
  c.valid = true;
  c.hasBall = hasBall;
  c.target = target;
  c.reference = reference;
  c.roster = roster;
  c.result = result;
  return result;
}

}  // namespace

PlayerController* MatchController::ClosestPlayerFromBall(bool homeTeam, bool tolerance) const {
  const Vec3 target = PredictedBall(*this, kClosestLookAhead);
  const float margin = tolerance ? kGoalSideTolerance : 0.f;
  const bool hasBall = homeTeam == IsHomeBall;
  const float lastFromGoal = LastPlayerTouch ? LastPlayerTouch->DistanceFromGoal : 0.f;
  const Roster& roster = TeamPlayers(homeTeam);
  RankQueryCache& cache = closestCache_[homeTeam ? 1 : 0][tolerance ? 1 : 0];
  if (CacheHolds(cache, target, lastFromGoal, hasBall, roster, true)) return cache.result;
  List main, reserve;
  for (int j = 1; j < kRosterSize; ++j) {
    PlayerController* p = roster[static_cast<size_t>(j)];
    if (!p) continue;
    const float key = engine::Distance(p->transform->position(), target);
    if (hasBall || p->DistanceFromDefenseGoal < margin + lastFromGoal)
      main.Add(p, key);
    else
      reserve.Add(p, key);
  }
  PlayerController* result = nullptr;
  if (main.count > 0)
    result = main.items[static_cast<size_t>(main.Ranked(0))].player;
  else if (reserve.count > 0)
    result = reserve.items[static_cast<size_t>(reserve.Ranked(0))].player;
  return CacheFill(cache, target, lastFromGoal, hasBall, roster, result);
}

PlayerController* MatchController::SecondClosestPlayerFromBall(bool homeTeam) const {
  const Vec3 target = PredictedBall(*this, kSecondLookAhead);
  const Roster& roster = TeamPlayers(homeTeam);
  const float lastX = LastPlayerTouch ? LastPlayerTouch->transform->position().x : 0.f;
  RankQueryCache& cache = secondCache_[homeTeam ? 1 : 0];
  if (CacheHolds(cache, target, lastX, IsHomeBall, roster, false)) return cache.result;
  List list;
  for (int j = 1; j < kRosterSize; ++j) {
    PlayerController* p = roster[static_cast<size_t>(j)];
    if (!p) continue;
    const Vec3 pos = p->transform->position();
    // In defence only footballers between the last toucher and their own goal line count.
    const bool include = homeTeam ? (IsHomeBall || pos.x < lastX) : (!IsHomeBall || pos.x > lastX);
    if (include) list.Add(p, engine::Distance(pos, target));
  }
  PlayerController* result = list.count > 1 ? list.items[static_cast<size_t>(list.Ranked(1))].player : roster[3];
  return CacheFill(cache, target, lastX, IsHomeBall, roster, result);
}

PlayerController* MatchController::FreestPlayerFromOpponents(bool homeTeam, PlayerController* thisPlayer,
                                                             bool returnSecond) const {
  const Roster& roster = TeamPlayers(homeTeam);
  const Vec3 from = thisPlayer ? thisPlayer->transform->position() : BallPosition();
  const float passerFromGoal = thisPlayer ? thisPlayer->DistanceFromGoal : 0.f;
  const int opponentLayer = homeTeam ? kAwayRayLayer : kHomeRayLayer;
  engine::PhysicsWorld* world = scene() ? scene()->FindSystem<engine::PhysicsWorld>() : nullptr;
  List list;
  for (int j = kFirstPassTarget; j < kRosterSize; ++j) {
    PlayerController* c = roster[static_cast<size_t>(j)];
    if (!c) continue;
    if (c == thisPlayer) {
      list.Add(c, c->ClosestOpponent);
      continue;
    }
    const Vec3 cp = c->transform->position();
    const float d = engine::Distance(cp, from);
    if (d > kPassMaxDistance) continue;
    if (c->DistanceFromGoal - c->DistanceFromGoal * kBehindPasserShare > passerFromGoal) continue;
    if (d < kPassMinDistance) continue;
    if (world) {
      engine::RaycastHit hit{};
      const Vec3 dir = engine::SafeNormalize(cp - from);
      if (!engine::IsZero(dir) && world->RayCast(from, dir, kPassRayLength, ~0u, hit) &&
          hit.layer == opponentLayer && hit.distance < kBlockedLaneDistance)
        continue;
    }
    list.Add(c, c->ClosestOpponent);
  }
  list.SortDescending();
  if (!returnSecond) return list.count > 0 ? list.items[0].player : thisPlayer;
  return list.count >= 2 ? list.items[1].player : thisPlayer;
}

PlayerController* MatchController::MinorAnglePlayer(bool homeTeam, Vec3 initialDirection,
                                                    Vec3 currentPosition) const {
  PlayerController* result = SelectedPlayer;
  float bestAngle = 30.f;
  float bestDistance = 80.f;
  const Roster& roster = TeamPlayers(homeTeam);
  for (int i = 0; i < kRosterSize; ++i) {
    PlayerController* f = roster[static_cast<size_t>(i)];
    if (!f) continue;
    const Vec3 q = f->transform->position();
    const float a = QueryAngle(initialDirection, q - currentPosition);
    const float d = engine::Distance(currentPosition, q);
    if (a < bestAngle + 15.f && f != SelectedPlayer && d < bestDistance) {
      result = f;
      bestAngle = a;
      bestDistance = d;
    }
  }
  return result;
}

Vec3 MatchController::MinorAngleGoalTarget(bool homeTeam, Vec3 initialDirection, Vec3 currentPosition) const {
  Vec3 result(0.f);
  float bestAngle = 180.f;
  for (engine::Transform* point : AttackedGoal(homeTeam)) {
    if (!point) continue;
    const Vec3 pos = point->position();
    const float a = QueryAngle(initialDirection, pos - currentPosition);
    if (a < bestAngle) {
      result = pos;
      bestAngle = a;
    }
  }
  return result;
}

}  // namespace game
