// The simulator's stand-in scene until the match scene replaces it: a ball dropped on a
// pitch and four footballers who run to it and kick it about. It exercises the frame,
// sequences, seeded random numbers and the state hash, all headless.
#pragma once

namespace engine {
class Scene;
}

namespace matchday_sim {

void BuildDemoScene(engine::Scene& scene);

}  // namespace matchday_sim
