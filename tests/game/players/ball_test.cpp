// The ball's single report per goal or exit, the held-ball follow, and the goal frame sound.
#include "PlayersFixture.h"
#include "game/players/TraveObject.h"

namespace players_test {
namespace {

using game::MatchEventType;
using game::MatchEvents;

// Most tests here start play, name a last toucher and pass trigger zones straight to the ball's
// OnTriggerEnter, then read the match events, the score and JustCollide. The flight and post tests
// let the physics find the contact instead. A report is judged by the last toucher, so
// LastPlayerTouch has to be set before the ball enters a zone.
class Ball : public PlayersFixture {
 protected:
  // The ball tells zones apart by layer alone; the name only keeps the objects distinguishable.
  // The box is a trigger, so it doesn't stop the ball.
  engine::BoxCollider* Zone(int layer, Vec3 at, Vec3 size) {
    engine::GameObject* o = scene.CreateObject("Zone" + std::to_string(layer));
    o->layer = layer;
    o->transform.SetLocalPosition(at);
    auto* box = o->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->size = size;
    return box;
  }
  // Sums the four kinds of report, so a second report of a different kind also shows up as a total
  // of 2.
  int Reports() const {
    return MatchEvents::CountOf(MatchEventType::Goal) + MatchEvents::CountOf(MatchEventType::ThrowIn) +
           MatchEvents::CountOf(MatchEventType::Corner) + MatchEvents::CountOf(MatchEventType::GoalKick);
  }
};

TEST_F(Ball, EachZoneMakesItsOneReport) {
  struct Case {
    int layer;
    MatchEventType type;
    bool homeSide;  // the event's side
  };
  // The away side touched last, so beyond the home goal line (13) is a goal kick for home
  // and beyond the away line (14) a corner for home.
  const Case cases[] = {
      {10, MatchEventType::ThrowIn, true},
      {11, MatchEventType::Goal, false},
      {12, MatchEventType::Goal, true},
      {13, MatchEventType::GoalKick, true},
      {14, MatchEventType::Corner, true},
  };
  for (const Case& c : cases) {
    scene.Build();
    MatchEvents::Clear();
    StartPlay(true);
    mc->LastPlayerTouch = away[7];
    auto* zone = Zone(c.layer, {0.f, 0.f, 50.f}, {10.f, 10.f, 10.f});
    // The second zone always has a different layer: a goal (12) after the throw-in case, a
    // throw-in (10) after the others. A repeat would therefore raise the total even if the
    // expected kind still counted 1.
    auto* other = Zone(c.layer == 10 ? 12 : 10, {0.f, 0.f, 60.f}, {10.f, 10.f, 10.f});
    ball->OnTriggerEnter(*zone);
    EXPECT_TRUE(ball->JustCollide);
    // Lying in the zone, or rolling on into another one, reports nothing more.
    ball->OnTriggerEnter(*zone);
    ball->OnTriggerEnter(*other);
    EXPECT_EQ(Reports(), 1) << "layer " << c.layer;
    EXPECT_EQ(MatchEvents::CountOf(c.type, c.homeSide), 1) << "layer " << c.layer;
    // A footballer's volume or any other layer is no report.
    ball->JustCollide = false;
    // With JustCollide cleared the ball is free to report again, so only the collider's layer can
    // keep the flag false here.
    ball->OnTriggerEnter(*home[3]->gameObject->GetComponent<engine::CapsuleCollider>());
    EXPECT_FALSE(ball->JustCollide);
  }
}

TEST_F(Ball, SideExitThenGoalCountsOnlyTheExit) {
  StartPlay(true);
  mc->LastPlayerTouch = home[9];
  auto* side = Zone(10, {0.f, 0.f, 50.f}, {10.f, 10.f, 10.f});
  auto* goal = Zone(12, {56.f, 1.f, 0.f}, {4.f, 4.f, 9.f});
  ball->OnTriggerEnter(*side);
  // On its own, layer 12 is a goal for home; after the side exit it must change neither the score
  // nor the event count.
  ball->OnTriggerEnter(*goal);
  EXPECT_EQ(gc->HomeScore, 0);
  EXPECT_EQ(MatchEvents::CountOf(MatchEventType::ThrowIn), 1);
  EXPECT_EQ(MatchEvents::CountOf(MatchEventType::Goal), 0);
}

TEST_F(Ball, BallFlyingIntoTheGoalReportsOnceOverManySteps) {
  StartPlay(true);
  mc->LastPlayerTouch = home[9];
  // Centred 1.5 behind the goal line and 3 deep, so the zone starts exactly on the line.
  Zone(12, {kGoalLineX + 1.5f, 1.5f, 0.f}, {3.f, 3.f, 9.f});
  // Both sides move to x = -20, behind the ball's start at x = 45, so nobody touches it on its way
  // along +x.
  for (PlayerController* p : home) Place(p, {-20.f, 1.f, p->Position().z});
  for (PlayerController* p : away) Place(p, {-20.f, 1.f, p->Position().z});
  ballBody->useGravity = false;
  PlaceBall({45.f, 1.f, 0.f}, {20.f, 0.f, 0.f});
  RunFor(1.2f);
  EXPECT_EQ(MatchEvents::CountOf(MatchEventType::Goal, true), 1);
  EXPECT_EQ(gc->HomeScore, 1);
}

TEST_F(Ball, HeldBallFollowsTheHandEvenWhileMoving) {
  PlayerController* k = home[0];
  ball->ParentTransform = k->GoalkeeperBallParent;
  ball->FollowParent = true;
  for (int f = 0; f < 5; ++f) {
    // A fresh velocity each frame would carry the ball off; following has to override it while the
    // hand itself shifts 0.3 sideways.
    ballBody->SetVelocity({15.f, 5.f, -3.f});
    k->transform->Translate({0.f, 0.f, 0.3f});
    scene.Tick(1.f / 60.f);
    EXPECT_NEAR(glm::length(ballObject->transform.position() - k->GoalkeeperBallParent->position()), 0.f, 1e-4f);
  }
  ball->FollowParent = false;
  scene.Tick(1.f / 60.f);
  scene.Tick(1.f / 60.f);
  EXPECT_GT(glm::length(ballObject->transform.position() - k->GoalkeeperBallParent->position()), 0.05f);
}

TEST_F(Ball, PostHitPlaysTheFrameSoundAndMakesNoReport) {
  StartPlay(true);
  for (PlayerController* p : home) Place(p, {-20.f, 1.f, p->Position().z});
  for (PlayerController* p : away) Place(p, {-20.f, 1.f, p->Position().z});
  engine::GameObject* post = scene.CreateObject("Post");
  // Centred at 1.6 with a height of 3.2, the post stands from the ground up. The ball is sent at
  // the same height and z, so it hits head-on and comes back along -x.
  post->transform.SetLocalPosition({kGoalLineX, 1.6f, 4.6f});
  auto* cyl = post->AddComponent<engine::CylinderCollider>();
  cyl->radius = 0.12f;
  cyl->height = 3.2f;
  post->AddComponent<game::TraveObject>();
  ballBody->useGravity = false;
  StopSounds();
  PlaceBall({40.f, 1.6f, 4.6f}, {40.f, 0.f, 0.f});
  RunFor(0.6f);
  EXPECT_TRUE(SoundPlayed(game::kSoundPost));
  EXPECT_LT(ballBody->velocity().x, 0.f) << "bounced back by physics";
  EXPECT_EQ(Reports(), 0);
  EXPECT_FALSE(ball->JustCollide);
}

TEST_F(Ball, FrameIgnoresBodiesOtherThanTheBall) {
  engine::GameObject* post = scene.CreateObject("Post");
  auto* trave = post->AddComponent<game::TraveObject>();
  StopSounds();
  engine::Collision hit;
  hit.gameObject = home[4]->gameObject;
  trave->OnCollisionEnter(hit);
  EXPECT_FALSE(SoundPlayed(game::kSoundPost));
  // The same record now names the ball, so the hitting body is what decides whether the sound
  // plays.
  hit.gameObject = ballObject;
  hit.collider = ballCollider;
  trave->OnCollisionEnter(hit);
  EXPECT_TRUE(SoundPlayed(game::kSoundPost));
}

}  // namespace
}  // namespace players_test
