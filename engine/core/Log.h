// The game's log: plain text lines of two kinds. Write is for warnings and errors: they
// reach the terminal (stderr). Note is for diagnostics (what the game did and why): they
// go only to the log file, and to the terminal too when verbose. Both go to the log file
// once one is open. A capture (tests, the simulator's JSON mode) collects both instead.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log {
 public:
  static void Write(std::string_view line);  // a warning or an error
  static void Note(std::string_view line);   // a diagnostic line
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
  // Diagnostics on the terminal too (--verbose).
  static void SetVerbose(bool verbose);
  // Starts the session's log file at `path` (the previous session's is kept beside it as
  // `<path>.old`). False, with the reason, when it cannot be written; lines then go on
  // as before without a file.
  static bool OpenFile(const std::string& path, std::string& error);
  // The same for file `name` in `folder` ("" : no file); a failure is written as a warning.
  static bool OpenFileIn(const std::string& folder, std::string_view name);
  static void CloseFile();
  static const std::string& FilePath();  // "" when no file is open
};

}  // namespace engine
