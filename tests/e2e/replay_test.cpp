// A session of the windowed game recorded with --record (autoplay with monkey input:
// menus, random keys, pauses and focus losses) replays exactly: headless through
// matchday-sim --replay and in the window through matchday --replay, both reaching the
// recorded state hash at every frame. A record that was altered is caught at the frame.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameInX.h"
#include "support/XGameTest.h"

namespace {

struct ProgramRun {
  int exitCode = -1;
  std::string out;
};

// Runs a program to its end, stdout and stderr together, with DISPLAY set when given.
ProgramRun RunProgram(std::vector<std::string> args, const std::string& display) {
  const std::string outPath = testing::TempDir() + "/replay-run-" + std::to_string(getpid()) + ".txt";
  pid_t pid = fork();
  if (pid == 0) {
    if (!std::freopen(outPath.c_str(), "w", stdout) || dup2(fileno(stdout), 2) < 0) _exit(127);
    if (!display.empty()) {
      setenv("DISPLAY", display.c_str(), 1);
      setenv("SDL_VIDEODRIVER", "x11", 1);
    }
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  ProgramRun r;
  int status = 0;
  waitpid(pid, &status, 0);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::ifstream in(outPath);
  std::stringstream ss;
  ss << in.rdbuf();
  r.out = ss.str();
  std::remove(outPath.c_str());
  return r;
}

class ReplayInX : public testsupport::XGameTest {
 protected:
  ReplayInX() : XGameTest("matchday-replay") {}
  void StopGame() override {}
};

TEST_F(ReplayInX, ARecordedSessionReplaysToTheSameStateHashAtEveryFrame) {
  const std::string record = (dir_ / "session.record").string();
  // A short match: the real menus, kick-off, random keys, half time (20 s of play).
  const ProgramRun game = RunProgram({testsupport::GameBinary(), "--autoplay", "--monkey", "--teams", "5,9", "--seed", "11",
                               "--half-seconds", "6", "--record", record, "--quit-after", "25"},
                              display_);
  ASSERT_EQ(game.exitCode, 0) << game.out;

  const ProgramRun headless = RunProgram({MATCHDAY_SIM_BINARY, "--replay", record, "--json"}, "");
  ASSERT_EQ(headless.exitCode, 0) << headless.out;
  EXPECT_NE(headless.out.find("\"matched\": true"), std::string::npos) << headless.out;
  EXPECT_NE(headless.out.find("\"record_complete\": true"), std::string::npos) << headless.out;

  const ProgramRun window = RunProgram({testsupport::GameBinary(), "--replay", record}, display_);
  EXPECT_EQ(window.exitCode, 0) << window.out;
  EXPECT_NE(window.out.find("every state hash as recorded"), std::string::npos) << window.out;

  // One frame's hash altered: the replay says where it left the record, and fails.
  std::ifstream in(record);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  const size_t at = text.find("\nf 300 ");
  ASSERT_NE(at, std::string::npos);
  const size_t hash = text.find(' ', at + 7) + 1;
  text[hash] = text[hash] == '0' ? '1' : '0';
  const std::string altered = (dir_ / "altered.record").string();
  std::ofstream(altered) << text;
  const ProgramRun caught = RunProgram({MATCHDAY_SIM_BINARY, "--replay", altered, "--json"}, "");
  EXPECT_EQ(caught.exitCode, 1) << caught.out;
  EXPECT_NE(caught.out.find("left the record at frame 300"), std::string::npos) << caught.out;
}

}  // namespace
