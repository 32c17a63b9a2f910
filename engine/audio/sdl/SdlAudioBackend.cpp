#include "engine/audio/sdl/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "engine/audio/AudioClips.h"
#include "engine/core/Log.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

namespace engine {

namespace {

constexpr int kDeviceRate = 44100;
constexpr int kDeviceChannels = 2;
constexpr int kChunkSamples = 1024;

// ALSA prints its complaints about a missing card through an error handler of its own
// (to stderr by default) while SDL probes for a device; on a machine without a card the
// probe is expected to fail, so for the probe the handler is a silent one, and ALSA's own
// comes back after. The library is the one SDL loads (already in the process when it is
// linked). Only ALSA's lines are kept out: the device opens on a thread beside the
// scene's building and the first frame, so muting the whole process's stderr for it would
// also swallow the game's own warnings and diagnostics written meanwhile.
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler);

void SilentAlsaError(const char*, int, const char*, int, const char*, ...) {}

class QuietAlsa {
 public:
  QuietAlsa() {
    // Kept open for the process: SDL holds the same library, and a handler must never
    // outlive its code.
    static void* const alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (alsa) set_ = reinterpret_cast<AlsaSetErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (set_) set_(&SilentAlsaError);
  }
  ~QuietAlsa() {
    if (set_) set_(nullptr);  // ALSA's default handler again
  }
  QuietAlsa(const QuietAlsa&) = delete;
  QuietAlsa& operator=(const QuietAlsa&) = delete;

 private:
  AlsaSetErrorHandler set_ = nullptr;
};
#else
struct QuietAlsa {};
#endif

// Rounded down: the headroom's sum must not grow in the rounding.
int MixVolumeDown(float v) { return std::clamp(int(std::floor(v * float(MIX_MAX_VOLUME))), 0, MIX_MAX_VOLUME); }

// The playing voices' peaks at their volumes may add up to this much of full scale.
constexpr float kSafeSum = 0.98f;

float PeakOf(const std::vector<uint8_t>& pcm) {
  int peak = 0;
  for (size_t i = 0; i + 1 < pcm.size(); i += 2) {
    int16_t v;
    std::memcpy(&v, pcm.data() + i, sizeof v);
    peak = std::max(peak, std::abs(int(v)));
  }
  return float(peak) / 32767.f;
}

}  // namespace

SdlAudioBackend::~SdlAudioBackend() {
  if (AudioBackend::current() == this) AudioBackend::Attach(nullptr);
  Close();
}

bool SdlAudioBackend::OpenWithDriver(const char* forcedDriver) {
  [[maybe_unused]] QuietAlsa quiet;
  if (forcedDriver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, forcedDriver, SDL_HINT_OVERRIDE);
  bool ok;
  if (forcedDriver && SDL_WasInit(SDL_INIT_AUDIO)) {
    // The app holds the audio subsystem up on the driver that just failed: switch it.
    ok = SDL_AudioInit(forcedDriver) == 0;
  } else {
    ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    subsystemStarted_ = ok;
  }
  if (ok) {
    ok = Mix_OpenAudioDevice(kDeviceRate, AUDIO_S16SYS, kDeviceChannels, kChunkSamples, nullptr, 0) == 0;
    if (!ok && subsystemStarted_) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      subsystemStarted_ = false;
    }
  }
  if (forcedDriver) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  return ok;
}

bool SdlAudioBackend::Open() {
  if (open_) return true;
  if (!OpenWithDriver(nullptr) && !OpenWithDriver("dummy")) {
    Log::Write(std::string("audio: no sound device could be opened (") + SDL_GetError() + "); playing without sound");
    return false;
  }
  open_ = true;
  const char* name = SDL_GetCurrentAudioDriver();
  driver_ = name ? name : "";
  Mix_AllocateChannels(kChannels);
  owner_.fill(0);
  level_.fill(0.f);
  peak_.fill(0.f);
  if (!LoadClips()) {
    Close();
    return false;
  }
  Uint16 format = 0;
  Mix_QuerySpec(&rate_, &format, &channels_);
  // The device was asked for 16-bit samples and nothing else was allowed.
  if (format == AUDIO_S16SYS) Mix_SetPostMix(&SdlAudioBackend::PostMix, this);
  ApplyLevels();
  Mix_MasterVolume(globalPaused_ ? 0 : MIX_MAX_VOLUME);
  return true;
}

bool SdlAudioBackend::LoadClips() {
  int freq = 0, channels = 0;
  Uint16 format = 0;
  if (!Mix_QuerySpec(&freq, &format, &channels)) return false;
  const auto t0 = std::chrono::steady_clock::now();
  std::vector<AudioClip> made = SynthesizeAll();
  synthMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  clips_.clear();
  clips_.reserve(made.size());
  for (AudioClip& c : made) {
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, c.sampleRate, format, Uint8(channels), freq) < 0) {
      Log::Write("audio: cannot convert clip \"" + c.name + "\" to the device format: " + SDL_GetError());
      continue;
    }
    Clip& clip = clips_.emplace_back();
    clip.name = c.name;
    const size_t bytes = c.samples.size() * sizeof(int16_t);
    clip.pcm.resize(bytes * size_t(std::max(cvt.len_mult, 1)));
    std::memcpy(clip.pcm.data(), c.samples.data(), bytes);
    cvt.buf = clip.pcm.data();
    cvt.len = int(bytes);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
      Log::Write("audio: cannot convert clip \"" + c.name + "\": " + SDL_GetError());
      clips_.pop_back();
      continue;
    }
    clip.pcm.resize(size_t(cvt.needed ? cvt.len_cvt : int(bytes)));
    clip.pcm.shrink_to_fit();  // the conversion's room (len_mult times the clip) is not kept
    clip.chunk = Mix_QuickLoad_RAW(clip.pcm.data(), Uint32(clip.pcm.size()));
    clip.peak = format == AUDIO_S16SYS ? PeakOf(clip.pcm) : 1.f;
  }
  return true;
}

void SdlAudioBackend::PostMix(void* self, uint8_t* stream, int bytes) {
  auto* b = static_cast<SdlAudioBackend*>(self);
  b->limiter_.Process(reinterpret_cast<int16_t*>(stream), size_t(bytes) / sizeof(int16_t), b->channels_, b->rate_);
}

void SdlAudioBackend::ApplyLevels(int starting) {
  float sum = 0.f;
  for (int ch = 0; ch < kChannels; ++ch)
    if (owner_[size_t(ch)] != 0 && (ch == starting || Mix_Playing(ch))) sum += peak_[size_t(ch)] * level_[size_t(ch)];
  headroom_ = sum * kHeadroom > kSafeSum ? kSafeSum / sum : kHeadroom;
  for (int ch = 0; ch < kChannels; ++ch)
    if (owner_[size_t(ch)] != 0) Mix_Volume(ch, MixVolumeDown(level_[size_t(ch)] * headroom_));
  limiter_.SetMakeup(1.f / headroom_);
}

void SdlAudioBackend::Close() {
  if (!open_) return;
  Mix_SetPostMix(nullptr, nullptr);
  Mix_HaltChannel(-1);
  for (Clip& c : clips_)
    if (c.chunk) Mix_FreeChunk(c.chunk);  // the samples are ours (QuickLoad), freed with clips_
  clips_.clear();
  Mix_CloseAudio();
  if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  subsystemStarted_ = false;
  open_ = false;
  owner_.fill(0);
}

int SdlAudioBackend::ChannelOf(uint32_t source) const {
  for (int ch = 0; ch < kChannels; ++ch)
    if (owner_[size_t(ch)] == source) return ch;
  return -1;
}

int SdlAudioBackend::FreeChannel() const {
  // Paused channels count as playing for the mixer, so a paused crowd keeps its channel.
  for (int ch = 0; ch < kChannels; ++ch)
    if (!Mix_Playing(ch)) return ch;
  return -1;
}

void SdlAudioBackend::Play(uint32_t source, std::string_view clipName, float volume, bool loop) {
  if (!open_) return;
  int ch = ChannelOf(source);
  if (ch >= 0) {
    Mix_HaltChannel(ch);
    owner_[size_t(ch)] = 0;
  }
  auto it = std::find_if(clips_.begin(), clips_.end(), [&](const Clip& c) { return c.name == clipName; });
  if (it == clips_.end() || !it->chunk) return;
  ch = FreeChannel();
  if (ch < 0) return;  // every channel busy: this one sound is dropped
  owner_[size_t(ch)] = source;
  level_[size_t(ch)] = std::clamp(volume, 0.f, 1.f);
  peak_[size_t(ch)] = it->peak;
  // Levels before the start, so the first mixed block is already at the right level.
  ApplyLevels(ch);
  if (Mix_PlayChannel(ch, it->chunk, loop ? -1 : 0) < 0) {
    owner_[size_t(ch)] = 0;
    ApplyLevels();
  }
}

void SdlAudioBackend::Pause(uint32_t source) {
  const int ch = ChannelOf(source);
  if (ch >= 0) Mix_Pause(ch);
}

void SdlAudioBackend::Resume(uint32_t source) {
  const int ch = ChannelOf(source);
  if (ch >= 0) Mix_Resume(ch);
}

void SdlAudioBackend::Stop(uint32_t source) {
  const int ch = ChannelOf(source);
  if (ch < 0) return;
  Mix_HaltChannel(ch);
  owner_[size_t(ch)] = 0;
  ApplyLevels();
}

void SdlAudioBackend::SetVolume(uint32_t source, float volume) {
  const int ch = ChannelOf(source);
  if (ch < 0) return;
  level_[size_t(ch)] = std::clamp(volume, 0.f, 1.f);
  ApplyLevels();
}

void SdlAudioBackend::SetGlobalPause(bool paused) {
  globalPaused_ = paused;
  // Muting the mix rather than pausing the channels keeps every voice in step with its
  // source's clock, so sounds end (or loop) on time while nothing is heard.
  if (open_) Mix_MasterVolume(paused ? 0 : MIX_MAX_VOLUME);
}

bool SdlAudioBackend::IsVoicePlaying(uint32_t source) const {
  const int ch = ChannelOf(source);
  return open_ && ch >= 0 && Mix_Playing(ch) && !Mix_Paused(ch);
}

bool SdlAudioBackend::isMuted() const { return open_ && Mix_MasterVolume(-1) == 0; }

bool SdlAudioBackend::IsVoicePaused(uint32_t source) const {
  const int ch = ChannelOf(source);
  return open_ && ch >= 0 && Mix_Playing(ch) && Mix_Paused(ch);
}

}  // namespace engine
