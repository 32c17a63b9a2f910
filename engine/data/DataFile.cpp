#include "engine/data/DataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {

// Deepest nesting of brackets outside strings, stopping once past `limit`.
int NestingDepth(std::string_view text, int limit) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '[' || c == '{') {
      if (++depth > deepest && (deepest = depth) > limit) return deepest;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

// Parser messages quote the bytes they stopped at; a log line and a JSON report must stay
// valid UTF-8, so anything but printable ASCII is shown as '?'.
std::string Printable(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) c = '?';
  return out;
}

}  // namespace

DataFileRead ReadDataFile(const std::string& path, size_t maxBytes) {
  DataFileRead r;
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer forever.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    r.status = errno == ENOENT ? DataFileRead::Status::Missing : DataFileRead::Status::Refused;
    r.error = errno == ENOENT ? "is missing" : std::string("cannot be opened: ") + std::strerror(errno);
    return r;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    r.status = DataFileRead::Status::Refused;
    r.error = "is not a regular file";
    return r;
  }
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    ::close(fd);
    r.status = DataFileRead::Status::Refused;
    r.error = "is larger than " + std::to_string(maxBytes) + " bytes";
    return r;
  }
  r.bytes.reserve(static_cast<size_t>(st.st_size));
  char buf[16384];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      r.status = DataFileRead::Status::Refused;
      r.error = std::string("cannot be read: ") + std::strerror(errno);
      r.bytes.clear();
      ::close(fd);
      return r;
    }
    if (n == 0) break;
    r.bytes.append(buf, static_cast<size_t>(n));
    if (r.bytes.size() > maxBytes) {  // grew while being read
      r.status = DataFileRead::Status::Refused;
      r.error = "is larger than " + std::to_string(maxBytes) + " bytes";
      r.bytes.clear();
      ::close(fd);
      return r;
    }
  }
  ::close(fd);
  r.status = DataFileRead::Status::Ok;
  return r;
}

bool ParseDataJson(std::string_view text, nlohmann::json& out, std::string& error) {
  out = nlohmann::json();
  if (NestingDepth(text, kMaxDataDepth) > kMaxDataDepth) {
    error = "not valid JSON: nested deeper than " + std::to_string(kMaxDataDepth) + " levels";
    return false;
  }
  try {
    out = nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    out = nlohmann::json();
    error = "not valid JSON: " + Printable(e.what());
    return false;
  } catch (const std::exception& e) {  // out of memory on a huge document
    out = nlohmann::json();
    error = "cannot be parsed: " + Printable(e.what());
    return false;
  }
  return true;
}

}  // namespace engine
