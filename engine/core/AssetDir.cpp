#include "engine/core/AssetDir.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace engine {
namespace {

namespace fs = std::filesystem;

struct Lookup {
  std::mutex mutex;
  std::string fixed;  // SetAssetDir's folder
  bool searched = false;
  std::string found;  // beside the binary; empty when nothing was found
};
Lookup& State() {
  static Lookup s;
  return s;
}

// The running binary's folder; empty where the platform cannot tell (a browser).
std::string BinaryDir() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return std::string();
  return exe.parent_path().string();
}

}  // namespace

bool IsAssetDir(const std::string& dir) {
  std::error_code ec;
  return !dir.empty() && fs::is_regular_file(fs::path(dir) / "teams.json", ec);
}

std::vector<std::string> AssetDirCandidates(const std::string& binaryDir) {
  std::vector<std::string> out;
  if (binaryDir.empty()) return out;
  const fs::path bin(binaryDir);
  out.push_back((bin.parent_path() / "share" / "games" / "matchday").string());
  out.push_back((bin.parent_path() / "share" / "matchday").string());
  // A build tree keeps its binaries a few folders below its top.
  fs::path dir = bin;
  for (int up = 0; up < 6 && !dir.empty(); ++up) {
    out.push_back((dir / "assets").string());
    if (dir == dir.parent_path()) break;
    dir = dir.parent_path();
  }
  return out;
}

std::string AssetDir() {
  Lookup& s = State();
  std::lock_guard lock(s.mutex);
  if (!s.fixed.empty()) return s.fixed;
  // Read at every call: tests and tools point it at a copy of the data while running.
  if (const char* env = std::getenv("MATCHDAY_ASSETS"); env && *env) return env;
  if (!s.searched) {
    s.searched = true;
    for (const std::string& dir : AssetDirCandidates(BinaryDir()))
      if (IsAssetDir(dir)) {
        std::error_code ec;
        const fs::path canonical = fs::weakly_canonical(dir, ec);
        s.found = ec ? dir : canonical.string();
        break;
      }
  }
#if defined(__EMSCRIPTEN__)
  // A web page cannot name its binary; its data is preloaded into the page's files here.
  constexpr const char* kFallback = "/assets";
#else
  constexpr const char* kFallback = "assets";
#endif
  return s.found.empty() ? std::string(kFallback) : s.found;
}

std::string AssetFile(std::string_view relative) {
  std::string path = AssetDir();
  path += '/';
  path += relative;
  return path;
}

void SetAssetDir(std::string dir) {
  Lookup& s = State();
  std::lock_guard lock(s.mutex);
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  s.fixed = std::move(dir);
}

}  // namespace engine
