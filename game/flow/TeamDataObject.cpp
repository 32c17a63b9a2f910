// TeamDataObject: gathering the footballer records and reading them.
#include "game/flow/TeamDataObject.h"

#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"
#include "game/flow/PlayerDataObject.h"

namespace game {

void TeamDataObject::GatherPlayers() {
  // Start, tests and builders may each call this, so a refill begins from an empty list.
  TeamPlayers.clear();
  gameObject->GetComponentsInChildren<PlayerDataObject>(TeamPlayers, false);
}

float TeamDataObject::Strength() const {
  // Keeps the division below from dividing by zero.
  if (TeamPlayers.empty()) return 0.f;
  float sum = 0.f;
  // Each record is truncated before averaging: skill sums of 425 and 455 give 70 and 75 points, so
  // 72.5.
  for (const PlayerDataObject* p : TeamPlayers) sum += static_cast<float>(p->StrengthPoints());
  return sum / static_cast<float>(TeamPlayers.size());
}

PlayerDataObject* TeamDataObject::Player(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= TeamPlayers.size()) return nullptr;
  return TeamPlayers[static_cast<size_t>(index)];
}

PlayerDataObject* TeamDataObject::Captain() const {
  // Relies on Player returning null for an index out of range.
  if (PlayerDataObject* p = Player(PlayerCaptainID)) return p;
  return Player(0);
}

}  // namespace game
