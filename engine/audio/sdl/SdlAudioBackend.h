// The sound device through SDL_mixer: synthesizes the clips once, opens the device (the
// system's driver first, else quietly SDL's silent "dummy" driver), gives each playing
// source a mixer channel and mutes the mix for the listener's pause. The voices are mixed
// with headroom enough that their sum cannot saturate, and the master bus limiter gives
// the level back without a sample going over full scale. Owned by the windowed app for
// the life of the run; attach it with AudioBackend::Attach after Open.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/BusLimiter.h"

struct Mix_Chunk;

namespace engine {

class SdlAudioBackend : public AudioBackend {
 public:
  static constexpr int kChannels = 16;
  // The voices' level in the mix, before the limiter's makeup gain; lower still when the
  // playing voices' peaks could add up past full scale.
  static constexpr float kHeadroom = 0.5f;

  SdlAudioBackend() = default;
  SdlAudioBackend(const SdlAudioBackend&) = delete;
  SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;
  // Closes the device and detaches itself if it is the current back end.
  ~SdlAudioBackend() override;

  // False only when not even the silent driver opens (the game then runs without sound).
  bool Open();
  void Close();
  bool isOpen() const { return open_; }
  // The SDL driver in use ("pulseaudio", "alsa", ..., "dummy").
  const std::string& driverName() const { return driver_; }
  bool isSilentDriver() const { return driver_ == "dummy"; }
  // Time spent synthesizing the clips in Open.
  double synthesisMilliseconds() const { return synthMs_; }

  void Play(uint32_t source, std::string_view clip, float volume, bool loop) override;
  void Pause(uint32_t source) override;
  void Resume(uint32_t source) override;
  void Stop(uint32_t source) override;
  void SetVolume(uint32_t source, float volume) override;
  void SetGlobalPause(bool paused) override;

  // The mixer's view of a source's voice (tests and diagnostics).
  bool IsVoicePlaying(uint32_t source) const;
  bool IsVoicePaused(uint32_t source) const;
  // The listener's pause has muted the whole mix.
  bool isMuted() const;
  // The share of its own volume each voice is mixed at now (kHeadroom or less).
  float headroom() const { return headroom_; }

 private:
  struct Clip {
    std::string name;
    std::vector<uint8_t> pcm;  // in the device's format
    Mix_Chunk* chunk = nullptr;
    float peak = 1.f;  // loudest sample, of full scale
  };
  static void PostMix(void* self, uint8_t* stream, int bytes);
  // Sets every playing voice's mixer volume from its own volume and the headroom the
  // playing voices leave (`starting` counts as playing), and the limiter's makeup to match.
  void ApplyLevels(int starting = -1);
  bool OpenWithDriver(const char* forcedDriver);
  bool LoadClips();
  int ChannelOf(uint32_t source) const;
  int FreeChannel() const;

  std::vector<Clip> clips_;
  std::array<uint32_t, kChannels> owner_{};  // source last started on each channel
  std::array<float, kChannels> level_{};     // each channel's own volume, 0..1
  std::array<float, kChannels> peak_{};      // the peak of the clip it plays
  float headroom_ = kHeadroom;
  int rate_ = 0, channels_ = 0;
  BusLimiter limiter_;
  bool open_ = false;
  bool subsystemStarted_ = false;
  bool globalPaused_ = false;
  std::string driver_;
  double synthMs_ = 0.0;
};

}  // namespace engine
