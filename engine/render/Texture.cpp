/*
 * Pixel storage for textures painted on the CPU, plus a registry of them by name. A deferred
 * texture knows its size but holds no pixels; Fill and BlendPixel call Paint before touching the
 * buffer, and PaintNow allocates it white and runs the stored painter. Registered textures sit in
 * one map shared by the TextureLibrary functions.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace engine {

Rgba8 Rgba8::FromVec(const Vec4& c) {
  auto q = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
  return {q(c.x), q(c.y), q(c.z), q(c.w)};
}

static int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ParseHexColor(std::string_view hex, Rgba8& out) {
  if (hex.size() != 7 && hex.size() != 9) return false;
  if (hex[0] != '#') return false;
  uint8_t v[4] = {0, 0, 0, 255};
  // Each pass reads two digits: "#rrggbb" gives three pairs and leaves alpha at 255, while nine
  // characters give four.
  for (size_t i = 0; i * 2 + 1 < hex.size(); ++i) {
    int hi = HexDigit(hex[1 + i * 2]), lo = HexDigit(hex[2 + i * 2]);
    if (hi < 0 || lo < 0) return false;
    v[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

Texture::Texture(int width, int height, std::string n)
    : name(std::move(n)), width_(std::max(1, width)), height_(std::max(1, height)),
      pixels_(static_cast<size_t>(width_ * height_), Rgba8{255, 255, 255, 255}) {}

std::shared_ptr<Texture> Texture::Deferred(int width, int height, std::string name,
                                           std::function<void(Texture&)> paint) {
  // Built at 1 by 1 so the constructor does not allocate the full buffer; the real size is set
  // afterwards.
  auto tex = std::make_shared<Texture>(1, 1, std::move(name));
  tex->width_ = std::max(1, width);
  tex->height_ = std::max(1, height);
  tex->pixels_.clear();
  tex->pixels_.shrink_to_fit();
  tex->paint_ = std::move(paint);
  return tex;
}

void Texture::PaintNow() const {
  // Drawing reads and writes the pixels through the ordinary calls: the painter is taken
  // first, so they find it gone.
  std::function<void(Texture&)> paint = std::move(paint_);
  // A moved-from std::function is in an unspecified state, so it is emptied explicitly.
  paint_ = nullptr;
  auto& self = const_cast<Texture&>(*this);
  self.pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), Rgba8{255, 255, 255, 255});
  paint(self);
}

void Texture::BlendPixel(int x, int y, Rgba8 c, float coverage) {
  Paint();
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  float a = std::clamp(coverage, 0.f, 1.f) * (c.a / 255.f);
  if (a <= 0.f) return;
  Rgba8& d = pixels_[static_cast<size_t>(y * width_ + x)];
  auto mix = [a](uint8_t dst, uint8_t src) {
    return static_cast<uint8_t>(std::lround(dst + (src - dst) * a));
  };
  d.r = mix(d.r, c.r);
  d.g = mix(d.g, c.g);
  d.b = mix(d.b, c.b);
  // Alpha moves toward 255, not toward c.a, so blending never makes a pixel more transparent: 100
  // at a = 0.5 becomes 178.
  d.a = static_cast<uint8_t>(std::lround(std::min(255.f, d.a + (255.f - d.a) * a)));
}

void Texture::Fill(Rgba8 c) {
  Paint();
  std::fill(pixels_.begin(), pixels_.end(), c);
}

namespace {
// Built on first use, so it does not depend on static initialisation order. std::less<> lets Find
// search by string_view without making a string.
std::map<std::string, TexturePtr, std::less<>>& Registry() {
  static std::map<std::string, TexturePtr, std::less<>> r;
  return r;
}
}  // namespace

void TextureLibrary::Register(const std::string& name, TexturePtr tex) { Registry()[name] = std::move(tex); }

TexturePtr TextureLibrary::Find(std::string_view name) {
  auto& r = Registry();
  auto it = r.find(name);
  return it == r.end() ? nullptr : it->second;
}

void TextureLibrary::Clear() { Registry().clear(); }

TexturePtr GlowTexture() {
  constexpr int S = 64;
  auto tex = std::make_shared<Texture>(S, S, "glow");
  tex->wrap = Texture::Wrap::Clamp;
  for (int y = 0; y < S; ++y)
    for (int x = 0; x < S; ++x) {
      // Pixel centres map into -1..1, so the corners lie beyond radius 1 and clamp to zero.
      // Squaring makes the fade gentler at the rim: halfway out, 0.25 * 255 is stored as 63.
      float dx = (x + 0.5f) / S * 2.f - 1.f, dy = (y + 0.5f) / S * 2.f - 1.f;
      float a = std::clamp(1.f - std::sqrt(dx * dx + dy * dy), 0.f, 1.f);
      tex->SetPixel(x, y, {255, 255, 255, static_cast<uint8_t>(a * a * 255.f)});
    }
  return tex;
}

}  // namespace engine
