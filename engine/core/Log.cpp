#include "engine/core/Log.h"

#include <cstdio>

namespace engine {
namespace {
Log::Capture* gCapture = nullptr;
bool gQuiet = false;
}  // namespace

void Log::Write(std::string_view line) {
  if (gCapture) {
    gCapture->lines_.emplace_back(line);
    return;
  }
  if (!gQuiet) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void Log::SetQuiet(bool quiet) { gQuiet = quiet; }

Log::Capture::Capture() : previous_(gCapture) { gCapture = this; }
Log::Capture::~Capture() { gCapture = previous_; }
bool Log::Capture::Contains(std::string_view text) const {
  for (const auto& l : lines_)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace engine
