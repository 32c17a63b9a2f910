// Gives the headless match scene its looks once it is built: humanoid footballers and
// referee in their teams' kits, the patterned ball, and the stadium in place of the
// builder's placeholder shapes. Runs once per scene build, never per frame; it changes
// only renderers, materials and textures, so play is the same with or without it.
#pragma once
#include "engine/core/Scene.h"
#include "game/look/TeamLook.h"

namespace matchday {

struct DressResult {
  int footballers = 0;  // body models dressed (templates included)
  bool ball = false;
  bool stadium = false;
};

DressResult DressScene(engine::Scene& scene, const game::TeamLook& home, const game::TeamLook& away);

}  // namespace matchday
