/*
 * A worker thread alternates a timed wait with a heap trim until the destructor sets the stop flag
 * and joins it.
 */
#include "engine/platform/MemoryReturner.h"

#include <chrono>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

namespace {

#if defined(__GLIBC__) && !(defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__))
constexpr bool kCanTrim = true;
#else
constexpr bool kCanTrim = false;
#endif

}  // namespace

bool MemoryReturner::ReturnNow() {
#if defined(__GLIBC__)
  malloc_trim(0);
  return true;
#else
  return false;
#endif
}

MemoryReturner::MemoryReturner() {
  if (kCanTrim) thread_ = std::thread([this] { Run(); });
}

MemoryReturner::~MemoryReturner() {
  {
    // Without the lock, the notify could fall between the worker's test of stop_ and its sleep,
    // delaying the join by up to a period.
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void MemoryReturner::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!wake_.wait_for(lock, std::chrono::milliseconds(kPeriodMs), [this] { return stop_; })) {
    // Unlocked, so the destructor can set stop_ during a trim; the next wait then returns true at
    // once.
    lock.unlock();
    ReturnNow();
    lock.lock();
  }
}

}  // namespace engine
