// The teams file is parsed once per process and rebuilt from the parsed data: later builds
// make the same records and report the same problems, and a file that changes on disk is
// read again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/flow/TeamDataObject.h"
#include "game/scene/TeamsBuilder.h"

namespace game {
namespace {

struct Built {
  std::vector<std::string> teams;   // object names, in order
  std::vector<std::string> errors;
  std::vector<std::string> log;
};

Built BuildFrom(const std::string& path) {
  Built b;
  engine::Log::Capture capture;
  engine::Scene scene([&](engine::Scene& s) {
    TeamsBuildOptions o;
    o.drawKitTextures = false;
    TeamsBuild t = BuildTeams(s, path, o);
    for (TeamDataObject* team : t.teams) b.teams.push_back(team->gameObject->name + "/" + team->TeamName);
    b.errors = t.errors;
  });
  scene.Build();
  b.log = capture.Lines();
  return b;
}

void Write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

TEST(TeamsFileCache, LaterBuildsMatchTheFirstAndAChangedFileIsReadAgain) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("matchday_teams_cache_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".json")).string();
  // A kit colour that is not a colour: the look loader logs it, the builder reports the
  // missing players list.
  const std::string first =
      R"({"teams": [{"id": "Aland", "name": "Aland", "captain": 0,)"
      R"( "kits": {"home": {"colors": ["#zz0000"]}}}]})";
  const std::string second =
      R"({"teams": [{"id": "Borea", "name": "Borea United", "captain": 0, "players": [{"PlayerName": "A"}]},)"
      R"(           {"id": "Cimbr", "name": "Cimbria", "captain": 0, "players": []}]})";
  struct Step {
    const char* what;
    std::string text;          // written before the build (empty: file left as it is)
    std::vector<std::string> teams;
  } steps[] = {
      {"first read", first, {"Aland/Aland"}},
      {"parsed data reused", "", {"Aland/Aland"}},
      {"file rewritten", second, {"Borea/Borea United", "Cimbr/Cimbria"}},
      {"damaged on disk", "{\"teams\": [", {}},
      {"damaged again", "", {}},
      {"mended", first, {"Aland/Aland"}},
  };
  Built previous;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (!step.text.empty()) Write(path, step.text);
    Built b = BuildFrom(path);
    EXPECT_EQ(b.teams, step.teams);
    if (step.text.empty()) {
      EXPECT_EQ(b.errors, previous.errors);
      EXPECT_EQ(b.log, previous.log) << "the look loader's lines are given on every build";
    } else {
      // The file as read now gives what a build from its text gives.
      engine::Log::Capture capture;
      engine::Scene scene([&](engine::Scene& s) {
        TeamsBuildOptions o;
        o.drawKitTextures = false;
        EXPECT_EQ(BuildTeamsFromJson(s, step.text, o).errors, b.errors);
      });
      scene.Build();
      EXPECT_EQ(capture.Lines(), b.log);
    }
    previous = b;
  }
  EXPECT_FALSE(previous.log.empty()) << "the fixture's bad kit colour is logged";
  std::filesystem::remove(path);
  Built gone = BuildFrom(path);
  ASSERT_EQ(gone.errors.size(), 1u);
  EXPECT_EQ(gone.errors[0], "cannot read " + path);
}

}  // namespace
}  // namespace game
