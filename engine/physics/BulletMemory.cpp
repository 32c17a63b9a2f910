#include "engine/physics/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

namespace engine {
namespace {

// Size classes are powers of two from 32 bytes to 1 MiB; larger blocks go straight to the
// system. Free lists are per thread: a block freed on another thread than the one that
// made it simply joins that thread's list.
constexpr int kSmallestShift = 5;
constexpr int kClassCount = 16;
constexpr std::size_t kLargest = std::size_t{1} << (kSmallestShift + kClassCount - 1);
constexpr uint32_t kLarge = 0xffffffffu;
constexpr uint64_t kMagic = 0xb0110c8e5e7f00d5ull;

// Sits right before the block handed to Bullet (16 bytes, so the block stays 16-aligned).
struct Header {
  uint32_t sizeClass;  // kLarge: freed to the system
  uint32_t offset;     // from the start of what malloc gave to the block
  uint64_t magic;      // last: read first by Free to tell its own blocks from older ones
};
static_assert(sizeof(Header) == 16);

struct FreeBlock {
  FreeBlock* next;
};
thread_local FreeBlock* tFree[kClassCount] = {};

int ClassOf(std::size_t size) {
  int c = 0;
  while ((std::size_t{1} << (kSmallestShift + c)) < size) ++c;
  return c;
}

void* Allocate(std::size_t size, int alignment) {
  const std::size_t align = alignment > 16 ? static_cast<std::size_t>(alignment) : 16;
  if (align == 16 && size <= kLargest) {
    const int c = ClassOf(size);
    if (FreeBlock* b = tFree[c]) {
      tFree[c] = b->next;
      return b;
    }
    auto* base = static_cast<unsigned char*>(std::malloc(sizeof(Header) + (std::size_t{1} << (kSmallestShift + c))));
    if (!base) return nullptr;
    auto* h = reinterpret_cast<Header*>(base);
    *h = {static_cast<uint32_t>(c), sizeof(Header), kMagic};
    return base + sizeof(Header);
  }
  auto* base = static_cast<unsigned char*>(std::malloc(size + align + sizeof(Header)));
  if (!base) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(base) + sizeof(Header);
  const std::uintptr_t block = (start + align - 1) & ~(static_cast<std::uintptr_t>(align) - 1);
  auto* h = reinterpret_cast<Header*>(block - sizeof(Header));
  *h = {kLarge, static_cast<uint32_t>(block - reinterpret_cast<std::uintptr_t>(base)), kMagic};
  return reinterpret_cast<void*>(block);
}

void Free(void* p) {
  if (!p) return;
  auto* block = static_cast<unsigned char*>(p);
  const auto* h = reinterpret_cast<const Header*>(block - sizeof(Header));
  if (h->magic != kMagic) {
    // Made by Bullet's own aligned allocator before the pool was installed: it keeps the
    // pointer malloc gave just before the block.
    std::free(reinterpret_cast<void**>(p)[-1]);
    return;
  }
  if (h->sizeClass == kLarge) {
    std::free(block - h->offset);
    return;
  }
  auto* b = static_cast<FreeBlock*>(p);
  b->next = tFree[h->sizeClass];
  tFree[h->sizeClass] = b;
}

// The small classes (broadphase tree nodes, small arrays) start with a stock, so a new
// peak of them in play finds one.
constexpr int kStockedClasses = 3;  // 32, 64 and 128 bytes
constexpr int kStock = 256;

void Stock() {
  for (int c = 0; c < kStockedClasses; ++c) {
    void* blocks[kStock];
    for (void*& b : blocks) b = Allocate(std::size_t{1} << (kSmallestShift + c), 16);
    for (void* b : blocks) Free(b);
  }
}

}  // namespace

void InstallBulletMemory() {
  static std::once_flag once;
  std::call_once(once, [] { btAlignedAllocSetCustomAligned(&Allocate, &Free); });
  // Each thread that makes a world stocks its own lists once.
  thread_local bool stocked = false;
  if (!stocked) {
    stocked = true;
    Stock();
  }
}

}  // namespace engine
