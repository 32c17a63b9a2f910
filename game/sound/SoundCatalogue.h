// The game's sound catalogue: the clips it plays ("menu-music", "crowd", "whistle-start",
// "whistle-end", "kick", "goal", "post") with their lengths, and the synthesizer that
// renders each from code. RegisterGameSounds hands both to the engine's audio module; it
// runs at program start wherever the game's sound owner (GameController) is linked in.
#pragma once
#include <span>
#include <string_view>

#include "engine/audio/AudioClips.h"

namespace game {

// The catalogue, in its fixed order.
std::span<const engine::ClipInfo> GameSounds();
// Makes the catalogue the engine's (idempotent; cheap).
void RegisterGameSounds();

// Renders a catalogue clip; the same name always gives the same samples. An unknown name
// gives an empty clip (no samples).
engine::AudioClip SynthesizeClip(std::string_view name, int sampleRate = engine::kClipSampleRate);

}  // namespace game
