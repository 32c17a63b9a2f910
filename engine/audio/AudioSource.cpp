/*
 * Runs each source's play state and clock, and mirrors changes to the attached back end if there
 * is one. Play() looks up the clip's length, LateUpdate() advances the position and decides when
 * the clip wraps or ends, and no answer from the back end is needed for either. Volume is
 * recomputed from the source and the listener, then sent only when it differs from the last value
 * applied.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClips.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
// Ids start at 1.
uint32_t NextSourceId() {
  static uint32_t next = 0;
  return ++next;
}
// Tested for finiteness first because clamp would let NaN through; infinities also become 0.
float Unit(float v) { return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f; }
}  // namespace

void AudioBackend::Attach(AudioBackend* backend) {
  current_ = backend;
  if (backend) backend->SetGlobalPause(AudioListener::IsSilent());
}

AudioSource::AudioSource() : id_(NextSourceId()) {}

// Copies the settings but not the playback: the copy is stopped, with its own id, so it never
// controls the original's voice.
AudioSource::AudioSource(const AudioSource& o)
    : ComponentOf<AudioSource>(o),
      clipName(o.clipName),
      volume(o.volume),
      loop(o.loop),
      playOnAwake(o.playOnAwake),
      id_(NextSourceId()) {}

AudioSource::~AudioSource() {
  if (state_ != State::Stopped)
    if (AudioBackend* b = AudioBackend::current()) b->Stop(id_);
}

float AudioSource::effectiveVolume() const { return Unit(volume) * AudioListener::Volume(); }

void AudioSource::Play() {
  const ClipInfo* info = FindClip(clipName);
  if (!info) {
    // Said once per source: a kick source with a bad name would otherwise log every pass.
    if (!warnedMissingClip_) {
      warnedMissingClip_ = true;
      Log::Write("audio: no clip named \"" + clipName + "\" on " + (gameObject ? gameObject->name : std::string("?")));
    }
    // A bad name also ends whatever this source was playing before.
    Stop();
    return;
  }
  state_ = State::Playing;
  position_ = 0.f;
  length_ = info->seconds;
  appliedVolume_ = effectiveVolume();
  if (AudioBackend* b = AudioBackend::current()) b->Play(id_, info->name, appliedVolume_, loop);
}

void AudioSource::Pause() {
  if (state_ != State::Playing) return;
  state_ = State::Paused;
  if (AudioBackend* b = AudioBackend::current()) b->Pause(id_);
}

void AudioSource::UnPause() {
  if (state_ != State::Paused) return;
  state_ = State::Playing;
  if (AudioBackend* b = AudioBackend::current()) b->Resume(id_);
  // Catches a volume changed since the last update, so the resumed sound does not wait for
  // LateUpdate.
  ApplyVolume();
}

void AudioSource::Stop() {
  const bool wasActive = state_ != State::Stopped;
  state_ = State::Stopped;
  position_ = 0.f;
  if (wasActive)
    if (AudioBackend* b = AudioBackend::current()) b->Stop(id_);
}

void AudioSource::ApplyVolume() {
  if (state_ == State::Stopped) return;
  const float v = effectiveVolume();
  // Spares the back end a call per frame while the volume is steady.
  if (v == appliedVolume_) return;
  appliedVolume_ = v;
  if (AudioBackend* b = AudioBackend::current()) b->SetVolume(id_, v);
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

// A source on an object that goes inactive falls silent, as it would in a real scene graph.
void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

void AudioSource::LateUpdate() {
  if (state_ == State::Stopped) return;
  ApplyVolume();
  if (state_ != State::Playing) return;
  // Sound runs in real time: the game's slow motion (time scale 0.65) does not pitch it.
  position_ += Time::unscaledDeltaTime;
  if (position_ < length_) return;
  // A looping clip of zero length ends instead, as fmod by 0 would make the position NaN.
  if (loop && length_ > 0.f) {
    // Keeps the overshoot so the loop does not drift: with a 2 s clip, 2.03 becomes 0.03.
    position_ = std::fmod(position_, length_);
  } else {
    state_ = State::Stopped;
    position_ = 0.f;
    if (AudioBackend* b = AudioBackend::current()) b->Finished(id_);
  }
}

void AudioListener::SetPause(bool paused) {
  paused_ = paused;
  // Sends the combined state, so lifting the pause while focus-muted stays silent.
  if (AudioBackend* b = AudioBackend::current()) b->SetGlobalPause(IsSilent());
}

void AudioListener::SetFocusMute(bool muted) {
  focusMuted_ = muted;
  if (AudioBackend* b = AudioBackend::current()) b->SetGlobalPause(IsSilent());
}

// Nothing is sent here; active sources pick the new volume up in their next ApplyVolume().
void AudioListener::SetVolume(float volume) { volume_ = Unit(volume); }

}  // namespace engine
