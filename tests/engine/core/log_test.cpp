// The log's two kinds of line: warnings reach the terminal always, diagnostics only with
// verbose; both are kept in the session's log file, and the previous session's beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {

// A file that cannot be opened reads as an empty string, so a comparison with the expected text
// fails instead of throwing.
std::string Read(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class LogFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the path, which keeps the tests of this fixture out of each
    // other's folders.
    dir_ = std::filesystem::temp_directory_path() /
           ("matchday-log-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run may have left, and leaves the folder absent so that opening
    // the log has to create it.
    std::filesystem::remove_all(dir_);
  }
  void TearDown() override {
    // The log is shared by the whole process: the file is closed before its folder is deleted, and
    // verbose goes back to off for later tests.
    Log::CloseFile();
    Log::SetVerbose(false);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
};

TEST_F(LogFile, DiagnosticsGoToTheFileAndToTheTerminalOnlyWhenVerbose) {
  ASSERT_TRUE(Log::OpenFileIn(dir_.string(), "game.log")) << "the data folder is made when missing";
  EXPECT_EQ(Log::FilePath(), (dir_ / "game.log").string());
  ::testing::internal::CaptureStderr();
  Log::Write("audio: no sound device");
  Log::Note("Foi buscar no canto!");
  Log::SetVerbose(true);
  Log::Note("dive seen with --verbose");
  const std::string terminal = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(terminal.find("audio: no sound device"), std::string::npos) << "warnings always reach the terminal";
  EXPECT_EQ(terminal.find("Foi buscar"), std::string::npos) << "diagnostics stay off the terminal";
  EXPECT_NE(terminal.find("dive seen with --verbose"), std::string::npos);
  // All three lines are in the file whatever the verbose setting was. It is read while the log
  // still has it open, so lines must reach the disk as they are written.
  EXPECT_EQ(Read(dir_ / "game.log"), "audio: no sound device\nFoi buscar no canto!\ndive seen with --verbose\n");

  // The next session starts a new file; the last one is kept as .old.
  ASSERT_TRUE(Log::OpenFileIn(dir_.string(), "game.log"));
  Log::Note("second session");
  EXPECT_EQ(Read(dir_ / "game.log"), "second session\n");
  EXPECT_NE(Read(dir_ / "game.log.old").find("Foi buscar no canto!"), std::string::npos);
}

TEST_F(LogFile, AnUnwritableFolderIsSaidOnceAndLinesGoOnWithoutAFile) {
  std::filesystem::create_directories(dir_);
  // An ordinary file stands where the folder should be, which makes the open fail even for a user
  // whom permissions would not stop.
  std::ofstream(dir_ / "not-a-folder") << "x";
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(Log::OpenFileIn((dir_ / "not-a-folder").string(), "game.log"));
  Log::Write("still printed");
  const std::string terminal = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(terminal.find("log: cannot write"), std::string::npos) << terminal;
  EXPECT_NE(terminal.find("still printed"), std::string::npos);
  // After a failed open the path is empty, so callers can tell that no file is being kept.
  EXPECT_EQ(Log::FilePath(), "");
  EXPECT_FALSE(Log::OpenFileIn("", "game.log")) << "no data folder: no file, quietly";
}

// A capture takes diagnostics even with verbose off, in the order written and without line ends,
// so tests can check them like warnings.
TEST(Log, CaptureCollectsDiagnosticsAsWarnings) {
  Log::Capture cap;
  Log::Note("Foi buscar no canto!");
  Log::Write("a warning");
  EXPECT_EQ(cap.Lines(), (std::vector<std::string>{"Foi buscar no canto!", "a warning"}));
}

}  // namespace
}  // namespace engine
