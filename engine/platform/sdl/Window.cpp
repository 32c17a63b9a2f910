#include <epoxy/gl.h>
// epoxy first: SDL must not bring in its own GL headers.
#include <SDL.h>

#include <chrono>
#include <thread>

#include "engine/core/Time.h"
#include "engine/platform/sdl/Window.h"
#include "engine/platform/sdl/FrameLoop.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#endif

namespace engine {

#if defined(__SANITIZE_ADDRESS__)
namespace {
// The software GL driver keeps a few allocations until it is unloaded at exit, and a
// module that is gone has no name for the leak checker to match (scripts/lsan.supp). In
// sanitizer builds the driver's libraries stay loaded to the end, so their allocations
// carry their module's name and are suppressed by it; Matchday's own leaks still show.
void KeepGlDriverLoaded() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        const char* name = info->dlpi_name;
        if (!name || !*name) return 0;
        for (const char* part : {"/dri/", "gallium", "libGLX_mesa", "libEGL_mesa", "libLLVM", "libglapi"})
          if (std::strstr(name, part)) {
            dlopen(name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);  // handle kept on purpose: never closed
            break;
          }
        return 0;
      },
      nullptr);
}
}  // namespace
#endif

Window::~Window() { Close(); }

bool Window::Open(const WindowOptions& o, std::string& error) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error = std::string("cannot start video: ") + SDL_GetError();
      return false;
    }
    ownsVideo_ = true;
  }
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  fullscreen_ = o.fullscreen;

  struct Attempt {
    int profile, major, minor;
    bool gles;
  };
  const Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false}, {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true}};
#if defined(__EMSCRIPTEN__)
  // A page has WebGL 2 only, which is OpenGL ES 3.0 (any context SDL makes there is one).
  const bool esOnly = true;
#else
  // MATCHDAY_GLES=1 goes straight to OpenGL ES, as on a phone (tests of the ES path).
  const char* forceEs = SDL_getenv("MATCHDAY_GLES");
  bool esOnly = forceEs && forceEs[0] == '1';
#endif
  std::string lastError;
  for (const Attempt& a : attempts) {
    if (esOnly && !a.gles) continue;
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);  // ground shadows darken each pixel once
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (!window_) {
      lastError = SDL_GetError();
      continue;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (context_) {
      gles_ = a.gles;
      break;
    }
    lastError = SDL_GetError();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  if (!window_ || !context_) {
    error = "no OpenGL 3.3 or OpenGL ES 3.0 context: " + lastError;
    Close();
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
#if defined(__SANITIZE_ADDRESS__)
  KeepGlDriverLoaded();
#endif
  // Adaptive vsync first, then plain vsync; without either the frame pacer keeps the rate.
  vsync_ = false;
  if (o.vsync) vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
  if (!vsync_) SDL_GL_SetSwapInterval(0);
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  glDescription_ = std::string(version ? version : "?") + " / " + (renderer ? renderer : "?");
  return true;
}

void Window::Close() {
  if (context_) SDL_GL_DeleteContext(context_);
  context_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  ownsVideo_ = false;
}

void Window::DrawableSize(int& w, int& h) const {
  w = h = 0;
  if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
}

void Window::ToggleFullscreen() {
  if (!window_) return;
#if defined(__EMSCRIPTEN__)
  // The page's own fullscreen (web/shell.js), the same as its fullscreen button: the
  // player may have left it with the browser's Esc, so the page knows the state, not us.
  fullscreen_ = EM_ASM_INT({ return Module.matchdayToggleFullscreen ? Module.matchdayToggleFullscreen() : 0; }) != 0;
#else
  fullscreen_ = !fullscreen_;
  SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
#endif
}

bool Window::isFullscreen() const {
#if defined(__EMSCRIPTEN__)
  return EM_ASM_INT({ return (document.fullscreenElement || document.webkitFullscreenElement) ? 1 : 0; }) != 0;
#else
  return fullscreen_;
#endif
}

void Window::Swap() {
  if (window_) SDL_GL_SwapWindow(window_);
}

FramePacer::FramePacer()
    : last_(SDL_GetPerformanceCounter()), frequency_(static_cast<double>(SDL_GetPerformanceFrequency())) {}

double FramePacer::EndFrame() {
  unsigned long long now = SDL_GetPerformanceCounter();
  work_ = static_cast<double>(now - last_) / frequency_;
  // A page's frame starts when the browser calls it, not where the last one ended: the
  // time between is the browser's, not work.
  if (const unsigned long long start = HostFrameStartedAt(); start != 0 && start <= now)
    work_ = static_cast<double>(now - start) / frequency_;
  // A web page's frames come on the browser's animation frame: waiting here would block it.
  if (Time::targetFrameRate > 0 && !kFramesPacedByHost) {
    const auto budget = static_cast<unsigned long long>(frequency_ / Time::targetFrameRate);
    // Frames are due on a fixed beat. A frame that runs a little late takes its time from
    // the next one's wait, so the rate holds at the target as long as frames fit on
    // average; one more than a whole frame late starts the beat afresh rather than
    // rushing a burst of frames to catch up.
    due_ = due_ ? due_ + budget : last_ + budget;
    if (now > due_ + budget) due_ = now;
    // Sleeps the whole remainder: a nanosecond sleep wakes within a few tens of
    // microseconds here, so the pace stays even without spinning a core on the wait.
    while (now < due_) {
      const double remain = static_cast<double>(due_ - now) / frequency_;
      std::this_thread::sleep_for(std::chrono::nanoseconds(static_cast<long long>(remain * 1e9)));
      now = SDL_GetPerformanceCounter();
    }
  } else {
    due_ = 0;
  }
  double elapsed = static_cast<double>(now - last_) / frequency_;
  last_ = now;
  return elapsed;
}

}  // namespace engine
