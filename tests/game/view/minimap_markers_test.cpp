// The minimap of the real match scene and layout as drawn: an opaque pitch, a ringed dot
// for every footballer of both sides (goalkeepers too) in his side's shirt colour, which
// follows a kit change, and the ball drawn over all of them.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiDrawList.h"
#include "game/flow/GameController.h"
#include "game/flow/TeamDataObject.h"
#include "game/kits/KitColours.h"
#include "game/match/MatchController.h"
#include "game/scene/MatchScene.h"
#include "game/view/MiniFieldObject.h"

namespace game {
namespace {

// Gives the index of the first team whose object name matches exactly, or -1 when none does. The
// test asserts both results are at least 0 before handing them to the team selection.
int TeamId(const GameController& gc, const std::string& name) {
  for (size_t i = 0; i < gc.TeamDataObjects.size(); ++i)
    if (gc.TeamDataObjects[i]->gameObject->name == name) return static_cast<int>(i);
  return -1;
}

// Compares red, green and blue only, each to within 0.01, and ignores alpha.
bool Near(const engine::Vec4& a, const engine::Vec4& b) {
  return std::abs(a.x - b.x) < 0.01f && std::abs(a.y - b.y) < 0.01f && std::abs(a.z - b.z) < 0.01f;
}

TEST(MiniMap, EveryFootballerInHisSidesShirtColourAndTheBallOnTop) {
  engine::Time::Reset();
  // A fixed seed keeps the engine's random draws the same from run to run.
  engine::Random::Seed(4);
  MatchSceneBuild built;
  engine::Scene scene([&built](engine::Scene& s) { built = BuildMatchScene(s); });
  scene.Build();
  ASSERT_TRUE(built.ok);
  ASSERT_TRUE(WireMatchHud(scene));
  GameController& gc = *built.gameController;
  const int brazil = TeamId(gc, "Brazil"), colombia = TeamId(gc, "Colombia");
  ASSERT_GE(brazil, 0);
  ASSERT_GE(colombia, 0);
  gc.SelectQuickMatchHomeTeam(brazil);
  gc.SelectQuickMatchAwayTeam(colombia);
  StartOpenPlay(*built.matchController);
  // Half a second of play in 30 frames, so the dots are checked in a running match and not in the
  // state the scene was built in.
  for (int i = 0; i < 30; ++i) scene.Tick(1.f / 60.f);

  engine::Canvas* canvas = scene.FindComponent<engine::Canvas>();
  ASSERT_NE(canvas, nullptr);
  canvas->SetScreenSize(1280, 720);
  engine::UiDrawList list;
  engine::BuildUiDrawList(*canvas, list);

  const engine::GameObject* pitchObject = scene.FindIncludingInactive("MiniFieldPitch");
  ASSERT_NE(pitchObject, nullptr);
  const engine::Image* pitch = pitchObject->GetComponent<engine::Image>();
  engine::Rect area;
  const engine::Vec4 homeShirt = kits::ShirtColour(*gc.HomeTeamMaterials[0]->mainTexture).ToVec();
  const engine::Vec4 awayShirt = kits::ShirtColour(*gc.AwayTeamMaterials[0]->mainTexture).ToVec();
  int pitchAt = -1, ballAt = -1, home = 0, away = 0, lastFootballer = -1;
  const std::vector<engine::UiDrawItem>& items = list.items();
  for (size_t i = 0; i < items.size(); ++i) {
    const engine::UiDrawItem& it = items[i];
    if (it.kind != engine::UiDrawItem::Kind::Image || !it.image || !it.image->gameObject) continue;
    const std::string& name = it.image->gameObject->name;
    // The dot checks below use the rectangle stored here, so the pitch has to come earlier in the
    // list than the dots.
    if (it.image == pitch) {
      pitchAt = static_cast<int>(i);
      area = it.rect;
      EXPECT_FLOAT_EQ(it.color.w, 1.f) << "the minimap is opaque";
    }
    // With a start position of 0, rfind can match only at the beginning of the name, which makes
    // this a prefix test.
    const bool isHome = name.rfind("MiniHome", 0) == 0, isAway = name.rfind("MiniAway", 0) == 0;
    if (!isHome && !isAway && name.rfind("MiniBall", 0) != 0) continue;
    EXPECT_GT(static_cast<int>(i), pitchAt) << name << " is drawn over the pitch";
    EXPECT_TRUE(area.Contains(it.rect.center())) << name << " lies on the minimap";
    if (name.rfind("MiniBall", 0) == 0) {
      ballAt = static_cast<int>(i);
      continue;
    }
    // Set for rings and fills alike, so the ball must come after both parts of every dot.
    lastFootballer = static_cast<int>(i);
    // Each footballer has two images, and the ring leaves the loop here. Only fills reach the
    // counters, which is why 11 a side is expected and not 22.
    if (name.find("Fill") == std::string::npos) {
      // A ring that stands out from its fill: light around Colombia's navy, dark around yellow.
      const engine::Vec4 fill = isHome ? homeShirt : awayShirt;
      // Compares the sums of the three channels. A yellow fill of (1, 1, 0) sums to 2, so its ring
      // must sum to less than 1; a navy summing to 0.5 needs a ring above 1.5.
      EXPECT_GT(std::abs((it.color.x + it.color.y + it.color.z) - (fill.x + fill.y + fill.z)), 1.f) << name;
      continue;
    }
    (isHome ? home : away) += 1;
    EXPECT_TRUE(Near(it.color, isHome ? homeShirt : awayShirt)) << name;
  }
  EXPECT_EQ(home, 11);
  EXPECT_EQ(away, 11);
  EXPECT_GT(ballAt, lastFootballer) << "the ball is drawn last";

  // The away side changes kit: its dots follow.
  gc.ChangeUniformColor(false);
  scene.Tick(1.f / 60.f);
  const engine::Vec4 changed = kits::ShirtColour(*gc.AwayTeamMaterials[0]->mainTexture).ToVec();
  // If both kits had nearly the same colour, a dot that never changed would still pass the last
  // check, so the test stops here in that case.
  ASSERT_FALSE(Near(changed, awayShirt));
  engine::GameObject* fill = scene.FindIncludingInactive("MiniAway0Fill");
  ASSERT_NE(fill, nullptr);
  // Reads the colour from the image itself, so the draw list need not be built again after the
  // change.
  EXPECT_TRUE(Near(fill->GetComponent<engine::Image>()->color, changed));
}

}  // namespace
}  // namespace game
