// The real game binary in a real window: bad command lines are refused with exit code
// 2, and an autoplayed match under the offscreen video driver and under Xvfb saves
// screenshots that show the pitch and both sides' kits. Screenshots land in a
// temporary folder; MATCHDAY_BIN overrides where the binary is looked for.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/GameInX.h"

namespace {

namespace fs = std::filesystem;

using testsupport::GameBinary;

struct GameRun {
  int code = -1;
  std::string output;  // stdout and stderr
};

GameRun RunGame(const std::vector<std::string>& args, const std::string& env = "") {
  std::string cmd = std::string(testsupport::kChildSanitizerEnv) + " " + env + " '" + GameBinary() + "'";
  for (const std::string& a : args) cmd += " '" + a + "'";
  cmd += " 2>&1";
  GameRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) r.output += buf;
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(WindowCli, BadFlagsAreRefusedWithExitCodeTwo) {
  struct Case {
    std::vector<std::string> args;
    const char* names;  // the message names the flag
  } cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"--quit-after"}, "--quit-after"},
      {{"--quit-after", "-1"}, "--quit-after"},
      {{"--quit-after", "soon"}, "--quit-after"},
      {{"--window", "1280"}, "--window"},
      {{"--window", "0x0"}, "--window"},
      {{"--seed", "x1"}, "--seed"},
      {{"--screenshot-at", "5"}, "--screenshot-at"},
      {{"--screenshot-at", "x:a.png"}, "--screenshot-at"},
      {{"--teams", "3,3"}, "--teams"},
      {{"--teams", "3,40"}, "--teams"},
      {{"--autoplay", "--autoplay"}, "--autoplay"},
      {{"--autoplay", "--autoplay-tournament"}, "--autoplay-tournament"},
  };
  for (const Case& c : cases) {
    GameRun r = RunGame(c.args, "SDL_VIDEODRIVER=offscreen");
    EXPECT_EQ(r.code, 2) << c.args[0] << ": " << r.output;
    EXPECT_NE(r.output.find(c.names), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("usage:"), std::string::npos) << r.output;
  }
  GameRun help = RunGame({"--help"}, "SDL_VIDEODRIVER=offscreen");
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.output.find("--screenshot-at"), std::string::npos);
}

using testsupport::Rgb;
using Image = testsupport::Shot;

bool Grass(Rgb p) { return p.g > 90 && p.g > p.r * 1.3f && p.g > p.b * 1.6f; }

// Pixels of a kit colour standing on grass: grass a little above and below in the same
// column, which a figure on the pitch has and the crowd in the stands has not.
template <class Pred>
int KitPixelsOnPitch(const Image& im, Pred isKit) {
  int n = 0;
  const int reach = im.h / 24;
  for (int y = reach; y < im.h - reach; ++y)
    for (int x = 0; x < im.w; ++x) {
      if (!isKit(im.At(x, y))) continue;
      bool above = false, below = false;
      for (int d = 1; d <= reach && !(above && below); ++d) {
        above = above || Grass(im.At(x, y - d));
        below = below || Grass(im.At(x, y + d));
      }
      n += above && below;
    }
  return n;
}

// Pixels of shadow on the grass: a mown stripe's colour darkened evenly in every channel
// (by 20 to 45%), with the stripe colours taken as the two commonest grass colours.
int ShadowPixelsOnGrass(const Image& im) {
  std::map<unsigned, int> counts;
  for (int y = 0; y < im.h; ++y)
    for (int x = 0; x < im.w; ++x) {
      const Rgb p = im.At(x, y);
      if (Grass(p)) ++counts[(unsigned(p.r) << 16) | (unsigned(p.g) << 8) | unsigned(p.b)];
    }
  std::vector<std::pair<int, unsigned>> byCount;
  for (const auto& [colour, n] : counts) byCount.push_back({n, colour});
  std::sort(byCount.rbegin(), byCount.rend());
  int shadow = 0;
  for (size_t k = 0; k < std::min<size_t>(2, byCount.size()); ++k) {
    const unsigned c = byCount[k].second;
    const float stripe[3] = {float(c >> 16), float((c >> 8) & 255), float(c & 255)};
    for (int y = 0; y < im.h; ++y)
      for (int x = 0; x < im.w; ++x) {
        const Rgb p = im.At(x, y);
        const int channel[3] = {p.r, p.g, p.b};
        float r[3];
        for (int i = 0; i < 3; ++i) r[i] = channel[i] / std::max(1.f, stripe[i]);
        float lo = std::min({r[0], r[1], r[2]}), hi = std::max({r[0], r[1], r[2]});
        shadow += lo > 0.55f && hi < 0.8f && hi - lo < 0.12f;
      }
  }
  return shadow;
}

void CheckMatchScreenshot(const std::string& path) {
  Image im;
  ASSERT_TRUE(im.Load(path)) << "no screenshot " << path;
  // Not blank: plenty of different colours.
  double sum = 0, sq = 0;
  for (unsigned char c : im.px) {
    sum += c;
    sq += static_cast<double>(c) * c;
  }
  double mean = sum / im.px.size(), var = sq / im.px.size() - mean * mean;
  EXPECT_GT(var, 300.0) << path << " looks blank";
  int grass = 0;
  for (int y = 0; y < im.h; ++y)
    for (int x = 0; x < im.w; ++x) grass += Grass(im.At(x, y));
  EXPECT_GT(grass, im.w * im.h / 4) << path << ": the pitch fills much of the view";
  // Brazil at home in yellow, Sweden away in blue (--teams 12,15).
  int yellow = KitPixelsOnPitch(im, [](Rgb p) { return p.r > 150 && p.g > 120 && p.b < 90 && p.r - p.b > 100; });
  int blue = KitPixelsOnPitch(im, [](Rgb p) { return p.b > 100 && p.r < 70 && p.b - p.r > 60 && p.b > p.g + 20; });
  EXPECT_GT(yellow, 15) << path << ": home kit visible";
  EXPECT_GT(blue, 15) << path << ": away kit visible";
  // Footballers throw shadows on the pitch.
  EXPECT_GT(ShadowPixelsOnGrass(im), 200) << path << ": shadows on the grass";
}

class WindowRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("matchday-window-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string File(const char* name) const { return (dir_ / name).string(); }
  std::vector<std::string> MatchArgs(const char* size) const {
    // The quick-match intro shows the sides from close by, then the match kicks off.
    return {"--autoplay", "--teams", "12,15", "--seed", "5", "--window", size, "--quit-after", "25",
            "--screenshot-at", "12:" + File("intro.png"), "--screenshot-at", "23:" + File("play.png"), "--stats"};
  }
  fs::path dir_;
};

TEST_F(WindowRun, OffscreenDriverWithoutAnyXServer) {
  GameRun r = RunGame(MatchArgs("960x540"), "SDL_VIDEODRIVER=offscreen DISPLAY=");
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("fps:"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("first-frame-s:"), std::string::npos) << r.output;
  CheckMatchScreenshot(File("intro.png"));
  CheckMatchScreenshot(File("play.png"));
}

TEST_F(WindowRun, UnwritableScreenshotIsAFailureNotASilentSuccess) {
  GameRun r = RunGame({"--window", "320x240", "--quit-after", "1", "--screenshot-at", "0.2:/nonexistent-dir/shot.png"},
                      "SDL_VIDEODRIVER=offscreen DISPLAY=");
  EXPECT_EQ(r.code, 1) << r.output;
  EXPECT_NE(r.output.find("cannot write screenshot"), std::string::npos) << r.output;
  // A screenshot due after the quit is reported as not taken.
  GameRun late = RunGame({"--window", "320x240", "--quit-after", "0.5", "--screenshot-at", "30:" + File("late.png")},
                         "SDL_VIDEODRIVER=offscreen DISPLAY=");
  EXPECT_EQ(late.code, 1) << late.output;
  EXPECT_NE(late.output.find("not taken"), std::string::npos) << late.output;
  EXPECT_FALSE(fs::exists(File("late.png")));
}

TEST_F(WindowRun, OpenGlEsPathDrawsTheSameMatch) {
  GameRun r = RunGame({"--autoplay", "--teams", "12,15", "--seed", "5", "--window", "960x540", "--quit-after", "13",
                       "--screenshot-at", "12:" + File("es.png"), "--stats"},
                      "MATCHDAY_GLES=1 SDL_VIDEODRIVER=offscreen DISPLAY=");
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("OpenGL ES"), std::string::npos) << r.output;
  CheckMatchScreenshot(File("es.png"));
}

TEST_F(WindowRun, UnderXvfbAt1280x720) {
  if (!testsupport::HaveTool("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  testsupport::PrivateXServer x;
  ASSERT_TRUE(x.Start()) << "Xvfb did not start";
  GameRun r = RunGame(MatchArgs("1280x720"), "SDL_VIDEODRIVER=x11 DISPLAY=" + x.display());
  x.Stop();
  ASSERT_EQ(r.code, 0) << r.output;
  CheckMatchScreenshot(File("intro.png"));
  CheckMatchScreenshot(File("play.png"));
}

}  // namespace
