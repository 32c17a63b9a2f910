// What the GL benchmarks share: a hidden window (the SDL offscreen driver unless
// SDL_VIDEODRIVER names another) with the 3D renderer, and the match scene from assets/.
// One is opened per run, at first use, and kept to the end of the process, as the GL
// driver is: opening a context and building a match are start-up costs, not a frame's.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/sdl/Window.h"
#include "engine/render/sdl/GLRenderer.h"
#include "game/scene/MatchScene.h"

namespace benchsupport {

struct GlMatchFrame {
  engine::Window window;
  engine::GLRenderer renderer;
  game::MatchSceneBuild built;
  std::unique_ptr<engine::Scene> scene;
  std::string error;
  int width = 0, height = 0;

  bool OpenWindow(int w, int h) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    width = w;
    height = h;
    engine::WindowOptions o;
    o.width = w;
    o.height = h;
    o.hidden = true;
    o.vsync = false;
    return window.Open(o, error) && renderer.Init(window.isGles(), error);
  }

  // The match scene at clock zero, not yet in play.
  bool BuildMatch() {
    engine::Time::Reset();
    scene = std::make_unique<engine::Scene>([this](engine::Scene& s) { built = game::BuildMatchScene(s); });
    scene->Build();
    if (!built.ok) error = "match scene did not build";
    return built.ok;
  }

  // MATCHDAY_BENCH_SHOT=<file.png> asks for the measured frame; nullptr when it is not set.
  static const char* ShotFile() {
    const char* file = std::getenv("MATCHDAY_BENCH_SHOT");
    return file && *file ? file : nullptr;
  }
  // Writes what is on screen now to the asked-for file, if one was asked for.
  void SaveShot(const char* bench) const {
    const char* file = ShotFile();
    if (!file) return;
    std::vector<uint8_t> pixels;
    if (!renderer.ReadPixels(width, height, pixels) || !engine::WritePng(file, width, height, pixels))
      std::fprintf(stderr, "%s: cannot write %s\n", bench, file);
  }
};

// The run's one T (a GlMatchFrame with its own `bool Open()`), opened at first use; when it
// cannot be opened every benchmark that asks is skipped, with the reason printed once.
template <class T>
T* Shared(benchmark::State& state, const char* bench) {
  static T* frame = nullptr;
  static bool tried = false;
  if (!tried) {
    tried = true;
    frame = new T;  // never deleted: the GL driver outlives it
    if (!frame->Open()) {
      std::fprintf(stderr, "%s: %s\n", bench, frame->error.c_str());
      frame = nullptr;
    }
  }
  if (!frame) state.SkipWithError("no GL window or match scene here");
  return frame;
}

}  // namespace benchsupport
