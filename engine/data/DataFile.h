// Reading a data file from disk and parsing it as JSON, the one way every loader does it:
// only regular files are opened (a named pipe or a device never blocks the game), the
// size is capped, nesting is bounded before parsing, and nothing throws. Free functions;
// the typed reading of values is DataReader's.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Far beyond any shipped data file (the team table is about 200 KB); bigger is damage.
inline constexpr size_t kMaxDataFileBytes = 16u << 20;
// Deeper than any authored file; a deeper one is damage, refused before it reaches the
// parser (copying or printing a very deep document would exhaust the stack).
inline constexpr int kMaxDataDepth = 64;

struct DataFileRead {
  enum class Status { Ok, Missing, Refused };
  Status status = Status::Missing;
  std::string bytes;
  std::string error;  // why it was refused or is missing, for a log line
  bool ok() const { return status == Status::Ok; }
};

// Reads the whole file at `path`. Never blocks on anything but a regular file's read.
DataFileRead ReadDataFile(const std::string& path, size_t maxBytes = kMaxDataFileBytes);

// Parses `text` into `out`. False with a one-line reason (position included) when the
// text is not JSON, is nested deeper than kMaxDataDepth or holds invalid UTF-8.
bool ParseDataJson(std::string_view text, nlohmann::json& out, std::string& error);

}  // namespace engine
