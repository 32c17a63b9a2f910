// A test fixture for the game binary in its own X server whose output is read without
// blocking: stdout and stderr on one pipe, each line taken within a time limit (Next,
// Await) and handed to OnLine, so a fixture keeps what the game's --trace lines say while
// it waits. The game is stopped with SIGTERM at the end, its output read to the end.
#pragma once
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "support/GameInX.h"
#include "support/XGameTest.h"

namespace testsupport {

class PipedGameTest : public XGameTest {
 protected:
  using Clock = std::chrono::steady_clock;
  using XGameTest::XGameTest;

  // Starts the game with `args`, `env` (name, value) added to its environment and leak
  // checking as asked; returns once its window is up.
  void Launch(const std::vector<std::string>& args, const std::vector<std::pair<std::string, std::string>>& env,
              bool checkLeaks) {
    buffer_.clear();
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    game_ = fork();
    ASSERT_GE(game_, 0);
    if (game_ == 0) {
      dup2(out[1], 1);
      dup2(out[1], 2);
      close(out[0]);
      close(out[1]);
      setenv("DISPLAY", display_.c_str(), 1);
      setenv("SDL_VIDEODRIVER", "x11", 1);
      for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
      std::string asan = std::getenv("ASAN_OPTIONS") ? std::string(std::getenv("ASAN_OPTIONS")) + ":" : "";
      setenv("ASAN_OPTIONS", (asan + (checkLeaks ? "detect_leaks=1" : "detect_leaks=0")).c_str(), 1);
      std::vector<std::string> all{GameBinary()};
      all.insert(all.end(), args.begin(), args.end());
      std::vector<char*> argv;
      for (std::string& a : all) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(out[1]);
    fd_ = out[0];
    ASSERT_EQ(X("search --sync --name Matchday >/dev/null"), 0);
  }
  void StopGame() override { Stop(SIGTERM); }
  // Sends `signal`, reads the output to its end and reaps the game.
  void Stop(int signal) {
    if (game_ > 0) {
      kill(game_, signal);
      while (Next(std::chrono::milliseconds(200))) {
      }
      waitpid(game_, nullptr, 0);
    }
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    game_ = -1;
  }

  // The next line of the game's output within `limit`, after OnLine saw it; false at the
  // end or on time-out.
  bool Next(std::chrono::milliseconds limit, std::string* line = nullptr) {
    const auto end = Clock::now() + limit;
    for (;;) {
      if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
        std::string l = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        log_ += l + "\n";
        OnLine(l);
        if (line) *line = l;
        return true;
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
      if (left <= 0 || fd_ < 0) return false;
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) <= 0) return false;
      char buf[4096];
      ssize_t n = read(fd_, buf, sizeof buf);
      if (n <= 0) return false;
      buffer_.append(buf, static_cast<size_t>(n));
    }
  }
  // Reads until a line contains `what`; that line, or empty when it did not come.
  std::string Await(const std::string& what, std::chrono::seconds limit) {
    const auto end = Clock::now() + limit;
    std::string l;
    while (Clock::now() < end)
      if (Next(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()), &l) &&
          l.find(what) != std::string::npos)
        return l;
    return {};
  }
  // Every line read, as it is read.
  virtual void OnLine(const std::string&) {}

  pid_t game_ = -1;
  int fd_ = -1;
  std::string buffer_, log_;
};

}  // namespace testsupport
