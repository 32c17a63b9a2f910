// A test fixture for the real game in its own X server: a private Xvfb, a folder for the
// screenshots (kept when MATCHDAY_E2E_KEEP is set), and xdotool aimed at that server.
// A fixture derives from it and says how its game process is stopped.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "support/GameInX.h"

namespace testsupport {

class XGameTest : public ::testing::Test {
 protected:
  // `folderPrefix` names the screenshot folder ("<prefix>-<pid>" under the temp folder).
  explicit XGameTest(std::string folderPrefix) : prefix_(std::move(folderPrefix)) {}

  void SetUp() override {
    if (!HaveTool("Xvfb") || !HaveTool("xdotool") || !HaveTool("import"))
      GTEST_SKIP() << "needs Xvfb, xdotool and ImageMagick";
    dir_ = std::filesystem::temp_directory_path() / (prefix_ + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    ASSERT_TRUE(x_.Start()) << "Xvfb did not start";
    display_ = x_.display();
  }
  void TearDown() override {
    StopGame();
    x_.Stop();
    std::error_code ec;
    if (!std::getenv("MATCHDAY_E2E_KEEP")) std::filesystem::remove_all(dir_, ec);
    else std::printf("screenshots kept in %s\n", dir_.c_str());
  }
  // Ends the game if it runs; called before the X server goes.
  virtual void StopGame() = 0;

  int X(const std::string& xdotoolArgs) const {
    return std::system(("DISPLAY=" + display_ + " xdotool " + xdotoolArgs).c_str());
  }
  void Key(const char* key) const { X(std::string("search --name Matchday windowfocus --sync key ") + key); }

  std::filesystem::path dir_;
  std::string display_;

 private:
  std::string prefix_;
  PrivateXServer x_;
};

}  // namespace testsupport
