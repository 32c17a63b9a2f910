#include "engine/core/Sequence.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

#include "engine/core/Component.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

// Size-class free lists for coroutine frames (64-byte classes up to 4 KiB). Frames are
// recycled, never returned to the system: the set of sequences a match runs is bounded.
// An empty list is refilled with a run of frames cut from an arena that is taken from the
// heap in large chunks (the first one at the first sequence, during start-up), so neither
// a size first seen in play nor a new peak of sequences of one size reaches the heap.
// Chunks stay chained from gChunks.
constexpr std::size_t kClass = 64;
constexpr std::size_t kClasses = 64;
constexpr std::size_t kChunkBytes = std::size_t{256} << 10;
constexpr std::size_t kChunkHeader = kClass;  // the chain link, keeping frames 64-aligned
constexpr std::size_t kRunBytes = 4096;
struct FreeNode {
  FreeNode* next;
};
FreeNode* gFree[kClasses] = {};
void* gChunks = nullptr;
unsigned char* gArena = nullptr;  // the unused rest of the newest chunk
std::size_t gArenaLeft = 0;

std::size_t ClassOf(std::size_t size) { return std::max<std::size_t>(1, (size + kClass - 1) / kClass); }

bool Refill(std::size_t c) {
  const std::size_t frame = c * kClass;
  const std::size_t count = std::max<std::size_t>(4, kRunBytes / frame);
  if (gArenaLeft < count * frame) {
    auto* chunk = static_cast<unsigned char*>(std::malloc(kChunkBytes));
    if (!chunk) return false;
    *reinterpret_cast<void**>(chunk) = gChunks;
    gChunks = chunk;
    gArena = chunk + kChunkHeader;
    gArenaLeft = kChunkBytes - kChunkHeader;
  }
  for (std::size_t i = count; i-- > 0;) {
    auto* n = reinterpret_cast<FreeNode*>(gArena + i * frame);
    n->next = gFree[c];
    gFree[c] = n;
  }
  gArena += count * frame;
  gArenaLeft -= count * frame;
  return true;
}

}  // namespace

void* Sequence::promise_type::operator new(std::size_t size) {
  std::size_t c = ClassOf(size);
  if (c < kClasses) {
    if (!gFree[c] && !Refill(c)) throw std::bad_alloc();
    FreeNode* n = gFree[c];
    gFree[c] = n->next;
    return n;
  }
  void* p = std::malloc(size);
  if (!p) throw std::bad_alloc();
  return p;
}

void Sequence::promise_type::operator delete(void* p, std::size_t size) noexcept {
  std::size_t c = ClassOf(size);
  if (c < kClasses) {
    auto* n = static_cast<FreeNode*>(p);
    n->next = gFree[c];
    gFree[c] = n;
    return;
  }
  std::free(p);
}

void Sequence::promise_type::unhandled_exception() noexcept {
  std::fputs("timed sequence threw an exception\n", stderr);
  std::terminate();
}

Sequence& Sequence::operator=(Sequence&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = {};
  }
  return *this;
}

Sequence::~Sequence() {
  if (handle_) handle_.destroy();
}

void Wait::await_suspend(Sequence::Handle h) const noexcept {
  auto& p = h.promise();
  p.unscaled = false;
  p.resumeAt = Time::time + seconds;
  p.resumeFrame = Time::frameCount + 1;
}
void WaitUnscaled::await_suspend(Sequence::Handle h) const noexcept {
  auto& p = h.promise();
  p.unscaled = true;
  p.resumeAt = Time::unscaledTime + seconds;
  p.resumeFrame = Time::frameCount + 1;
}
void NextFrame::await_suspend(Sequence::Handle h) const noexcept {
  auto& p = h.promise();
  p.unscaled = true;
  p.resumeAt = 0.0;
  p.resumeFrame = Time::frameCount + 1;
}

namespace {
// Earliest wake on top (a function object, so the heap operations compare in line).
struct LaterWake {
  template <class W>
  bool operator()(const W& a, const W& b) const {
    return a.at > b.at || (a.at == b.at && a.slot > b.slot);
  }
};
}  // namespace

SequenceScheduler::SequenceScheduler() {
  entries_.reserve(512);
  free_.reserve(512);
  scaledWakes_.reserve(1024);
  unscaledWakes_.reserve(1024);
  due_.reserve(512);
  notYet_.reserve(512);
}

SequenceScheduler::~SequenceScheduler() { StopEverything(); }

SequenceHandle SequenceScheduler::Start(Component* owner, Sequence seq, uint64_t nameHash) {
  if (!seq.Valid()) return {};
  uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<uint32_t>(entries_.size());
    entries_.emplace_back();
  }
  Entry& e = entries_[slot];
  e.handle = seq.Release();
  e.owner = owner;
  e.nameHash = nameHash;
  e.generation++;
  e.alive = true;
  e.stopRequested = false;
  e.running = 0;
  Link(slot);
  SequenceHandle h{slot, e.generation};
  Resume(slot);
  return IsRunning(h) ? h : SequenceHandle{};
}

void SequenceScheduler::Resume(uint32_t slot) {
  entries_[slot].running++;
  Sequence::Handle h = entries_[slot].handle;
  h.resume();  // may start or stop other sequences, growing entries_
  Entry& e = entries_[slot];
  e.running--;
  if (e.running == 0 && (e.stopRequested || h.done()))
    Kill(slot);
  else if (e.running == 0)
    Schedule(slot);
}

void SequenceScheduler::Schedule(uint32_t slot) {
  const Entry& e = entries_[slot];
  const auto& p = e.handle.promise();
  // A wait that is not a number is over at once (no time is below it), as it always was.
  const double at = std::isnan(p.resumeAt) ? -std::numeric_limits<double>::infinity() : p.resumeAt;
  std::vector<Wake>& heap = p.unscaled ? unscaledWakes_ : scaledWakes_;
  heap.push_back({at, p.resumeFrame, slot, e.generation});
  std::push_heap(heap.begin(), heap.end(), LaterWake{});
  Entry& queued = entries_[slot];
  queued.queued = true;
  queued.queuedUnscaled = p.unscaled;
}

// Only which wakes are due matters (ResumeDue orders them by slot), so the heap may be
// rebuilt without its stale items at any time.
void SequenceScheduler::Sweep(std::vector<Wake>& heap, size_t& stale) {
  stale = 0;
  heap.erase(std::remove_if(heap.begin(), heap.end(),
                            [this](const Wake& w) {
                              const Entry& e = entries_[w.slot];
                              return !e.alive || e.generation != w.generation;
                            }),
             heap.end());
  std::make_heap(heap.begin(), heap.end(), LaterWake{});
}

// Moves the wakes that are due by `now` from the heap to due_ (those not yet in their frame
// go back), dropping the ones of sequences stopped since.
void SequenceScheduler::TakeDue(std::vector<Wake>& heap, size_t& stale, double now) {
  constexpr size_t kSweepAbove = 256;  // small heaps pop their stale items as cheaply
  if (heap.size() >= kSweepAbove && stale * 3 >= heap.size()) Sweep(heap, stale);
  notYet_.clear();
  while (!heap.empty() && !(now + 1e-9 < heap.front().at)) {
    std::pop_heap(heap.begin(), heap.end(), LaterWake{});
    const Wake w = heap.back();
    heap.pop_back();
    Entry& e = entries_[w.slot];
    if (!e.alive || e.generation != w.generation) {
      if (stale > 0) --stale;
      continue;
    }
    if (Time::frameCount < w.frame) {
      notYet_.push_back(w);
    } else {
      e.queued = false;
      due_.push_back(w);
    }
  }
  for (const Wake& w : notYet_) {
    heap.push_back(w);
    std::push_heap(heap.begin(), heap.end(), LaterWake{});
  }
}

void SequenceScheduler::Kill(uint32_t slot) {
  Entry& e = entries_[slot];
  if (!e.alive) return;
  if (e.running > 0) {  // stopping itself from inside: finish when it suspends
    e.stopRequested = true;
    return;
  }
  Sequence::Handle h = e.handle;
  Unlink(slot);
  if (e.queued) {
    ++(e.queuedUnscaled ? unscaledStale_ : scaledStale_);
    e.queued = false;
  }
  e.alive = false;
  e.handle = {};
  e.owner = nullptr;
  e.generation++;
  free_.push_back(slot);
  h.destroy();
}

void SequenceScheduler::Stop(SequenceHandle h) {
  if (IsRunning(h)) Kill(h.slot);
}

uint32_t& SequenceScheduler::HeadOf(const Component* owner) {
  return const_cast<Component*>(owner)->firstSequence_;
}

// Both lists put the newest first, so a name's list visits its sequences in the order the
// owner's list does.
void SequenceScheduler::Link(uint32_t slot) {
  Entry& e = entries_[slot];
  e.prevOfOwner = kNone;
  e.nextOfOwner = kNone;
  e.nameList = -1;
  e.prevOfName = kNone;
  e.nextOfName = kNone;
  if (!e.owner) return;
  uint32_t& head = HeadOf(e.owner);
  e.nextOfOwner = head;
  if (head != kNone) entries_[head].prevOfOwner = slot;
  head = slot;
  if (e.nameHash == 0) return;  // unnamed: no stop by name finds it
  SequenceNameList* lists = e.owner->namedSequences_;
  int list = -1, free = -1;
  for (int k = 0; k < kSequenceNameLists; ++k) {
    if (lists[k].nameHash == e.nameHash) {
      list = k;
      break;
    }
    if (free < 0 && lists[k].nameHash == 0) free = k;
  }
  if (list < 0) {
    if (free < 0) {
      e.owner->namedSequencesOverflow_ = true;
      return;
    }
    list = free;
    lists[list].nameHash = e.nameHash;
    lists[list].head = kNone;
  }
  e.nameList = list;
  e.nextOfName = lists[list].head;
  if (lists[list].head != kNone) entries_[lists[list].head].prevOfName = slot;
  lists[list].head = slot;
}

void SequenceScheduler::Unlink(uint32_t slot) {
  Entry& e = entries_[slot];
  if (!e.owner) return;
  if (e.prevOfOwner != kNone)
    entries_[e.prevOfOwner].nextOfOwner = e.nextOfOwner;
  else
    HeadOf(e.owner) = e.nextOfOwner;
  if (e.nextOfOwner != kNone) entries_[e.nextOfOwner].prevOfOwner = e.prevOfOwner;
  e.prevOfOwner = e.nextOfOwner = kNone;
  if (e.nameList >= 0) {
    SequenceNameList& list = e.owner->namedSequences_[e.nameList];
    if (e.prevOfName != kNone)
      entries_[e.prevOfName].nextOfName = e.nextOfName;
    else
      list.head = e.nextOfName;
    if (e.nextOfName != kNone) entries_[e.nextOfName].prevOfName = e.prevOfName;
    if (list.head == kNone) list.nameHash = 0;  // free for another name
    e.nameList = -1;
    e.prevOfName = e.nextOfName = kNone;
  }
  if (HeadOf(e.owner) == kNone) e.owner->namedSequencesOverflow_ = false;
}

// The owner's list for a name, or nullptr when its sequences of that name (if any) are only
// on the owner's list.
const SequenceNameList* SequenceScheduler::ListOf(const Component* owner, uint64_t nameHash) {
  if (owner->namedSequencesOverflow_) return nullptr;
  for (const SequenceNameList& l : owner->namedSequences_)
    if (l.nameHash == nameHash) return &l;
  static const SequenceNameList kEmpty{};
  return &kEmpty;
}

void SequenceScheduler::StopNamed(const Component* owner, uint64_t nameHash) {
  if (!owner) return;
  if (nameHash != 0) {
    if (const SequenceNameList* list = ListOf(owner, nameHash)) {
      for (uint32_t i = list->head; i != kNone;) {
        uint32_t next = entries_[i].nextOfName;  // Kill unlinks i
        if (entries_[i].alive && !entries_[i].stopRequested) Kill(i);
        i = next;
      }
      return;
    }
  }
  for (uint32_t i = const_cast<Component*>(owner)->firstSequence_; i != kNone;) {
    uint32_t next = entries_[i].nextOfOwner;  // Kill unlinks i
    if (entries_[i].alive && !entries_[i].stopRequested && entries_[i].nameHash == nameHash) Kill(i);
    i = next;
  }
}

void SequenceScheduler::StopOwnedBy(const Component* owner) {
  if (!owner) return;
  for (uint32_t i = const_cast<Component*>(owner)->firstSequence_; i != kNone;) {
    uint32_t next = entries_[i].nextOfOwner;
    if (entries_[i].alive) Kill(i);
    i = next;
  }
}

void SequenceScheduler::StopEverything() {
  for (uint32_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].alive) {
      entries_[i].running = 0;
      Kill(i);
    }
  scaledWakes_.clear();
  unscaledWakes_.clear();
  scaledStale_ = unscaledStale_ = 0;
}

bool SequenceScheduler::IsRunning(SequenceHandle h) const {
  return h.slot < entries_.size() && entries_[h.slot].alive && !entries_[h.slot].stopRequested &&
         entries_[h.slot].generation == h.generation;
}

int SequenceScheduler::CountNamed(const Component* owner, uint64_t nameHash) const {
  int n = 0;
  if (!owner) return 0;
  if (nameHash != 0) {
    if (const SequenceNameList* list = ListOf(owner, nameHash)) {
      for (uint32_t i = list->head; i != kNone; i = entries_[i].nextOfName) {
        const Entry& e = entries_[i];
        if (e.alive && !e.stopRequested) ++n;
      }
      return n;
    }
  }
  for (uint32_t i = owner->firstSequence_; i != kNone; i = entries_[i].nextOfOwner) {
    const Entry& e = entries_[i];
    if (e.alive && !e.stopRequested && e.nameHash == nameHash) ++n;
  }
  return n;
}

int SequenceScheduler::RunningCount() const {
  int n = 0;
  for (const auto& e : entries_) n += (e.alive && !e.stopRequested) ? 1 : 0;
  return n;
}

void SequenceScheduler::ResumeDue() {
  // In slot order, as a scan of every sequence would take them. Sequences started during
  // this pass wait at least until the next frame, and a sequence stopped by an earlier one
  // in the pass is skipped.
  due_.clear();
  TakeDue(scaledWakes_, scaledStale_, Time::time);
  TakeDue(unscaledWakes_, unscaledStale_, Time::unscaledTime);
  std::sort(due_.begin(), due_.end(), [](const Wake& a, const Wake& b) { return a.slot < b.slot; });
  for (size_t k = 0; k < due_.size(); ++k) {
    const Wake w = due_[k];
    Entry& e = entries_[w.slot];
    if (!e.alive || e.generation != w.generation || e.stopRequested || e.running > 0) continue;
    Resume(w.slot);
  }
}

}  // namespace engine
