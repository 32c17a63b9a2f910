#include "engine/audio/AudioClips.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <future>

namespace engine {

namespace {

ClipSet& Registered() {
  static ClipSet set;
  return set;
}

void PutLE(std::FILE* f, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) std::fputc(int((v >> (8 * i)) & 0xFF), f);
}
}  // namespace

void SetClipSet(const ClipSet& set) { Registered() = set; }

std::span<const ClipInfo> ClipCatalogue() { return Registered().clips; }

const ClipInfo* FindClip(std::string_view name) {
  for (const ClipInfo& c : Registered().clips)
    if (c.name == name) return &c;
  return nullptr;
}

std::vector<AudioClip> SynthesizeAll(int sampleRate) {
  // Clips are independent (each has its own noise seed), so they are rendered side by
  // side; the result is the same as rendering them one after the other.
  const ClipSet set = Registered();
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  // A web page without threads: one after the other.
  std::vector<AudioClip> serial;
  if (!set.render) return serial;
  serial.reserve(set.clips.size());
  for (const ClipInfo& info : set.clips) serial.push_back(set.render(info.name, sampleRate));
  return serial;
#endif
  std::vector<AudioClip> out;
  if (!set.render) return out;
  std::vector<std::future<AudioClip>> jobs;
  jobs.reserve(set.clips.size());
  for (const ClipInfo& info : set.clips)
    jobs.push_back(std::async(std::launch::async, [&set, &info, sampleRate] { return set.render(info.name, sampleRate); }));
  out.reserve(jobs.size());
  for (auto& j : jobs) out.push_back(j.get());
  return out;
}

bool WriteWav(const AudioClip& clip, const std::string& path, std::string* error) {
  if (clip.sampleRate <= 0) {
    if (error) *error = "clip \"" + clip.name + "\" has no sample rate";
    return false;
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    if (error) *error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  const uint32_t dataBytes = uint32_t(clip.samples.size() * 2);
  std::fwrite("RIFF", 1, 4, f);
  PutLE(f, 36 + dataBytes, 4);
  std::fwrite("WAVEfmt ", 1, 8, f);
  PutLE(f, 16, 4);                          // fmt chunk size
  PutLE(f, 1, 2);                           // PCM
  PutLE(f, 1, 2);                           // mono
  PutLE(f, uint32_t(clip.sampleRate), 4);
  PutLE(f, uint32_t(clip.sampleRate) * 2, 4);  // byte rate
  PutLE(f, 2, 2);                           // block align
  PutLE(f, 16, 2);                          // bits per sample
  std::fwrite("data", 1, 4, f);
  PutLE(f, dataBytes, 4);
  for (int16_t s : clip.samples) PutLE(f, uint16_t(s), 2);
  const bool ok = !std::ferror(f);
  if (std::fclose(f) != 0 || !ok) {
    if (error) *error = "write failed for " + path;
    return false;
  }
  return true;
}

}  // namespace engine
