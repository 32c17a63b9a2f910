#include "engine/platform/sdl/FrameLoop.h"

#include <SDL.h>

#include <utility>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace engine {

#if defined(__EMSCRIPTEN__)
namespace {
std::function<bool()> gFrame;
unsigned long long gFrameStart = 0;
bool gFirstFrameDone = false;

void OneFrame() {
  gFrameStart = SDL_GetPerformanceCounter();
  const bool goOn = gFrame();
  if (!gFirstFrameDone) {
    // The page learns when the first picture is up (its load-time figure).
    gFirstFrameDone = true;
    EM_ASM({ if (Module.matchdayFirstFrame) Module.matchdayFirstFrame(); });
  }
  if (!goOn) {
    emscripten_cancel_main_loop();
    // The page learns that the game has stopped (a test's quit-after, a quit button).
    EM_ASM({ if (Module.matchdayStopped) Module.matchdayStopped(); });
  }
}
}  // namespace

unsigned long long HostFrameStartedAt() { return gFrameStart; }

void RunFrames(std::function<bool()> frame) {
  gFrame = std::move(frame);
  // 0 frames per second: every animation frame of the browser, which stops in a hidden tab.
  emscripten_set_main_loop(&OneFrame, 0, 1);
}
#else
unsigned long long HostFrameStartedAt() { return 0; }

void RunFrames(std::function<bool()> frame) {
  while (frame()) {
  }
}
#endif

}  // namespace engine
