// What renders the sources' state as sound. The game runs without one (headless
// simulator); the window attaches the SDL_mixer back end, tests the recording one. Calls
// arrive from the frame thread only, keyed by AudioSource::id().
#pragma once
#include <cstdint>
#include <string_view>

namespace engine {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  // Start `clip` from its beginning for this source, replacing whatever it was playing.
  virtual void Play(uint32_t source, std::string_view clip, float volume, bool loop) = 0;
  virtual void Pause(uint32_t source) = 0;
  virtual void Resume(uint32_t source) = 0;
  virtual void Stop(uint32_t source) = 0;
  // `volume` already includes the listener's volume.
  virtual void SetVolume(uint32_t source, float volume) = 0;
  // A clip without loop has run to its end by the source's clock; the device's voice
  // ends by itself, so a real back end need do nothing.
  virtual void Finished(uint32_t /*source*/) {}
  // The listener's global pause: nothing is heard while set, but voices keep running in
  // step with their sources' clocks (see AudioListener).
  virtual void SetGlobalPause(bool paused) = 0;

  // The back end sources talk to; nullptr when none is attached. Not owned. Attaching
  // tells the new back end the listener's pause; sources already playing are not replayed.
  static AudioBackend* current() { return current_; }
  static void Attach(AudioBackend* backend);

 private:
  static inline AudioBackend* current_ = nullptr;
};

// Attaches a back end for the life of a scope (tests), restoring the previous one.
class ScopedAudioBackend {
 public:
  explicit ScopedAudioBackend(AudioBackend& b) : previous_(AudioBackend::current()) { AudioBackend::Attach(&b); }
  ~ScopedAudioBackend() { AudioBackend::Attach(previous_); }
  ScopedAudioBackend(const ScopedAudioBackend&) = delete;
  ScopedAudioBackend& operator=(const ScopedAudioBackend&) = delete;

 private:
  AudioBackend* previous_;
};

}  // namespace engine
