// The messages of one data load: each names the file and the key's path within it, so a
// player's log says exactly what was wrong and where. Filled by DataReader and by the
// loaders; the loader decides when the lines go to the game's log.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class DataLog {
 public:
  explicit DataLog(std::string source) : source_(std::move(source)) {}

  // "<source>: <path>: <what>" (the path left out when empty).
  void Note(std::string_view path, std::string_view what);
  const std::vector<std::string>& lines() const { return lines_; }
  const std::string& source() const { return source_; }
  bool empty() const { return lines_.empty(); }
  // Every line to engine::Log, in order.
  void WriteToLog() const;

 private:
  std::string source_;
  std::vector<std::string> lines_;
};

}  // namespace engine
