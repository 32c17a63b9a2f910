// A back end that renders nothing and remembers everything: every call with its clip and
// game time, and the voices as the player would hear them now. Tests attach it (with
// ScopedAudioBackend) to assert what was played, paused and how loud.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class RecordingAudioBackend : public AudioBackend {
 public:
  enum class Op { Play, Pause, Resume, Stop, Volume, Finished, GlobalPause, GlobalResume };
  struct Event {
    Op op;
    uint32_t source;    // 0 for the global pause
    std::string clip;   // the source's clip ("" for the global pause)
    float volume;       // the voice's volume after the call
    bool loop;
    double time;        // Time::time (scaled game seconds) of the call
  };

  void Play(uint32_t source, std::string_view clip, float volume, bool loop) override;
  void Pause(uint32_t source) override;
  void Resume(uint32_t source) override;
  void Stop(uint32_t source) override;
  void SetVolume(uint32_t source, float volume) override;
  void Finished(uint32_t source) override;
  void SetGlobalPause(bool paused) override;

  const std::vector<Event>& events() const { return events_; }
  void Clear() { events_.clear(); }
  // Calls of `op`, for `clip` only unless it is empty.
  int Count(Op op, std::string_view clip = {}) const;
  int PlayCount(std::string_view clip) const { return Count(Op::Play, clip); }
  // The clips of the Play calls, in order.
  std::vector<std::string> PlayedClips() const;

  // Heard now: a voice of that clip is running, not paused, above zero volume, and the
  // listener is not paused.
  bool IsAudible(std::string_view clip) const;
  std::vector<std::string> AudibleClips() const;
  // A voice of that clip exists (running or paused), whatever the listener does.
  bool HasVoice(std::string_view clip) const;
  // Volume of the running or paused voice of that clip; -1 when there is none.
  float VolumeOf(std::string_view clip) const;
  bool globalPaused() const { return globalPaused_; }

 private:
  struct Voice {
    uint32_t source;
    std::string clip;
    float volume;
    bool loop;
    bool paused;
  };
  Voice* Find(uint32_t source);
  const Voice* FindClip(std::string_view clip) const;
  void Record(Op op, uint32_t source, const Voice* v);

  std::vector<Event> events_;
  std::vector<Voice> voices_;
  bool globalPaused_ = false;
};

}  // namespace engine
