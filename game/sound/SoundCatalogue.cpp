#include "game/sound/SoundCatalogue.h"

#include <array>

namespace game {

namespace {
// Lengths are part of the contract: sources time their clips from this table, with or
// without a device, so the headless game hears "the same" sounds end at the same moment.
constexpr std::array<engine::ClipInfo, 7> kCatalogue{{
    {"menu-music", 8.f, true},     // four bars of 4/4 at 120 beats per minute
    {"crowd", 8.f, true},
    {"whistle-start", 0.95f, false},
    {"whistle-end", 2.6f, false},
    {"kick", 0.25f, false},
    {"goal", 3.2f, false},
    {"post", 1.1f, false},
}};

engine::AudioClip Render(std::string_view name, int sampleRate) { return SynthesizeClip(name, sampleRate); }
}  // namespace

std::span<const engine::ClipInfo> GameSounds() { return kCatalogue; }

void RegisterGameSounds() { engine::SetClipSet({kCatalogue, &Render}); }

namespace {
// Any program with the game's sound owner in it has the catalogue from the start, before
// a scene is built or a component created (GameController refers to this file).
[[maybe_unused]] const bool kRegisteredAtStart = (RegisterGameSounds(), true);
}  // namespace

}  // namespace game
