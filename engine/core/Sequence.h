// Timed sequences: C++20 coroutines owned by a component and resumed by the scene after
// Update each frame. `co_await Wait(s)` waits s seconds of scaled time (nothing runs down
// at time scale 0); `co_await NextFrame()` waits one frame. Coroutine frames come from a
// pool, so sequences that restart themselves do not touch the heap once warmed up.
#pragma once
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Hash.h"

namespace engine {

class Component;

class Sequence {
 public:
  struct promise_type {
    double resumeAt = 0.0;   // scaled time at which the wait is over
    long resumeFrame = 0;    // never resumed in the frame it suspended in
    bool unscaled = false;   // wait measured in real time (menus while paused)

    Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Sequence& operator=(Sequence&& o) noexcept;
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence();

  // Hands the coroutine over to the scheduler.
  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }
  bool Valid() const { return static_cast<bool>(handle_); }

 private:
  Handle handle_{};
};

// co_await Wait(seconds): scaled seconds.
struct Wait {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept;
  void await_resume() const noexcept {}
};
// co_await WaitUnscaled(seconds): real seconds, runs down while the game is paused.
struct WaitUnscaled {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept;
  void await_resume() const noexcept {}
};
// co_await NextFrame(): resume in the next frame's sequence phase, whatever the time scale.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct SequenceHandle {
  uint32_t slot = UINT32_MAX;
  uint32_t generation = 0;
  bool Valid() const { return slot != UINT32_MAX; }
};

constexpr uint64_t HashName(std::string_view name) { return Fnv1a(name); }

// A sequence name with its hash worked out where it is declared, for names a component
// starts and stops many times a second (the overloads of Component take either).
struct SequenceName {
  std::string_view text;
  uint64_t hash;
  constexpr SequenceName(std::string_view name) : text(name), hash(HashName(name)) {}
  constexpr operator std::string_view() const { return text; }
};

// A component's sequences of one name, newest first (kept by the scheduler).
struct SequenceNameList {
  uint64_t nameHash = 0;  // 0: free
  uint32_t head = UINT32_MAX;
};
inline constexpr int kSequenceNameLists = 6;  // names a component keeps such lists for

// Runs every sequence of one scene. Owned by the Scene; components reach it through their
// StartSequence/StopSequence calls.
class SequenceScheduler {
 public:
  SequenceScheduler();
  ~SequenceScheduler();
  SequenceScheduler(const SequenceScheduler&) = delete;
  SequenceScheduler& operator=(const SequenceScheduler&) = delete;

  // Runs the first step at once; returns an invalid handle if it finished in that step.
  SequenceHandle Start(Component* owner, Sequence seq, uint64_t nameHash);
  void Stop(SequenceHandle h);
  void StopNamed(const Component* owner, uint64_t nameHash);
  void StopOwnedBy(const Component* owner);
  void StopEverything();
  bool IsRunning(SequenceHandle h) const;
  int CountNamed(const Component* owner, uint64_t nameHash) const;
  int RunningCount() const;

  // Resumes every sequence whose wait is over. Called once per frame by the scene.
  void ResumeDue();

 private:
  struct Entry {
    Sequence::Handle handle{};
    Component* owner = nullptr;
    uint64_t nameHash = 0;
    uint32_t generation = 0;
    bool alive = false;
    bool stopRequested = false;
    int running = 0;  // >0 while inside resume (a sequence may stop itself)
    // The owner's sequences form a list, so stopping by name or by owner looks only at
    // that owner's entries however many sequences the scene runs.
    uint32_t prevOfOwner = kNone;
    uint32_t nextOfOwner = kNone;
    // And the owner's sequences of the same name, when the owner keeps a list for it.
    int nameList = -1;
    uint32_t prevOfName = kNone;
    uint32_t nextOfName = kNone;
    // Its wake is in a heap (which one: queuedUnscaled); stopping it then leaves a stale item.
    bool queued = false;
    bool queuedUnscaled = false;
  };
  static constexpr uint32_t kNone = UINT32_MAX;
  void Resume(uint32_t slot);
  void Kill(uint32_t slot);
  void Link(uint32_t slot);
  void Unlink(uint32_t slot);
  uint32_t& HeadOf(const Component* owner);
  static const SequenceNameList* ListOf(const Component* owner, uint64_t nameHash);
  // When each suspended sequence wakes: min-heaps on the time of its own clock, so a frame
  // looks only at the sequences whose wait is over. Items of sequences stopped since are
  // dropped when they come up (the generation no longer matches).
  struct Wake {
    double at;
    long frame;
    uint32_t slot;
    uint32_t generation;
  };
  void Schedule(uint32_t slot);
  // Stale items are counted per heap; once they are a large share of it they are swept out
  // at once rather than each popped through the heap when its time comes.
  void TakeDue(std::vector<Wake>& heap, size_t& stale, double now);
  void Sweep(std::vector<Wake>& heap, size_t& stale);
  std::vector<Entry> entries_;
  std::vector<uint32_t> free_;
  std::vector<Wake> scaledWakes_, unscaledWakes_;
  size_t scaledStale_ = 0, unscaledStale_ = 0;
  std::vector<Wake> due_, notYet_;  // scratch of ResumeDue
};

}  // namespace engine
