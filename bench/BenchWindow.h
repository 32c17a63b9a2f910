// What the window benchmarks floor_quad and frame_replay share: a hidden window without
// vsync (on SDL's offscreen driver unless SDL_VIDEODRIVER names another), the pump that
// keeps it alive between frames, and their summary line of frame work. Each program owns
// its window; window_bench.py reads the line.
#pragma once
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/platform/sdl/Window.h"

namespace benchsupport {

// Starts SDL's video and opens `window` hidden at w x h; false with `error` set.
inline bool OpenHiddenWindow(engine::Window& window, int w, int h, std::string& error) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    error = SDL_GetError();
    return false;
  }
  engine::WindowOptions wo;
  wo.width = w;
  wo.height = h;
  wo.hidden = true;
  wo.vsync = false;
  return window.Open(wo, error);
}

// The events a hidden window still gets, dropped.
inline void DrainEvents() {
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
  }
}

inline double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

// "frames N work-ms p50 A p95 B p99 C": seconds of work per frame, in milliseconds.
inline void PrintWorkTimes(const std::vector<double>& work) {
  if (work.empty()) return;
  std::printf("frames %zu work-ms p50 %.2f p95 %.2f p99 %.2f\n", work.size(), Percentile(work, 0.5) * 1e3,
              Percentile(work, 0.95) * 1e3, Percentile(work, 0.99) * 1e3);
}

}  // namespace benchsupport
