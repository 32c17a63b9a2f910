// A test fixture for the game binary run in its own X server and read like a person
// watching it: started with arguments and extra environment, its stdout and stderr read
// line by line, screenshots of the whole screen grabbed until they show what must be
// there, and the game stopped (or killed outright) at the end.
#pragma once
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/GameInX.h"
#include "support/XGameTest.h"

namespace testsupport {

class GameProcessTest : public XGameTest {
 protected:
  using XGameTest::XGameTest;

  // Starts the game with `env` (NAME=value ...) before it; returns once its window is up.
  void StartGame(const std::vector<std::string>& args, const std::string& env = "") {
    std::string cmd = std::string(kChildSanitizerEnv) + " SDL_VIDEODRIVER=x11 DISPLAY=" + display_ + " " + env +
                      " sh -c 'echo pid $$; exec \"$0\" \"$@\"' '" + GameBinary() + "'";
    for (const std::string& a : args) cmd += " '" + a + "'";
    cmd += " 2>&1";
    out_ = popen(cmd.c_str(), "r");
    ASSERT_NE(out_, nullptr);
    std::string first = ReadLine();
    ASSERT_EQ(first.rfind("pid ", 0), 0u) << first;
    game_ = std::stoi(first.substr(4));
    // The window is up when xdotool can find it.
    ASSERT_EQ(X("search --sync --name Matchday >/dev/null"), 0);
  }
  // The next line of output without its line break; empty at the end.
  std::string ReadLine() {
    char buf[2048];
    if (!out_ || !fgets(buf, sizeof buf, out_)) return {};
    log_ += buf;
    std::string l(buf);
    if (!l.empty() && l.back() == '\n') l.pop_back();
    return l;
  }
  // Reads until a line contains `what` and returns it; empty when the game ended first
  // (the game's --quit-after bounds every wait). Every line read goes to OnLine.
  std::string WaitForLine(const std::string& what) {
    for (;;) {
      std::string l = ReadLine();
      if (l.empty() && (!out_ || feof(out_) || ferror(out_))) return {};
      OnLine(l);
      if (l.find(what) != std::string::npos) return l;
    }
  }
  virtual void OnLine(const std::string&) {}
  // Sends `sig` and reads the output to its end.
  void Kill(int sig) {
    if (game_ > 0) kill(game_, sig);
    if (out_) {
      while (!ReadLine().empty() || !(feof(out_) || ferror(out_))) {
      }
      pclose(out_);
    }
    out_ = nullptr;
    game_ = -1;
  }
  void StopGame() override { Kill(SIGTERM); }
  void Click(int x, int y) const { X("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1"); }
  Shot Grab(const std::string& name) const {
    std::string file = (dir_ / (name + ".png")).string();
    std::system(("import -display " + display_ + " -window root '" + file + "' 2>/dev/null").c_str());
    Shot s;
    EXPECT_TRUE(s.Load(file)) << "no screenshot " << file;
    return s;
  }
  // Grabs every second until the check holds or the time is up.
  Shot GrabUntil(const std::string& name, std::chrono::seconds limit, const std::function<bool(const Shot&)>& ok) const {
    auto end = std::chrono::steady_clock::now() + limit;
    Shot s;
    do {
      s = Grab(name);
      if (!s.px.empty() && ok(s)) return s;
      std::this_thread::sleep_for(std::chrono::seconds(1));
    } while (std::chrono::steady_clock::now() < end);
    return s;
  }

  pid_t game_ = -1;
  FILE* out_ = nullptr;
  std::string log_;
};

}  // namespace testsupport
