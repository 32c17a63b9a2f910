// What the fuzz targets share: the fuzzer's bytes as text, and a log that keeps nothing
// (every loader logs what it rejects; millions of lines would only slow the run).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/Log.h"

namespace fuzz {

inline std::string_view Text(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Lines go to a capture that is cleared each input, so the log neither prints nor grows.
struct QuietLog {
  engine::Log::Capture capture;
};

}  // namespace fuzz
