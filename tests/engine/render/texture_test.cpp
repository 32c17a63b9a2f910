// Colours, flags and kits drawn from the team table: parsing, the logos' look at points
// that tell the nations apart, and the kit texture bands the humanoid maps into.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Log.h"
#include "game/look/TeamLook.h"
#include "game/look/TextureGen.h"

namespace engine {
namespace {

// The footballer, the stadium and the team looks are the game's own content.
using namespace game;

// Six digits give an opaque colour and eight carry their own alpha: "#10203040" reads as 0x10,
// 0x20, 0x30, 0x40, which is 16, 32, 48, 64. Seven digits fail on length and "#gg8000" fails on
// its letters although its length is right.
TEST(HexColor, AcceptsOnlyHashAndSixOrEightHexDigits) {
  struct Case {
    const char* text;
    bool ok;
    Rgba8 want;
  } cases[] = {
      {"#ff8000", true, {255, 128, 0, 255}}, {"#FF8000", true, {255, 128, 0, 255}},
      {"#10203040", true, {16, 32, 48, 64}}, {"ff8000", false, {}},
      {"#ff800", false, {}},                 {"#ff80000", false, {}},
      {"#gg8000", false, {}},                {"", false, {}},
  };
  for (const Case& c : cases) {
    // Starts from a colour that no case expects, so both a missing write on success and a stray
    // write on failure show up.
    Rgba8 out{1, 2, 3, 4};
    EXPECT_EQ(ParseHexColor(c.text, out), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(out, c.want) << c.text;
    } else {
      EXPECT_EQ(out, (Rgba8{1, 2, 3, 4})) << "untouched on failure: " << c.text;
    }
  }
}

// Each colour channel is judged on its own: with the default tolerance a wanted 188 accepts 148 to
// 228. Alpha is not compared, so a test that cares about it has to check it separately, as the
// digit cells do.
bool Near(Rgba8 a, Rgba8 b, int tol = 40) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

// Loaded once, at the first call, and kept until the program ends, so pointers and references into
// it stay valid across tests. A load error is reported under whichever test happens to call first.
const std::vector<TeamLook>& Teams() {
  static std::vector<TeamLook> teams = [] {
    std::string error;
    auto t = LoadTeamLooks(TeamTablePath(), &error);
    EXPECT_TRUE(error.empty()) << error;
    return t;
  }();
  return teams;
}

// Matches the id exactly as the table spells it. An unknown id gives null, so check the result
// before using it.
const TeamLook* Team(std::string_view id) {
  for (const TeamLook& t : Teams())
    if (t.id == id) return &t;
  return nullptr;
}

// Loads the table afresh instead of using Teams(), whose one load may have run in an earlier test,
// outside this log capture.
TEST(TeamTable, HasTheThirtyTwoTeamsInTableOrderAndParsesCleanly) {
  Log::Capture log;
  std::string error;
  auto teams = LoadTeamLooks(TeamTablePath(), &error);
  // Has to stop the test on a wrong count, because the loop below indexes 32 entries without
  // looking at the size.
  ASSERT_EQ(teams.size(), 32u) << error;
  const char* order[] = {"Vietnam", "Thailan",  "Japan",  "Korea",     "Australia", "Italia",   "Holland",  "England",
                         "Uruguay", "France",   "Germany", "Croatia",  "Brazil",    "Argentina", "Mexico",  "Sweden",
                         "Russia",  "Turkey",   "Portugal", "Spain",   "Belgium",   "USA",      "Switzerland", "Colombia",
                         "Denmark", "Ukraine",  "Austria", "China",    "Scotland",  "South_Africa", "Cameroon", "Canada"};
  // Position counts as well as presence: Vietnam must be at index 0 and Canada at index 31, so a
  // reordered table fails even with all 32 teams in it.
  for (size_t i = 0; i < 32; ++i) EXPECT_EQ(teams[i].id, order[i]);
  for (const TeamLook& t : teams) {
    // The picture is thrown away; it is drawn for its log lines. An unknown emblem type is
    // reported when the flag is drawn, so parsing alone would not show the table to be in order.
    auto flag = texgen::Flag(t.flag, 32);
    (void)flag;
  }
  // The streamed message is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
}

// Each flag at a few points that make it that nation's and not a neighbour's.
TEST(Flags, ShowTheirNationAtTellingPoints) {
  // The fractions run from the left and from the top: Germany is black at y 0.1 and gold at y 0.9.
  struct Probe {
    const char* team;
    float x, y;  // flag fractions
    Rgba8 want;
  } probes[] = {
      {"Japan", 0.5f, 0.5f, {188, 0, 45}},     {"Japan", 0.05f, 0.05f, {255, 255, 255}},
      {"Italia", 0.15f, 0.5f, {0, 146, 70}},   {"Italia", 0.5f, 0.5f, {255, 255, 255}},  {"Italia", 0.85f, 0.5f, {206, 43, 55}},
      {"Germany", 0.5f, 0.1f, {0, 0, 0}},      {"Germany", 0.5f, 0.5f, {221, 0, 0}},     {"Germany", 0.5f, 0.9f, {255, 206, 0}},
      {"Sweden", 0.375f, 0.1f, {254, 204, 0}}, {"Sweden", 0.1f, 0.1f, {0, 106, 167}},    {"Sweden", 0.9f, 0.5f, {254, 204, 0}},
      {"Switzerland", 0.5f, 0.5f, {255, 255, 255}}, {"Switzerland", 0.1f, 0.1f, {255, 0, 0}},
      {"Canada", 0.1f, 0.5f, {216, 6, 33}},    {"Canada", 0.3f, 0.1f, {255, 255, 255}},  {"Canada", 0.5f, 0.5f, {216, 6, 33}},
      {"USA", 0.05f, 0.05f, {60, 59, 110}},    {"USA", 0.9f, 0.03f, {178, 34, 52}},      {"USA", 0.9f, 0.99f, {178, 34, 52}},
      {"Scotland", 0.5f, 0.5f, {255, 255, 255}}, {"Scotland", 0.5f, 0.1f, {0, 94, 184}},
      {"England", 0.5f, 0.1f, {206, 17, 36}},  {"England", 0.1f, 0.1f, {255, 255, 255}},
      {"Ukraine", 0.5f, 0.25f, {0, 87, 183}},  {"Ukraine", 0.5f, 0.75f, {255, 215, 0}},
      {"Colombia", 0.5f, 0.25f, {252, 209, 22}}, {"Colombia", 0.5f, 0.9f, {206, 17, 38}},
      {"Vietnam", 0.5f, 0.5f, {255, 255, 0}},  {"Vietnam", 0.1f, 0.1f, {218, 37, 29}},
      {"Brazil", 0.5f, 0.2f, {255, 223, 0}},   {"Brazil", 0.05f, 0.05f, {0, 156, 59}},
      {"Turkey", 0.9f, 0.5f, {227, 10, 23}},   {"Turkey", 0.24f, 0.5f, {255, 255, 255}},
  };
  for (const Probe& p : probes) {
    const TeamLook* t = Team(p.team);
    ASSERT_NE(t, nullptr) << p.team;
    auto tex = texgen::Flag(t->flag, 64);
    // Turns a fraction into a pixel index: 0.375 of a width of 64 is column 24. A fraction of 1
    // would land one past the last column, hence the limit to width - 1; the row below works the
    // same way.
    int x = std::min(tex->width() - 1, static_cast<int>(p.x * tex->width()));
    int y = std::min(tex->height() - 1, static_cast<int>(p.y * tex->height()));
    Rgba8 got = tex->Pixel(x, y);
    EXPECT_TRUE(Near(got, p.want)) << p.team << " at " << p.x << "," << p.y << ": got " << int(got.r) << ","
                                   << int(got.g) << "," << int(got.b);
  }
}

// Compares each pair once, 496 pairs for 32 teams. The same index k reads both textures, so this
// relies on flags drawn at one size having equally many pixels.
TEST(Flags, EveryNationsLogoDiffersFromEveryOther) {
  std::vector<TexturePtr> flags;
  for (const TeamLook& t : Teams()) flags.push_back(texgen::Flag(t.flag, 24));
  for (size_t i = 0; i < flags.size(); ++i)
    for (size_t j = i + 1; j < flags.size(); ++j) {
      long diff = 0;
      for (size_t k = 0; k < flags[i]->pixels().size(); ++k) {
        Rgba8 a = flags[i]->pixels()[k], b = flags[j]->pixels()[k];
        diff += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
      }
      // The mean is the summed red, green and blue difference per pixel. The division is between
      // whole numbers and drops the remainder, so a mean of 20.9 counts as 20 and fails; it takes
      // at least 21 to pass.
      EXPECT_GT(diff / static_cast<long>(flags[i]->pixels().size()), 20)
          << Teams()[i].id << " looks like " << Teams()[j].id;
    }
}

TEST(TeamTable, DamagedEntriesFallBackWithALogLine) {
  struct Case {
    const char* json;
    // Teams left after parsing. An entry without a usable id is dropped, while a bad value deeper
    // inside an entry costs only that value and the team stays.
    size_t teams;
    // Null here or in the error field means that it is not checked, not that nothing was reported.
    const char* logged;  // expected log fragment, or null
    const char* error;   // expected error fragment, or null
  } cases[] = {
      {"not json", 0, nullptr, "not valid JSON"},
      {R"({"teams": 5})", 0, nullptr, "no \"teams\""},
      {R"({"teams": [{"name": "No id"}]})", 0, "without an id", "no team"},
      {R"({"teams": [{"id": "A", "kits": {"home": {"shirt": "red"}}}]})", 1, "bad colour", nullptr},
      {R"({"teams": [{"id": "A", "kits": {"home": {"pattern": "zigzag"}}}]})", 1, "unknown kit pattern", nullptr},
      // Wrong types anywhere read as the default with the key's path named, never abort.
      {R"({"teams": [{"id": 7}]})", 0, "teams[0].id: is an integer, not a text", "no team"},
      {R"({"teams": [{"id": "A", "name": 7}]})", 1, "teams[0].name: is an integer", nullptr},
      {R"({"teams": [{"id": "A", "kits": "red"}]})", 1, "teams[0].kits: is not an object", nullptr},
      {R"({"teams": [{"id": "A", "flag": {"emblems": [{"type": 5}]}}]})", 1, "emblems[0].type: is an integer", nullptr},
      {R"({"teams": [{"id": "A", "kits": {"home": {"pattern": 5}}}]})", 1, "home.pattern: is an integer", nullptr},
      {R"({"teams": [{"id": "A", "kits": {"home": {"shirt": 5}}}]})", 1, "home.shirt: bad colour", nullptr},
      {R"({"teams": [{"id": "A", "flag": {"emblems": [{"type": "star", "points": 1e12, "rows": -3}]}}]})", 1,
       "emblems[0].points: 1000000000000 is outside", nullptr},
      // Lists longer than any flag needs are cut, and the cut is named with the file.
      {R"({"teams": [{"id": "A", "flag": {"emblems": [7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
          7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
          7, 7, 7, 7, 7, 7, 7, 7, 7]}}]})", 1, "teams.json: teams[0].flag.emblems: 67 entries, only the first", nullptr},
      {R"({"teams": [{"id": "A", "flag": {"emblems": [3]}}]})", 1, "emblems[0]: is not an object (left out)", nullptr},
      {R"({"teams": [{"id": "A", "flag": {"stripes": {"colors": ["#ffffff", "#000000"], "ratios": [1]}}}]})", 1,
       "stripes.ratios: not one ratio per stripe colour", nullptr},
      {"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]"
       "]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]",
       0, nullptr, "nested deeper"},
  };
  for (const Case& c : cases) {
    Log::Capture log;
    std::string error;
    auto teams = ParseTeamLooks(c.json, &error);
    EXPECT_EQ(teams.size(), c.teams) << c.json;
    if (c.logged) {
      EXPECT_TRUE(log.Contains(c.logged)) << c.json;
    }
    if (c.error) {
      EXPECT_NE(error.find(c.error), std::string::npos) << c.json << " -> " << error;
    }
    if (c.teams) {
      // Plain is what both the unknown name "zigzag" and the wrongly typed 5 fall back to, and
      // also what a team with no kits at all gets.
      EXPECT_EQ(teams[0].home.pattern, KitLook::Pattern::Plain);
    }
  }
  std::string error;
  // A file that can't be opened ends in an empty list and an error text, the same way as damaged
  // content does.
  EXPECT_TRUE(LoadTeamLooks("/nonexistent/teams.json", &error).empty());
  EXPECT_NE(error.find("cannot open"), std::string::npos);
}

// Sets the emblem type directly on the look, without the parser, so it is the drawing code that
// has to cope with the unknown name. The field colour must still show where the emblem would have
// been.
TEST(Flags, UnknownEmblemIsSkippedWithALogLine) {
  FlagLook f;
  f.field = {0, 0, 255, 255};
  FlagEmblem e;
  e.type = "dragon";
  f.emblems.push_back(e);
  Log::Capture log;
  auto tex = texgen::Flag(f, 16);
  EXPECT_TRUE(log.Contains("dragon"));
  EXPECT_EQ(tex->Pixel(8, 8), (Rgba8{0, 0, 255, 255}));
}

// A deferred texture holds no pixels until something looks at them, is drawn once by then,
// and reads and writes as any other after that.
TEST(DeferredTexture, IsDrawnOnceAtTheFirstLookAtItsPixels) {
  // The painter holds a reference to this counter, so it is declared before the texture and
  // outlives it.
  int paints = 0;
  // The painter reads and writes through the same Pixel and SetPixel that set off the drawing from
  // outside. Those calls must not start it again, which the final count of 1 confirms.
  TexturePtr tex = Texture::Deferred(4, 2, "late", [&paints](Texture& t) {
    ++paints;
    EXPECT_EQ(t.Pixel(3, 1), (Rgba8{255, 255, 255, 255}));  // drawn over white
    t.SetPixel(3, 1, Rgba8{10, 20, 30, 255});
  });
  EXPECT_EQ(tex->width(), 4);
  EXPECT_EQ(tex->height(), 2);
  EXPECT_EQ(tex->name, "late");
  // Size and name were read just above, and asking painted() is no look at the pixels either, so
  // the painter has still not run.
  EXPECT_FALSE(tex->painted());
  EXPECT_EQ(paints, 0);
  // This call is the first look and sets off the drawing; 4 x 2 gives the 8 pixels. The checks
  // before it depend on nothing touching the pixels earlier.
  EXPECT_EQ(tex->pixels().size(), 8u);
  EXPECT_TRUE(tex->painted());
  EXPECT_EQ(tex->Pixel(3, 1), (Rgba8{10, 20, 30, 255}));
  tex->Fill(Rgba8{1, 2, 3, 4});
  EXPECT_EQ(tex->Pixel(0, 0), (Rgba8{1, 2, 3, 4}));
  EXPECT_EQ(paints, 1);
  // Any first touch draws it: a write lands on the drawn picture, not under it.
  TexturePtr written = Texture::Deferred(2, 2, "", [](Texture& t) { t.Fill(Rgba8{9, 9, 9, 255}); });
  // If the painter ran after this write, its Fill would turn (0, 0) back to 9, 9, 9. Pixel (1, 1)
  // shows that it did run.
  written->SetPixel(0, 0, Rgba8{0, 0, 0, 255});
  EXPECT_EQ(written->Pixel(0, 0), (Rgba8{0, 0, 0, 255}));
  EXPECT_EQ(written->Pixel(1, 1), (Rgba8{9, 9, 9, 255}));
}

TEST(KitTexture, BandsCarryShirtPatternShortsSocksAndCutOutDigits) {
  KitLook k;
  k.shirt = {200, 0, 0, 255};
  k.shirt2 = {255, 255, 255, 255};
  k.pattern = KitLook::Pattern::Stripes;
  k.shorts = {0, 0, 200, 255};
  k.socks = {0, 150, 0, 255};
  k.number = {255, 255, 0, 255};
  auto t = texgen::Kit(k);
  int midShirt = (texgen::kKitShirtRows[0] + texgen::kKitShirtRows[1]) / 2;
  std::set<int> shirtColours;
  // Green alone tells the shirt colours apart, 0 against 255, so the set ends with two entries
  // only if both were met along this row.
  for (int x = 0; x < texgen::kKitSize; x += 3) shirtColours.insert(t->Pixel(x, midShirt).g > 128 ? 1 : 0);
  EXPECT_EQ(shirtColours.size(), 2u) << "stripes show both shirt colours across the body";
  EXPECT_TRUE(Near(t->Pixel(10, (texgen::kKitShortsRows[0] + texgen::kKitShortsRows[1]) / 2), k.shorts));
  EXPECT_TRUE(Near(t->Pixel(10, texgen::kKitSocksRows[1] - 2), k.socks));
  // Digit cells: transparent ground, opaque ink in the number colour, every digit drawn.
  for (int d = 0; d <= 9; ++d) {
    // Alpha from 1 to 200 counts as neither, which leaves room for soft edges. The cell of digit d
    // starts at column d * kKitDigitCell and ends before the next digit's.
    int ink = 0, clear = 0;
    for (int y = texgen::kKitDigitRows[0]; y < texgen::kKitDigitRows[1]; ++y)
      for (int x = d * texgen::kKitDigitCell; x < (d + 1) * texgen::kKitDigitCell; ++x) {
        Rgba8 p = t->Pixel(x, y);
        if (p.a > 200) {
          ++ink;
          EXPECT_TRUE(Near(p, k.number, 10));
        } else if (p.a == 0) {
          ++clear;
        }
      }
    // The two minimums work together: an empty cell fails the first and a solidly filled one fails
    // the second.
    EXPECT_GT(ink, 150) << "digit " << d;
    EXPECT_GT(clear, 500) << "digit " << d;
  }
  int topShirt = texgen::kKitShirtRows[0] + 20;
  for (int x = 0; x < texgen::kKitSize; x += 17) EXPECT_EQ(t->Pixel(x, topShirt).a, 255) << "shirt is opaque";
}

// All six kits share their colours and differ in pattern alone, so any difference found comes from
// the pattern. That makes 15 pairs.
TEST(KitTexture, PatternsDiffer) {
  KitLook base;
  base.shirt = {200, 0, 0, 255};
  base.shirt2 = {255, 255, 255, 255};
  std::vector<TexturePtr> kits;
  for (auto p : {KitLook::Pattern::Plain, KitLook::Pattern::Stripes, KitLook::Pattern::Hoops, KitLook::Pattern::Halves,
                 KitLook::Pattern::Sash, KitLook::Pattern::Checker}) {
    KitLook k = base;
    k.pattern = p;
    kits.push_back(texgen::Kit(k));
  }
  for (size_t i = 0; i < kits.size(); ++i)
    for (size_t j = i + 1; j < kits.size(); ++j) {
      int differ = 0;
      for (int y = texgen::kKitShirtRows[0] + 10; y < texgen::kKitShirtRows[1]; y += 4)
        for (int x = 0; x < texgen::kKitSize; x += 4)
          differ += std::abs(kits[i]->Pixel(x, y).g - kits[j]->Pixel(x, y).g) > 100;
      EXPECT_GT(differ, 20) << "pattern " << i << " vs " << j;
    }
}

TEST(BallTexture, HasDarkPatchesOnWhite) {
  auto t = texgen::Ball();
  int dark = 0, light = 0;
  for (const Rgba8& p : t->pixels()) {
    if (p.r < 80) ++dark;
    if (p.r > 200) ++light;
  }
  // Kept as a double so that the ratios below are not cut to 0 by whole-number division. Pixels
  // with red from 80 to 200 count as neither dark nor light.
  double n = static_cast<double>(t->pixels().size());
  EXPECT_GT(dark / n, 0.1);
  EXPECT_GT(light / n, 0.5);
}

}  // namespace
}  // namespace engine
