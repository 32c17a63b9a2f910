// A side's skill ratings from its team record, and what they make of a footballer at
// Normal and Hard: run speed, ball control (how true his passes go), finishing (how true
// his shots go), marking (how often he blocks a shot or pass) and the goalkeeper's reach.
// At Classic every factor is neutral. Applied to both rosters by the kick-off placement.
#pragma once

namespace game {

class TeamDataObject;

// What a footballer's ratings change; neutral values leave play exactly as authored.
struct SkillFactors {
  float speed = 1.f;        // times PlayerSpeed
  float passErrorDeg = 0.f;  // largest random turn of a pass
  float shotSpread = 1.f;   // times the shot's spread
  float keeperReach = 1.f;  // times the goalkeeper's dive reach and speed
  float blocking = 1.f;     // times the chance of getting a body in the way of a fast ball
};

class TeamRatings {
 public:
  // Each rating 0 (poor) to 1 (world class) from the team's footballer records.
  float speed = 0.5f, control = 0.5f, finishing = 0.5f, goalkeeping = 0.5f, marking = 0.5f;

  static TeamRatings Of(const TeamDataObject* team);
  // The factors of a footballer of this side; `stretch` above 1 pulls each rating further
  // from the middle (0.5), never past 0 or 1.
  SkillFactors Factors(float stretch = 1.f) const;
};

}  // namespace game
