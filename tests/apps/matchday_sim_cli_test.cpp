// Runs the built matchday-sim binary as a player or a script would and checks what it
// prints and how it exits. The binary's path comes from the build (MATCHDAY_SIM_BINARY).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

// Spawns the simulator as a child process and judges it only by its two output streams and its
// exit code. The tests hand a flag list to RunSim, which connects both streams to pipes, drains
// them until the child closes them and then reaps the child, so a RunResult is complete when a
// test reads it. Runs share no state, so equal flags can be compared by exact text. The child
// inherits this process's environment through environ.
extern char** environ;

namespace {

struct RunResult {
  // Stays -1 when the pipes or the child could not be created, a value no finished child yields.
  int exitCode = -1;
  std::string out, err;
};

// Starts the simulator with `args` (no shell involved) and collects both streams.
RunResult RunSim(const std::vector<std::string>& args) {
  RunResult r;
  int outPipe[2], errPipe[2];
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return r;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The actions run in the child in the order added: the pipe ends become stdout and stderr first,
  // then the child drops the read ends it has no use for.
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, outPipe[0]);
  posix_spawn_file_actions_addclose(&actions, errPipe[0]);
  std::vector<char*> argv;
  std::string binary = MATCHDAY_SIM_BINARY;
  argv.push_back(binary.data());
  // argv needs writable char pointers, which the const args cannot give. The copies must not be
  // resized after their pointers are taken, or argv would dangle.
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its write ends, otherwise the reads below would never see end of file and
  // the loop would hang.
  close(outPipe[1]);
  close(errPipe[1]);
  if (spawned != 0) {
    close(outPipe[0]);
    close(errPipe[0]);
    return r;
  }
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&r.out, &r.err};
  int open = 2;
  // Both pipes are drained together: reading one to its end first could deadlock once the child
  // blocks on the other, full one.
  while (open > 0 && poll(fds, 2, -1) > 0) {
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[4096];
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<size_t>(n));
      } else {
        close(fds[i].fd);
        // poll ignores negative descriptors, so a finished stream no longer wakes the loop.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by a signal reports 128 plus its number, as shells do: signal 11 gives 139,
  // which no test mistakes for 0 or 2.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

// Counts newlines, so an unterminated last line is not counted: "a\nb" gives 1.
int CountLines(const std::string& s) {
  int n = 0;
  for (char c : s) n += c == '\n';
  return n;
}

TEST(MatchdaySim, SameFlagsPrintTheSameJson) {
  const std::vector<std::string> args = {"--seconds", "10", "--seed", "1", "--json"};
  RunResult first = RunSim(args), second = RunSim(args);
  ASSERT_EQ(first.exitCode, 0) << first.err;
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(first.out, second.out);
  // Ten seconds at 60 frames a second make the 600 frames expected here.
  for (const char* field : {"\"seed\": 1", "\"seconds\": 10", "\"frames\": 600", "\"state_hash\": \""})
    EXPECT_NE(first.out.find(field), std::string::npos) << field << " missing in\n" << first.out;
  // The "=" spelling is the same request.
  EXPECT_EQ(RunSim({"--json", "--seed=1", "--seconds=10"}).out, first.out);
  // The seed reaches the game: another seed, another end state.
  RunResult other = RunSim({"--seconds", "10", "--seed", "2", "--json"});
  // Without this check a failed run would pass the comparison below merely by printing something
  // else.
  ASSERT_EQ(other.exitCode, 0);
  EXPECT_NE(other.out, first.out);
}

TEST(MatchdaySim, HelpAndPlainOutput) {
  RunResult help = RunSim({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  for (const char* flag : {"--seed", "--seconds", "--json", "--help"})
    EXPECT_NE(help.out.find(flag), std::string::npos) << flag;
  RunResult plain = RunSim({"--seconds", "0.5"});
  EXPECT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_NE(plain.out.find("state_hash"), std::string::npos);
  EXPECT_NE(plain.out.find("30"), std::string::npos) << "0.5 s is 30 frames:\n" << plain.out;
}

TEST(MatchdaySim, BadCommandLinesExitWithCode2AndNameTheFlag) {
  const struct {
    std::vector<std::string> args;
    const char* named;  // what the message must mention
  } cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"--seconds"}, "--seconds"},
      {{"--seconds", "--json"}, "--seconds"},
      {{"--seconds", "ten"}, "--seconds"},
      {{"--seconds", "-1"}, "--seconds"},
      {{"--seconds", "nan"}, "--seconds"},
      {{"--seconds", "1e9"}, "--seconds"},
      {{"--seconds", "5s"}, "--seconds"},
      {{"--seed"}, "--seed"},
      {{"--seed", "-3"}, "--seed"},
      {{"--seed", "1.5"}, "--seed"},
      {{"--seed", "99999999999999999999999"}, "--seed"},
      {{"--seed", "1", "--seed", "2"}, "--seed"},
      {{"--json", "--json"}, "--json"},
      {{"--json=yes"}, "--json"},
      {{"seed"}, "seed"},
      {{"-s", "1"}, "-s"},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    RunResult r = RunSim(c.args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.out.empty()) << "nothing on stdout for a refused command line: " << r.out;
    ASSERT_FALSE(r.err.empty());
    // Only the first line is searched, so a flag listed in the usage text cannot satisfy the
    // check. With no newline, find returns npos and substr keeps the whole text.
    const std::string firstLine = r.err.substr(0, r.err.find('\n'));
    EXPECT_NE(firstLine.find(c.named), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("usage: matchday-sim"), std::string::npos) << r.err;
    // Exactly two terminated lines: the complaint and the usage line.
    EXPECT_EQ(CountLines(r.err), 2) << r.err;
  }
}

}  // namespace
