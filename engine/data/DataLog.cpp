/*
 * Builds each message behind the load's source name and keeps it in order; WriteToLog leaves the
 * lines stored, so calling it twice writes them twice.
 */
#include "engine/data/DataLog.h"

#include "engine/core/Log.h"

namespace engine {

void DataLog::Note(std::string_view path, std::string_view what) {
  std::string line = source_;
  line += ": ";
  if (!path.empty()) {
    line += path;
    line += ": ";
  }
  line += what;
  lines_.push_back(std::move(line));
}

void DataLog::WriteToLog() const {
  for (const std::string& line : lines_) Log::Write(line);
}

}  // namespace engine
