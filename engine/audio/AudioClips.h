// The game's sounds, made by code at start-up (no sound files ship with the game): a fixed
// catalogue of clip names and lengths, the synthesizer that renders each one into 16-bit
// mono PCM, and a WAV writer for listening to them outside the game.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ClipInfo {
  std::string_view name;
  float seconds;  // exact length of the rendered clip
  bool loops;     // authored to loop seamlessly
};

// "menu-music", "crowd", "whistle-start", "whistle-end", "kick", "goal", "post".
std::span<const ClipInfo> ClipCatalogue();
// nullptr for a name that is not in the catalogue.
const ClipInfo* FindClip(std::string_view name);

struct AudioClip {
  std::string name;
  int sampleRate = 0;
  bool loops = false;
  std::vector<int16_t> samples;  // mono
  float seconds() const { return sampleRate > 0 ? float(samples.size()) / float(sampleRate) : 0.f; }
};

constexpr int kClipSampleRate = 44100;

// Renders a catalogue clip; the same name always gives the same samples. An unknown name
// gives an empty clip (no samples).
AudioClip SynthesizeClip(std::string_view name, int sampleRate = kClipSampleRate);
std::vector<AudioClip> SynthesizeAll(int sampleRate = kClipSampleRate);

// 16-bit PCM mono WAV. Returns false and fills `error` when the file cannot be written.
bool WriteWav(const AudioClip& clip, const std::string& path, std::string* error = nullptr);

}  // namespace engine
