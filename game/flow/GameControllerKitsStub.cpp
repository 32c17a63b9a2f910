// Placeholder bodies for the kits, dressing and team look-ups of GameController, so the
// match frame and the menus link before the kit work lands. "kits": replace this file with
// your GameControllerKits*.cpp (UpdateUniformSelection, ChangeUniformColor,
// ChangeTournamentUniformColor, PlayerCustomization, PoseInit, UpdateButtonLogos), and move
// TeamDisplayName, ApplyTeamLogo and IsCupConfiguration beside the team table ("data").
// Nothing here changes the scene: a match plays in the scene's default kits.
#include "game/flow/GameController.h"

namespace game {

void GameController::UpdateUniformSelection(bool, int32_t) {}
void GameController::ChangeUniformColor(bool) {}
void GameController::ChangeTournamentUniformColor(bool) {}
void GameController::PlayerCustomization() {}
void GameController::PoseInit(int32_t) {}
void GameController::UpdateButtonLogos() {}

}  // namespace game
