// Sound clips made by code at start-up (no sound files ship with the game): the catalogue
// of clip names and lengths a game registers with the renderer of each clip into 16-bit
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


struct AudioClip {
  std::string name;
  int sampleRate = 0;
  bool loops = false;
  std::vector<int16_t> samples;  // mono
  float seconds() const { return sampleRate > 0 ? float(samples.size()) / float(sampleRate) : 0.f; }
};

constexpr int kClipSampleRate = 44100;

// The clips a game plays and how each is rendered: the game registers its catalogue once
// at start-up, before a source plays or an audio back end opens (the game's own is
// game::RegisterGameSounds). Until then the catalogue is empty and every name unknown.
struct ClipSet {
  std::span<const ClipInfo> clips;
  // Renders a catalogue clip; the same name always gives the same samples.
  AudioClip (*render)(std::string_view name, int sampleRate) = nullptr;
};
void SetClipSet(const ClipSet& set);

std::span<const ClipInfo> ClipCatalogue();
// nullptr for a name that is not in the catalogue.
const ClipInfo* FindClip(std::string_view name);
// Every catalogue clip, rendered side by side, in catalogue order.
std::vector<AudioClip> SynthesizeAll(int sampleRate = kClipSampleRate);

// 16-bit PCM mono WAV. Returns false and fills `error` when the file cannot be written.
bool WriteWav(const AudioClip& clip, const std::string& path, std::string* error = nullptr);

}  // namespace engine
