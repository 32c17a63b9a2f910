/*
 * Keeps two records of the calls it receives: a log of events, which lasts until Clear, and a list
 * of live voices, at most one per source. Play, Pause, Resume and SetVolume update the voice and
 * then log its new state, while Stop and Finished log first and then remove it. Count and
 * PlayedClips read the log; the other queries read the voices. No clock runs here, so even a voice
 * that does not loop stays until Stop or Finished.
 */
#include "engine/audio/RecordingAudioBackend.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace engine {

RecordingAudioBackend::Voice* RecordingAudioBackend::Find(uint32_t source) {
  for (Voice& v : voices_)
    if (v.source == source) return &v;
  return nullptr;
}

const RecordingAudioBackend::Voice* RecordingAudioBackend::FindClip(std::string_view clip) const {
  // The latest voice of a clip wins (several sources may share one clip name).
  for (auto it = voices_.rbegin(); it != voices_.rend(); ++it)
    if (it->clip == clip) return &*it;
  return nullptr;
}

// A null voice is still logged, with an empty clip and zero volume, so pausing an unknown source
// counts as a Pause but under no clip name.
void RecordingAudioBackend::Record(Op op, uint32_t source, const Voice* v) {
  events_.push_back({op, source, v ? v->clip : std::string(), v ? v->volume : 0.f, v && v->loop, Time::time});
}

void RecordingAudioBackend::Play(uint32_t source, std::string_view clip, float volume, bool loop) {
  Voice* v = Find(source);
  // A source that plays again reuses its slot, so its place in the order FindClip searches does
  // not change.
  if (!v) v = &voices_.emplace_back(Voice{source, {}, 0.f, false, false});
  *v = Voice{source, std::string(clip), volume, loop, false};
  Record(Op::Play, source, v);
}

void RecordingAudioBackend::Pause(uint32_t source) {
  Voice* v = Find(source);
  if (v) v->paused = true;
  Record(Op::Pause, source, v);
}

void RecordingAudioBackend::Resume(uint32_t source) {
  Voice* v = Find(source);
  if (v) v->paused = false;
  Record(Op::Resume, source, v);
}

void RecordingAudioBackend::Stop(uint32_t source) {
  Voice* v = Find(source);
  // Logged before the erase, because v points into voices_.
  Record(Op::Stop, source, v);
  if (v) voices_.erase(voices_.begin() + (v - voices_.data()));
}

void RecordingAudioBackend::SetVolume(uint32_t source, float volume) {
  Voice* v = Find(source);
  if (v) v->volume = volume;
  Record(Op::Volume, source, v);
}

void RecordingAudioBackend::Finished(uint32_t source) {
  Voice* v = Find(source);
  Record(Op::Finished, source, v);
  // The pointer's offset from data() is the voice's index, so the third voice gives 2.
  if (v) voices_.erase(voices_.begin() + (v - voices_.data()));
}

void RecordingAudioBackend::SetGlobalPause(bool paused) {
  // Each voice keeps its own paused flag, so lifting the global pause does not resume voices
  // paused singly.
  globalPaused_ = paused;
  Record(paused ? Op::GlobalPause : Op::GlobalResume, 0, nullptr);
}

int RecordingAudioBackend::Count(Op op, std::string_view clip) const {
  return int(std::count_if(events_.begin(), events_.end(),
                           [&](const Event& e) { return e.op == op && (clip.empty() || e.clip == clip); }));
}

std::vector<std::string> RecordingAudioBackend::PlayedClips() const {
  std::vector<std::string> out;
  for (const Event& e : events_)
    if (e.op == Op::Play) out.push_back(e.clip);
  return out;
}

bool RecordingAudioBackend::IsAudible(std::string_view clip) const {
  if (globalPaused_) return false;
  return std::any_of(voices_.begin(), voices_.end(),
                     [&](const Voice& v) { return v.clip == clip && !v.paused && v.volume > 0.f; });
}

std::vector<std::string> RecordingAudioBackend::AudibleClips() const {
  std::vector<std::string> out;
  if (globalPaused_) return out;
  for (const Voice& v : voices_)
    if (!v.paused && v.volume > 0.f && std::find(out.begin(), out.end(), v.clip) == out.end()) out.push_back(v.clip);
  return out;
}

bool RecordingAudioBackend::HasVoice(std::string_view clip) const { return FindClip(clip) != nullptr; }

float RecordingAudioBackend::VolumeOf(std::string_view clip) const {
  const Voice* v = FindClip(clip);
  return v ? v->volume : -1.f;
}

}  // namespace engine
