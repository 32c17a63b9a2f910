/*
 * Checks that a match record survives a round trip through a file, that damaged text is refused
 * with a telling message, and that a record is refused when its build or data differ from the
 * current ones. The fixture gives each test a fresh temporary directory. A test puts a file there,
 * through MatchRecordWriter or as raw text, and ReadMatchRecord then fills a record and an error
 * string. ReplayRefusal needs no file: it compares a record with the running build and a data
 * string, and an empty answer means the record may be replayed.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/replay/BuildIdentity.h"
#include "game/replay/MatchRecord.h"

using game::MatchRecord;
namespace fs = std::filesystem;

namespace {

class MatchRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so they must end the name and the buffer
    // must be writable. The real directory name exists only after the call.
    std::string pattern = (fs::temp_directory_path() / "matchday-record-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Path(const char* name) const { return dir + "/" + name; }
  // The unnamed stream is destroyed at the end of the statement, which closes the file, so its
  // text is on disk before the reader opens it.
  void Write(const char* name, const std::string& text) const { std::ofstream(Path(name), std::ios::binary) << text; }
  std::string dir;
};

std::string Header() {
  return std::string("matchday-record 1\nbuild ") + game::BuildIdentity() +
         "\ndata 0123456789abcdef\nseed 7\nlanguage English\noptions -1 -1 0 0\nsettings\n";
}

}  // namespace

TEST_F(MatchRecordTest, WhatIsWrittenReadsBackExactly) {
  MatchRecord h;
  h.build = game::BuildIdentity();
  h.data = "0123456789abcdef";
  // Above 2147483647, so a seed kept in a signed 32-bit number would not come back the same.
  h.seed = 4000000000u;
  h.language = "Portuguese";
  h.homeTeam = 3;
  h.awayTeam = 31;
  h.halfSeconds = 20;
  h.shootOut = true;
  static constexpr char kSettings[] = "matchday-settings 1\ns\tSoundOnOff\toff\n\x01\xff";
  // sizeof counts the closing zero byte as well, hence the minus one.
  h.settings = std::string(kSettings, sizeof kSettings - 1);  // any bytes, control bytes included
  game::MatchRecordWriter w;
  std::string error;
  ASSERT_TRUE(w.Open(Path("a.record"), h, error)) << error;
  // Screens and events are written before the frame whose number they carry; an event that follows
  // its own frame is refused on reading.
  w.Screen({0, 1280, 720});
  w.Event({0, 768, {4, 106, 0x1001, 0, 1, 0, 0, 0}});
  w.Frame(0, 1.f / 60.f, 0xfedcba9876543210ull);
  w.Event({1, 1025, {0, 1, 1, 1, -5, 700, 0x3f800000, 0x40000000}});
  w.Frame(1, 0.1f, 1);
  w.Screen({2, 640, 480});
  w.Frame(2, 1e-7f, 0);
  w.Close();

  MatchRecord r;
  ASSERT_TRUE(game::ReadMatchRecord(Path("a.record"), r, error)) << error;
  EXPECT_EQ(r.build, h.build);
  EXPECT_EQ(r.data, h.data);
  EXPECT_EQ(r.seed, h.seed);
  EXPECT_EQ(r.language, h.language);
  EXPECT_EQ(r.homeTeam, 3);
  EXPECT_EQ(r.awayTeam, 31);
  EXPECT_EQ(r.halfSeconds, 20);
  EXPECT_TRUE(r.shootOut);
  EXPECT_EQ(r.settings, h.settings);
  ASSERT_EQ(r.frames.size(), 3u);
  EXPECT_EQ(r.frames[0].dt, 1.f / 60.f) << "time steps keep every bit";
  EXPECT_EQ(r.frames[2].dt, 1e-7f);
  EXPECT_EQ(r.frames[0].hash, 0xfedcba9876543210ull);
  ASSERT_EQ(r.events.size(), 2u);
  EXPECT_EQ(r.events[1].frame, 1);
  EXPECT_EQ(r.events[1].type, 1025u);
  EXPECT_EQ(r.events[1].fields[4], -5);
  ASSERT_EQ(r.screens.size(), 2u);
  EXPECT_EQ(r.screens[1].frame, 2);
  EXPECT_EQ(r.screens[1].width, 640);
  EXPECT_TRUE(r.complete);
  EXPECT_TRUE(game::ReplayRefusal(r, h.data).empty());
}

TEST_F(MatchRecordTest, DamagedRecordsAreRefusedNamingTheLine) {
  struct Case {
    const char* what;
    std::string text;
    // A piece of the expected error, not the whole message.
    const char* reason;  // null: accepted
  };
  const Case cases[] = {
      {"empty", "", "not a match record"},
      {"another file", "matchday-settings 1\n", "not a match record"},
      {"no build", "matchday-record 1\nseed 1\n", "no build line"},
      {"frames out of order", Header() + "f 0 3c888889 0\nf 2 3c888889 0\n", ":9: frames out of order"},
      {"event for a past frame", Header() + "f 0 3c888889 0\ne 0 768 0 0 0 0 0 0 0 0\n", "out of frame order"},
      {"damaged frame", Header() + "f 0 zz 0\nf 1 3c888889 0\n", ":8: damaged frame line"},
      {"unknown line", Header() + "f 0 3c888889 0\nx 1 2\n", ":9: unknown line"},
      {"end disagrees", Header() + "f 0 3c888889 0\nend 5\n", "end line does not match"},
      {"after the end", Header() + "end 0\nf 0 3c888889 0\n", "data after the end line"},
      // A game that stopped dead leaves no end line and maybe half a last line: what
      // is whole replays.
      {"cut short", Header() + "f 0 3c888889 0\nf 1 3c88", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("r.record", c.text);
    MatchRecord r;
    std::string error;
    const bool ok = game::ReadMatchRecord(Path("r.record"), r, error);
    EXPECT_EQ(ok, c.reason == nullptr) << error;
    if (c.reason) {
      EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    } else {
      // Frame 0 ends in a newline and is kept; the half-written frame 1 is dropped without an
      // error.
      EXPECT_EQ(r.frames.size(), 1u);
      EXPECT_FALSE(r.complete);
    }
  }
}

TEST_F(MatchRecordTest, ARecordFromAnotherBuildOrOtherDataIsRefused) {
  MatchRecord r;
  r.build = "0123abcd-feedfeedfeedfeed-GNU12-Release";
  r.data = "0123456789abcdef";
  const std::string other = game::ReplayRefusal(r, r.data);
  EXPECT_NE(other.find("made by build 0123abcd"), std::string::npos) << other;
  EXPECT_NE(other.find(game::BuildIdentity()), std::string::npos) << other;
  // With the build now matching, only the data string can cause the next refusal.
  r.build = game::BuildIdentity();
  EXPECT_NE(game::ReplayRefusal(r, "fedcba9876543210").find("other data files"), std::string::npos);
  EXPECT_TRUE(game::ReplayRefusal(r, r.data).empty());
}
