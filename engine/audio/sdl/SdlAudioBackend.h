// The sound device through SDL_mixer: synthesizes the clips once, opens the device (the
// system's driver first, else quietly SDL's silent "dummy" driver), gives each playing
// source a mixer channel and mutes the mix for the listener's pause. Owned by the windowed
// app for the life of the run; attach it with AudioBackend::Attach after Open.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace engine {

class SdlAudioBackend : public AudioBackend {
 public:
  static constexpr int kChannels = 16;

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

 private:
  struct Clip {
    std::string name;
    std::vector<uint8_t> pcm;  // in the device's format
    Mix_Chunk* chunk = nullptr;
  };
  bool OpenWithDriver(const char* forcedDriver);
  bool LoadClips();
  int ChannelOf(uint32_t source) const;
  int FreeChannel() const;

  std::vector<Clip> clips_;
  std::array<uint32_t, kChannels> owner_{};  // source last started on each channel
  bool open_ = false;
  bool subsystemStarted_ = false;
  bool globalPaused_ = false;
  std::string driver_;
  double synthMs_ = 0.0;
};

}  // namespace engine
