// Builds the team records of the scene from assets/teams.json: one `TeamDataParent`
// object, under it one object per team (named by its scene id, e.g. "Thailan") carrying a
// TeamDataObject, and under each team one object per footballer carrying a
// PlayerDataObject, in file order. Called by the match scene builder; the records then
// live as long as the scene.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Scene.h"

namespace game {

class TeamDataObject;

struct TeamsBuildOptions {
  // Each team's two shirt textures are distinct shared objects either way (the kit switch
  // tells kits apart by texture). On: drawn in full (about 1.5 ms a kit in a Release build,
  // drawn once per process and reused by later builds). Off: one-texel textures in the
  // shirt colour, for runs that draw nothing.
  bool drawKitTextures = true;
};

struct [[nodiscard]] TeamsBuild {
  bool ok = false;                  // the file was read and every team parsed cleanly
  std::vector<std::string> errors;  // what was wrong with the data (safe defaults used)
  engine::GameObject* parent = nullptr;  // TeamDataParent (made even when the file is bad)
  std::vector<TeamDataObject*> teams;    // in table order
};

inline constexpr const char* kTeamDataParentName = "TeamDataParent";

// Reads `path` (assets/teams.json) and builds the records. A missing or damaged file gives
// an empty TeamDataParent and an error, never an exception.
TeamsBuild BuildTeams(engine::Scene& scene, const std::string& path, const TeamsBuildOptions& options = {});
TeamsBuild BuildTeamsFromJson(engine::Scene& scene, std::string_view json, const TeamsBuildOptions& options = {});

}  // namespace game
