// The team table: the looks (kits and flags, each flag then drawn small, which walks
// every emblem's values) and the team and footballer records built into a scene.
#include "engine/core/Scene.h"
#include "fuzz/FuzzInput.h"
#include "game/look/TeamLook.h"
#include "game/look/TextureGen.h"
#include "game/scene/TeamsBuilder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog quiet;
  const std::string_view text = fuzz::Text(data, size);
  std::string error;
  for (const game::TeamLook& look : game::ParseTeamLooks(text, &error)) (void)game::texgen::Flag(look.flag, 16);
  engine::Scene scene;
  game::TeamsBuildOptions options;
  options.drawKitTextures = false;
  (void)game::BuildTeamsFromJson(scene, text, options);
  return 0;
}
