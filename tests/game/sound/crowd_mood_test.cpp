// The crowd's swell on the real match scene: settled in midfield, rising as the ball nears
// a goal, roaring after a goal and settling back; left alone outside play.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/flow/GameController.h"
#include "game/match/MatchController.h"
#include "game/scene/MatchScene.h"
#include "game/sound/CrowdMood.h"

namespace game {
namespace {

TEST(CrowdMood, RisesOnAttacksAndGoalsAndSettlesInMidfield) {
  engine::Time::Reset();
  engine::Random::Seed(2);
  MatchSceneBuild built;
  engine::Scene scene([&built](engine::Scene& s) { built = BuildMatchScene(s); });
  scene.Build();
  ASSERT_TRUE(built.ok);
  MatchController& mc = *built.matchController;
  CrowdMood* mood = scene.FindComponent<CrowdMood>(true);
  ASSERT_NE(mood, nullptr);
  engine::AudioSource& crowd = *built.gameController->AudioSources[kSoundCrowd];
  StartOpenPlay(mc);
  crowd.volume = CrowdMood::kSettled;
  ASSERT_TRUE(crowd.isPlaying());
  // Holds the ball where a case puts it for `seconds` of play.
  auto hold = [&](float x, float seconds) {
    for (float t = 0.f; t < seconds; t += 1.f / 60.f) {
      mc.BallTransform->SetPosition(engine::Vec3(x, 0.3f, 0.f));
      scene.Tick(1.f / 60.f);
    }
  };
  struct Case {
    const char* what;
    float ballX;
    bool goal;
    float seconds;
    float volume;
  } cases[] = {
      {"midfield", 0.f, false, 2.f, CrowdMood::kSettled},
      {"near the away goal", 45.f, false, 2.f, CrowdMood::kAttack},
      {"back to midfield", 0.f, false, 4.f, CrowdMood::kSettled},
      {"near the home goal", -45.f, false, 2.f, CrowdMood::kAttack},
      {"a goal", -50.f, true, 2.f, CrowdMood::kGoal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mc.IsGoalScored = c.goal;
    hold(c.ballX, c.seconds);
    EXPECT_NEAR(crowd.volume, c.volume, 0.02f);
  }
  // Outside play (the intro, ceremonies) the crowd keeps the level it was given.
  mc.IsGoalScored = false;
  mc.PlayingMatch = false;
  crowd.volume = 0.2f;
  hold(45.f, 1.f);
  EXPECT_FLOAT_EQ(crowd.volume, 0.2f);
}

}  // namespace
}  // namespace game
