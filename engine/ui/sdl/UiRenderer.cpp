#include "engine/ui/sdl/UiRenderer.h"

#include <epoxy/gl.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/render/sdl/GlProgram.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

namespace {

constexpr float kDisabledShade = 0.55f;   // greyed-out buttons
constexpr size_t kMaxCachedTexts = 384;   // rendered strings kept between frames
constexpr float kMinFontPx = 6.f;

const char* kVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
uniform vec2 uScreen;
out vec2 vUV;
void main() {
  vUV = aUV;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
})";

const char* kFragment = R"(
in vec2 vUV;
uniform sampler2D uTex;
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor * texture(uTex, vUV); })";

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

uint64_t Mix(uint64_t h, uint64_t v) { return (h ^ v) * 1099511628211ull; }

uint64_t TextKey(std::string_view text, int px, bool bold) {
  uint64_t h = 14695981039346656037ull;
  for (char c : text) h = Mix(h, static_cast<unsigned char>(c));
  h = Mix(h, static_cast<uint64_t>(px));
  return Mix(h, bold ? 1 : 0);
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

struct GpuText {
  GLuint tex = 0;
  int w = 0, h = 0;
  long lastUsed = 0;
};

struct GpuImage {
  GLuint tex = 0;
  uint64_t version = 0;
};

}  // namespace

struct UiRenderer::Impl {
  bool gles = false;
  GLuint program = 0, vao = 0, vbo = 0, white = 0;
  GLint uScreen = -1, uColor = -1, uTex = -1;
  // By pixel size, opened on first use; [cjk][bold].
  std::unordered_map<int, TTF_Font*> fonts[2][2];
  std::unordered_map<uint64_t, GpuText> texts;
  std::unordered_map<const Texture*, GpuImage> images;
  std::unordered_map<std::string, GLuint> icons;  // built-in shapes by sprite name; 0: none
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
    for (const char* path : paths)
      if ((f = TTF_OpenFont(path, px))) break;
    if (!f && cjk) f = Font(px, isBold, false);  // boxes rather than nothing
    if (!f && !fontMissing) {
      fontMissing = true;
      Log::Write("ui: no DejaVu Sans font found; interface texts are not drawn");
    }
    cache[px] = f;
    return f;
  }

  const GpuText* TextTexture(const Text& t, int px) {
    uint64_t key = TextKey(t.text, px, t.bold);
    if (auto it = texts.find(key); it != texts.end()) {
      it->second.lastUsed = frame;
      return &it->second;
    }
    TTF_Font* f = Font(px, t.bold, NeedsCjk(t.text));
    if (!f) return nullptr;
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, t.text.c_str(), white, 0);
    if (!s) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(s);
    if (!rgba) return nullptr;
    if (texts.size() >= kMaxCachedTexts) Evict();
    GpuText g;
    g.w = rgba->w;
    g.h = rgba->h;
    g.lastUsed = frame;
    glGenTextures(1, &g.tex);
    glBindTexture(GL_TEXTURE_2D, g.tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Rows may be padded; upload row by row through a tight copy when they are.
    if (rgba->pitch == rgba->w * 4) {
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, g.w, g.h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
    } else {
      std::string tight(static_cast<size_t>(g.w * g.h * 4), '\0');
      for (int y = 0; y < g.h; ++y)
        std::memcpy(&tight[static_cast<size_t>(y * g.w * 4)], static_cast<const char*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<size_t>(g.w * 4));
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, g.w, g.h, 0, GL_RGBA, GL_UNSIGNED_BYTE, tight.data());
    }
    SDL_FreeSurface(rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return &(texts[key] = g);
  }

  // Drops the strings not drawn for the longest time (the clock leaves a trail of them).
  void Evict() {
    long cutoff = frame - 2;
    for (auto it = texts.begin(); it != texts.end();) {
      if (it->second.lastUsed < cutoff) {
        glDeleteTextures(1, &it->second.tex);
        it = texts.erase(it);
      } else {
        ++it;
      }
    }
  }

  GLuint Icon(const std::string& name) {
    if (auto it = icons.find(name); it != icons.end()) return it->second;
    GLuint tex = 0;
    IconPixels px = DrawIcon(name);
    if (!px.rgba.empty()) {
      glGenTextures(1, &tex);
      glBindTexture(GL_TEXTURE_2D, tex);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, px.w, px.h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.rgba.data());
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    icons.emplace(name, tex);
    return tex;
  }

  GLuint ImageTexture(const Image& img) {
    TexturePtr tex = img.texture;
    if (!tex && !img.sprite.empty()) tex = TextureLibrary::Find(img.sprite);
    if (!tex && !img.sprite.empty())
      if (GLuint icon = Icon(img.sprite)) return icon;
    if (!tex || tex->width() <= 0 || tex->height() <= 0) return white;
    GpuImage& g = images[tex.get()];
    if (!g.tex) glGenTextures(1, &g.tex);
    if (g.version != tex->version()) {
      glBindTexture(GL_TEXTURE_2D, g.tex);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width(), tex->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   tex->pixels().data());
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      g.version = tex->version();
    }
    return g.tex;
  }

  void Quad(Rect r, float u0, float u1, GLuint tex, Vec4 color) {
    const float v[6][4] = {{r.min.x, r.min.y, u0, 0.f}, {r.max.x, r.min.y, u1, 0.f}, {r.max.x, r.max.y, u1, 1.f},
                           {r.min.x, r.min.y, u0, 0.f}, {r.max.x, r.max.y, u1, 1.f}, {r.min.x, r.max.y, u0, 1.f}};
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof v, v);
    glBindTexture(GL_TEXTURE_2D, tex);
    glUniform4f(uColor, color.x, color.y, color.z, color.w);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    ++drawCalls;
  }
};

UiRenderer::UiRenderer() : impl_(std::make_unique<Impl>()) {}
UiRenderer::~UiRenderer() { Shutdown(); }

bool UiRenderer::Init(bool gles, std::string& error) {
  Impl& m = *impl_;
  m.gles = gles;
  std::string header = gles ? "#version 300 es\nprecision mediump float;\n" : "#version 330 core\n";
  m.program = gl::LinkProgram(header, kVertex, kFragment, error);
  if (!m.program) {
    error = "interface " + error;
    return false;
  }
  m.uScreen = glGetUniformLocation(m.program, "uScreen");
  m.uColor = glGetUniformLocation(m.program, "uColor");
  m.uTex = glGetUniformLocation(m.program, "uTex");

  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, 6 * 4 * sizeof(float), nullptr, GL_DYNAMIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), reinterpret_cast<void*>(2 * sizeof(float)));
  glBindVertexArray(0);

  const unsigned char white[4] = {255, 255, 255, 255};
  glGenTextures(1, &m.white);
  glBindTexture(GL_TEXTURE_2D, m.white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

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
  for (auto& [k, t] : m.texts) glDeleteTextures(1, &t.tex);
  for (auto& [k, g] : m.images) glDeleteTextures(1, &g.tex);
  for (auto& [n, t] : m.icons)
    if (t) glDeleteTextures(1, &t);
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
  if (m.vbo) glDeleteBuffers(1, &m.vbo);
  if (m.vao) glDeleteVertexArrays(1, &m.vao);
  if (m.white) glDeleteTextures(1, &m.white);
  m.program = m.vbo = m.vao = m.white = 0;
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
  glViewport(0, 0, widthPx, heightPx);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(m.program);
  glUniform2f(m.uScreen, static_cast<float>(widthPx), static_cast<float>(heightPx));
  glUniform1i(m.uTex, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);

  for (const UiDrawItem& item : list.items()) {
    Vec4 color = item.color;
    if (item.disabled) color = Vec4(Vec3(color) * kDisabledShade, color.w);
    if (item.kind == UiDrawItem::Kind::Image && item.image) {
      float u0 = item.mirroredX ? 1.f : 0.f;
      m.Quad(item.rect, u0, 1.f - u0, m.ImageTexture(*item.image), color);
      continue;
    }
    if (item.kind != UiDrawItem::Kind::Text || !item.text || !m.ttfReady) continue;
    int px = static_cast<int>(std::lround(std::max(item.fontSizePx, kMinFontPx)));
    const GpuText* g = m.TextTexture(*item.text, px);
    if (!g || g->w <= 0 || g->h <= 0) continue;
    // Shrink to fit the rectangle, then place by the alignment.
    float fit = std::min({1.f, item.rect.width() / static_cast<float>(g->w), item.rect.height() / static_cast<float>(g->h)});
    if (item.rect.width() <= 0.f || item.rect.height() <= 0.f) fit = 1.f;
    Vec2 size(static_cast<float>(g->w) * fit, static_cast<float>(g->h) * fit);
    int a = static_cast<int>(item.text->alignment);
    float fx = static_cast<float>(a % 3) * 0.5f;  // left, centre, right
    float fy = static_cast<float>(a / 3) * 0.5f;  // top, middle, bottom (pixels run down)
    Vec2 min(item.rect.min.x + (item.rect.width() - size.x) * fx, item.rect.min.y + (item.rect.height() - size.y) * fy);
    m.Quad(Rect{min, min + size}, 0.f, 1.f, g->tex, color);
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}

}  // namespace engine
