// One footballer's authored record: name, shirt number, looks and skill ratings. Lives on
// a child of its team's record object (built by game/scene/TeamsBuilder from
// assets/teams.json) for the life of the scene; code reads it and never changes it.
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"

namespace game {

// Look index ranges the team-database check accepts (and dressing indexes by).
inline constexpr int32_t kMaxSkinColor = 7;
inline constexpr int32_t kMaxEyesColor = 5;
inline constexpr int32_t kMaxHairType = 8;  // hair shape = PlayerHairType + 1
inline constexpr int32_t kMaxHairColor = 4;

class PlayerDataObject : public engine::ComponentOf<PlayerDataObject> {
 public:
  std::string PlayerName;
  int32_t PlayerNumber = 0;
  std::string PlayerPosition;  // display only
  bool IsLeftHanded = false;   // display only
  int32_t PlayerSkinColor = 0;  // 0..7, body materials
  int32_t PlayerEyesColor = 0;  // 0..5, eye materials
  int32_t PlayerHairType = 0;   // 0..8, hair style
  int32_t PlayerHairColor = 0;  // 0..4, hair materials
  int32_t PlayerControl = 0;
  int32_t PlayerDribble = 0;
  int32_t PlayerMarking = 0;
  int32_t PlayerSpeed = 0;
  int32_t PlayerStamina = 0;
  int32_t PlayerShotPower = 0;  // not part of the strength
  int32_t PlayerFinishing = 0;
  int32_t PlayerGoalkeeping = 0;  // not part of the strength

  // The record's share of its team's strength: the six rated skills summed and divided by
  // 6 in integer arithmetic (truncating).
  int32_t StrengthPoints() const;
};

}  // namespace game
