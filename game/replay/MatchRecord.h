// A match record: everything a session of the windowed game depended on (build, data
// files, seed, language, settings, test options) and, frame by frame, each input event,
// each interface size change, the frame's time step and the state hash the frame ended
// with. Written as the game runs (MatchRecordWriter), read back whole for a replay. The
// events are opaque numbers here; the apps turn them into and out of SDL events.
//
// File, one record per line:
//   matchday-record 1
//   build <identity>   data <digest>   seed <n>   language <name>
//   options <home> <away> <half-seconds> <shoot-out>   settings <hex of the settings file>
//   s <frame> <width> <height>               the interface's size from this frame on
//   e <frame> <type> <f0> ... <f7>           an input event, before the frame's step
//   f <frame> <dt as float bits, hex> <hash> the frame's step and the hash it ended with
//   end <frames>                             missing when the game stopped dead
#pragma once
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace game {

inline constexpr int kRecordEventFields = 8;

struct RecordedEvent {
  int64_t frame = 0;
  uint32_t type = 0;
  std::array<int64_t, kRecordEventFields> fields{};
};

struct RecordedScreen {
  int64_t frame = 0;
  int width = 0, height = 0;
};

struct RecordedFrame {
  float dt = 0.f;
  uint64_t hash = 0;
};

struct MatchRecord {
  std::string build;
  std::string data;
  uint32_t seed = 0;
  std::string language;
  int homeTeam = -1, awayTeam = -1;
  int halfSeconds = 0;
  bool shootOut = false;
  std::string settings;  // the settings file's bytes at the start
  std::vector<RecordedFrame> frames;  // index = frame
  std::vector<RecordedEvent> events;  // by frame
  std::vector<RecordedScreen> screens;
  bool complete = false;  // the end line was there
};

// Reads a whole record. False with a one-line reason naming the line when the file is
// missing, not a record, or damaged.
bool ReadMatchRecord(const std::string& path, MatchRecord& out, std::string& error);

// Empty when `record` may be replayed by this build on these data files, else the line
// that says why not.
std::string ReplayRefusal(const MatchRecord& record, const std::string& dataDigest);

// A digest of the data files a match reads (team table, stadium, interface, animation,
// texts) under `assetDir`.
std::string DataDigest(const std::string& assetDir);

// Writes a record as the session goes. Buffered; flushed about once a second of frames
// and on Close, so a game that stops dead leaves all but the last moments.
class MatchRecordWriter {
 public:
  MatchRecordWriter() = default;
  MatchRecordWriter(const MatchRecordWriter&) = delete;
  MatchRecordWriter& operator=(const MatchRecordWriter&) = delete;
  ~MatchRecordWriter() { Close(); }

  // Creates `path` and writes the header (frames, events and screens of `header` are not
  // used). False with a reason when the file cannot be created.
  bool Open(const std::string& path, const MatchRecord& header, std::string& error);
  bool isOpen() const { return file_ != nullptr; }
  void Event(const RecordedEvent& e);
  void Screen(const RecordedScreen& s);
  void Frame(int64_t frame, float dt, uint64_t hash);
  // Writes the end line and closes. A write the disk refused is reported once, in the log.
  void Close();

 private:
  void Check();
  std::FILE* file_ = nullptr;
  std::string path_;
  int64_t frames_ = 0;
  bool failed_ = false;
};

}  // namespace game
