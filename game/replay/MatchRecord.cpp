/*
 * Writes a played match to a line-based text file and reads it back for replay. A header names the
 * build, the data digest and the match set-up; tagged lines for screens, events and frames follow,
 * closed by an end line. Frame numbers tie the two halves together: an event or screen line
 * carries the number of the frame line that comes after it, and the reader checks this against the
 * frames read so far. The writer therefore expects Open, then each frame's events and screens
 * before its Frame call, then Close.
 */
#include "game/replay/MatchRecord.h"

#include <charconv>
#include <cinttypes>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "engine/core/Hash.h"
#include "engine/core/Log.h"
#include "engine/data/DataFile.h"
#include "game/replay/BuildIdentity.h"

namespace game {
namespace {

constexpr std::string_view kMagic = "matchday-record 1";
// A record of hours of play stays far below this; a bigger file is damage.
constexpr size_t kMaxRecordBytes = size_t{1} << 30;
// Limits how much of the record is lost when the game stops dead, without a disk write each frame.
constexpr int64_t kFlushEveryFrames = 60;

// The line's space-separated words.
std::vector<std::string_view> Words(std::string_view line) {
  // The words are views into the caller's text, which must outlive them. Runs of spaces count as
  // one, and trailing spaces add no empty word.
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ') ++j;
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

// The whole word must be the number: an empty word, "12x" and a value too large for T all fail.
template <class T>
bool Number(std::string_view s, T& out, int base = 10) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out, base);
  return ec == std::errc() && p == s.data() + s.size();
}

std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  // Taken as unsigned, so that bytes from 128 up give a table index from 0 to 15: byte 175 becomes
  // "af".
  for (unsigned char b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

bool Unhex(std::string_view hex, std::string& out) {
  if (hex.size() % 2) return false;
  out.clear();
  for (size_t i = 0; i < hex.size(); i += 2) {
    unsigned v = 0;
    if (!Number(hex.substr(i, 2), v, 16)) return false;
    out += static_cast<char>(v);
  }
  return true;
}


}  // namespace

// A true result does not mean the match was finished: a record without its end line is accepted
// with out.complete false. After a failure out may hold the part read so far.
bool ReadMatchRecord(const std::string& path, MatchRecord& out, std::string& error) {
  out = MatchRecord{};
  engine::DataFileRead file = engine::ReadDataFile(path, kMaxRecordBytes);
  if (!file.ok()) {
    error = path + " " + file.error;
    return false;
  }
  std::string_view text = file.bytes;
  size_t pos = 0;
  long lineNo = 0;
  bool header = true;
  // Returns false itself, so a caller can report the line and leave in one statement.
  auto fail = [&](const std::string& what) {
    error = path + ":" + std::to_string(lineNo) + ": " + what;
    return false;
  };
  while (pos < text.size()) {
    size_t eol = text.find('\n', pos);
    if (eol == std::string_view::npos) eol = text.size();  // a game that stopped dead: last line cut
    const std::string_view line = text.substr(pos, eol - pos);
    // True only when the last line has no newline. Damage in such a line can come from a write
    // that stopped halfway, so the tests below may break and keep the lines before it instead of
    // refusing the record.
    const bool cut = eol == text.size();
    pos = eol + 1;
    ++lineNo;
    if (lineNo == 1) {
      if (line != kMagic) return fail("not a match record");
      continue;
    }
    const std::vector<std::string_view> w = Words(line);
    if (w.empty()) continue;
    const std::string_view tag = w[0];
    // Comes after the empty-line test, so blank lines may still follow the end line.
    if (out.complete) return fail("data after the end line");
    // The first screen, event, frame or end line closes the header for good; a header tag after
    // that is an unknown line.
    if (header && (tag == "s" || tag == "e" || tag == "f" || tag == "end")) header = false;
    if (header) {
      // Each test includes the word count, so a known tag with the wrong number of words also ends
      // up as an unknown header line. The language "-" stands for an empty one, which would
      // otherwise leave no second word.
      if (tag == "build" && w.size() == 2) out.build = w[1];
      else if (tag == "data" && w.size() == 2) out.data = w[1];
      else if (tag == "seed" && w.size() == 2 && Number(w[1], out.seed)) {}
      else if (tag == "language" && w.size() == 2) out.language = w[1] == "-" ? std::string() : std::string(w[1]);
      else if (tag == "options" && w.size() == 5) {
        int shoot = 0;
        if (!Number(w[1], out.homeTeam) || !Number(w[2], out.awayTeam) || !Number(w[3], out.halfSeconds) ||
            !Number(w[4], shoot))
          return fail("damaged options");
        out.shootOut = shoot != 0;
      } else if (tag == "settings" && w.size() <= 2) {
        // Empty settings are written as the bare tag, which gives one word and leaves out.settings
        // empty.
        if (w.size() == 2 && !Unhex(w[1], out.settings)) return fail("damaged settings");
      } else {
        return fail("unknown header line \"" + std::string(tag) + "\"");
      }
      continue;
    }
    if (tag == "f") {
      int64_t frame = 0;
      uint32_t bits = 0;
      uint64_t hash = 0;
      if (w.size() != 4 || !Number(w[1], frame) || !Number(w[2], bits, 16) || !Number(w[3], hash, 16)) {
        if (cut) break;
        return fail("damaged frame line");
      }
      // Frames must run 0, 1, 2 without a gap, as their place in the vector is their number.
      if (frame != static_cast<int64_t>(out.frames.size())) return fail("frames out of order");
      RecordedFrame f;
      // The step is stored as its bit pattern, so it comes back exactly, with no rounding through
      // decimal text: 1.0 is 3f800000.
      std::memcpy(&f.dt, &bits, sizeof bits);
      f.hash = hash;
      out.frames.push_back(f);
    } else if (tag == "e") {
      RecordedEvent e;
      if (w.size() != 3 + kRecordEventFields || !Number(w[1], e.frame) || !Number(w[2], e.type)) {
        if (cut) break;
        return fail("damaged event line");
      }
      for (int i = 0; i < kRecordEventFields; ++i)
        if (!Number(w[3 + i], e.fields[static_cast<size_t>(i)])) return fail("damaged event line");
      // After frames 0 to 4 the vector holds 5, so an event here must carry 5, the frame about to
      // come.
      if (e.frame != static_cast<int64_t>(out.frames.size())) return fail("an event out of frame order");
      out.events.push_back(e);
    } else if (tag == "s") {
      RecordedScreen s;
      if (w.size() != 4 || !Number(w[1], s.frame) || !Number(w[2], s.width) || !Number(w[3], s.height) ||
          s.width <= 0 || s.height <= 0 || s.width > 1 << 15 || s.height > 1 << 15) {
        if (cut) break;
        return fail("damaged screen line");
      }
      if (s.frame != static_cast<int64_t>(out.frames.size())) return fail("a screen line out of frame order");
      out.screens.push_back(s);
    } else if (tag == "end") {
      int64_t frames = 0;
      if (w.size() != 2 || !Number(w[1], frames) || frames != static_cast<int64_t>(out.frames.size()))
        return fail("the end line does not match the frames");
      out.complete = true;
    } else {
      return fail("unknown line \"" + std::string(tag) + "\"");
    }
  }
  if (lineNo == 0) return fail("not a match record (empty)");
  // Only the build line is required here; other header lines that are absent leave their fields at
  // the defaults.
  if (out.build.empty()) return fail("no build line");
  return true;
}

// An empty result means the replay may go ahead. The build is compared first, so a record that
// differs in both reports the build.
std::string ReplayRefusal(const MatchRecord& record, const std::string& dataDigest) {
  if (record.build != BuildIdentity())
    return "the record was made by build " + record.build + ", this is build " + BuildIdentity() +
           "; a record replays only on the build that made it";
  if (record.data != dataDigest)
    return "the record was made with other data files (digest " + record.data + ", these are " + dataDigest + ")";
  return {};
}

std::string DataDigest(const std::string& assetDir) {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(assetDir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path().string());
  // Directory order is not specified, so without sorting the same files could give different
  // digests.
  std::sort(files.begin(), files.end());
  uint64_t h = engine::Fnv1a("matchday-data");
  for (const std::string& f : files) {
    // The path relative to assetDir goes in before the contents: renaming a file changes the
    // digest, moving the whole folder does not.
    h = engine::Fnv1a(fs::relative(f, assetDir, ec).generic_string(), h);
    const engine::DataFileRead r = engine::ReadDataFile(f);
    h = engine::Fnv1a(r.bytes, h);
  }
  // Sixteen hex digits and the terminating zero.
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016" PRIx64, h);
  return buf;
}

// Ends a record still open before starting the next. If the file cannot be created, file_ stays
// null and the other calls do nothing.
bool MatchRecordWriter::Open(const std::string& path, const MatchRecord& header, std::string& error) {
  Close();
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    error = "cannot create " + path + ": " + std::strerror(errno);
    return false;
  }
  std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
  path_ = path;
  frames_ = 0;
  failed_ = false;
  // The tags and word counts must match what ReadMatchRecord accepts. Settings go out as hex, so
  // spaces or newlines in them cannot split the line.
  std::fprintf(file_, "%s\nbuild %s\ndata %s\nseed %u\nlanguage %s\noptions %d %d %d %d\nsettings %s\n",
               std::string(kMagic).c_str(), header.build.c_str(), header.data.c_str(), header.seed,
               header.language.empty() ? "-" : header.language.c_str(), header.homeTeam, header.awayTeam,
               header.halfSeconds, header.shootOut ? 1 : 0, Hex(header.settings).c_str());
  Check();
  return true;
}

void MatchRecordWriter::Event(const RecordedEvent& e) {
  if (!file_) return;
  std::fprintf(file_, "e %" PRId64 " %u", e.frame, e.type);
  for (int64_t f : e.fields) std::fprintf(file_, " %" PRId64, f);
  std::fputc('\n', file_);
}

void MatchRecordWriter::Screen(const RecordedScreen& s) {
  if (file_) std::fprintf(file_, "s %" PRId64 " %d %d\n", s.frame, s.width, s.height);
}

void MatchRecordWriter::Frame(int64_t frame, float dt, uint64_t hash) {
  if (!file_) return;
  uint32_t bits = 0;
  std::memcpy(&bits, &dt, sizeof bits);
  std::fprintf(file_, "f %" PRId64 " %08x %016" PRIx64 "\n", frame, bits, hash);
  // The count for the end line: after frame 4 it is 5, the number of frames the reader will have.
  frames_ = frame + 1;
  if (frames_ % kFlushEveryFrames == 0) {
    std::fflush(file_);
    Check();
  }
}

// The stream's error flag stays set once raised, so failed_ keeps the log to one message per
// record.
void MatchRecordWriter::Check() {
  if (!file_ || failed_ || !std::ferror(file_)) return;
  failed_ = true;
  engine::Log::Write("record: cannot write " + path_ + "; the record of this session is incomplete");
}

void MatchRecordWriter::Close() {
  if (!file_) return;
  std::fprintf(file_, "end %" PRId64 "\n", frames_);
  // Flushed before the check, so that a failure to write the last buffered lines is still reported
  // while the file is open.
  std::fflush(file_);
  Check();
  std::fclose(file_);
  file_ = nullptr;
}

}  // namespace game
