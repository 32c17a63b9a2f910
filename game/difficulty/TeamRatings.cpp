/*
 * Turns a team's skill records into ratings from 0 to 1, and those ratings into the factors used
 * in play. Of averages the outfield records and rates the goalkeeper alone; Factors then stretches
 * the ratings and maps each onto its own linear range.
 */
#include "game/difficulty/TeamRatings.h"

#include <algorithm>

#include "game/flow/PlayerDataObject.h"
#include "game/flow/TeamDataObject.h"

namespace game {

namespace {

// The shipped teams' skills run from about 40 to 90.
constexpr float kPoorSkill = 50.f;
constexpr float kBestSkill = 88.f;

// An average of 69 gives 19 / 38 = 0.5; 50 or less gives 0, and 88 or more gives 1.
float Rate(float average) { return std::clamp((average - kPoorSkill) / (kBestSkill - kPoorSkill), 0.f, 1.f); }

}  // namespace

TeamRatings TeamRatings::Of(const TeamDataObject* team) {
  TeamRatings r;
  if (!team || team->TeamPlayers.empty()) return r;
  float speed = 0.f, control = 0.f, finishing = 0.f, marking = 0.f;
  int outfield = 0;
  for (size_t i = 0; i < team->TeamPlayers.size(); ++i) {
    const PlayerDataObject* p = team->TeamPlayers[i];
    if (!p || i == 0) continue;  // record 0 keeps goal
    speed += static_cast<float>(p->PlayerSpeed);
    control += static_cast<float>(p->PlayerControl + p->PlayerDribble) * 0.5f;
    finishing += static_cast<float>(p->PlayerFinishing + p->PlayerShotPower) * 0.5f;
    marking += static_cast<float>(p->PlayerMarking);
    ++outfield;
  }
  // Null records were left out of the count, so they don't drag the averages down. With no
  // outfield player the default ratings of 0.5 stay.
  if (outfield > 0) {
    r.speed = Rate(speed / static_cast<float>(outfield));
    r.control = Rate(control / static_cast<float>(outfield));
    r.finishing = Rate(finishing / static_cast<float>(outfield));
    r.marking = Rate(marking / static_cast<float>(outfield));
  }
  if (const PlayerDataObject* keeper = team->TeamPlayers[0]) r.goalkeeping = Rate(static_cast<float>(keeper->PlayerGoalkeeping));
  return r;
}

SkillFactors TeamRatings::Factors(float stretch) const {
  // Each rating's distance from the middle stretched, within the range of ratings.
  auto at = [stretch](float rating) {
    // With stretch 2, a rating of 0.7 becomes 0.9, while 0.8 would reach 1.1 and is held at 1.
    return stretch == 1.f ? rating : std::clamp(0.5f + stretch * (rating - 0.5f), 0.f, 1.f);
  };
  SkillFactors f;
  f.speed = 0.8f + 0.4f * at(speed);
  // Control and finishing run downwards, since a better side errs less: control 0 gives 13 degrees
  // and control 1 gives 3.
  f.passErrorDeg = 3.f + 10.f * (1.f - at(control));
  f.shotSpread = 1.9f - 1.5f * at(finishing);
  f.keeperReach = 0.7f + 0.4f * at(goalkeeping);
  f.blocking = 0.4f + 1.2f * at(marking);
  return f;
}

}  // namespace game
