// The low-poly footballer and referee figure, built in code on the shared humanoid
// skeleton (engine::Skeleton::Humanoid): each part follows one bone (rigid skinning), so
// the renderer poses it with the Animator's sampled pose. Vertices are in the figure's
// model space: origin on the ground between the feet, facing +z.
//
// Body mesh submeshes, matching the footballer's material list: 0 skin, 1 eyes, 2 kit
// (shirt, shorts, socks and the shirt number, mapped into the kit texture bands of
// texgen::Kit), 3 hair-coloured eyebrows. Hair styles and boots are separate meshes so
// the game can switch hair shapes and boot materials per footballer.
#pragma once
#include <array>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace game::humanoid {

inline constexpr int kHairStyles = 9;

struct BodyOptions {
  int shirtNumber = -1;     // -1: no number
  bool longSleeves = false; // goalkeepers
  bool gloves = false;      // goalkeepers: hands in the kit's shorts colour band
};

// Each comes with its `coarse` stand-in for far away: limbs and body of about half the
// sides, a head of few facets, no nose, ears, eyes or brows, fewer curls and spikes.
engine::MeshPtr Body(const BodyOptions& options);
// Hair style 0..8 (the footballer's hair shapes 1..9): short crop, buzz, spiky, curly
// top, long, mohawk, bald (just a rim), afro, ponytail.
engine::MeshPtr Hair(int style);
engine::MeshPtr Boots();

// The standard look sets the game indexes by footballer records: skin tones (8, each
// with a small shaded texture, as the kit preview copies a skin's texture), eye colours
// (6), hair colours (5) and boots (6).
struct LookMaterials {
  std::vector<engine::MaterialPtr> skins, eyes, hair, boots;
};
LookMaterials MakeLookMaterials();

}  // namespace game::humanoid
