// Frame time for the running scene. deltaTime is the frame's real time × timeScale; at
// timeScale 0 nothing scaled moves and no sequence wait runs down. The Scene advances it.
#pragma once

namespace engine {

struct Time {
  static inline float deltaTime = 0.f;          // scaled frame time
  static inline float unscaledDeltaTime = 0.f;  // real frame time
  static inline float timeScale = 1.f;
  static inline double time = 0.0;              // scaled seconds since the scene began
  static inline double unscaledTime = 0.0;
  static inline float fixedDeltaTime = 0.02f;   // physics step, in scaled seconds
  static inline long frameCount = 0;
  static inline int targetFrameRate = -1;       // -1: as fast as the display allows
  static void Reset() {
    deltaTime = unscaledDeltaTime = 0.f;
    timeScale = 1.f;
    time = unscaledTime = 0.0;
    frameCount = 0;
    targetFrameRate = -1;
  }
};

}  // namespace engine
