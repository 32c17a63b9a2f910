#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {
class Runner : public ComponentOf<Runner> {
 public:
  std::vector<int> steps;
  Sequence Steps(float wait, int id) {
    steps.push_back(id * 10 + 0);
    co_await Wait{wait};
    steps.push_back(id * 10 + 1);
    co_await Wait{wait};
    steps.push_back(id * 10 + 2);
  }
// A sequence that starts its own next run is a new coroutine, not recursion (clang cannot tell).
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Winfinite-recursion"
#endif
  Sequence Looping() {
    steps.push_back(7);
    co_await Wait{0.1f};
    StartSequence(Looping(), "Looping");  // restarts itself with a fresh copy
  }
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
  // Waits, then stops the sequences named `victim` and starts a zero wait.
  Sequence Stopper(float wait, const char* victim) {
    co_await Wait{wait};
    steps.push_back(1);
    StopSequences(victim);
    StartSequence(Steps(0.f, 5), "Fresh");
  }
  Sequence WaitsFor(float wait, int id) {
    co_await Wait{wait};
    steps.push_back(id);
  }
  Sequence StopsItself() {
    steps.push_back(1);
    StopAllSequences();
    co_await Wait{0.1f};
    steps.push_back(2);  // never reached
  }
};

struct Fixture : ::testing::Test {
  Scene scene{[](Scene& s) { s.CreateObject("runner")->AddComponent<Runner>(); }};
  Runner* r = nullptr;
  void SetUp() override {
    Time::Reset();
    scene.Build();
    r = scene.Find("runner")->GetComponent<Runner>();
  }
  void Advance(float seconds, float dt = 0.01f) {
    for (float t = 0; t < seconds - 1e-6f; t += dt) scene.Tick(dt);
  }
};
}  // namespace

TEST_F(Fixture, FirstStepRunsInsideStartAndWaitsAreInScaledTime) {
  Time::timeScale = 0.5f;
  SequenceHandle h = r->StartSequence(r->Steps(1.0f, 1), "Steps");
  EXPECT_EQ(r->steps, (std::vector<int>{10}));
  EXPECT_TRUE(r->IsRunning(h));
  Advance(1.9f);  // 0.95 scaled seconds: not yet
  EXPECT_EQ(r->steps.size(), 1u);
  Advance(0.2f);
  EXPECT_EQ(r->steps, (std::vector<int>{10, 11}));
  Time::timeScale = 0.f;  // paused: nothing runs down
  Advance(10.f);
  EXPECT_EQ(r->steps.size(), 2u);
  Time::timeScale = 1.f;
  Advance(1.05f);
  EXPECT_EQ(r->steps, (std::vector<int>{10, 11, 12}));
  EXPECT_FALSE(r->IsRunning(h));
}

TEST_F(Fixture, StopByHandleByNameAndAllWithSeveralCopies) {
  SequenceHandle a = r->StartSequence(r->Steps(0.5f, 1), "Steps");
  r->StartSequence(r->Steps(0.5f, 2), "Steps");
  r->StartSequence(r->Steps(0.5f, 3), "Other");
  EXPECT_EQ(r->RunningSequences("Steps"), 2);
  r->StopSequence(a);
  Advance(0.55f);
  EXPECT_EQ(r->steps, (std::vector<int>{10, 20, 30, 21, 31}));
  r->StopSequences("Steps");
  EXPECT_EQ(r->RunningSequences("Steps"), 0);
  EXPECT_EQ(r->RunningSequences("Other"), 1);
  r->StopAllSequences();
  Advance(1.f);
  EXPECT_EQ(r->steps, (std::vector<int>{10, 20, 30, 21, 31}));
}

TEST_F(Fixture, SelfRestartingSequenceAndStoppingFromInside) {
  r->StartSequence(r->Looping(), "Looping");
  // Each copy waits from the frame it began in, so the period is 0.1 s plus at most a frame.
  Advance(0.55f, 0.005f);
  EXPECT_EQ(r->steps.size(), 6u);
  EXPECT_EQ(r->RunningSequences("Looping"), 1);
  r->StopSequences("Looping");
  r->steps.clear();
  r->StartSequence(r->StopsItself());
  Advance(0.3f);
  EXPECT_EQ(r->steps, (std::vector<int>{1}));
  EXPECT_EQ(scene.sequences().RunningCount(), 0);
}

TEST_F(Fixture, DeactivatingOrDestroyingTheOwnerStopsItsSequences) {
  r->StartSequence(r->Steps(0.1f, 1));
  r->gameObject->SetActive(false);
  r->gameObject->SetActive(true);
  Advance(0.5f);
  EXPECT_EQ(r->steps, (std::vector<int>{10}));
  r->StartSequence(r->Steps(0.1f, 2));
  scene.Destroy(r->gameObject);
  Advance(0.5f);
  EXPECT_EQ(scene.sequences().RunningCount(), 0);
  EXPECT_EQ(scene.Find("runner"), nullptr);
}

TEST_F(Fixture, StartByRegisteredName) {
  r->RegisterSequence("Steps", [this] { return r->Steps(0.1f, 4); });
  r->StartSequence(std::string_view("Steps"));
  EXPECT_EQ(r->steps, (std::vector<int>{40}));
  EXPECT_EQ(r->RunningSequences("Steps"), 1);
}

// More names at once than a component keeps lists for, each with copies: stopping or
// counting one name touches exactly its copies, before and after the owner runs dry.
TEST_F(Fixture, StopByNameAmongManyNamesAndCopies) {
  const std::vector<std::string> names = {"N0", "N1", "N2", "N3", "N4", "N5", "N6", "N7", "N8"};
  auto startAll = [&](size_t count) {
    for (size_t i = 0; i < count; ++i)
      for (int copy = 0; copy < 2; ++copy) r->StartSequence(r->Steps(0.5f, static_cast<int>(i)), names[i]);
  };
  startAll(names.size());
  r->StopSequences("N1");  // kept in a list
  r->StopSequences("N7");  // started after the lists ran out
  for (size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(r->RunningSequences(names[i]), i == 1 || i == 7 ? 0 : 2) << names[i];
  r->steps.clear();
  Advance(0.55f);
  EXPECT_EQ(r->steps.size(), 14u);  // the seven names still running, two copies each
  EXPECT_EQ(std::count(r->steps.begin(), r->steps.end(), 11), 0);
  EXPECT_EQ(std::count(r->steps.begin(), r->steps.end(), 71), 0);

  r->StopAllSequences();
  startAll(3);
  r->StopSequences("N2");
  EXPECT_EQ(r->RunningSequences("N0"), 2);
  EXPECT_EQ(r->RunningSequences("N2"), 0);
  EXPECT_EQ(scene.sequences().RunningCount(), 4);
}

// A frame resumes the sequences whose wait is over in the order they were started; one
// stopped by an earlier one that frame does not run, one started that frame waits for the
// next, and a wait that is not a number is over at the next frame.
TEST_F(Fixture, DueSequencesResumeInStartOrderWithinAFrame) {
  r->StartSequence(r->WaitsFor(0.1f, 7), "Late");      // due in the same frame as the stopper
  r->StartSequence(r->Stopper(0.05f, "Victim"), "Stopper");
  r->StartSequence(r->WaitsFor(0.04f, 9), "Victim");  // due before the stopper, started after it
  r->StartSequence(r->WaitsFor(0.03f, 8), "Other");
  r->StartSequence(r->WaitsFor(std::numeric_limits<float>::quiet_NaN(), 6), "NaN");
  r->steps.clear();
  scene.Tick(0.01f);
  EXPECT_EQ(r->steps, (std::vector<int>{6}));
  r->steps.clear();
  scene.Tick(0.05f);  // past 0.05 s: the stopper, then the other; the victim never runs
  EXPECT_EQ(r->steps, (std::vector<int>{1, 50, 8}));
  scene.Tick(0.01f);  // the zero waits of the one started last frame, one a frame
  scene.Tick(0.01f);
  EXPECT_EQ(r->steps, (std::vector<int>{1, 50, 8, 51, 52}));
  scene.Tick(0.05f);
  EXPECT_EQ(r->steps, (std::vector<int>{1, 50, 8, 51, 52, 7}));
  EXPECT_EQ(scene.sequences().RunningCount(), 0);
}

// A timer stopped and started again every frame (as a contact's push-apart timer is) leaves
// a stopped wake behind each time; once those pile up they are swept out. Neither the
// restarted timer nor the long waits around it may be lost, doubled or reordered by that.
TEST_F(Fixture, TimersRestartedEveryFrameFireOnceAmongLongWaits) {
  constexpr int kLong = 300;
  for (int i = 0; i < kLong; ++i) r->StartSequence(r->WaitsFor(3.f, 100 + i), "Long");
  r->steps.clear();
  for (int frame = 0; frame < 200; ++frame) {
    r->StopSequences("Restart");
    r->StartSequence(r->WaitsFor(0.5f, 1), "Restart");
    scene.Tick(0.01f);
  }
  EXPECT_TRUE(r->steps.empty());
  EXPECT_EQ(scene.sequences().RunningCount(), kLong + 1);
  Advance(0.6f);  // the last restart's wait is over
  EXPECT_EQ(r->steps, (std::vector<int>{1}));
  Advance(0.5f);  // and the long waits', in the order they were started
  std::vector<int> expected{1};
  for (int i = 0; i < kLong; ++i) expected.push_back(100 + i);
  EXPECT_EQ(r->steps, expected);
  EXPECT_EQ(scene.sequences().RunningCount(), 0);
}
