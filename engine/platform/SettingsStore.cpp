#include "engine/platform/SettingsStore.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/data/DataFile.h"
#include "engine/platform/SystemServices.h"

namespace engine {
namespace {

// File layout, one record per line:
//   matchday-settings 1
//   i<TAB>key<TAB>-12          an integer
//   s<TAB>key<TAB>text         a string
//   end<TAB>count<TAB>crc32    CRC-32 (8 hex digits) of every byte before this line
// Keys and texts escape backslash, tab, newline, carriage return and other control bytes,
// so each record is one line. A file is accepted only whole: header, records, the end
// line with the right count and checksum, and its final newline.
constexpr std::string_view kMagic = "matchday-settings ";
constexpr int kFormatVersion = 1;
constexpr const char* kFileName = "settings.txt";
constexpr size_t kMaxFileBytes = 4u << 20;  // far beyond any real store; bigger is damage

long gCrashBudget = -1;
std::unique_ptr<SettingsStore> gInstance;

constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[i] = c;
  }
  return t;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

uint32_t Crc32(std::string_view bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) c = kCrcTable[(c ^ b) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void Escape(std::string_view in, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (char ch : in) {
    auto b = static_cast<unsigned char>(ch);
    switch (ch) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default:
        if (b < 0x20 || b == 0x7F) {
          out += "\\x";
          out += kHex[b >> 4];
          out += kHex[b & 0xF];
        } else {
          out += ch;
        }
    }
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool Unescape(std::string_view in, std::string& out) {
  out.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    char ch = in[i];
    auto b = static_cast<unsigned char>(ch);
    if (b < 0x20 || b == 0x7F) return false;  // raw control bytes are never written
    if (ch != '\\') {
      out += ch;
      continue;
    }
    if (++i >= in.size()) return false;
    switch (in[i]) {
      case '\\': out += '\\'; break;
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 'x': {
        if (i + 2 >= in.size()) return false;
        int hi = HexDigit(in[i + 1]), lo = HexDigit(in[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        break;
      }
      default: return false;
    }
  }
  return true;
}

// Splits "a<TAB>b<TAB>c" into exactly three fields.
bool SplitThree(std::string_view line, std::string_view (&f)[3]) {
  size_t t1 = line.find('\t');
  if (t1 == std::string_view::npos) return false;
  size_t t2 = line.find('\t', t1 + 1);
  if (t2 == std::string_view::npos) return false;
  if (line.find('\t', t2 + 1) != std::string_view::npos) return false;
  f[0] = line.substr(0, t1);
  f[1] = line.substr(t1 + 1, t2 - t1 - 1);
  f[2] = line.substr(t2 + 1);
  return true;
}

template <class T>
bool ParseNumber(std::string_view s, T& out, int base = 10) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out, base);
  return ec == std::errc() && p == s.data() + s.size();
}

// ---- file operations, each a unit of the simulated-crash budget ----------------------

enum class IoResult { Ok, Failed, Crashed };

std::string ErrnoText() { return std::strerror(errno); }

// Takes up to `want` units from the crash budget; returns how many may be done.
size_t Spend(size_t want) {
  if (gCrashBudget < 0) return want;
  size_t allowed = std::min(want, static_cast<size_t>(gCrashBudget));
  gCrashBudget -= static_cast<long>(allowed);
  return allowed;
}

// Writes `bytes` to `path` and makes them durable before returning Ok.
IoResult WriteDurably(const std::string& path, std::string_view bytes, std::string& error) {
  // A fresh file of our own: whatever had the name before (a stale temporary, a pipe or a
  // link someone put there) is removed, never written through or waited on.
  ::unlink(path.c_str());
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    error = "cannot create " + path + ": " + ErrnoText();
    return IoResult::Failed;
  }
  size_t allowed = Spend(bytes.size());
  size_t done = 0;
  while (done < allowed) {
    ssize_t n = ::write(fd, bytes.data() + done, allowed - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = "cannot write " + path + ": " + ErrnoText();
      ::close(fd);
      return IoResult::Failed;
    }
    done += static_cast<size_t>(n);
  }
  if (allowed < bytes.size()) {  // the simulated power cut: no flush, no close ceremony
    ::close(fd);
    return IoResult::Crashed;
  }
  if (::fsync(fd) != 0) {
    error = "cannot flush " + path + ": " + ErrnoText();
    ::close(fd);
    return IoResult::Failed;
  }
  if (::close(fd) != 0) {
    error = "cannot close " + path + ": " + ErrnoText();
    return IoResult::Failed;
  }
  return IoResult::Ok;
}

IoResult RenameOver(const std::string& from, const std::string& to, std::string& error) {
  if (Spend(1) == 0) return IoResult::Crashed;
  if (::rename(from.c_str(), to.c_str()) != 0) {
    error = "cannot replace " + to + ": " + ErrnoText();
    return IoResult::Failed;
  }
  return IoResult::Ok;
}

// Makes the renames in `folder` durable. Some file systems cannot sync a folder; that
// is no reason to fail the save.
void SyncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

enum class ReadResult { Ok, Missing, Failed };

// Through the data reader: only a regular file is opened, without blocking (a named pipe
// in place of the file must not freeze the game), and never more than kMaxFileBytes.
ReadResult ReadWhole(const std::string& path, std::string& out, std::string& error) {
  DataFileRead file = ReadDataFile(path, kMaxFileBytes);
  out = std::move(file.bytes);
  switch (file.status) {
    case DataFileRead::Status::Ok: return ReadResult::Ok;
    case DataFileRead::Status::Missing: return ReadResult::Missing;
    case DataFileRead::Status::Refused: break;
  }
  error = file.error;
  return ReadResult::Failed;
}

// A file on disk and whether it holds a whole store.
struct FileState {
  ReadResult read = ReadResult::Missing;
  bool good = false;
  std::string bytes;
  std::string why;  // why it is not good
  SettingsStore::Entries entries;
};

FileState Inspect(const std::string& path) {
  FileState s;
  s.read = ReadWhole(path, s.bytes, s.why);
  if (s.read == ReadResult::Ok) s.good = SettingsStore::Parse(s.bytes, s.entries, s.why);
  return s;
}

// Temporary files left by a process that died mid-save ("settings.txt.tmp.<pid>",
// "settings.txt.bak.tmp.<pid>") are removed once that process is gone. A live process's
// files are left alone, whoever it is.
void RemoveStaleTemporaries(const std::string& folder) {
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    constexpr std::string_view kPrefixes[] = {"settings.txt.tmp.", "settings.txt.bak.tmp."};
    std::string_view rest;
    for (std::string_view prefix : kPrefixes)
      if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0)
        rest = std::string_view(name).substr(prefix.size());
    long pid = 0;
    if (!ParseNumber(rest, pid) || pid <= 0) continue;
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    std::error_code ignored;
    std::filesystem::remove(it->path(), ignored);
  }
}

}  // namespace

// ---- format ----------------------------------------------------------------------------

std::string SettingsStore::Serialize(const Entries& entries) {
  std::string out;
  out.reserve(64 + entries.size() * 32);
  out += kMagic;
  out += std::to_string(kFormatVersion);
  out += '\n';
  for (const auto& [key, value] : entries) {
    out += value.isInt ? "i\t" : "s\t";
    Escape(key, out);
    out += '\t';
    if (value.isInt)
      out += std::to_string(value.intValue);
    else
      Escape(value.text, out);
    out += '\n';
  }
  char tail[48];
  std::snprintf(tail, sizeof tail, "end\t%zu\t%08x\n", entries.size(), Crc32(out));
  out += tail;
  return out;
}

bool SettingsStore::Parse(std::string_view bytes, Entries& out, std::string& whyNot) {
  out.clear();
  if (bytes.empty()) {
    whyNot = "the file is empty";
    return false;
  }
  if (bytes.substr(0, kMagic.size()) != kMagic) {
    whyNot = "not a settings file";
    return false;
  }
  size_t headerEnd = bytes.find('\n');
  if (headerEnd == std::string_view::npos) {
    whyNot = "cut short";
    return false;
  }
  int version = 0;
  if (!ParseNumber(bytes.substr(kMagic.size(), headerEnd - kMagic.size()), version)) {
    whyNot = "damaged header";
    return false;
  }
  if (version != kFormatVersion) {
    whyNot = "written in an unknown format version " + std::to_string(version);
    return false;
  }
  if (bytes.back() != '\n') {
    whyNot = "cut short";
    return false;
  }
  size_t pos = headerEnd + 1;
  std::string key, text;
  while (pos < bytes.size()) {
    size_t eol = bytes.find('\n', pos);  // exists: the file ends with a newline
    std::string_view line = bytes.substr(pos, eol - pos);
    std::string_view f[3];
    if (!SplitThree(line, f)) {
      whyNot = "damaged record";
      return false;
    }
    if (f[0] == "end") {
      size_t count = 0;
      uint32_t crc = 0;
      if (eol + 1 != bytes.size()) {
        whyNot = "data after the end record";
      } else if (f[2].size() != 8 || !ParseNumber(f[1], count) || !ParseNumber(f[2], crc, 16)) {
        whyNot = "damaged end record";
      } else if (crc != Crc32(bytes.substr(0, pos))) {
        whyNot = "checksum mismatch";
      } else if (count != out.size()) {
        whyNot = "record count mismatch";
      } else {
        return true;
      }
      out.clear();
      return false;
    }
    Value v;
    bool ok = Unescape(f[1], key);
    if (ok && f[0] == "i") {
      v.isInt = true;
      ok = ParseNumber(f[2], v.intValue);
    } else if (ok && f[0] == "s") {
      v.isInt = false;
      ok = Unescape(f[2], v.text);
    } else {
      ok = false;
    }
    if (!ok || !out.emplace(key, std::move(v)).second) {
      whyNot = ok ? "repeated key" : "damaged record";
      out.clear();
      return false;
    }
    pos = eol + 1;
  }
  whyNot = "cut short";
  out.clear();
  return false;
}

// ---- store -----------------------------------------------------------------------------

SettingsStore::SettingsStore(std::string folder) : folder_(std::move(folder)) {
  while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
  Load();
}

SettingsStore::~SettingsStore() {
  if (dirty_) Save();
}

std::string SettingsStore::FilePath() const {
  return folder_.empty() ? std::string() : folder_ + "/" + kFileName;
}
std::string SettingsStore::BackupPath() const {
  return folder_.empty() ? std::string() : FilePath() + ".bak";
}
std::string SettingsStore::TempPath() const {
  // One temporary name per process: two processes sharing a folder (parallel test runs)
  // never write into each other's half-finished file; the last rename wins whole.
  return folder_.empty() ? std::string() : FilePath() + ".tmp." + std::to_string(::getpid());
}

SettingsStore::LoadSource SettingsStore::Reload() {
  Load();
  return lastLoad_;
}

void SettingsStore::Load() {
  entries_.clear();
  dirty_ = false;
  retryHeld_ = false;
  lastLoad_ = LoadSource::Defaults;
  if (folder_.empty()) return;
  RemoveStaleTemporaries(folder_);

  FileState main = Inspect(FilePath());
  if (main.good) {
    entries_ = std::move(main.entries);
    lastLoad_ = LoadSource::Main;
    return;
  }
  auto describe = [](const FileState& f) {
    if (f.read == ReadResult::Missing) return std::string("is missing");
    if (f.read == ReadResult::Failed) return "cannot be read (" + f.why + ")";
    return "is damaged (" + f.why + ")";
  };
  const std::string problem = describe(main);
  FileState backup = Inspect(BackupPath());
  if (backup.good) {
    entries_ = std::move(backup.entries);
    lastLoad_ = LoadSource::Backup;
    Log::Write("Settings: " + FilePath() + " " + problem + "; using the backup " + BackupPath());
    // Put the good contents back in the main file at the next flush. The damaged main file
    // is never rotated into the backup, so the backup survives this.
    dirty_ = true;
    return;
  }
  if (main.read == ReadResult::Missing && backup.read == ReadResult::Missing) return;  // first run
  const std::string backupProblem = backup.read == ReadResult::Missing
                                        ? std::string("there is no backup")
                                        : "the backup " + describe(backup);
  Log::Write("Settings: " + FilePath() + " " + problem + " and " + backupProblem +
             "; starting from defaults");
}

int SettingsStore::GetInt(std::string_view key) const {
  auto it = entries_.find(key);
  return it != entries_.end() && it->second.isInt ? it->second.intValue : 0;
}

std::string SettingsStore::GetString(std::string_view key) const {
  auto it = entries_.find(key);
  return it != entries_.end() && !it->second.isInt ? it->second.text : std::string();
}

bool SettingsStore::HasKey(std::string_view key) const { return entries_.find(key) != entries_.end(); }

void SettingsStore::SetInt(std::string_view key, int value) {
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    if (it->second.isInt && it->second.intValue == value) return;
    it->second = Value{true, value, {}};
  } else {
    entries_.emplace(std::string(key), Value{true, value, {}});
  }
  MarkDirty();
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    if (!it->second.isInt && it->second.text == value) return;
    it->second = Value{false, 0, std::string(value)};
  } else {
    entries_.emplace(std::string(key), Value{false, 0, std::string(value)});
  }
  MarkDirty();
}

void SettingsStore::DeleteKey(std::string_view key) {
  auto it = entries_.find(key);
  if (it == entries_.end()) return;
  entries_.erase(it);
  MarkDirty();
}

void SettingsStore::DeleteAll() {
  if (entries_.empty()) return;
  entries_.clear();
  MarkDirty();
}

bool SettingsStore::FlushIfDirty() {
  if (!dirty_) return true;
  if (retryHeld_) return false;
  return Save();
}

bool SettingsStore::Save() {
  if (folder_.empty()) {
    dirty_ = false;
    return true;
  }
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  std::string error;
  IoResult r = IoResult::Ok;
  if (ec) {
    error = "cannot create the folder " + folder_ + ": " + ec.message();
    r = IoResult::Failed;
  }
  const std::string bytes = Serialize(entries_);
  const std::string backupTemp = BackupPath() + ".tmp." + std::to_string(::getpid());
  if (r == IoResult::Ok) r = WriteDurably(TempPath(), bytes, error);
  if (r == IoResult::Ok) {
    // The current main file becomes the backup only if it is whole: a damaged file must
    // never replace a good backup. Copying (rather than renaming) keeps a main file in
    // place at every moment, so a crash anywhere leaves the old or the new contents.
    FileState main = Inspect(FilePath());
    if (main.good && main.bytes != bytes) {
      r = WriteDurably(backupTemp, main.bytes, error);
      if (r == IoResult::Ok) r = RenameOver(backupTemp, BackupPath(), error);
    }
  }
  if (r == IoResult::Ok) r = RenameOver(TempPath(), FilePath(), error);
  if (r == IoResult::Crashed) return false;  // simulated power cut: nothing more happens
  if (r == IoResult::Failed) {
    Log::Write("Settings: not saved, " + error);
    // Neither temporary outlives a refused save (a full disk refuses either write).
    ::unlink(TempPath().c_str());
    ::unlink(backupTemp.c_str());
    retryHeld_ = true;
    return false;
  }
  SyncFolder(folder_);
#if defined(__EMSCRIPTEN__)
  // In a web page the folder is in memory until the page copies it to the browser's
  // storage (IndexedDB); the page says so itself if that fails.
  EM_ASM({ if (Module.matchdaySaved) Module.matchdaySaved(); });
#endif
  dirty_ = false;
  retryHeld_ = false;
  return true;
}

// ---- the global instance ---------------------------------------------------------------

std::string SettingsStore::DefaultFolder() {
  if (const char* dir = std::getenv("MATCHDAY_DATA_DIR"); dir && *dir) return dir;
  std::string error;
  std::string folder = system::UserDataFolder("Matchday", "Matchday", error);
  if (folder.empty())
    Log::Write("Settings: no user data folder (" + error + "); settings are kept for this run only");
  return folder;
}

SettingsStore& SettingsStore::Instance() {
  if (!gInstance) gInstance = std::make_unique<SettingsStore>(DefaultFolder());
  return *gInstance;
}

void SettingsStore::UseFolderForInstance(std::string folder) {
  if (gInstance) gInstance->FlushIfDirty();
  gInstance.reset();
  gInstance = std::make_unique<SettingsStore>(std::move(folder));
}

void SettingsStore::SimulateCrashAfterForTesting(long units) { gCrashBudget = units; }

}  // namespace engine
