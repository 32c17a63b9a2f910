// A fingerprint of a scene's state for determinism checks: every live object's name,
// active flag, world position and rotation, in the scene's own order. Two runs with the
// same inputs must give the same value at every frame. The simulator prints it; the game
// writes it each frame into its match record, and a replay compares against it.
#pragma once
#include <cstdint>
#include <string>

namespace engine {

class Scene;

uint64_t StateHash(const Scene& scene);
// Sixteen lower-case hex digits (JSON numbers cannot hold 64 bits exactly).
std::string HashText(uint64_t hash);

}  // namespace engine
