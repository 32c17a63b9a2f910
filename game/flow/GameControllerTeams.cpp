// GameController: the team table (filled from TeamDataParent at start-up) and the look-ups
// by team id that menus, match labels and the tournament use.
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "game/flow/GameController.h"
#include "game/flow/TeamDataObject.h"

namespace game {

void GameController::FillTeamTable() {
  TeamDataObjects.clear();
  if (TeamDataParent) TeamDataParent->GetComponentsInChildren<TeamDataObject>(TeamDataObjects, false);
}

TeamDataObject* GameController::TeamData(int32_t teamID) const {
  if (teamID < 0 || static_cast<size_t>(teamID) >= TeamDataObjects.size()) return nullptr;
  return TeamDataObjects[static_cast<size_t>(teamID)];
}

bool GameController::IsCupConfiguration() const {
  return TournamentShapeFor(TeamDataObjects.size()) == TournamentShape::Cup;
}

std::string GameController::TeamDisplayName(int32_t teamID) const {
  const TeamDataObject* team = TeamData(teamID);
  return team ? team->TeamName : std::string();
}

void GameController::ApplyTeamLogo(engine::Image* image, int32_t teamID) const {
  const TeamDataObject* team = TeamData(teamID);
  if (!image || !team) return;
  // The logo is a named sprite: a texture left on the image would hide it.
  image->texture = nullptr;
  image->sprite = team->TeamLogo;
}

}  // namespace game
