// Runs the built matchday-sim (no shell) with stdout and stderr captured through files,
// for the command-line tests. MATCHDAY_SIM_BINARY comes from the build.
#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace simtest {

struct Output {
  // Stays -1 when the program could not be started.
  int exitCode = -1;
  std::string out, err;
};

inline std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline Output Sim(std::vector<std::string> args) {
  Output o;
  // The process id keeps test processes running at the same time out of each other's files.
  const auto dir = std::filesystem::temp_directory_path() / ("matchday-sim-test-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string outPath = (dir / "out").string(), errPath = (dir / "err").string();
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // Files need no reader while the child runs, whereas a full pipe would block it. Each stream has
  // its own file, so the two texts never mix.
  posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // A local copy, because argv takes pointers to writable characters; it and args must outlive the
  // spawn call.
  std::string binary = MATCHDAY_SIM_BINARY;
  std::vector<char*> argv{binary.data()};
  for (std::string& a : args) argv.push_back(a.data());
  // The argument list has to end in a null pointer.
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, binary.c_str(), &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (spawned == 0) {
    int status = 0;
    // Waiting first means the files are complete when they are read.
    waitpid(pid, &status, 0);
    // A child ended by a signal has no exit code and also reads as -1.
    o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    o.out = Slurp(outPath);
    o.err = Slurp(errPath);
  }
  std::filesystem::remove_all(dir);
  return o;
}

}  // namespace simtest
