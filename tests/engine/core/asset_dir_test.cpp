/*
 * Checks how the engine settles on its data folder: the list of places worked out from the
 * binary's own folder, and the precedence of a folder set in code over the environment variable,
 * and of that over the list. A guard object in each block of the second test undoes its settings
 * before the next block begins.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/AssetDir.h"

namespace fs = std::filesystem;

namespace {

// Sets or clears MATCHDAY_ASSETS for one test and puts the suite's value back.
class AssetEnv {
 public:
  explicit AssetEnv(const char* value) {
    if (const char* old = std::getenv("MATCHDAY_ASSETS")) saved_ = old, had_ = true;
    if (value) ::setenv("MATCHDAY_ASSETS", value, 1);
    else ::unsetenv("MATCHDAY_ASSETS");
  }
  ~AssetEnv() {
    if (had_) ::setenv("MATCHDAY_ASSETS", saved_.c_str(), 1);
    else ::unsetenv("MATCHDAY_ASSETS");
    // The folder set in code outranks the environment, so it has to be cleared too or it would
    // decide the result of later tests.
    engine::SetAssetDir("");
  }

 private:
  std::string saved_;
  // Kept apart from the text so that a variable set to an empty string is put back as set, not
  // removed.
  bool had_ = false;
};

}  // namespace

TEST(AssetDir, InstalledLayoutsComeBeforeAFolderAboveTheBinary) {
  // From /usr/games the share folders beside it come first, then an assets folder in the binary's
  // own folder and in each parent up to the root.
  const std::vector<std::string> expected = {"/usr/share/games/matchday", "/usr/share/matchday", "/usr/games/assets",
                                             "/usr/assets", "/assets"};
  EXPECT_EQ(engine::AssetDirCandidates("/usr/games"), expected);
  EXPECT_TRUE(engine::AssetDirCandidates("").empty()) << "a platform that cannot name the binary looks nowhere";
}

TEST(AssetDir, TheSetFolderThenTheEnvironmentThenTheBinarysOwnPlace) {
  {
    // A test binary lives in the build tree, whose top links the source's data.
    AssetEnv env(nullptr);
    const std::string found = engine::AssetDir();
    EXPECT_TRUE(engine::IsAssetDir(found)) << found;
    EXPECT_TRUE(fs::path(found).is_absolute()) << found;
    EXPECT_EQ(engine::AssetFile("ui/10_menu.json"), found + "/ui/10_menu.json");
    EXPECT_TRUE(fs::exists(engine::AssetFile("ui/10_menu.json")));
  }
  {
    AssetEnv env("/tmp/other-assets");
    EXPECT_EQ(engine::AssetDir(), "/tmp/other-assets");
    // The trailing slash is dropped on the way in, which lets AssetFile join with exactly one.
    engine::SetAssetDir("/assets/");  // the browser build's preloaded folder
    EXPECT_EQ(engine::AssetDir(), "/assets");
    EXPECT_EQ(engine::AssetFile("teams.json"), "/assets/teams.json");
    engine::SetAssetDir("");
    EXPECT_EQ(engine::AssetDir(), "/tmp/other-assets");
  }
}
