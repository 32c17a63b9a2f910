// How far apart two kits look, and the spare kits that keep goalkeepers and the referee
// apart from the outfield sides. Colours are compared in CIELAB, so the distance follows
// what the eye sees (a pale cream is close to white, navy is not close to black). Used by
// the kit choice before a match and by the minimap's dots; headless, no drawing.
#pragma once
#include <span>

#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "game/look/TeamLook.h"

namespace game::kits {

// Two shirts closer than this cannot be told apart at play distance.
inline constexpr float kClashDistance = 35.f;

// CIE76 distance of two colours (alpha ignored): 0 for equal, about 100 white to black.
float ColourDistance(engine::Rgba8 a, engine::Rgba8 b);
inline bool Clash(engine::Rgba8 a, engine::Rgba8 b) { return ColourDistance(a, b) < kClashDistance; }

// The shirt's average colour: the torso rows of a full kit texture, the whole of any other.
engine::Rgba8 ShirtColour(const engine::Texture& kit);
// What a kit material shows on the shirt: its texture's shirt colour times its colour.
engine::Rgba8 ShirtColour(const engine::Material& kit);
// The shirt of a kit look as drawn (a patterned shirt mixes its two colours).
engine::Rgba8 ShirtColour(const game::KitLook& kit);

// Which shirt to wear: -1 for `preferred` when it is clear of every colour in `avoid`;
// otherwise the index of the look in `spares` whose shirt stays farthest from the nearest
// of them (-1 again when none beats `preferred`).
int ContrastingChoice(engine::Rgba8 preferred, std::span<const engine::Rgba8> avoid,
                      std::span<const game::KitLook> spares);

// The referee's usual kit (black with yellow trim) and the kits he changes into.
const game::KitLook& RefereeKit();
std::span<const game::KitLook> SpareRefereeKits();
// Plain kits a goalkeeper changes into when his own matches an outfield side.
std::span<const game::KitLook> SpareGoalkeeperKits();

}  // namespace game::kits
