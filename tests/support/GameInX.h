// What the tests that run the real game binary share: where the binary is, whether a
// tool is installed, a private X server for one test, and screenshots read back as
// pixels. Header-only: each test folder that needs it includes "support/GameInX.h".
#pragma once
#include <signal.h>
#include <stb/stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// The windowed game next to this test binary (build/tests/test_x -> build/apps/matchday/
// matchday); MATCHDAY_BIN overrides it.
inline std::string GameBinary() {
  if (const char* env = std::getenv("MATCHDAY_BIN")) return env;
  char self[PATH_MAX] = {0};
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "matchday";
  return (std::filesystem::path(std::string(self, static_cast<size_t>(n))).parent_path().parent_path() /
          "apps/matchday/matchday")
      .string();
}

inline bool HaveTool(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// The windowed child runs with the leak checker on, like every other test process. (The
// software GL driver's allocations once looked leaked because it is unloaded before the
// check; sanitizer builds of the window keep it loaded, so they are reachable again.)
constexpr const char* kChildSanitizerEnv = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=1\"";

// An Xvfb of its own at WxH for one test. The server picks a free display number itself
// (-displayfd), so tests never fight over one.
class PrivateXServer {
 public:
  PrivateXServer() = default;
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;
  ~PrivateXServer() { Stop(); }

  // False when Xvfb is missing or did not come up within a few seconds.
  bool Start(const char* screen = "1280x720x24") {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_ = fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
      close(fds[0]);
      if (!std::freopen("/dev/null", "w", stderr)) _exit(127);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    // Xvfb writes its display number and a newline once it accepts connections.
    std::string number;
    char c = 0;
    for (;;) {
      ssize_t n = read(fds[0], &c, 1);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0 || c == '\n') break;
      number += c;
    }
    close(fds[0]);
    if (number.empty()) {
      Stop();
      return false;
    }
    display_ = ":" + number;
    return true;
  }
  void Stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
  }
  // ":N" once started.
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

struct Rgb {
  int r, g, b;
};

// A screenshot as RGB pixels, top row first.
struct Shot {
  int w = 0, h = 0;
  std::vector<unsigned char> px;
  bool Load(const std::string& path) {
    int n = 0;
    unsigned char* d = stbi_load(path.c_str(), &w, &h, &n, 3);
    if (!d) return false;
    px.assign(d, d + static_cast<size_t>(w) * h * 3);
    stbi_image_free(d);
    return true;
  }
  Rgb At(int x, int y) const {
    const unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 3];
    return {p[0], p[1], p[2]};
  }
  // Share of the pixels in the rectangle [x0,x1) x [y0,y1), clipped to the image, that match.
  double Share(int x0, int y0, int x1, int y1, const std::function<bool(Rgb)>& pred) const {
    int n = 0, hit = 0;
    for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(w, x1); ++x, ++n) hit += pred(At(x, y));
    return n ? static_cast<double>(hit) / n : 0.0;
  }
};

}  // namespace testsupport
