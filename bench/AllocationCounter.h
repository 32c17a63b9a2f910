// Counts every heap allocation the process makes, whoever makes it: malloc, calloc,
// realloc and the aligned forms are replaced in the executable, so the C++ runtime's
// operator new, Bullet's allocator and the C libraries all come through here. Include it in
// exactly one file of a benchmark executable (it defines the C allocation functions).
// BENCH_ALLOC_TRACE=N prints the call stacks of the first N allocations made while
// tracing is on (symbols need a build with debug info).
#pragma once
#include <execinfo.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace bench_alloc {

inline std::atomic<long> count{0};
inline int traceLeft = 0;
inline bool tracing = false;
inline thread_local bool inTrace = false;

inline void Note() {
  count.fetch_add(1, std::memory_order_relaxed);
  if (!tracing || traceLeft <= 0 || inTrace) return;
  inTrace = true;  // backtrace may allocate on its first call
  --traceLeft;
  void* frames[24];
  const int n = backtrace(frames, 24);
  std::fputs("--- allocation\n", stderr);
  backtrace_symbols_fd(frames, n, 2);
  inTrace = false;
}

// Starts tracing the next allocations when BENCH_ALLOC_TRACE asks for it.
inline void StartTracing() {
  if (const char* t = std::getenv("BENCH_ALLOC_TRACE")) traceLeft = std::atoi(t);
  tracing = true;
}
inline void StopTracing() { tracing = false; }

}  // namespace bench_alloc

extern "C" {
void* malloc(size_t n) {
  bench_alloc::Note();
  return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) {
  bench_alloc::Note();
  return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) {
  bench_alloc::Note();
  return __libc_realloc(p, n);
}
void* memalign(size_t alignment, size_t n) {
  bench_alloc::Note();
  return __libc_memalign(alignment, n);
}
void* aligned_alloc(size_t alignment, size_t n) {
  bench_alloc::Note();
  return __libc_memalign(alignment, n);
}
int posix_memalign(void** out, size_t alignment, size_t n) {
  bench_alloc::Note();
  void* p = __libc_memalign(alignment, n);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
void free(void* p) { __libc_free(p); }
}
