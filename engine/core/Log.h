// The diagnostic log: plain text lines, no levels. Lines go to stderr unless a capture is
// installed (tests, the simulator's JSON mode), which collects them instead.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log {
 public:
  static void Write(std::string_view line);
  // While alive, lines are collected here rather than printed. Captures nest.
  class Capture {
   public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    const std::vector<std::string>& Lines() const { return lines_; }
    bool Contains(std::string_view text) const;
    void Clear() { lines_.clear(); }

   private:
    friend class Log;
    std::vector<std::string> lines_;
    Capture* previous_;
  };
  // Silence stderr output without capturing (headless runs that print JSON).
  static void SetQuiet(bool quiet);
};

}  // namespace engine
