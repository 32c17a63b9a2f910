// Playing animation allocates nothing: 22 footballers and a referee are driven through a
// stretch of match-like triggers and sampled every frame with the heap watched.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace {
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
}  // namespace

// The replacement pair below is malloc/free underneath on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  if (gCounting) ++gAllocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace engine;

namespace {

TEST(AnimationAllocation, PlayingAndSamplingAllocateNothing) {
  Time::Reset();
  std::vector<Animator*> animators;
  Scene scene([&](Scene& s) {
    for (int i = 0; i < 23; ++i) {
      auto* a = s.CreateObject("model")->AddComponent<Animator>();
      if (i == 22) a->controllerName = "referee";
      animators.push_back(a);
    }
  });
  scene.Build();
  const char* events[] = {"pass", "shoot", "tackle", "tackled", "goalkeeper-jump-right", "celebrate-3",
                          "suffering", "lateral-idle", "no-such-trigger"};
  for (auto* a : animators) a->SetTrigger("no-such-trigger");  // first report may allocate
  Pose pose;
  long before = gAllocations;
  gCounting = true;
  for (int frame = 0; frame < 600; ++frame) {
    for (size_t i = 0; i < animators.size(); ++i) {
      Animator* a = animators[i];
      a->ResetTrigger("idle");
      a->SetTrigger((frame / 40 + i) % 2 ? "run" : "idle");
      bool referee = i == 22;  // the referee only ever stands or runs
      if (!referee && (frame + i * 7) % 90 == 0) a->SetTrigger(events[(frame + i) % 9]);
      if (a->CurrentClipName() == "Chute") a->ResetTrigger("run");
      a->Advance(1.f / 60.f * 0.65f);
      a->SamplePose(pose);
    }
  }
  gCounting = false;
  EXPECT_EQ(gAllocations - before, 0);
}

}  // namespace
