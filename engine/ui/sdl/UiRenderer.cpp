#include "engine/ui/sdl/UiRenderer.h"

#include <epoxy/gl.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Hash.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/render/sdl/GlProgram.h"
#include "engine/render/sdl/ShaderSource.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

namespace {

constexpr float kDisabledShade = 0.55f;   // greyed-out buttons
constexpr size_t kMaxCachedTexts = 384;   // rendered strings kept between frames
constexpr float kMinFontPx = 6.f;
constexpr float kCjkFontScale = 0.8f;
constexpr size_t kInitialQuads = 256;     // vertex room made at start; grows if a frame needs more

const char* kFontRegular[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
};
const char* kFontBold[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
};
// Chinese, Japanese and Korean texts (the language table has columns for all three).
const char* kFontCjkRegular[] = {
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/noto-cjk/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/google-noto-cjk/NotoSansCJK-Regular.ttc",
};
const char* kFontCjkBold[] = {
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
    "/usr/share/fonts/noto-cjk/NotoSansCJK-Bold.ttc",
    "/usr/share/fonts/google-noto-cjk/NotoSansCJK-Bold.ttc",
};

// Whether the UTF-8 text holds ideographs, kana, hangul or full-width forms.
bool NeedsCjk(std::string_view text) {
  for (size_t i = 0; i + 2 < text.size(); ++i) {
    auto b0 = static_cast<unsigned char>(text[i]);
    if ((b0 & 0xF0) != 0xE0) continue;  // CJK lies in the three-byte range
    uint32_t cp = (b0 & 0x0Fu) << 12 | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6 |
                  (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
    if ((cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
        (cp >= 0xFF00 && cp <= 0xFFEF))
      return true;
    i += 2;
  }
  return false;
}

uint64_t TextKey(std::string_view text, int px, bool bold) {
  return FnvMix(FnvMix(Fnv1a(text), static_cast<uint64_t>(px)), bold ? 1 : 0);
}

// Interface icons the layout names that no texture supplies: drawn from simple shapes so
// the joystick, markers, command buttons, minimap and menu icons read as what they are.
constexpr int kIconSize = 64;

float Coverage(float d) { return std::clamp(0.5f - d, 0.f, 1.f); }  // signed distance -> alpha

struct IconPixels {
  int w = 0, h = 0;
  std::vector<unsigned char> rgba;  // empty: no such icon
};

// The small icons: white shapes on clear, tinted by the image colour.
IconPixels DrawSmallIcon(std::string_view name) {
  IconPixels out{kIconSize, kIconSize, std::vector<unsigned char>(static_cast<size_t>(kIconSize * kIconSize * 4), 0)};
  const float c = kIconSize * 0.5f, r = kIconSize * 0.5f - 1.f;
  for (int y = 0; y < kIconSize; ++y)
    for (int x = 0; x < kIconSize; ++x) {
      float fx = x + 0.5f - c, fy = y + 0.5f - c;
      float dist = std::sqrt(fx * fx + fy * fy);
      float a = 0.f;
      if (name == "joystick-base") {
        a = std::max(Coverage(dist - r) * 0.35f, Coverage(std::abs(dist - (r - 2.f)) - 1.5f));  // disc with a rim
      } else if (name == "joystick-handle" || name == "penalty-marker" || name == "hud-point") {
        a = Coverage(dist - r);
      } else if (name == "icon-pause") {
        bool bar = std::abs(fy) < 18.f && (std::abs(fx + 10.f) < 6.f || std::abs(fx - 10.f) < 6.f);
        a = bar ? 1.f : 0.f;
      } else if (name == "icon-sound-on" || name == "icon-sound-off") {
        bool box = fx > -22.f && fx < -12.f && std::abs(fy) < 8.f;
        bool cone = fx >= -12.f && fx < 0.f && std::abs(fy) < 8.f + (fx + 12.f) * 1.2f;
        a = (box || cone) ? 1.f : 0.f;
        if (name == "icon-sound-on") {
          float arc = std::sqrt((fx + 4.f) * (fx + 4.f) + fy * fy);
          if (fx > 4.f && (std::abs(arc - 14.f) < 2.f || std::abs(arc - 22.f) < 2.f) && std::abs(fy) < fx + 4.f) a = 1.f;
        } else if (fx > 6.f && fx < 24.f && (std::abs((fx - 15.f) - fy) < 2.5f || std::abs((fx - 15.f) + fy) < 2.5f)) {
          a = 1.f;  // a cross: sound off
        }
      } else {
        return {};
      }
      size_t i = static_cast<size_t>((y * kIconSize + x) * 4);
      out.rgba[i] = out.rgba[i + 1] = out.rgba[i + 2] = 255;
      out.rgba[i + 3] = static_cast<unsigned char>(std::lround(std::clamp(a, 0.f, 1.f) * 255.f));
    }
  return out;
}

void Put(IconPixels& p, int x, int y, float r, float g, float b, float a) {
  size_t i = static_cast<size_t>((y * p.w + x) * 4);
  p.rgba[i] = static_cast<unsigned char>(std::lround(std::clamp(r, 0.f, 1.f) * 255.f));
  p.rgba[i + 1] = static_cast<unsigned char>(std::lround(std::clamp(g, 0.f, 1.f) * 255.f));
  p.rgba[i + 2] = static_cast<unsigned char>(std::lround(std::clamp(b, 0.f, 1.f) * 255.f));
  p.rgba[i + 3] = static_cast<unsigned char>(std::lround(std::clamp(a, 0.f, 1.f) * 255.f));
}

// The larger pieces of the match interface. The round command button is shaded grey so
// its tint shows a lit top and a bright rim; the pitch drawing carries its own colours
// (use it with a white tint).
IconPixels DrawLargeIcon(std::string_view name) {
  if (name == "button-round") {
    IconPixels p{128, 128, std::vector<unsigned char>(128u * 128u * 4u, 0)};
    const float c = 64.f, r = 62.f;
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x) {
        float fx = x + 0.5f - c, fy = y + 0.5f - c;  // fy < 0: top (rows run down)
        float d = std::sqrt(fx * fx + fy * fy);
        float light = 0.78f + 0.2f * std::clamp(-fy / r, 0.f, 1.f);
        float rim = Coverage(std::abs(d - (r - 3.f)) - 2.5f);
        float v = light + (1.f - light) * rim;
        Put(p, x, y, v, v, v, Coverage(d - r));
      }
    return p;
  }
  if (name == "hud-arrow") {
    IconPixels p{128, 48, std::vector<unsigned char>(128u * 48u * 4u, 0)};
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x) {
        float fx = x + 0.5f, fy = std::abs(y + 0.5f - 24.f);
        bool shaft = fx >= 4.f && fx <= 90.f && fy <= 8.f;
        bool head = fx >= 84.f && fx <= 124.f && fy <= 22.f * (124.f - fx) / 40.f;
        Put(p, x, y, 1.f, 1.f, 1.f, (shaft || head) ? 1.f : 0.f);
      }
    return p;
  }
  if (name == "knob") {
    // A team not known yet (an undecided bracket slot): a plain plate of a flag's shape
    // with a question mark, in greys of its own (use it with a white tint).
    constexpr int W = 96, H = 64;
    IconPixels p{W, H, std::vector<unsigned char>(static_cast<size_t>(W * H * 4), 0)};
    const float cx = W * 0.5f, hookY = 24.f, hookR = 10.f, stroke = 2.6f;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const float fx = x + 0.5f, fy = y + 0.5f;
        // Rounded rectangle: distance outside the inner box, less the corner radius.
        const float qx = std::max(std::abs(fx - cx) - (cx - 8.f), 0.f), qy = std::max(std::abs(fy - H * 0.5f) - 24.f, 0.f);
        const float plate = std::hypot(qx, qy) - 7.f;
        const float rim = Coverage(std::abs(plate + 2.f) - 1.2f);
        // The hook of the mark (every side but its lower left), its stem and its dot.
        const float d = std::hypot(fx - cx, fy - hookY);
        const bool lowerLeft = fx < cx && fy > hookY;
        float mark = lowerLeft ? 0.f : Coverage(std::abs(d - hookR) - stroke);
        if (std::abs(fx - cx) < stroke + 0.5f && fy > hookY + hookR - 1.f && fy < hookY + hookR + 7.f)
          mark = std::max(mark, Coverage(std::abs(fx - cx) - stroke));
        mark = std::max(mark, Coverage(std::hypot(fx - cx, fy - 48.f) - 3.4f));
        float v = 0.24f + (0.5f - 0.24f) * rim;
        v += (0.78f - v) * mark;
        Put(p, x, y, v, v + 0.02f, v + 0.06f, Coverage(plate));
      }
    return p;
  }
  if (name == "minimap-pitch") {
    constexpr int W = 220, H = 140;
    IconPixels p{W, H, std::vector<unsigned char>(static_cast<size_t>(W * H * 4), 0)};
    const float x0 = 5.f, x1 = W - 5.f, y0 = 5.f, y1 = H - 5.f, line = 1.2f;
    const float cx = W * 0.5f, cy = H * 0.5f;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        float fx = x + 0.5f, fy = y + 0.5f;
        bool stripe = static_cast<int>((fx - x0) / ((x1 - x0) / 10.f)) % 2 == 0;
        float g = stripe ? 0.55f : 0.48f;
        float ink = 0.f;
        auto hline = [&](float yy, float xa, float xb) {
          if (fx >= xa - line && fx <= xb + line) ink = std::max(ink, Coverage(std::abs(fy - yy) - line));
        };
        auto vline = [&](float xx, float ya, float yb) {
          if (fy >= ya - line && fy <= yb + line) ink = std::max(ink, Coverage(std::abs(fx - xx) - line));
        };
        hline(y0, x0, x1);
        hline(y1, x0, x1);
        vline(x0, y0, y1);
        vline(x1, y0, y1);
        vline(cx, y0, y1);
        ink = std::max(ink, Coverage(std::abs(std::hypot(fx - cx, fy - cy) - 17.f) - line));
        for (float side : {0.f, 1.f}) {  // penalty and goal areas at both ends
          float edge = side == 0.f ? x0 : x1, dir = side == 0.f ? 1.f : -1.f;
          float box = edge + dir * 32.f, small = edge + dir * 12.f;
          hline(cy - 36.f, std::min(edge, box), std::max(edge, box));
          hline(cy + 36.f, std::min(edge, box), std::max(edge, box));
          vline(box, cy - 36.f, cy + 36.f);
          hline(cy - 16.f, std::min(edge, small), std::max(edge, small));
          hline(cy + 16.f, std::min(edge, small), std::max(edge, small));
          vline(small, cy - 16.f, cy + 16.f);
        }
        float r = 0.18f + 0.82f * ink, gr = g + (0.95f - g) * ink, b = 0.2f + 0.75f * ink;
        Put(p, x, y, r, gr, b, 1.f);
      }
    return p;
  }
  return {};
}

IconPixels DrawIcon(std::string_view name) {
  IconPixels p = DrawLargeIcon(name);
  return p.rgba.empty() ? DrawSmallIcon(name) : p;
}

// Interface pictures share one atlas texture so that neighbouring quads, whatever they
// show, go into one draw. Every picture keeps a one-texel border copied from its edge,
// so linear filtering at its rim reads what clamp-to-edge would on a texture of its own.
constexpr int kAtlasSize = 1024;         // texels a side; ES 3.0 guarantees 2048
constexpr int kAtlasBorder = 1;
constexpr int kAtlasMaxPicture = 512;    // larger pictures get a texture of their own
constexpr int kShelfRounding = 4;        // shelf heights round up so near sizes share one

// Rows of pictures, each row as tall as the first picture put in it (rounded up).
class ShelfPacker {
 public:
  explicit ShelfPacker(int size) : size_(size) {}
  void Reset() {
    shelves_.clear();
    top_ = 0;
  }
  // Top-left of a free w x h place; false when the atlas has no room for it.
  bool Place(int w, int h, int& x, int& y) {
    Shelf* best = nullptr;
    for (Shelf& s : shelves_)
      if (h <= s.h && s.x + w <= size_ && (!best || s.h < best->h)) best = &s;
    if (!best || best->h > 2 * h) {  // a much taller shelf would waste its height
      int sh = (h + kShelfRounding - 1) / kShelfRounding * kShelfRounding;
      if (w > size_ || top_ + sh > size_) {
        if (!best) return false;
      } else {
        shelves_.push_back({top_, sh, 0});
        top_ += sh;
        best = &shelves_.back();
      }
    }
    x = best->x;
    y = best->y;
    best->x += w;
    return true;
  }

 private:
  struct Shelf {
    int y, h, x;  // top, height, first free column
  };
  int size_;
  std::vector<Shelf> shelves_;
  int top_ = 0;
};

// Where a picture lies: its texture (0: none, a plain rectangle), its corners in texture
// coordinates and its size in texels.
struct Sprite {
  GLuint tex = 0;
  float u0 = 0.f, v0 = 0.f, u1 = 1.f, v1 = 1.f;
  int w = 0, h = 0;
  // The part of the picture, as fractions of it, that can show through linear filtering:
  // round its texels that are not wholly transparent. The rest blends to nothing, so a
  // quad is drawn over this part alone.
  float x0 = 0.f, y0 = 0.f, x1 = 1.f, y1 = 1.f;
  // A round picture (a disc, a round button) is drawn as the octagon that also cuts its
  // corners off: x + y <= cut[0], y - x <= cut[1], -x - y <= cut[2], x - y <= cut[3].
  bool octagon = false;
  std::array<float, 4> cut{};
};

// Diagonal directions of the octagon's corner cuts, in the order of Sprite::cut.
constexpr float kCutX[4] = {1.f, -1.f, -1.f, 1.f}, kCutY[4] = {1.f, 1.f, -1.f, -1.f};
// The octagon is used when it leaves out at least this share of the rectangle: its extra
// triangles' shared edges cost a software rasteriser blocks of their own.
constexpr float kOctagonSaving = 0.1f;

// The octagon's corners in order round it, as fractions of the picture (x right, y down).
std::array<Vec2, 8> OctagonCorners(const Sprite& s) {
  const auto& c = s.cut;
  return {Vec2(s.x1, c[0] - s.x1), Vec2(c[0] - s.y1, s.y1), Vec2(s.y1 - c[1], s.y1), Vec2(s.x0, c[1] + s.x0),
          Vec2(s.x0, -c[2] - s.x0), Vec2(-c[2] - s.y0, s.y0), Vec2(c[3] + s.y0, s.y0), Vec2(s.x1, s.x1 - c[3])};
}

// Row y's first and last texels with alpha above zero; false when it has none.
bool InkedSpan(const unsigned char* rgba, int w, int y, int& first, int& last) {
  const unsigned char* row = rgba + static_cast<size_t>(y) * static_cast<size_t>(w) * 4;
  first = last = -1;
  for (int x = 0; x < w; ++x)
    if (row[x * 4 + 3]) {
      if (first < 0) first = x;
      last = x;
    }
  return first >= 0;
}

// The fractions of a w x h picture round its texels with alpha above zero, a texel wider
// on each side (filtering reaches half a texel beyond them), and its octagon's corner cuts;
// all 0 when every texel is clear.
void VisiblePart(const unsigned char* rgba, int w, int h, Sprite& s) {
  int left = w, right = -1, top = h, bottom = -1, first = -1, last = -1;
  for (int y = 0; y < h; ++y) {
    if (!InkedSpan(rgba, w, y, first, last)) continue;
    left = std::min(left, first), right = std::max(right, last);
    top = std::min(top, y), bottom = y;
  }
  s.octagon = false;
  if (right < 0) {
    s.x0 = s.y0 = s.x1 = s.y1 = 0.f;
    return;
  }
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  s.x0 = static_cast<float>(std::max(left - 1, 0)) / fw;
  s.x1 = static_cast<float>(std::min(right + 2, w)) / fw;
  s.y0 = static_cast<float>(std::max(top - 1, 0)) / fh;
  s.y1 = static_cast<float>(std::min(bottom + 2, h)) / fh;
  // The corner cuts: how far each diagonal reaches over the same texels, each widened
  // as above, along every row's first and last inked texel.
  s.cut.fill(-std::numeric_limits<float>::max());
  for (int y = top; y <= bottom; ++y) {
    if (!InkedSpan(rgba, w, y, first, last)) continue;
    const float ya = std::max(static_cast<float>(y - 1) / fh, s.y0), yb = std::min(static_cast<float>(y + 2) / fh, s.y1);
    const float xa = std::max(static_cast<float>(first - 1) / fw, s.x0), xb = std::min(static_cast<float>(last + 2) / fw, s.x1);
    for (int k = 0; k < 4; ++k)
      s.cut[static_cast<size_t>(k)] =
          std::max(s.cut[static_cast<size_t>(k)], kCutX[k] * (kCutX[k] > 0.f ? xb : xa) + kCutY[k] * (kCutY[k] > 0.f ? yb : ya));
  }
  const std::array<Vec2, 8> p = OctagonCorners(s);
  float area = 0.f;
  for (size_t i = 0; i < p.size(); ++i) area += p[i].x * p[(i + 1) % p.size()].y - p[(i + 1) % p.size()].x * p[i].y;
  s.octagon = std::abs(area) * 0.5f < (1.f - kOctagonSaving) * (s.x1 - s.x0) * (s.y1 - s.y0);
}

// A picture that lives in the atlas (or, when it does not fit, in a texture of its own).
struct AtlasSlot {
  Sprite sprite;
  uint64_t generation = 0;  // the atlas filling it was put in; 0: never placed
  uint64_t stamp = 0;       // which store of pixels it holds (every store is numbered)
  GLuint ownTex = 0;        // its own texture, when the atlas had no room
  int x = 0, y = 0;         // its place in the atlas, border included
};

// The pixels behind a sprite, for pictures made from them on the CPU.
struct Source {
  const unsigned char* rgba = nullptr;  // tightly packed, row 0 on top
  int w = 0, h = 0;
  uint64_t stamp = 0;
};

// A scaled or off-grid picture that stays put is drawn from a copy resampled to the
// pixels it covers, once: each pixel then reads one texel (nearest) instead of four.
// The copy is what linear filtering reads at each pixel centre, so it looks the same.
constexpr int kBakeAtlasSize = 1024;
constexpr int kBakeMaxSide = 384;    // larger pictures stay filtered per frame
constexpr int kBakeMinArea = 32 * 32; // smaller ones cost too little to be worth a copy
constexpr size_t kMaxBaked = 48;
// Copies made per frame, in texels: a screen full of new pictures is copied over a few
// frames instead of stalling one (a larger picture may take a frame of its own).
constexpr int kBakeTexelsPerFrame = 1 << 16;

struct BakeKey {
  Sprite sprite;  // the picture in the atlas it is resampled from
  uint64_t stamp = 0;
  Rect rect;
  bool mirrored = false;
  bool operator==(const BakeKey& o) const {
    return sprite.tex == o.sprite.tex && sprite.u0 == o.sprite.u0 && sprite.v0 == o.sprite.v0 &&
           sprite.u1 == o.sprite.u1 && sprite.v1 == o.sprite.v1 && stamp == o.stamp && rect == o.rect &&
           mirrored == o.mirrored;
  }
};

struct Baked {
  BakeKey key;
  Sprite sprite;  // texture coordinates of the rectangle's corners in the bake atlas
  long lastUsed = 0;
};

// Linear filtering of 8-bit texels as the software rasteriser does it: weights in steps
// of 1/256, each interpolation rounded. Matching it keeps a copy's pixels within one step.
constexpr int kWeightOne = 256;
int Lerp8(int a, int b, int w) { return (a * kWeightOne + (b - a) * w + kWeightOne / 2) / kWeightOne; }

// Resamples `src` as linear filtering with clamped edges would at the centres of the
// pixels [x0, x0 + w) x [y0, y0 + h) of a quad showing it over `rect`.
void Resample(const Source& src, const Rect& rect, bool mirrored, int x0, int y0, int w, int h,
              std::vector<unsigned char>& out) {
  out.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  const float sy = static_cast<float>(src.h) / rect.height();
  auto texel = [&](int x, int y) {
    x = std::clamp(x, 0, src.w - 1);
    y = std::clamp(y, 0, src.h - 1);
    return src.rgba + (static_cast<size_t>(y) * static_cast<size_t>(src.w) + static_cast<size_t>(x)) * 4;
  };
  for (int py = 0; py < h; ++py) {
    const float ty = (static_cast<float>(y0 + py) + 0.5f - rect.min.y) * sy - 0.5f;
    const float fy0 = std::floor(ty), wy = ty - fy0;
    const int iy = static_cast<int>(fy0);
    unsigned char* dst = out.data() + static_cast<size_t>(py) * static_cast<size_t>(w) * 4;
    for (int px = 0; px < w; ++px) {
      float s = (static_cast<float>(x0 + px) + 0.5f - rect.min.x) / rect.width();
      if (mirrored) s = 1.f - s;
      const float tx = s * static_cast<float>(src.w) - 0.5f;
      const float fx0 = std::floor(tx), wx = tx - fx0;
      const int ix = static_cast<int>(fx0);
      const unsigned char *a = texel(ix, iy), *b = texel(ix + 1, iy), *c = texel(ix, iy + 1), *d = texel(ix + 1, iy + 1);
      const int wx8 = static_cast<int>(std::lround(wx * kWeightOne)), wy8 = static_cast<int>(std::lround(wy * kWeightOne));
      for (int k = 0; k < 4; ++k) {
        const int top = Lerp8(a[k], b[k], wx8), bottom = Lerp8(c[k], d[k], wx8);
        dst[px * 4 + k] = static_cast<unsigned char>(std::clamp(Lerp8(top, bottom, wy8), 0, 255));
      }
    }
  }
}

struct CachedText {
  std::string text;  // the key's full value: equal hashes of different texts stay apart
  int px = 0;
  bool bold = false;
  int w = 0, h = 0;
  long lastUsed = 0;
  AtlasSlot slot;
  std::vector<unsigned char> pixels;  // tightly packed, for resampled copies
};

struct CachedIcon {
  IconPixels pixels;  // kept to refill the atlas after it is cleared
  AtlasSlot slot;
};

struct CachedImage {
  std::weak_ptr<const Texture> owner;  // tells a new texture at a freed address apart
  uint64_t version = 0;
  AtlasSlot slot;
};

struct Vertex {
  float x, y, u, v;
  float r, g, b, a;
};

// Quads drawn by one call: the same texture, read the same way.
struct Batch {
  GLuint tex;    // 0: plain rectangles
  bool nearest;  // every quad shows its texels one to one on whole pixels
  GLint first;
  GLsizei count;
};

// A quad whose texels land one to one on pixel centres reads exactly its texels under
// linear filtering; nearest filtering gives the same pixels for half the work.
constexpr float kPixelSnap = 1e-3f;
bool OnWholePixels(float v) { return std::abs(v - std::round(v)) < kPixelSnap; }
bool OneToOne(const Rect& r, const Sprite& s) {
  return std::abs(r.width() - static_cast<float>(s.w)) < kPixelSnap &&
         std::abs(r.height() - static_cast<float>(s.h)) < kPixelSnap && OnWholePixels(r.min.x) &&
         OnWholePixels(r.min.y);
}

struct QueuedQuad {
  Rect rect;      // the part that shows
  Sprite sprite;  // its texture coordinates
  Vec4 color;
  bool mirrored;
  int batch;
  // An octagon's picture over its whole rectangle (the corners are fractions of both).
  bool octagon = false;
  Rect whole;
  Sprite picture;
};

constexpr int kQuadVertices = 6, kOctagonVertices = 18;

// What one draw item resolved to in the first pass over the list.
struct Resolved {
  Sprite sprite;
  Source source;
  int textW = 0, textH = 0;  // texts: the rendered string's size in pixels
  bool draw = false;
};

void SetLinearClamp() {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

struct UiRenderer::Impl {
  bool gles = false;
  GLuint program = 0, plainProgram = 0, vao = 0, vbo = 0, atlas = 0, nearestSampler = 0;
  GLint uScreen = -1, uTex = -1, uScreenPlain = -1;
  size_t vboBytes = 0;
  // By pixel size, opened on first use; [cjk][bold].
  std::unordered_map<int, TTF_Font*> fonts[2][2];
  std::unordered_map<uint64_t, CachedText> texts;
  std::unordered_map<const Texture*, CachedImage> images;
  std::unordered_map<std::string, CachedIcon> icons;  // built-in shapes by sprite name; empty pixels: none
  ShelfPacker packer{kAtlasSize};
  uint64_t atlasGeneration = 1;  // a clear of the atlas starts a new one
  uint64_t stores = 0;
  GLuint bakeAtlas = 0;
  ShelfPacker bakePacker{kBakeAtlasSize};
  std::vector<Baked> baked;
  std::vector<BakeKey> seenLastFrame, seenThisFrame;  // candidates; baked when seen twice running
  bool bakeClearDue = false;  // the bake atlas is full: cleared between this frame and the next
  int bakedTexels = 0;        // copied this frame
  bool atlasFull = false;     // a picture found no room during this pass
  Sprite white;  // a plain rectangle
  std::vector<unsigned char> staging;  // a picture with its border, on its way to the atlas
  std::vector<Resolved> resolved;
  std::vector<QueuedQuad> quads;
  std::vector<Vertex> vertices;
  std::vector<Batch> batches;
  std::vector<GLint> batchFill;
  bool ttfStarted = false;  // this renderer called TTF_Init (and so calls TTF_Quit)
  bool ttfReady = false;    // text can be drawn (whoever started SDL_ttf)
  bool fontMissing = false;
  long frame = 0;
  int drawCalls = 0;

  TTF_Font* Font(int px, bool isBold, bool cjk) {
    auto& cache = fonts[cjk ? 1 : 0][isBold ? 1 : 0];
    if (auto it = cache.find(px); it != cache.end()) return it->second;
    TTF_Font* f = nullptr;
    const auto& paths = cjk ? (isBold ? kFontCjkBold : kFontCjkRegular) : (isBold ? kFontBold : kFontRegular);
    // CJK faces run taller than DejaVu (1.45 em a line against 1.16): set at 80 % they
    // fill the same line height, and their full-width glyphs still match Latin capitals.
    const int facePx = cjk ? std::max(1, static_cast<int>(std::lround(px * kCjkFontScale))) : px;
    for (const char* path : paths)
      if ((f = TTF_OpenFont(path, facePx))) break;
    if (!f && cjk) f = Font(px, isBold, false);  // boxes rather than nothing
    if (!f && !fontMissing) {
      fontMissing = true;
      Log::Write("ui: no DejaVu Sans font found; interface texts are not drawn");
    }
    cache[px] = f;
    return f;
  }

  // Starts an empty atlas filling: every picture is put in again when next drawn.
  void ClearAtlas() {
    packer.Reset();
    ++atlasGeneration;
  }

  // Puts w x h tightly packed RGBA pixels into `slot`: the atlas when it has room (and
  // the picture is small enough), else a texture of the slot's own.
  void Store(AtlasSlot& slot, const unsigned char* rgba, int w, int h) {
    // A repainted picture of the same size takes its old place again.
    const bool samePlace = slot.generation == atlasGeneration && !slot.ownTex && slot.sprite.tex == atlas &&
                           slot.sprite.w == w && slot.sprite.h == h;
    slot.generation = atlasGeneration;
    slot.stamp = ++stores;
    int x = slot.x, y = slot.y;
    const int bw = w + 2 * kAtlasBorder, bh = h + 2 * kAtlasBorder;
    const bool small = w <= kAtlasMaxPicture && h <= kAtlasMaxPicture;
    if (small && (samePlace || packer.Place(bw, bh, x, y))) {
      slot.x = x;
      slot.y = y;
      if (slot.ownTex) {
        glDeleteTextures(1, &slot.ownTex);
        slot.ownTex = 0;
      }
      staging.resize(static_cast<size_t>(bw) * static_cast<size_t>(bh) * 4);
      for (int row = 0; row < bh; ++row) {
        const int sy = std::clamp(row - kAtlasBorder, 0, h - 1);
        const unsigned char* src = rgba + static_cast<size_t>(sy) * static_cast<size_t>(w) * 4;
        unsigned char* dst = staging.data() + static_cast<size_t>(row) * static_cast<size_t>(bw) * 4;
        std::memcpy(dst + kAtlasBorder * 4, src, static_cast<size_t>(w) * 4);
        for (int b = 0; b < kAtlasBorder; ++b) {
          std::memcpy(dst + b * 4, src, 4);
          std::memcpy(dst + (kAtlasBorder + w + b) * 4, src + (w - 1) * 4, 4);
        }
      }
      glBindTexture(GL_TEXTURE_2D, atlas);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
      glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, bw, bh, GL_RGBA, GL_UNSIGNED_BYTE, staging.data());
      const float inv = 1.f / static_cast<float>(kAtlasSize);
      slot.sprite = {atlas,
                     static_cast<float>(x + kAtlasBorder) * inv,
                     static_cast<float>(y + kAtlasBorder) * inv,
                     static_cast<float>(x + kAtlasBorder + w) * inv,
                     static_cast<float>(y + kAtlasBorder + h) * inv,
                     w,
                     h};
      VisiblePart(rgba, w, h, slot.sprite);
      return;
    }
    if (small) atlasFull = true;  // worth a fresh atlas next pass
    if (!slot.ownTex) glGenTextures(1, &slot.ownTex);
    glBindTexture(GL_TEXTURE_2D, slot.ownTex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    SetLinearClamp();
    slot.sprite = {slot.ownTex, 0.f, 0.f, 1.f, 1.f, w, h};
    VisiblePart(rgba, w, h, slot.sprite);
  }

  // Whether the slot's picture is where its sprite says (its atlas filling is current).
  bool Current(const AtlasSlot& slot) const {
    return slot.generation != 0 && (slot.ownTex || slot.generation == atlasGeneration);
  }

  static void Release(AtlasSlot& slot) {
    if (slot.ownTex) glDeleteTextures(1, &slot.ownTex);
    slot.ownTex = 0;
  }

  const CachedText* TextPicture(const Text& t, int px) {
    const uint64_t key = TextKey(t.text, px, t.bold);
    auto it = texts.find(key);
    if (it != texts.end() && (it->second.px != px || it->second.bold != t.bold || it->second.text != t.text)) {
      Release(it->second.slot);  // another text with the same hash: replaced
      texts.erase(it);
      it = texts.end();
    }
    if (it != texts.end() && Current(it->second.slot)) {
      it->second.lastUsed = frame;
      return &it->second;
    }
    TTF_Font* f = Font(px, t.bold, NeedsCjk(t.text));
    if (!f) return nullptr;
    SDL_Color whiteInk{255, 255, 255, 255};
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, t.text.c_str(), whiteInk, 0);
    if (!s) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(s);
    if (!rgba) return nullptr;
    if (rgba->w <= 0 || rgba->h <= 0) {
      SDL_FreeSurface(rgba);
      return nullptr;
    }
    if (it == texts.end()) {
      if (texts.size() >= kMaxCachedTexts) Evict();
      it = texts.emplace(key, CachedText{}).first;
      it->second.text = t.text;
      it->second.px = px;
      it->second.bold = t.bold;
    }
    CachedText& c = it->second;
    c.w = rgba->w;
    c.h = rgba->h;
    c.lastUsed = frame;
    // Rows may be padded; pack them tightly first when they are.
    const unsigned char* pixels = static_cast<const unsigned char*>(rgba->pixels);
    std::vector<unsigned char> tight;
    if (rgba->pitch != c.w * 4) {
      tight.resize(static_cast<size_t>(c.w) * static_cast<size_t>(c.h) * 4);
      for (int y = 0; y < c.h; ++y)
        std::memcpy(&tight[static_cast<size_t>(y) * static_cast<size_t>(c.w) * 4], pixels + y * rgba->pitch,
                    static_cast<size_t>(c.w) * 4);
      pixels = tight.data();
    }
    Store(c.slot, pixels, c.w, c.h);
    c.pixels.assign(pixels, pixels + static_cast<size_t>(c.w) * static_cast<size_t>(c.h) * 4);
    SDL_FreeSurface(rgba);
    return &c;
  }

  // Drops the strings not drawn for the longest time (the clock leaves a trail of them).
  // Their room in the atlas comes back when the atlas is next cleared.
  void Evict() {
    const long cutoff = frame - 2;
    for (auto it = texts.begin(); it != texts.end();) {
      if (it->second.lastUsed < cutoff) {
        Release(it->second.slot);
        it = texts.erase(it);
      } else {
        ++it;
      }
    }
  }

  // The built-in shape of that name, or nullptr when there is none.
  const CachedIcon* Icon(const std::string& name) {
    auto it = icons.find(name);
    if (it == icons.end()) it = icons.emplace(name, CachedIcon{DrawIcon(name), {}}).first;
    CachedIcon& c = it->second;
    if (c.pixels.rgba.empty()) return nullptr;
    if (!Current(c.slot)) Store(c.slot, c.pixels.rgba.data(), c.pixels.w, c.pixels.h);
    return &c;
  }

  // The image's sprite, with the pixels behind it in `source` (none for a plain one).
  Sprite ImagePicture(const Image& img, Source& source) {
    source = {};
    TexturePtr tex = img.texture;
    if (!tex && !img.sprite.empty()) tex = TextureLibrary::Find(img.sprite);
    if (!tex && !img.sprite.empty())
      if (const CachedIcon* icon = Icon(img.sprite)) {
        source = {icon->pixels.rgba.data(), icon->pixels.w, icon->pixels.h, icon->slot.stamp};
        return icon->slot.sprite;
      }
    if (!tex || tex->width() <= 0 || tex->height() <= 0 ||
        tex->pixels().size() < static_cast<size_t>(tex->width()) * static_cast<size_t>(tex->height()))
      return white;
    CachedImage& c = images[tex.get()];
    const bool sameTexture = !c.owner.owner_before(tex) && !tex.owner_before(c.owner) && !c.owner.expired();
    if (!sameTexture) {
      c.owner = tex;
      c.version = 0;
    }
    if (c.version != tex->version() || !Current(c.slot)) {
      static_assert(sizeof(Rgba8) == 4, "texture rows are tightly packed RGBA8");
      Store(c.slot, reinterpret_cast<const unsigned char*>(tex->pixels().data()), tex->width(), tex->height());
      c.version = tex->version();
    }
    // The texture lives on through this frame (the image or the library holds it), and a
    // repaint is seen by its version, and so by a new stamp, before its next use.
    source = {reinterpret_cast<const unsigned char*>(tex->pixels().data()), tex->width(), tex->height(), c.slot.stamp};
    return c.slot.sprite;
  }

  // First pass: every item's picture rendered, uploaded and placed. False when the atlas
  // ran out of room (the pass is then run again on a cleared atlas).
  bool Resolve(const UiDrawList& list) {
    atlasFull = false;
    resolved.resize(list.items().size());
    size_t i = 0;
    for (const UiDrawItem& item : list.items()) {
      Resolved& r = resolved[i++];
      r = {};
      if (item.color.w <= 0.f) continue;  // blends to nothing
      if (item.kind == UiDrawItem::Kind::Image && item.image) {
        r.sprite = ImagePicture(*item.image, r.source);
        r.draw = true;
        continue;
      }
      if (item.kind != UiDrawItem::Kind::Text || !item.text || !ttfReady) continue;
      int px = static_cast<int>(std::lround(std::max(item.fontSizePx, kMinFontPx)));
      const CachedText* c = TextPicture(*item.text, px);
      if (!c) continue;
      r.sprite = c->slot.sprite;
      r.source = {c->pixels.data(), c->w, c->h, c->slot.stamp};
      r.textW = c->w;
      r.textH = c->h;
      r.draw = true;
    }
    return !atlasFull;
  }

  // Queues a quad in the first batch it may join: the last batch that draws the same way,
  // unless a quad it overlaps comes between them. Quads that do not overlap may be drawn
  // in either order with the same result, so the frame needs only a few batches.
  void Quad(Rect r, const Sprite& s, bool mirrored, Vec4 color, bool resampled = false) {
    if (!(r.max.x > r.min.x) || !(r.max.y > r.min.y)) return;  // no pixels to cover
    const bool nearest = s.tex != 0 && (resampled || OneToOne(r, s));
    // Only over the part of the picture that shows, with the texture coordinates it had
    // there: the pixels drawn read what they read before.
    Sprite part = s;
    const Rect whole = r;
    if (s.tex) {
      if (!(s.x1 > s.x0) || !(s.y1 > s.y0)) return;  // wholly transparent
      const float left = mirrored ? 1.f - s.x1 : s.x0, right = mirrored ? 1.f - s.x0 : s.x1;
      const Vec2 size = r.max - r.min;
      r = Rect{Vec2(r.min.x + size.x * left, r.min.y + size.y * s.y0), Vec2(r.min.x + size.x * right, r.min.y + size.y * s.y1)};
      part.u0 = s.u0 + (s.u1 - s.u0) * s.x0;
      part.u1 = s.u0 + (s.u1 - s.u0) * s.x1;
      part.v0 = s.v0 + (s.v1 - s.v0) * s.y0;
      part.v1 = s.v0 + (s.v1 - s.v0) * s.y1;
    }
    QueuedQuad q{r, part, color, mirrored, -1, s.tex != 0 && s.octagon, whole, s};
    int target = -1;
    for (int b = static_cast<int>(batches.size()) - 1; b >= 0 && target < 0; --b) {
      const Batch& batch = batches[static_cast<size_t>(b)];
      if (batch.tex == s.tex && batch.nearest == nearest) {
        target = b;
        break;
      }
      if (Overlaps(b, r)) break;
    }
    if (target < 0) {
      target = static_cast<int>(batches.size());
      batches.push_back({s.tex, nearest, 0, 0});
    }
    q.batch = target;
    batches[static_cast<size_t>(target)].count += q.octagon ? kOctagonVertices : kQuadVertices;
    quads.push_back(q);
  }

  bool Overlaps(int batch, const Rect& r) const {
    for (const QueuedQuad& q : quads)
      if (q.batch == batch && q.rect.min.x < r.max.x && r.min.x < q.rect.max.x && q.rect.min.y < r.max.y &&
          r.min.y < q.rect.max.y)
        return true;
    return false;
  }

  // The queued quads' vertices, batch after batch, each batch's quads in queued order.
  void Assemble() {
    GLint first = 0;
    for (Batch& b : batches) {
      b.first = first;
      first += b.count;
    }
    vertices.resize(static_cast<size_t>(first));
    std::vector<GLint>& next = batchFill;  // where each batch's next quad goes
    next.resize(batches.size());
    for (size_t b = 0; b < batches.size(); ++b) next[b] = batches[b].first;
    for (const QueuedQuad& q : quads) {
      const Vec4& c = q.color;
      if (q.octagon) {
        // A fan of six triangles; each corner's texture coordinates where it lies.
        const std::array<Vec2, 8> p = OctagonCorners(q.picture);
        const Rect& r = q.whole;
        const Sprite& s = q.picture;
        auto corner = [&](const Vec2& f) {
          const float fx = q.mirrored ? 1.f - f.x : f.x;
          return Vertex{r.min.x + (r.max.x - r.min.x) * fx, r.min.y + (r.max.y - r.min.y) * f.y, s.u0 + (s.u1 - s.u0) * f.x,
                        s.v0 + (s.v1 - s.v0) * f.y, c.x, c.y, c.z, c.w};
        };
        Vertex* v = &vertices[static_cast<size_t>(next[static_cast<size_t>(q.batch)])];
        for (size_t t = 1; t + 1 < p.size(); ++t) {
          *v++ = corner(p[0]);
          *v++ = corner(p[t]);
          *v++ = corner(p[t + 1]);
        }
        next[static_cast<size_t>(q.batch)] += kOctagonVertices;
        continue;
      }
      const Rect& r = q.rect;
      const Sprite& s = q.sprite;
      float u0 = s.u0, u1 = s.u1;
      if (q.mirrored) std::swap(u0, u1);
      const Vertex a{r.min.x, r.min.y, u0, s.v0, c.x, c.y, c.z, c.w};
      const Vertex b{r.max.x, r.min.y, u1, s.v0, c.x, c.y, c.z, c.w};
      const Vertex d{r.max.x, r.max.y, u1, s.v1, c.x, c.y, c.z, c.w};
      const Vertex e{r.min.x, r.max.y, u0, s.v1, c.x, c.y, c.z, c.w};
      Vertex* v = &vertices[static_cast<size_t>(next[static_cast<size_t>(q.batch)])];
      v[0] = a;
      v[1] = b;
      v[2] = d;
      v[3] = a;
      v[4] = d;
      v[5] = e;
      next[static_cast<size_t>(q.batch)] += kQuadVertices;
    }
  }

  // Second pass: the quads of every resolved item, in drawing order.
  void Build(const UiDrawList& list) {
    quads.clear();
    batches.clear();
    size_t i = 0;
    for (const UiDrawItem& item : list.items()) {
      const Resolved& r = resolved[i++];
      if (!r.draw) continue;
      Vec4 color = item.color;
      if (item.disabled) color = Vec4(Vec3(color) * kDisabledShade, color.w);
      if (item.kind == UiDrawItem::Kind::Image) {
        Picture(item.rect, r, item.mirroredX, color);
        continue;
      }
      // Shrink to fit the rectangle, then place by the alignment.
      const float tw = static_cast<float>(r.textW), th = static_cast<float>(r.textH);
      float fit = std::min({1.f, item.rect.width() / tw, item.rect.height() / th});
      if (item.rect.width() <= 0.f || item.rect.height() <= 0.f) fit = 1.f;
      Vec2 size(tw * fit, th * fit);
      int a = static_cast<int>(item.text->alignment);
      float fx = static_cast<float>(a % 3) * 0.5f;  // left, centre, right
      float fy = static_cast<float>(a / 3) * 0.5f;  // top, middle, bottom (pixels run down)
      Vec2 min(item.rect.min.x + (item.rect.width() - size.x) * fx, item.rect.min.y + (item.rect.height() - size.y) * fy);
      Picture(Rect{min, min + size}, r, false, color);
    }
  }

  // A textured quad, from its resampled copy when it has stayed put long enough.
  void Picture(const Rect& rect, const Resolved& r, bool mirrored, Vec4 color) {
    if (r.sprite.tex && r.source.rgba && !OneToOne(rect, r.sprite))
      if (const Baked* b = Resampled(BakeKey{r.sprite, r.source.stamp, rect, mirrored}, r.source)) {
        // The copy is mirrored already, and so is the part of it that shows.
        Sprite copy = b->sprite;
        copy.x0 = mirrored ? 1.f - r.sprite.x1 : r.sprite.x0;
        copy.x1 = mirrored ? 1.f - r.sprite.x0 : r.sprite.x1;
        copy.y0 = r.sprite.y0;
        copy.y1 = r.sprite.y1;
        copy.octagon = r.sprite.octagon;
        const auto& c = r.sprite.cut;  // x becomes 1 - x when mirrored
        copy.cut = mirrored ? std::array<float, 4>{c[1] + 1.f, c[0] - 1.f, c[3] - 1.f, c[2] + 1.f} : c;
        Quad(rect, copy, false, color, true);
        return;
      }
    Quad(rect, r.sprite, mirrored, color);
  }

  // The copy of that picture over that rectangle: found, made now (it was wanted last
  // frame too), or nullptr (not worth one, or no room this frame).
  const Baked* Resampled(const BakeKey& key, const Source& source) {
    const Rect& rect = key.rect;
    const float x0f = std::floor(rect.min.x), y0f = std::floor(rect.min.y);
    const int w = static_cast<int>(std::ceil(rect.max.x) - x0f), h = static_cast<int>(std::ceil(rect.max.y) - y0f);
    if (w > kBakeMaxSide || h > kBakeMaxSide || w * h < kBakeMinArea) return nullptr;
    if (seenThisFrame.size() < seenThisFrame.capacity()) seenThisFrame.push_back(key);
    for (Baked& b : baked)
      if (b.key == key) {
        b.lastUsed = frame;
        return &b;
      }
    if (std::find(seenLastFrame.begin(), seenLastFrame.end(), key) == seenLastFrame.end()) return nullptr;
    if (bakedTexels > 0 && bakedTexels + w * h > kBakeTexelsPerFrame) return nullptr;
    // Room for the copy: an entry not drawn this frame makes way; an atlas that is full
    // is cleared between frames, when no queued quad reads it any more.
    int ax = 0, ay = 0;
    if (bakeClearDue || !bakePacker.Place(w, h, ax, ay)) {
      bakeClearDue = true;
      return nullptr;
    }
    Baked* slot = nullptr;
    if (baked.size() < kMaxBaked) {
      slot = &baked.emplace_back();
    } else {
      for (Baked& b : baked)
        if (b.lastUsed < frame && (!slot || b.lastUsed < slot->lastUsed)) slot = &b;
      if (!slot) return nullptr;  // its place in the atlas comes back at the next clear
    }
    const int x0 = static_cast<int>(x0f), y0 = static_cast<int>(y0f);
    Resample(source, rect, key.mirrored, x0, y0, w, h, staging);
    bakedTexels += w * h;
    glBindTexture(GL_TEXTURE_2D, bakeAtlas);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, ax, ay, w, h, GL_RGBA, GL_UNSIGNED_BYTE, staging.data());
    const float inv = 1.f / static_cast<float>(kBakeAtlasSize);
    slot->key = key;
    slot->lastUsed = frame;
    // Pixel centre x + 0.5 lands on the centre of texel ax + (x - x0).
    slot->sprite = {bakeAtlas,
                    (static_cast<float>(ax) + rect.min.x - x0f) * inv,
                    (static_cast<float>(ay) + rect.min.y - y0f) * inv,
                    (static_cast<float>(ax) + rect.max.x - x0f) * inv,
                    (static_cast<float>(ay) + rect.max.y - y0f) * inv,
                    w,
                    h};
    return slot;
  }

  // Between frames: a full bake atlas starts empty; this frame's candidates become last frame's.
  void EndBakeFrame() {
    if (bakeClearDue) {
      bakeClearDue = false;
      bakePacker.Reset();
      baked.clear();
    }
    std::swap(seenLastFrame, seenThisFrame);
    seenThisFrame.clear();
    bakedTexels = 0;
  }

  // One upload of the frame's vertices; the buffer grows (never shrinks) to the largest frame.
  void Upload() {
    const size_t bytes = vertices.size() * sizeof(Vertex);
    if (bytes > vboBytes) {
      vboBytes = std::max(bytes, vboBytes * 2);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());
  }
};

UiRenderer::UiRenderer() : impl_(std::make_unique<Impl>()) {}
UiRenderer::~UiRenderer() { Shutdown(); }

bool UiRenderer::Init(bool gles, std::string& error) {
  Impl& m = *impl_;
  m.gles = gles;
  std::string header = gles ? "#version 300 es\nprecision mediump float;\n" : "#version 330 core\n";
  const std::string vertex(gl::ShaderSource("ui.vert"));
  const std::string fragment(gl::ShaderSource("ui.frag")), fragmentPlain(gl::ShaderSource("ui_plain.frag"));
  m.program = gl::LinkProgram(header, vertex.c_str(), fragment.c_str(), error);
  if (!m.program) {
    error = "interface " + error;
    return false;
  }
  m.uScreen = glGetUniformLocation(m.program, "uScreen");
  m.uTex = glGetUniformLocation(m.program, "uTex");
  m.plainProgram = gl::LinkProgram(header, vertex.c_str(), fragmentPlain.c_str(), error);
  if (!m.plainProgram) {
    error = "interface " + error;
    return false;
  }
  m.uScreenPlain = glGetUniformLocation(m.plainProgram, "uScreen");
  glGenSamplers(1, &m.nearestSampler);
  glSamplerParameteri(m.nearestSampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glSamplerParameteri(m.nearestSampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glSamplerParameteri(m.nearestSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(m.nearestSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  m.vboBytes = kInitialQuads * 6 * sizeof(Vertex);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vboBytes), nullptr, GL_DYNAMIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
  glBindVertexArray(0);
  m.quads.reserve(kInitialQuads);
  m.vertices.reserve(kInitialQuads * 6);
  m.batches.reserve(kInitialQuads);
  m.batchFill.reserve(kInitialQuads);
  m.resolved.reserve(kInitialQuads);

  glGenTextures(1, &m.atlas);
  glBindTexture(GL_TEXTURE_2D, m.atlas);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kAtlasSize, kAtlasSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  SetLinearClamp();
  m.ClearAtlas();
  glGenTextures(1, &m.bakeAtlas);
  glBindTexture(GL_TEXTURE_2D, m.bakeAtlas);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kBakeAtlasSize, kBakeAtlasSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  SetLinearClamp();
  m.baked.reserve(kMaxBaked);
  m.seenLastFrame.reserve(kMaxBaked * 2);
  m.seenThisFrame.reserve(kMaxBaked * 2);
  m.white = {};  // no texture: the plain program

  // Another renderer may have started SDL_ttf already: share it, but only quit our own.
  if (!TTF_WasInit()) {
    if (TTF_Init() == 0) m.ttfStarted = true;
    else Log::Write(std::string("ui: text rendering unavailable: ") + TTF_GetError());
  }
  m.ttfReady = TTF_WasInit() != 0;
  return true;
}

void UiRenderer::Shutdown() {
  if (!impl_) return;
  Impl& m = *impl_;
  for (auto& [k, t] : m.texts) Impl::Release(t.slot);
  for (auto& [k, g] : m.images) Impl::Release(g.slot);
  for (auto& [n, c] : m.icons) Impl::Release(c.slot);
  m.texts.clear();
  m.images.clear();
  m.icons.clear();
  // A CJK slot may share the Latin font it fell back to: close each font once.
  std::vector<TTF_Font*> open;
  for (auto& byCjk : m.fonts)
    for (auto& cache : byCjk) {
      for (auto& [px, f] : cache)
        if (f && std::find(open.begin(), open.end(), f) == open.end()) open.push_back(f);
      cache.clear();
    }
  for (TTF_Font* f : open) TTF_CloseFont(f);
  if (m.program) glDeleteProgram(m.program);
  if (m.plainProgram) glDeleteProgram(m.plainProgram);
  if (m.nearestSampler) glDeleteSamplers(1, &m.nearestSampler);
  if (m.vbo) glDeleteBuffers(1, &m.vbo);
  if (m.vao) glDeleteVertexArrays(1, &m.vao);
  if (m.atlas) glDeleteTextures(1, &m.atlas);
  if (m.bakeAtlas) glDeleteTextures(1, &m.bakeAtlas);
  m.bakeAtlas = 0;
  m.baked.clear();
  m.bakePacker.Reset();
  m.seenLastFrame.clear();
  m.seenThisFrame.clear();
  m.program = m.plainProgram = m.vbo = m.vao = m.atlas = m.nearestSampler = 0;
  m.vboBytes = 0;
  if (m.ttfStarted) TTF_Quit();
  m.ttfStarted = m.ttfReady = false;
}

bool UiRenderer::fontMissing() const { return impl_->fontMissing; }
int UiRenderer::drawCalls() const { return impl_->drawCalls; }

void UiRenderer::Render(const UiDrawList& list, int widthPx, int heightPx) {
  Impl& m = *impl_;
  m.drawCalls = 0;
  ++m.frame;
  if (!m.program || widthPx <= 0 || heightPx <= 0) return;
  // Every picture is uploaded before the first draw, so no upload waits on this pass's
  // drawing; a full atlas is cleared and filled again with this frame's pictures.
  if (!m.Resolve(list)) {
    m.ClearAtlas();
    m.Resolve(list);  // what still finds no room is drawn from textures of its own
  }
  m.Build(list);
  m.EndBakeFrame();
  if (m.batches.empty()) return;
  m.Assemble();

  glViewport(0, 0, widthPx, heightPx);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  const float sw = static_cast<float>(widthPx), sh = static_cast<float>(heightPx);
  glUseProgram(m.plainProgram);
  glUniform2f(m.uScreenPlain, sw, sh);
  glUseProgram(m.program);
  glUniform2f(m.uScreen, sw, sh);
  glUniform1i(m.uTex, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  m.Upload();
  GLuint usedProgram = m.program, boundSampler = 0;
  for (const Batch& b : m.batches) {
    const GLuint want = b.tex ? m.program : m.plainProgram;
    if (want != usedProgram) glUseProgram(usedProgram = want);
    if (b.tex) {
      glBindTexture(GL_TEXTURE_2D, b.tex);
      const GLuint sampler = b.nearest ? m.nearestSampler : 0;
      if (sampler != boundSampler) glBindSampler(0, boundSampler = sampler);
    }
    glDrawArrays(GL_TRIANGLES, b.first, b.count);
    ++m.drawCalls;
  }
  if (boundSampler) glBindSampler(0, 0);  // the 3D renderer filters by its textures' own settings
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}

}  // namespace engine
