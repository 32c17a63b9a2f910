#include "engine/audio/AudioClips.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <future>

namespace engine {

namespace {
// Lengths are part of the contract: sources time their clips from this table, with or
// without a device, so the headless game hears "the same" sounds end at the same moment.
constexpr std::array<ClipInfo, 7> kCatalogue{{
    {"menu-music", 8.f, true},     // four bars of 4/4 at 120 beats per minute
    {"crowd", 8.f, true},
    {"whistle-start", 0.95f, false},
    {"whistle-end", 2.6f, false},
    {"kick", 0.25f, false},
    {"goal", 3.2f, false},
    {"post", 1.1f, false},
}};

void PutLE(std::FILE* f, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) std::fputc(int((v >> (8 * i)) & 0xFF), f);
}
}  // namespace

std::span<const ClipInfo> ClipCatalogue() { return kCatalogue; }

const ClipInfo* FindClip(std::string_view name) {
  for (const ClipInfo& c : kCatalogue)
    if (c.name == name) return &c;
  return nullptr;
}

std::vector<AudioClip> SynthesizeAll(int sampleRate) {
  // Clips are independent (each has its own noise seed), so they are rendered side by
  // side; the result is the same as rendering them one after the other.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  // A web page without threads: one after the other.
  std::vector<AudioClip> serial;
  serial.reserve(kCatalogue.size());
  for (const ClipInfo& c : kCatalogue) serial.push_back(SynthesizeClip(c.name, sampleRate));
  return serial;
#endif
  std::array<std::future<AudioClip>, kCatalogue.size()> jobs;
  for (size_t i = 0; i < kCatalogue.size(); ++i)
    jobs[i] = std::async(std::launch::async, [i, sampleRate] { return SynthesizeClip(kCatalogue[i].name, sampleRate); });
  std::vector<AudioClip> out;
  out.reserve(kCatalogue.size());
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
