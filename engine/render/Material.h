// A surface look shared by any number of renderers: colour, main texture and how it is
// shaded. Materials are held by std::shared_ptr so the kit code can swap the texture of
// one material and every footballer wearing it changes at once.
#pragma once
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

class Material {
 public:
  enum class Shading {
    Lit,          // diffuse + directional light + shadow
    Unlit,        // colour × texture, no lighting (sky, crowd far away, text)
    Transparent,  // lit, alpha blended (net, glass)
    Additive,     // glow (floodlights, fireworks)
  };

  Material() = default;
  explicit Material(std::string n, Vec4 c = Vec4(1.f), TexturePtr tex = nullptr)
      : name(std::move(n)), color(c), mainTexture(std::move(tex)) {}

  std::string name;
  Vec4 color{1.f};          // multiplies the texture; alpha used by Transparent
  TexturePtr mainTexture;   // null: plain colour
  Vec2 mainTextureScale{1.f};
  Vec2 mainTextureOffset{0.f};
  Shading shading = Shading::Lit;
  bool doubleSided = false;
  float specular = 0.f;     // 0..1 highlight strength (ball, boots, posts)
  float alphaCutoff = 0.f;  // > 0: texels with less alpha are not drawn (kit digits)
  bool castShadows = true;
};

using MaterialPtr = std::shared_ptr<Material>;

inline MaterialPtr MakeMaterial(std::string name, Vec4 color = Vec4(1.f), TexturePtr tex = nullptr) {
  return std::make_shared<Material>(std::move(name), color, std::move(tex));
}

}  // namespace engine
