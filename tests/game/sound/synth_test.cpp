#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioClips.h"
#include "engine/core/Random.h"
#include "game/sound/SoundCatalogue.h"

using namespace engine;
using game::SynthesizeClip;

namespace {
// The engine's catalogue is the game's from here on (FindClip, SynthesizeAll).
[[maybe_unused]] const bool kRegistered = (game::RegisterGameSounds(), true);
}  // namespace

namespace {

double Rms(const std::vector<int16_t>& s, size_t from = 0, size_t to = SIZE_MAX) {
  to = std::min(to, s.size());
  double sum = 0.0;
  for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
  return to > from ? std::sqrt(sum / double(to - from)) / 32768.0 : 0.0;
}

// Sign changes per second: a rough measure of where a sound's energy sits.
double CrossingsPerSecond(const AudioClip& c) {
  int n = 0;
  for (size_t i = 1; i < c.samples.size(); ++i)
    if ((c.samples[i - 1] < 0) != (c.samples[i] < 0)) ++n;
  return n / double(c.seconds());
}

struct Character {
  const char* name;
  double minCrossings, maxCrossings;  // per second
};

// Every clip by the character a player would recognise: whistles shrill (a ~3 kHz tone is
// ~6000 sign changes a second while it sounds, less the gaps), the kick a low thud, the
// crowd a dark murmur.
const Character kCharacters[] = {
    {"menu-music", 300, 2500},   {"crowd", 800, 3500}, {"whistle-start", 4000, 7000},
    {"whistle-end", 4000, 7000}, {"kick", 100, 1200},  {"goal", 1000, 4500},
    {"post", 1000, 4000},
};

TEST(Synth, EveryClipHasItsCatalogueLengthIsAudibleDoesNotClipAndSoundsLikeItsName) {
  ASSERT_EQ(ClipCatalogue().size(), std::size(kCharacters));
  for (const Character& ch : kCharacters) {
    SCOPED_TRACE(ch.name);
    const ClipInfo* info = FindClip(ch.name);
    ASSERT_NE(info, nullptr);
    const AudioClip c = SynthesizeClip(ch.name);
    EXPECT_EQ(c.name, ch.name);
    EXPECT_EQ(c.sampleRate, kClipSampleRate);
    EXPECT_EQ(c.loops, info->loops);
    EXPECT_EQ(c.samples.size(), size_t(std::lround(double(info->seconds) * kClipSampleRate)));
    EXPECT_GT(Rms(c.samples), 0.03);
    const int16_t peak = *std::max_element(c.samples.begin(), c.samples.end(),
                                           [](int16_t a, int16_t b) { return std::abs(a) < std::abs(b); });
    EXPECT_LT(std::abs(int(peak)), 32000);  // headroom left: nothing hits full scale
    EXPECT_GE(CrossingsPerSecond(c), ch.minCrossings);
    EXPECT_LE(CrossingsPerSecond(c), ch.maxCrossings);
  }
}

TEST(Synth, OneShotsStartAndEndQuietlyAndWhistlesHaveTheirBlasts) {
  for (const char* name : {"whistle-start", "whistle-end", "kick", "goal", "post"}) {
    SCOPED_TRACE(name);
    const AudioClip c = SynthesizeClip(name);
    // The last few milliseconds fade out, so stopping at the end never clicks.
    const size_t tail = size_t(kClipSampleRate / 200);
    EXPECT_LT(Rms(c.samples, c.samples.size() - tail), 0.02);
  }
  // Blasts separated by silence: two for a restart, three for the end of a half.
  auto blasts = [](const AudioClip& c) {
    const size_t window = size_t(kClipSampleRate / 100);
    int count = 0;
    bool on = false;
    for (size_t i = 0; i + window <= c.samples.size(); i += window) {
      const bool loud = Rms(c.samples, i, i + window) > 0.05;
      if (loud && !on) ++count;
      on = loud;
    }
    return count;
  };
  EXPECT_EQ(blasts(SynthesizeClip("whistle-start")), 2);
  EXPECT_EQ(blasts(SynthesizeClip("whistle-end")), 3);
}

TEST(Synth, LoopsJoinThemselvesWithoutAJump) {
  for (const ClipInfo& info : ClipCatalogue()) {
    if (!info.loops) continue;
    SCOPED_TRACE(std::string(info.name));
    const AudioClip c = SynthesizeClip(info.name);
    // The step across the seam must be an ordinary step of the clip, not a click.
    std::vector<int> steps;
    for (size_t i = 1; i < c.samples.size(); ++i) steps.push_back(std::abs(c.samples[i] - c.samples[i - 1]));
    std::sort(steps.begin(), steps.end());
    const int p99 = steps[steps.size() * 99 / 100];
    EXPECT_LE(std::abs(c.samples.front() - c.samples.back()), p99);
  }
}

TEST(Synth, RenderingIsDeterministicAndLeavesTheGameRandomStreamAlone) {
  Random::Seed(1234);
  const uint64_t before = Random::State();
  const std::vector<AudioClip> a = SynthesizeAll();
  EXPECT_EQ(Random::State(), before);
  const std::vector<AudioClip> b = SynthesizeAll();
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].samples, b[i].samples) << a[i].name;
}

TEST(Synth, OtherRatesAndUnknownNames) {
  const AudioClip half = SynthesizeClip("kick", 22050);
  EXPECT_EQ(half.sampleRate, 22050);
  EXPECT_NEAR(half.seconds(), FindClip("kick")->seconds, 1e-3);
  const AudioClip none = SynthesizeClip("vuvuzela");
  EXPECT_TRUE(none.samples.empty());
  EXPECT_EQ(none.seconds(), 0.f);
  EXPECT_EQ(FindClip("vuvuzela"), nullptr);
  EXPECT_TRUE(SynthesizeClip("crowd", 0).samples.empty());
}

uint32_t ReadLE(const std::vector<char>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= uint32_t(uint8_t(b[at + size_t(i)])) << (8 * i);
  return v;
}

TEST(Synth, WavFilesCarryTheSamplesAndABadPathIsReported) {
  const AudioClip c = SynthesizeClip("kick");
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("matchday-wav-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "kick.wav").string();
  std::string error;
  ASSERT_TRUE(WriteWav(c, path, &error)) << error;
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 44 + c.samples.size() * 2);
  EXPECT_EQ(std::string(bytes.data(), 4), "RIFF");
  EXPECT_EQ(std::string(bytes.data() + 8, 8), "WAVEfmt ");
  EXPECT_EQ(ReadLE(bytes, 4, 4), bytes.size() - 8);
  EXPECT_EQ(ReadLE(bytes, 20, 2), 1u);  // PCM
  EXPECT_EQ(ReadLE(bytes, 22, 2), 1u);  // mono
  EXPECT_EQ(ReadLE(bytes, 24, 4), uint32_t(kClipSampleRate));
  EXPECT_EQ(ReadLE(bytes, 34, 2), 16u);
  EXPECT_EQ(ReadLE(bytes, 40, 4), c.samples.size() * 2);
  EXPECT_EQ(int16_t(ReadLE(bytes, 44 + 200, 2)), c.samples[100]);
  std::filesystem::remove_all(dir);

  EXPECT_FALSE(WriteWav(c, (dir / "missing" / "kick.wav").string(), &error));
  EXPECT_NE(error.find("kick.wav"), std::string::npos);
  EXPECT_FALSE(WriteWav(AudioClip{}, path, &error));
}

}  // namespace
