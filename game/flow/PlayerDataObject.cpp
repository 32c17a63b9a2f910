// PlayerDataObject: the record's share of the team strength.
#include "game/flow/PlayerDataObject.h"

namespace game {

int32_t PlayerDataObject::StrengthPoints() const {
  constexpr int32_t kRatedSkills = 6;
  return (PlayerControl + PlayerDribble + PlayerFinishing + PlayerMarking + PlayerStamina + PlayerSpeed) /
         kRatedSkills;
}

}  // namespace game
