// Hands the tournament screen's widgets to GameController's lists: the eight group tables'
// rows, the sixteen bracket slots, the twenty league rows and the chances of the
// tournament team, found in the interface by the names the tournament layout gives them.
// Called once by the scene builder after the interface is built; the lists are then
// fixed for the scene's life (the tournament code writes into them, never resizes them).
#pragma once
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace game {

class GameController;

namespace tournament_screen {
// Rows and slots of the layout; the lists are exactly this long.
inline constexpr int kGroups = 8;
inline constexpr int kGroupRows = 4;
inline constexpr int kGroupTableRows = kGroups * kGroupRows;  // row r of group g at 4g + r
inline constexpr int kBracketSlots = 16;
inline constexpr int kLeagueRows = 20;
inline constexpr int kStages = 5;  // last 16, quarter-final, semi-final, final, champion
}  // namespace tournament_screen

// Fills every list from the interface under `canvasRoot`. Returns one line per widget the
// layout lacks (its list slot stays null); empty when the screen is complete.
std::vector<std::string> WireTournamentScreen(const engine::GameObject& canvasRoot, GameController& gc);

}  // namespace game
