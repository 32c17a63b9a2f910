// The simulator's names for the scene fingerprint, which lives in engine/core so the game
// can record it each frame; same function, same JSON meaning.
#pragma once
#include "engine/core/StateHash.h"

namespace matchday_sim {

using engine::HashText;
using engine::StateHash;

}  // namespace matchday_sim
