// A sound emitter on a scene object: plays one named clip (the clips are synthesized at
// start-up, see AudioClips.h), pauses, resumes, stops, with its own volume and loop flag.
// The source keeps its own play state and clock, so the game behaves the same with or
// without a sound device; the attached AudioBackend (if any) only renders what it is told.
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"

namespace engine {

class AudioSource : public ComponentOf<AudioSource> {
 public:
  AudioSource();
  AudioSource(const AudioSource& o);
  ~AudioSource() override;

  std::string clipName;     // one of the synthesized clips ("crowd", "kick", ...)
  float volume = 1.f;       // 0..1; values outside are clamped when applied
  bool loop = false;
  bool playOnAwake = false; // start playing each time the source becomes live

  // Starts the clip from its beginning (also when paused or already playing).
  void Play();
  // Holds the clip where it is; UnPause carries on from there. No effect when stopped.
  void Pause();
  void UnPause();
  // Ends playback and rewinds.
  void Stop();
  // Started and not paused or stopped, also while the listener's global pause keeps it
  // silent; false once a clip without loop has run to its end.
  bool isPlaying() const { return state_ == State::Playing; }
  bool isPaused() const { return state_ == State::Paused; }
  // Seconds into the clip (real time: the game's time scale does not slow sound).
  float time() const { return position_; }
  // Pushes a changed `volume` to the device at once; otherwise it is picked up at the
  // end of the frame.
  void ApplyVolume();

  // Unique for the life of the process; the back end keys its voices by it.
  uint32_t id() const { return id_; }
  // Own volume × the listener's volume, each clamped to 0..1.
  float effectiveVolume() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void LateUpdate() override;

 private:
  enum class State { Stopped, Playing, Paused };
  State state_ = State::Stopped;
  float position_ = 0.f;
  float length_ = 0.f;          // of clipName, looked up at Play
  float appliedVolume_ = -1.f;  // last effective volume sent to the back end
  uint32_t id_;
  bool warnedMissingClip_ = false;
};

// The one listener of the game: a global pause and a global volume. While the pause is
// set nothing is heard, but every source keeps running in time, unheard: clearing it
// brings back what is playing at that moment (the crowd, the music), never a backlog of
// kicks and whistles started while the sound was off. Sources keep their own state.
class AudioListener {
 public:
  static void SetPause(bool paused);
  static bool IsPaused() { return paused_; }
  // Silence while the window is in the background or without focus, apart from the
  // player's sound switch (SetPause): coming back brings back exactly what the switch says.
  static void SetFocusMute(bool muted);
  static bool IsFocusMuted() { return focusMuted_; }
  // What the back end is told: silent for either reason.
  static bool IsSilent() { return paused_ || focusMuted_; }
  static void SetVolume(float volume);  // clamped to 0..1
  static float Volume() { return volume_; }

 private:
  static inline bool paused_ = false;
  static inline bool focusMuted_ = false;
  static inline float volume_ = 1.f;
};

}  // namespace engine
