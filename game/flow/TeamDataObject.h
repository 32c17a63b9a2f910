// One national team's authored record: display name, logo, kit textures, captain and its
// footballer records. Lives on a child of `TeamDataParent` (built by game/scene/TeamsBuilder
// from assets/teams.json); GameController's team table points at these, and a team id is
// the index into that table. Only TeamName changes after start-up (the language choice).
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/view/InterfaceIds.h"

namespace engine {
class Texture;
}

namespace game {

class PlayerDataObject;

// Footballers of a side that appear on the pitch and in squad lists; records past these
// count only in the team strength.
inline constexpr int kShownPlayers = 11;

class TeamDataObject : public engine::ComponentOf<TeamDataObject> {
 public:
  std::string TeamName;
  // Sprite name of the badge, resolved through engine::TextureLibrary ("logo/<scene id>").
  std::string TeamLogo;
  // Shirt textures of the two kits, one shared texture per team and kit: a kit material
  // shows a team's kit exactly when its main texture is one of these.
  std::shared_ptr<engine::Texture> TeamJerseyHomeSprite;
  std::shared_ptr<engine::Texture> TeamJerseyAwaySprite;
  // The goalkeeper's kit texture.
  std::shared_ptr<engine::Texture> TeamJerseyGoalkeeperSprite;
  int32_t PlayerCaptainID = 0;  // index into TeamPlayers
  // Every PlayerDataObject on this object and its active descendants, in scene order;
  // filled in Start and fixed afterwards. Index 0 is the goalkeeper.
  std::vector<PlayerDataObject*> TeamPlayers;

  void Start() override { GatherPlayers(); }
  // Refills TeamPlayers from the hierarchy (Start does this; tests and builders may too).
  void GatherPlayers();

  // Average of the records' strength points over all records (not just the shown ones);
  // 0 for a team without records.
  float Strength() const;
  // Record i, or null when the team has fewer records.
  PlayerDataObject* Player(int index) const;
  // The captain's record; record 0 when PlayerCaptainID is out of range, null without records.
  PlayerDataObject* Captain() const;
};

// Tournament shape decided by the size of the team table.
enum class TournamentShape {
  Cup,     // more than 20 teams: 8 groups of 4, then knockout from 16 (needs exactly 32)
  League,  // 20 or fewer: single round robin (needs exactly 20)
};
inline constexpr size_t kLeagueMaxTeams = 20;
inline constexpr size_t kCupTeams = 32;

constexpr TournamentShape TournamentShapeFor(size_t teamCount) {
  return teamCount > kLeagueMaxTeams ? TournamentShape::Cup : TournamentShape::League;
}
// The tournament screen's panel for a table of `teamCount` teams.
constexpr int TournamentPanelFor(size_t teamCount) {
  return TournamentShapeFor(teamCount) == TournamentShape::Cup ? kPanelCupTournament : kPanelLeagueTournament;
}

}  // namespace game
