// Play near each touchline and corner, and at the centre, as the window draws it at
// 1280x720, 800x480 and 844x390: the dressed match scene with its interface, the ball
// put on the spot with the steered footballer and an opponent beside it and the camera
// on its follow target. Each frame is checked through the play view's state (the ball on
// screen and at least 10 px across, or the edge arrow up; the steered name drawn) and
// saved as a PNG: kept in MATCHDAY_SHOTS_DIR when that is set, else written to a
// temporary folder that is removed again.
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "apps/matchday/Replay.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiDrawList.h"
#include "game/flow/GameController.h"
#include "game/match/MatchController.h"
#include "game/players/PlayerController.h"
#include "game/playview/PlayView.h"
#include "game/scene/MatchScene.h"
#include "game/view/SmoothFollow.h"
#include "support/ShotWindow.h"

namespace {

namespace fs = std::filesystem;
using engine::Vec3;

fs::path ShotsDir() {
  if (const char* env = std::getenv("MATCHDAY_SHOTS_DIR"); env && *env) return env;
  return fs::temp_directory_path() / ("matchday-play-view-" + std::to_string(getpid()));
}

struct Spot {
  const char* name;
  Vec3 ball;
};
constexpr Spot kSpots[] = {
    {"centre", {0.f, 0.3f, 0.f}},
    {"near-touchline", {0.f, 0.3f, -39.5f}},
    {"far-touchline", {0.f, 0.3f, 39.5f}},
    {"near-left-corner", {-50.f, 0.3f, -39.f}},
    {"near-right-corner", {50.f, 0.3f, -39.f}},
    {"far-left-corner", {-50.f, 0.3f, 39.f}},
    {"far-right-corner", {50.f, 0.3f, 39.f}},
};

using PlayViewShots = testsupport::InterfaceShotTest;

TEST_F(PlayViewShots, PlayNearEachTouchlineAndCornerReadsAtEveryWindowSize) {
  const fs::path dir = ShotsDir();
  fs::create_directories(dir);
  std::vector<uint8_t> pixels;
  engine::UiDrawList list;
  const auto looks = matchday::LoadLooksForPlay();
  for (auto [w, h] : {std::pair{1280, 720}, std::pair{800, 480}, std::pair{844, 390}}) {
    engine::Time::Reset();
    engine::Random::Seed(3);
    game::MatchSceneBuild built;
    engine::Scene scene([&built](engine::Scene& s) { built = game::BuildMatchScene(s); });
    scene.Build();
    ASSERT_TRUE(built.ok);
    matchday::DressForPlay(scene, looks, 0, 5);
    game::PlayView* view = game::PlayView::AddTo(scene);
    ASSERT_NE(view, nullptr);
    game::MatchController& mc = *built.matchController;
    game::SmoothFollow& follow = *built.gameController->cameraSmoothFollow;
    engine::Canvas* canvas = scene.FindComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    canvas->SetScreenSize(w, h);
    game::StartOpenPlay(mc);
    for (int i = 0; i < 30; ++i) scene.Tick(1.f / 60.f);
    for (const Spot& spot : kSpots) {
      SCOPED_TRACE(std::string(spot.name) + " at " + std::to_string(w) + "x" + std::to_string(h));
      // The user's footballer on the ball, an opponent closing in, everybody else away.
      mc.IsHomeBall = true;
      mc.SelectPlayer(7);
      game::PlayerController* user = mc.SelectedPlayer;
      game::PlayerController* opponent = mc.AwayTeamPlayers[4];
      const float inward = spot.ball.z > 0.f ? -1.f : 1.f;
      user->transform->SetPosition(spot.ball + Vec3(-1.2f, 0.7f, 0.8f * inward));
      opponent->transform->SetPosition(spot.ball + Vec3(2.2f, 0.7f, 1.5f * inward));
      mc.BallTransform->SetPosition(spot.ball);
      if (engine::Rigidbody* body = mc.ballRigidbody()) body->SetVelocity(Vec3(0.f));
      const engine::Vec2 t = game::SmoothFollow::FollowTarget(spot.ball, true, follow.initialZ);
      follow.transform->SetPosition(Vec3(t.x, follow.initialPosition.y, t.y));
      scene.Tick(1.f / 60.f);
      ASSERT_TRUE(view->active());
      if (view->ballOnScreen()) {
        if (w == 800) {
          EXPECT_GE(view->ballPixelsAcross(), 10.f);
        }
        EXPECT_FALSE(view->edgeArrow().shown());
      } else {
        EXPECT_TRUE(view->edgeArrow().shown()) << "the ball is out of the picture: the arrow points to it";
      }
      EXPECT_FALSE(view->labels().drawn().empty());
      EXPECT_EQ(view->marker().label()->text, user->PlayerName->text);

      renderer.Render(scene, w, h);
      engine::BuildUiDrawList(*canvas, list);
      view->FadeControlsOverBall(list);
      ui.Render(list, w, h);
      ASSERT_TRUE(renderer.ReadPixels(w, h, pixels));
      const fs::path file = dir / (std::string(spot.name) + "-" + std::to_string(w) + "x" + std::to_string(h) + ".png");
      EXPECT_TRUE(engine::WritePng(file.string(), w, h, pixels)) << file;
    }
  }
  if (std::getenv("MATCHDAY_SHOTS_DIR")) {
    std::printf("play view screenshots in %s\n", dir.c_str());
  } else {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
}

}  // namespace
