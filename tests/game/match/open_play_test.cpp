// Open play from the kick-off with the real stadium: a few seeds, short runs, the
// invariants every frame must keep, and the same report for the same seed.
#include <gtest/gtest.h>

#include "game/sim/OpenPlay.h"

namespace game {
namespace {

OpenPlayResult Play(uint64_t seed, UserPolicyKind user, double seconds) {
  OpenPlayOptions o;
  o.seed = seed;
  o.user = user;
  o.seconds = seconds;
  return RunOpenPlay(o);
}

TEST(OpenPlay, KeepsItsInvariantsForEveryUser) {
  struct Case {
    uint64_t seed;
    UserPolicyKind user;
  };
  for (const Case& c : {Case{1, UserPolicyKind::Bot}, Case{2, UserPolicyKind::Monkey}, Case{3, UserPolicyKind::None}}) {
    SCOPED_TRACE(testing::Message() << "seed " << c.seed << " user " << UserPolicyName(c.user));
    OpenPlayResult r = Play(c.seed, c.user, 90.0);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.errors.empty()) << r.errors.front();
    EXPECT_TRUE(r.invariants.ok()) << (r.invariants.breaches.empty() ? "" : r.invariants.breaches.front());
    EXPECT_GT(r.possessionChanges, 2) << "nobody ever won the ball back";
  }
}

TEST(OpenPlay, SameSeedSameReport) {
  OpenPlayResult a = Play(7, UserPolicyKind::Bot, 30.0);
  OpenPlayResult b = Play(7, UserPolicyKind::Bot, 30.0);
  EXPECT_EQ(a.report.dump(), b.report.dump());
  OpenPlayResult c = Play(8, UserPolicyKind::Bot, 30.0);
  EXPECT_NE(a.report["state_hash"], c.report["state_hash"]);
}

}  // namespace
}  // namespace game
