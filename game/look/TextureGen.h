// Textures the game draws from data at start-up: team flags (logos), kits, the ball,
// the grass, the crowd and the advertising boards. Pure CPU work, deterministic, no GL.
#pragma once
#include <string_view>

#include "engine/render/Texture.h"
#include "game/look/TeamLook.h"

namespace game::texgen {

// Kit texture layout, in pixel rows of a kKitSize square texture; the humanoid mesh maps
// its parts into these bands, so both change together.
inline constexpr int kKitSize = 256;
inline constexpr int kKitShirtRows[2] = {0, 128};    // torso, u around the body
inline constexpr int kKitSleeveRows[2] = {128, 144}; // sleeves and collar
inline constexpr int kKitShortsRows[2] = {144, 176};
inline constexpr int kKitSocksRows[2] = {176, 192};
inline constexpr int kKitDigitRows[2] = {192, 256};  // digits 0-9, cells of kKitDigitCell px
inline constexpr int kKitDigitCell = 25;

// The flag on a 3:2 field of `height` pixels (width = 1.5 × height).
engine::TexturePtr Flag(const FlagLook& flag, int height = 64);
// A whole kit: shirt with its pattern, sleeves, shorts, socks and the shirt digits
// (digits in the number colour on a transparent ground: draw them with alpha testing).
engine::TexturePtr Kit(const KitLook& kit, std::string_view name = {});
// The ball: white with dark patches, equirectangular (u around, v pole to pole).
engine::TexturePtr Ball();
// One pair of mown stripes (light, dark) with grain; repeat it along the pitch.
engine::TexturePtr GrassStripes();
// Rows of spectators in mixed colours seen from the pitch; repeats sideways.
engine::TexturePtr Crowd(uint32_t seed = 7);
// An advertising board: text in big letters on a coloured panel.
engine::TexturePtr Board(std::string_view text, engine::Rgba8 background, engine::Rgba8 foreground);

// Draw `text` (A-Z, 0-9, space and . ! - : ') with the built-in block font: each glyph
// is 5×7 cells of `scale` pixels, one cell apart. Returns the width drawn.
int DrawBlockText(engine::Texture& tex, std::string_view text, int x, int y, int scale, engine::Rgba8 color);
int BlockTextWidth(std::string_view text, int scale);

}  // namespace game::texgen
