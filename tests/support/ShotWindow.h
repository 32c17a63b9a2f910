// The hidden offscreen window the interface picture tests draw into: opened on first use
// at 1280x720 and kept open to the end of the run, so the GL driver stays loaded and what
// it keeps for itself is still attributed to it when leaks are checked.
#pragma once
#include <cstdlib>
#include <string>

#include "engine/platform/sdl/Window.h"

namespace testsupport {

// The window, or null with `error` saying why there is none here.
inline engine::Window* ShotWindow(std::string& error) {
  static engine::Window* window = nullptr;
  static std::string openError;
  if (!window && openError.empty()) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::WindowOptions o;
    o.width = 1280;
    o.height = 720;
    o.hidden = true;
    o.vsync = false;
    auto* w = new engine::Window;
    if (w->Open(o, openError)) window = w;
    else delete w;
  }
  error = openError;
  return window;
}

}  // namespace testsupport
