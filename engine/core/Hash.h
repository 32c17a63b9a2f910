// FNV-1a, 64 bit: the one hash of the code base, for state fingerprints, name lookups,
// cache keys, file digests and seeds. Simple, and stable across compilers and platforms,
// so a value written to a record or printed by the simulator means the same everywhere.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine {

inline constexpr uint64_t kFnvOffsetBasis = 14695981039346656037ull;
inline constexpr uint64_t kFnvPrime = 1099511628211ull;

// One step: folds `v` (a byte, or a whole word where the caller mixes words) into `h`.
constexpr uint64_t FnvMix(uint64_t h, uint64_t v) { return (h ^ v) * kFnvPrime; }

// The bytes of `text`, continuing from `h`.
constexpr uint64_t Fnv1a(std::string_view text, uint64_t h = kFnvOffsetBasis) {
  for (char c : text) h = FnvMix(h, static_cast<unsigned char>(c));
  return h;
}

// A running hash fed with raw bytes (the object representation of plain values).
struct Fnv1aHasher {
  uint64_t h = kFnvOffsetBasis;
  void Bytes(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = FnvMix(h, p[i]);
  }
};

}  // namespace engine
