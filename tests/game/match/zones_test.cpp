// The ball against the real stadium: each zone makes its one report, a goal counts once
// however long the ball lies in the net, and the frame and stands only bounce it.
#include "MatchFixture.h"

namespace game::testing {
namespace {

class Zones : public MatchFixture {
 protected:
  void SetUp() override {
    MatchFixture::SetUp();
    engine::Time::timeScale = 1.f;
    mc->PlayingMatch = true;
    mc->LastPlayerTouch = H(6);
    mc->IsHomeBall = true;
  }
  void Kick(const Vec3& from, const Vec3& velocity) {
    PlaceBall(from);
    BallBody()->SetVelocity(velocity);
  }
  int Reports() const {
    return MatchEvents::CountOf(MatchEventType::Goal) + MatchEvents::CountOf(MatchEventType::ThrowIn) +
           MatchEvents::CountOf(MatchEventType::Corner) + MatchEvents::CountOf(MatchEventType::GoalKick);
  }
};

TEST_F(Zones, EachWayOutMakesItsOneReport) {
  struct Case {
    const char* name;
    Vec3 from, velocity;
    MatchEventType report;
    bool homeSide;  // side the report names
  };
  const Case cases[] = {
      {"rolled over the far touchline", Vec3(10, 0.3f, 38), Vec3(0, 0, 8), MatchEventType::ThrowIn, false},
      {"rolled over the near touchline", Vec3(-20, 0.3f, -38), Vec3(0, 0, -8), MatchEventType::ThrowIn, false},
      {"into the away goal", Vec3(46, 0.3f, 0), Vec3(20, 0, 0), MatchEventType::Goal, true},
      {"into the home goal (own goal)", Vec3(-46, 0.3f, 1), Vec3(-20, 0, 0), MatchEventType::Goal, false},
      {"wide of the away goal", Vec3(46, 0.3f, 15), Vec3(20, 0, 0), MatchEventType::GoalKick, false},
      {"over the away crossbar", Vec3(40, 1.f, 0), Vec3(25, 16, 0), MatchEventType::GoalKick, false},
      {"wide of the home goal off a home boot", Vec3(-46, 0.3f, -15), Vec3(-20, 0, 0), MatchEventType::Corner, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Kick(c.from, c.velocity);
    Advance(0.9);
    EXPECT_EQ(Reports(), 1);
    EXPECT_EQ(MatchEvents::CountOf(c.report, c.homeSide), 1);
    Advance(3.0);  // the ball lies in the zone or the net: still one report
    EXPECT_EQ(Reports(), 1);
  }
}

TEST_F(Zones, PostsAndStandsBounceTheBallWithoutAReport) {
  // Straight at the near post of the away goal, from just in front of it.
  engine::GameObject* goal = scene().Find("AwayGoal");
  ASSERT_NE(goal, nullptr);
  ASSERT_NE(goal->Find("PostRight"), nullptr);
  const Vec3 post = goal->Find("PostRight")->transform.position();
  Kick(Vec3(post.x - 6.f, post.y, post.z), Vec3(40, 0, 0));
  Advance(0.2);
  EXPECT_LT(BallBody()->velocity().x, 0.f) << "came back off the post";
  EXPECT_EQ(Reports(), 0);
  // A ball still flying while a restart waits stops at the stands.
  mc->BallSideExit(Vec3(0, 0.5f, 45));  // the report is taken; the ball flies on for a second
  built_.ball->JustCollide = true;
  Kick(Vec3(0, 2.f, 45), Vec3(0, 4, 55));
  Advance(0.9);
  EXPECT_LT(Ball().z, 60.f);
}

}  // namespace
}  // namespace game::testing
