// Gives the heap's freed pages back to the system every few seconds, on a thread of its
// own. glibc keeps what is freed inside its heap for reuse, so a process whose start-up
// and shader compiles free tens of megabytes stays that large; trimming takes a few
// milliseconds, which the frame loop never waits for. Owned by the app (one at a time);
// does nothing where the C library has no trim or there are no threads (a web page).
#pragma once
#include <condition_variable>
#include <mutex>
#include <thread>

namespace engine {

class MemoryReturner {
 public:
  static constexpr int kPeriodMs = 5000;

  MemoryReturner();
  ~MemoryReturner();  // stops the thread at once, without waiting out its period
  MemoryReturner(const MemoryReturner&) = delete;
  MemoryReturner& operator=(const MemoryReturner&) = delete;

  // Trims now, on the calling thread; true where there is a trim to do.
  static bool ReturnNow();

 private:
  void Run();
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace engine
