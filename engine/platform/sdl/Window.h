// The game's window on SDL2 with its OpenGL context: OpenGL 3.3 core first, OpenGL ES
// 3.0 when that is refused; vsync when the driver offers it; drawable size in pixels on
// high-DPI screens; fullscreen toggle. One window per run, owned by the app.
#pragma once
#include <string>

union SDL_Event;
struct SDL_Window;

namespace engine {

struct WindowOptions {
  std::string title = "Matchday";
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
  bool hidden = false;
};

class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // False with `error` set when no window or no usable GL context could be made.
  bool Open(const WindowOptions& options, std::string& error);
  void Close();

  bool isOpen() const { return window_ != nullptr; }
  bool isGles() const { return gles_; }
  bool vsync() const { return vsync_; }
  // Pixels of the GL drawable (larger than the window size on high-DPI screens).
  void DrawableSize(int& w, int& h) const;
  // In a web page the page itself goes fullscreen (its cards stay over the canvas, which
  // fills it); the browser asks for a gesture, and a key press is one.
  void ToggleFullscreen();
  bool isFullscreen() const;
  void Swap();
  // "OpenGL 4.5 (Core Profile) Mesa ..." and the like, for logs and --stats.
  const std::string& glDescription() const { return glDescription_; }
  SDL_Window* handle() const { return window_; }

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool gles_ = false;
  bool vsync_ = false;
  bool fullscreen_ = false;
  bool ownsVideo_ = false;
  std::string glDescription_;
};

// Keeps frames at most `Time::targetFrameRate` per second (none when it is <= 0) by
// sleeping until each frame's place on a fixed beat; measures real frame times.
class FramePacer {
 public:
  FramePacer();
  // Call once per frame after presenting; returns the real seconds since the last call.
  double EndFrame();
  // Seconds the last frame took before any sleep: the work, for adapting quality.
  double lastWorkSeconds() const { return work_; }

 private:
  double work_ = 0.0;
  unsigned long long last_;
  unsigned long long due_ = 0;  // counter value the current frame is due to end at; 0: none yet
  double frequency_;
};

}  // namespace engine
