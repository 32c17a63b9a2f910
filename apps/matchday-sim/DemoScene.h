// The simulator's small demo scene (the default run): a ball dropped on a pitch inside
// boards and four footballers who run to it and kick it about. It exercises physics, the
// frame, sequences, seeded random numbers and the state hash, all headless.
#pragma once

namespace engine {
class Scene;
}

namespace matchday_sim {

void BuildDemoScene(engine::Scene& scene);

}  // namespace matchday_sim
