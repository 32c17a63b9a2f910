/*
 * Sends each line either to the innermost live Capture or to the log file and stderr. The
 * settings, the open file and the current capture are shared by the whole process.
 */
#include "engine/core/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace engine {
namespace {
Log::Capture* gCapture = nullptr;
bool gQuiet = false;
bool gVerbose = false;
std::FILE* gFile = nullptr;
std::string gFilePath;

void Print(std::FILE* to, std::string_view line) {
  // The length is passed as the precision because a string_view need not end in a null character.
  std::fprintf(to, "%.*s\n", static_cast<int>(line.size()), line.data());
}

// Each line is flushed: the log is read after a crash as much as after a clean exit.
void ToFile(std::string_view line) {
  if (!gFile) return;
  Print(gFile, line);
  std::fflush(gFile);
}
}  // namespace

void Log::Write(std::string_view line) {
  // A capture takes the line whole: neither the file nor stderr receives it.
  if (gCapture) {
    gCapture->lines_.emplace_back(line);
    return;
  }
  ToFile(line);
  if (!gQuiet) Print(stderr, line);
}

// Differs from Write only on stderr, which needs verbose on and quiet off; the file gets the line
// either way.
void Log::Note(std::string_view line) {
  if (gCapture) {
    gCapture->lines_.emplace_back(line);
    return;
  }
  ToFile(line);
  if (gVerbose && !gQuiet) Print(stderr, line);
}

void Log::SetQuiet(bool quiet) { gQuiet = quiet; }
void Log::SetVerbose(bool verbose) { gVerbose = verbose; }

// The current file is closed before anything else, so after a failure no log file is open. A path
// of "run.log" moves the earlier log to "run.log.old".
bool Log::OpenFile(const std::string& path, std::string& error) {
  CloseFile();
  if (path.empty()) {
    error = "no log file name";
    return false;
  }
  // The last session's log stays readable beside the new one.
  const std::string old = path + ".old";
  // Some platforms refuse to rename onto an existing file, so the older copy goes first. Both
  // results are ignored, since on a first run there is nothing to remove or rename.
  std::remove(old.c_str());
  std::rename(path.c_str(), old.c_str());
  gFile = std::fopen(path.c_str(), "w");
  if (!gFile) {
    error = "cannot write " + path + " (" + std::strerror(errno) + ")";
    return false;
  }
  gFilePath = path;
  return true;
}

bool Log::OpenFileIn(const std::string& folder, std::string_view name) {
  if (folder.empty()) return false;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);  // a failure shows as the file's
  std::string path = folder;
  if (path.back() != '/') path += '/';
  path += name;
  std::string error;
  if (OpenFile(path, error)) return true;
  // No file is open at this point, so the message goes to stderr or to a capture.
  Write("log: " + error + "; diagnostics are not kept");
  return false;
}

void Log::CloseFile() {
  if (gFile) std::fclose(gFile);
  gFile = nullptr;
  gFilePath.clear();
}

const std::string& Log::FilePath() { return gFilePath; }

// Captures nest through previous_, so they must end in the reverse order of their creation, as
// scoped objects do.
Log::Capture::Capture() : previous_(gCapture) { gCapture = this; }
Log::Capture::~Capture() { gCapture = previous_; }
bool Log::Capture::Contains(std::string_view text) const {
  for (const auto& l : lines_)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace engine
