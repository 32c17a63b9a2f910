/*
 * Paints the game's textures pixel by pixel from descriptions and constants, without image files.
 * Flag prepares one EmblemSampler per emblem, then asks for the colour at points inside each pixel
 * and averages them where they differ. Kit and Board share the block font through DrawGlyph, and
 * Kit, GrassStripes and Crowd take their variation from Lcg, so the same input gives the same
 * picture every time. Each painter fills a new texture and returns it; only the maple leaf outline
 * is kept between calls.
 */
#include "game/look/TextureGen.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Math.h"

namespace game::texgen {

using namespace engine;
namespace {
constexpr int kSuper = 4;  // samples per pixel side when painting shapes

// Small repeatable random generator. The seed is multiplied by a large odd number first, so
// neighbouring seeds start far apart, and unsigned overflow simply wraps. Callers depend on the
// number of draws: adding one shifts every value after it.
struct Lcg {
  uint32_t s;
  explicit Lcg(uint32_t seed) : s(seed * 2654435761u + 12345u) {}
  uint32_t Next() {
    s = s * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after short periods, so the lowest eight are
    // dropped.
    return s >> 8;
  }
  // Both ends are reachable, 0 and exactly 1, which matters when the result is scaled and cut to
  // an integer.
  float Unit() { return static_cast<float>(Next() & 0xFFFF) / 65535.f; }
};

// Scales brightness and keeps alpha. Factors above 1 are allowed because of the clamp: 250 × 1.2 =
// 300 becomes 255 instead of wrapping round to a dark value.
Rgba8 Shade(Rgba8 c, float f) {
  auto s = [f](uint8_t v) { return static_cast<uint8_t>(std::clamp(v * f, 0.f, 255.f)); };
  return {s(c.r), s(c.g), s(c.b), c.a};
}

// Counts how many edges a ray towards positive x crosses; an odd count means inside. Where an
// outline overlaps itself, the doubly covered part therefore counts as outside. An empty list
// returns false.
bool InPolygon(const std::vector<Vec2>& poly, float x, float y) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Vec2 &a = poly[i], &b = poly[j];
    // The first test is true only for edges with one end above y and the other not, so b.y - a.y
    // is never zero in the division. It also makes a vertex shared by two edges count once.
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

// Outline with outer and inner corners in turn. It starts at -90 degrees, which is straight up
// because y grows downwards. Five points give ten corners, 36 degrees apart.
std::vector<Vec2> StarPolygon(float cx, float cy, float r, int points, float rotationDeg) {
  std::vector<Vec2> p;
  // Narrower than the range the team table accepts: a table value of 2 draws three arms and 40
  // draws sixteen.
  points = std::clamp(points, 3, 16);
  // Inner radius of a regular five-point star; more points get slightly fatter arms.
  float inner = r * (points == 5 ? 0.382f : 0.45f);
  for (int k = 0; k < points * 2; ++k) {
    float a = (-90.f + rotationDeg) * kPi / 180.f + k * kPi / points;
    float rr = (k % 2 == 0) ? r : inner;
    p.push_back({cx + std::cos(a) * rr, cy + std::sin(a) * rr});
  }
  return p;
}

// Returns the offset from c, not a position on the flag, expressed in axes turned by deg. With deg
// 90, a point one unit below c becomes (1, 0). Shapes can then be tested as if upright and centred
// on the origin.
Vec2 Rotate(Vec2 p, Vec2 c, float deg) {
  float a = deg * kPi / 180.f, cs = std::cos(a), sn = std::sin(a);
  Vec2 d = p - c;
  return {d.x * cs + d.y * sn, -d.x * sn + d.y * cs};
}

// Projects p on the line and clamps t to 0..1, so beyond either end the distance is to that end
// point. When a and b coincide, the 1e-6 floor avoids dividing by zero and the result is the
// distance to a.
float DistToSegment(Vec2 p, Vec2 a, Vec2 b) {
  Vec2 ab = b - a;
  float t = std::clamp(glm::dot(p - a, ab) / std::max(1e-6f, glm::dot(ab, ab)), 0.f, 1.f);
  return glm::length(p - (a + ab * t));
}

const std::vector<Vec2>& MapleLeaf() {
  static const std::vector<Vec2> leaf = [] {
    // Right half from the top tip down to the stem, x right and y up, in -1..1.
    std::vector<Vec2> right = {{0, 1.0f},      {0.16f, 0.70f}, {0.30f, 0.78f},   {0.26f, 0.38f}, {0.52f, 0.62f},
                               {0.58f, 0.48f}, {0.88f, 0.55f}, {0.78f, 0.25f},   {0.92f, 0.18f}, {0.50f, -0.18f},
                               {0.58f, -0.38f}, {0.06f, -0.30f}, {0.06f, -0.75f}};
    // The left half mirrors the right from the stem back up, so the outline stays one closed loop.
    // Index 0 is left out because the tip lies on the axis: 13 corners plus 12 mirrored ones make
    // 25.
    std::vector<Vec2> all = right;
    for (int i = static_cast<int>(right.size()) - 1; i >= 1; --i) all.push_back({-right[static_cast<size_t>(i)].x, right[static_cast<size_t>(i)].y});
    for (Vec2& p : all) p.y = -p.y;  // to image space, y down
    return all;
  }();
  return leaf;
}

// A new type needs its name here, the array size raised and a branch in EmblemSampler::Sample.
// With a name but no branch, the emblem counts as known yet paints nothing.
constexpr std::array<std::string_view, 16> kEmblemTypes = {
    "rect", "disc", "star", "crescent", "cross", "plus", "saltire", "polygon",
    "sun", "stars-grid", "checker", "taeguk", "trigram", "band", "union-jack", "maple-leaf"};
// Sample compares through this lookup too, so the literals used there must be spelled as in the
// table. A misspelt one would give -1 and its branch would never match a known type.
constexpr int Kind(std::string_view name) {
  for (size_t i = 0; i < kEmblemTypes.size(); ++i)
    if (kEmblemTypes[i] == name) return static_cast<int>(i);
  return -1;
}

// One emblem, prepared in "height units" (flag height = 1, width = aspect).
class EmblemSampler {
 public:
  // Outlines are built once here because Sample runs several times per pixel. Positions in x are
  // multiplied by the aspect, while radii and line widths are already fractions of the height, so
  // a disc stays round on a 3:2 flag.
  EmblemSampler(const FlagEmblem& e, float aspect) : e_(e), aspect_(aspect), kind_(Kind(e.type)) {
    c_ = {e.x * aspect, e.y};
    if (e.type == "star") star_ = StarPolygon(c_.x, c_.y, e.r, e.points, e.rotation);
    if (e.type == "polygon")
      for (Vec2 p : e.polygon) poly_.push_back({p.x * aspect, p.y});
    if (e.type == "maple-leaf")
      for (Vec2 p : MapleLeaf()) poly_.push_back(c_ + p * e.r);
    // Stars fill every second cell, as on a chessboard: 9 rows by 11 columns give 50 stars.
    // cellStar_ maps a cell to its star so that Sample need not test them all.
    if (e.type == "stars-grid" && e.rows > 0 && e.cols > 0) {
      cellStar_.assign(static_cast<size_t>(e.rows * e.cols), -1);
      for (int i = 0; i < e.rows; ++i)
        for (int j = 0; j < e.cols; ++j)
          if ((i + j) % 2 == 0) {
            float sx = (e.x + (j + 0.5f) / e.cols * e.w) * aspect, sy = e.y + (i + 0.5f) / e.rows * e.h;
            cellStar_[static_cast<size_t>(i * e.cols + j)] = static_cast<int>(stars_.size());
            stars_.push_back(StarPolygon(sx, sy, e.r, 5, 0.f));
          }
    }
  }
  bool Known() const { return kind_ >= 0; }

  // Colour of the emblem at (x, y) in height units, or false where it does not cover.
  bool Sample(float x, float y, Rgba8& out) const {
    Vec2 p{x, y};
    out = e_.color;
    if (kind_ == Kind("rect")) {
      // w and the x position are fractions of the flag's width, so x goes back from height units
      // before the comparison.
      float fx = x / aspect_;
      return fx >= e_.x && fx <= e_.x + e_.w && y >= e_.y && y <= e_.y + e_.h;
    }
    if (kind_ == Kind("disc")) return glm::length(p - c_) <= e_.r;
    if (kind_ == Kind("star")) return InPolygon(star_, x, y);
    if (kind_ == Kind("polygon") || kind_ == Kind("maple-leaf")) return poly_.size() >= 3 && InPolygon(poly_, x, y);
    // A disc of radius r with a second disc of radius inner cut out of it. A positive offset moves
    // the cut to the right and leaves the crescent on the left.
    if (kind_ == Kind("crescent"))
      return glm::length(p - c_) <= e_.r && glm::length(p - (c_ + Vec2(e_.offset, 0.f))) > e_.inner;
    // Both arms run across the whole flag, whereas the "plus" below ends at its length.
    if (kind_ == Kind("cross")) return std::abs(x - c_.x) <= e_.width * 0.5f || std::abs(y - c_.y) <= e_.width * 0.5f;
    if (kind_ == Kind("plus")) {
      float dx = std::abs(x - c_.x), dy = std::abs(y - c_.y), hw = e_.width * 0.5f, hl = e_.length * 0.5f;
      return (dx <= hw && dy <= hl) || (dy <= hw && dx <= hl);
    }
    if (kind_ == Kind("saltire")) {
      float hw = e_.width * 0.5f;
      return DistToSegment(p, {0, 0}, {aspect_, 1}) <= hw || DistToSegment(p, {0, 1}, {aspect_, 0}) <= hw;
    }
    if (kind_ == Kind("sun")) {
      Vec2 d = p - c_;
      float dist = glm::length(d);
      if (dist > e_.r) return false;
      // Measures the angle in rays, so each whole step of `a` is one ray. With 16 rays the first
      // axis lies at a = 0.5, or 11.25 degrees, where the sun reaches r; at a = 0, between two
      // rays, it reaches only 0.55 r.
      float a = std::atan2(d.y, d.x) / (2.f * kPi) * std::max(1, e_.rays);
      float tri = 1.f - 2.f * std::abs(a - std::floor(a) - 0.5f);  // 1 on a ray's axis
      return dist <= e_.r * (0.55f + 0.45f * tri);
    }
    if (kind_ == Kind("stars-grid")) {
      if (stars_.empty() || e_.w <= 0.f || e_.h <= 0.f) return false;
      // Only the stars of this cell and its neighbours can cover the point.
      int ci = static_cast<int>(std::floor((y - e_.y) / e_.h * e_.rows));
      int cj = static_cast<int>(std::floor((x / aspect_ - e_.x) / e_.w * e_.cols));
      for (int i = ci - 1; i <= ci + 1; ++i)
        for (int j = cj - 1; j <= cj + 1; ++j) {
          if (i < 0 || j < 0 || i >= e_.rows || j >= e_.cols) continue;
          int k = cellStar_[static_cast<size_t>(i * e_.cols + j)];
          if (k >= 0 && InPolygon(stars_[static_cast<size_t>(k)], x, y)) return true;
        }
      return false;
    }
    if (kind_ == Kind("checker")) {
      float fx = x / aspect_;
      if (fx < e_.x || fx > e_.x + e_.w || y < e_.y || y > e_.y + e_.h || e_.rows <= 0 || e_.cols <= 0) return false;
      float lx = (fx - e_.x) / e_.w, ly = (y - e_.y) / e_.h;
      float edge = 0.04f;
      // The frame takes 4 % of the board's width at each side and 2 % of its height at top and
      // bottom. It covers the outer squares rather than shrinking them.
      if (e_.hasBorder && (lx < edge || lx > 1 - edge || ly < edge * 0.5f || ly > 1 - edge * 0.5f)) {
        out = e_.border;
        return true;
      }
      int cx = static_cast<int>(lx * e_.cols), cy = static_cast<int>(ly * e_.rows);
      Rgba8 a = e_.colors.size() > 0 ? e_.colors[0] : Rgba8{255, 0, 0, 255};
      Rgba8 b = e_.colors.size() > 1 ? e_.colors[1] : Rgba8{255, 255, 255, 255};
      out = ((cx + cy) % 2 == 0) ? a : b;
      return true;
    }
    if (kind_ == Kind("taeguk")) {
      if (glm::length(p - c_) > e_.r) return false;
      Vec2 q = Rotate(p, c_, -33.7f);  // the disc's dividing line is tilted
      Rgba8 top = e_.colors.size() > 0 ? e_.colors[0] : Rgba8{205, 46, 58, 255};
      Rgba8 bottom = e_.colors.size() > 1 ? e_.colors[1] : Rgba8{0, 71, 160, 255};
      // The disc is first split along a straight line. Two discs of half the radius then each push
      // their colour across it, which bends the border into an S. They meet only at the centre, so
      // their order does not matter.
      out = q.y < 0.f ? top : bottom;
      if (glm::length(q - Vec2(-e_.r * 0.5f, 0.f)) < e_.r * 0.5f) out = top;
      if (glm::length(q - Vec2(e_.r * 0.5f, 0.f)) < e_.r * 0.5f) out = bottom;
      return true;
    }
    if (kind_ == Kind("trigram")) {
      Vec2 q = Rotate(p, c_, e_.angle);
      // The whole sign is size wide and two thirds of that high. For size 0.12 the bars are 0.02
      // thick with gaps of 0.01, centred at -0.03, 0 and 0.03.
      float len = e_.size, bar = e_.size / 6.f, gap = e_.size / 12.f;
      if (std::abs(q.x) > len * 0.5f) return false;
      for (int i = 0; i < 3; ++i) {
        float by = (i - 1) * (bar + gap);
        if (std::abs(q.y - by) <= bar * 0.5f) {
          // Bars with no entry in the table count as whole. A broken bar loses a middle piece as
          // wide as the space between bars.
          bool whole = i < static_cast<int>(e_.bars.size()) ? e_.bars[static_cast<size_t>(i)] != 0 : true;
          return whole || std::abs(q.x) > gap * 0.5f;
        }
      }
      return false;
    }
    if (kind_ == Kind("band")) {
      if (glm::length(p - c_) > e_.r) return false;
      // A gently curved band, like a ribbon across a globe.
      Vec2 q = Rotate(p, c_, e_.angle);
      float curve = e_.r * 0.9f;
      // Distance to a circle of radius 1.98 r whose centre lies equally far along positive y, so
      // the arc passes through the emblem's centre. The large radius keeps the bend gentle.
      float d = glm::length(q - Vec2(0.f, curve * 2.2f)) - curve * 2.2f;
      return std::abs(d) <= e_.width * 0.5f;
    }
    if (kind_ == Kind("union-jack")) {
      float fx = x / aspect_;
      if (fx < e_.x || fx > e_.x + e_.w || y < e_.y || y > e_.y + e_.h) return false;
      float ah = e_.h, aw = e_.w * aspect_;
      // Moves the point to the emblem's own corner, still in height units, so the diagonals run
      // through the corners of the emblem's box and not of the flag.
      Vec2 l{x - e_.x * aspect_, y - e_.y};
      float ds = std::min(DistToSegment(l, {0, 0}, {aw, ah}), DistToSegment(l, {0, ah}, {aw, 0}));
      float dcx = std::abs(l.x - aw * 0.5f), dcy = std::abs(l.y - ah * 0.5f);
      float dc = std::min(dcx, dcy);
      const Rgba8 blue{1, 33, 105, 255}, white{255, 255, 255, 255}, red{200, 16, 46, 255};
      // Painted from back to front, each test overwriting the one before: the diagonals first,
      // then the upright cross, with red inside white. Reordering them would let the diagonals cut
      // through the cross.
      out = blue;
      if (ds <= ah * 0.1f) out = white;
      if (ds <= ah * 0.035f) out = red;
      if (dc <= ah * 0.17f) out = white;
      if (dc <= ah * 0.1f) out = red;
      return true;
    }
    return false;
  }

 private:
  // A reference, not a copy, so the FlagLook must outlive the sampler. Flag keeps its samplers
  // local for that reason.
  const FlagEmblem& e_;
  float aspect_;
  int kind_;  // index in kEmblemTypes, -1 for an unknown type
  Vec2 c_;
  std::vector<Vec2> star_, poly_;
  std::vector<std::vector<Vec2>> stars_;
  std::vector<int> cellStar_;  // star index per grid cell, -1 for none
};

// Block font: 5 columns × 7 rows per glyph, '#' = ink.
struct Glyph {
  char c;
  const char* rows[7];
};
// Order is free since FindGlyph searches by character, but each row needs exactly five characters
// because DrawGlyph reads columns 0 to 4.
constexpr Glyph kGlyphs[] = {
    {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
    {'1', {"  #  ", " ##  ", "# #  ", "  #  ", "  #  ", "  #  ", "#####"}},
    {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
    {'3', {"#### ", "    #", "    #", " ### ", "    #", "    #", "#### "}},
    {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
    {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
    {'6', {" ### ", "#    ", "#    ", "#### ", "#   #", "#   #", " ### "}},
    {'7', {"#####", "    #", "   # ", "  #  ", "  #  ", " #   ", " #   "}},
    {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
    {'9', {" ### ", "#   #", "#   #", " ####", "    #", "    #", " ### "}},
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
    {'C', {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "}},
    {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
    {'G', {" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"}},
    {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'I', {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'J', {"  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "}},
    {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "#   #", "##  #", "# # #", "#  ##", "#   #", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'Q', {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "# # #", " # # "}},
    {'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
    {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
    {'.', {"     ", "     ", "     ", "     ", "     ", " ##  ", " ##  "}},
    {'!', {"  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "     ", "  #  "}},
    {'-', {"     ", "     ", "     ", "#####", "     ", "     ", "     "}},
    {':', {"     ", " ##  ", " ##  ", "     ", " ##  ", " ##  ", "     "}},
    {'\'', {"  #  ", "  #  ", " #   ", "     ", "     ", "     ", "     "}},
};

// Lower case letters use the capital shapes. Characters without a glyph, the space among them,
// return null, and DrawBlockText leaves their cell blank.
const Glyph* FindGlyph(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  for (const Glyph& g : kGlyphs)
    if (g.c == c) return &g;
  return nullptr;
}

// Glyph scaled to sx × sy pixels per cell, with softened edges from 2×2 sampling.
void DrawGlyph(Texture& tex, const Glyph& g, int x, int y, int sx, int sy, Rgba8 color) {
  for (int py = 0; py < 7 * sy; ++py)
    for (int px = 0; px < 5 * sx; ++px) {
      // The share of samples that hit ink becomes the blend weight; pixels with none are skipped,
      // so the background shows through.
      int ink = 0;
      for (int s = 0; s < 4; ++s) {
        float fx = (px + 0.25f + 0.5f * (s & 1)) / sx, fy = (py + 0.25f + 0.5f * (s >> 1)) / sy;
        int cx = std::min(4, static_cast<int>(fx)), cy = std::min(6, static_cast<int>(fy));
        ink += g.rows[cy][cx] == '#';
      }
      if (ink) tex.BlendPixel(x + px, y + py, color, ink / 4.f);
    }
}
}  // namespace

// Each character takes five columns and one of spacing, and the last spacing is taken off: five
// characters at scale 6 give 5 × 36 - 6 = 174 pixels. It must stay in step with the advance in
// DrawBlockText, or centred text shifts.
int BlockTextWidth(std::string_view text, int scale) {
  return text.empty() ? 0 : static_cast<int>(text.size()) * 6 * scale - scale;
}

int DrawBlockText(Texture& tex, std::string_view text, int x, int y, int scale, Rgba8 color) {
  int cx = x;
  for (char c : text) {
    if (const Glyph* g = FindGlyph(c)) DrawGlyph(tex, *g, cx, y, scale, scale, color);
    cx += 6 * scale;
  }
  return cx - x - (text.empty() ? 0 : scale);
}

TexturePtr Flag(const FlagLook& flag, int height) {
  height = std::clamp(height, 8, 512);
  // Integer division rounds down for odd heights: 9 gives a width of 13. The aspect below
  // therefore comes from the real size rather than from 1.5.
  int width = height * 3 / 2;
  auto tex = std::make_shared<Texture>(width, height, "flag");
  tex->wrap = Texture::Wrap::Clamp;
  float aspect = static_cast<float>(width) / height;

  std::vector<EmblemSampler> samplers;
  samplers.reserve(flag.emblems.size());
  for (const FlagEmblem& e : flag.emblems) {
    samplers.emplace_back(e, aspect);
    // The sampler is removed again straight away, so colourAt never spends time on a type it
    // cannot draw.
    if (!samplers.back().Known()) {
      Log::Write("flag: unknown emblem type \"" + e.type + "\" skipped");
      samplers.pop_back();
    }
  }
  float total = 0.f;
  for (float r : flag.ratios) total += r;

  auto colourAt = [&](float x, float y) {  // x, y in height units
    Rgba8 c = flag.field;
    // A flag whose ratios are all zero shows its field colour, and the test also prevents a
    // division by zero. The ratios must be at least as many as the stripes, which ParseFlag
    // ensures.
    if (!flag.stripes.empty() && total > 0.f) {
      float along = flag.vertical ? x / aspect : y;
      float run = 0.f;
      for (size_t i = 0; i < flag.stripes.size(); ++i) {
        // Ratios 1, 2, 1 end the stripes at 0.25, 0.75 and 1. The last stripe takes whatever
        // remains, so a sum rounded to just under 1 leaves no gap at the edge.
        run += flag.ratios[i] / total;
        if (along < run || i + 1 == flag.stripes.size()) {
          c = flag.stripes[i];
          break;
        }
      }
    }
    // Emblems are painted in list order and the last one covering the point wins, so a shape meant
    // to lie on top must come later in the table.
    Rgba8 e;
    for (const EmblemSampler& s : samplers)
      if (s.Sample(x, y, e)) c = e;
    return c;
  };
  for (int py = 0; py < height; ++py)
    for (int px = 0; px < width; ++px) {
      // Corners and centre first: a pixel they agree on is one colour, and only pixels
      // on an edge pay for the full supersampling.
      float x0 = static_cast<float>(px) / height, y0 = static_cast<float>(py) / height, d = 1.f / height;
      // The corner probes sit 2 % inside the pixel, so a border running exactly between two pixels
      // does not make both look mixed.
      Rgba8 probe[5] = {colourAt(x0 + d * 0.5f, y0 + d * 0.5f), colourAt(x0 + d * 0.02f, y0 + d * 0.02f),
                        colourAt(x0 + d * 0.98f, y0 + d * 0.02f), colourAt(x0 + d * 0.02f, y0 + d * 0.98f),
                        colourAt(x0 + d * 0.98f, y0 + d * 0.98f)};
      bool uniform = true;
      for (int k = 1; k < 5; ++k) uniform = uniform && probe[k] == probe[0];
      if (uniform) {
        Rgba8 c = probe[0];
        c.a = 255;
        tex->SetPixel(px, py, c);
        continue;
      }
      float acc[3] = {0, 0, 0};
      for (int sy = 0; sy < kSuper; ++sy)
        for (int sx = 0; sx < kSuper; ++sx) {
          Rgba8 c = colourAt((px + (sx + 0.5f) / kSuper) / height, (py + (sy + 0.5f) / kSuper) / height);
          acc[0] += c.r;
          acc[1] += c.g;
          acc[2] += c.b;
        }
      // Sixteen samples are averaged, and the added 0.5 rounds to nearest where the cast alone
      // would round down.
      constexpr float n = kSuper * kSuper;
      tex->SetPixel(px, py, {static_cast<uint8_t>(acc[0] / n + 0.5f), static_cast<uint8_t>(acc[1] / n + 0.5f),
                             static_cast<uint8_t>(acc[2] / n + 0.5f), 255});
    }
  return tex;
}

TexturePtr Kit(const KitLook& kit, std::string_view name) {
  auto tex = std::make_shared<Texture>(kKitSize, kKitSize, std::string(name.empty() ? "kit" : name));
  const int W = kKitSize;
  // The trim must stand out from the shirt: first shirt2, then the shorts, and if those match as
  // well a darker shirt. The default all-white kit ends with a grey trim of 178.
  Rgba8 trim = kit.shirt2 == kit.shirt ? kit.shorts : kit.shirt2;
  if (trim == kit.shirt) trim = Shade(kit.shirt, 0.7f);
  // Seeding from the shirt colour gives a kit the same grain each time it is painted.
  Lcg rng(static_cast<uint32_t>(kit.shirt.r * 7 + kit.shirt.g * 13 + kit.shirt.b * 17));
  // Shirt: u goes around the body (0.5 = the chest), v down from the collar.
  for (int y = kKitShirtRows[0]; y < kKitShirtRows[1]; ++y)
    for (int x = 0; x < W; ++x) {
      float u = (x + 0.5f) / W, v = (y - kKitShirtRows[0] + 0.5f) / (kKitShirtRows[1] - kKitShirtRows[0]);
      bool second = false;
      switch (kit.pattern) {
        case KitLook::Pattern::Plain: break;
        // 18 bands around the body, nine of each colour, with a change of colour exactly at the
        // middle of the chest.
        case KitLook::Pattern::Stripes: second = static_cast<int>(u * 18.f) % 2 == 1; break;
        case KitLook::Pattern::Hoops: second = static_cast<int>(v * 7.f) % 2 == 1; break;
        case KitLook::Pattern::Halves: second = u >= 0.5f; break;
        // A slanted band that crosses the chest only. At the back, where u is near 0 or 1, the sum
        // is at least about 0.6 in size, far above 0.14.
        case KitLook::Pattern::Sash: second = std::abs((u - 0.5f) * 2.2f + (v - 0.5f)) < 0.14f; break;
        case KitLook::Pattern::Checker: second = (static_cast<int>(u * 20.f) + static_cast<int>(v * 8.f)) % 2 == 1; break;
      }
      Rgba8 c = second ? kit.shirt2 : kit.shirt;
      // Set after the pattern, so the collar keeps one colour whatever the shirt design.
      if (v < 0.06f) c = trim;  // collar
      // Fabric grain: a little brightness noise so flat colours do not look plastic.
      float n = 0.95f + 0.06f * rng.Unit();
      tex->SetPixel(x, y, Shade(c, n));
    }
  // The last four rows form the cuff in the trim colour. The sleeve takes the main shirt colour
  // and ignores the pattern.
  for (int y = kKitSleeveRows[0]; y < kKitSleeveRows[1]; ++y)
    for (int x = 0; x < W; ++x) tex->SetPixel(x, y, y >= kKitSleeveRows[1] - 4 ? trim : Shade(kit.shirt, 0.97f));
  for (int y = kKitShortsRows[0]; y < kKitShortsRows[1]; ++y)
    for (int x = 0; x < W; ++x) {
      bool stripe = (x % (W / 2)) < 4;  // side stripe on each leg
      tex->SetPixel(x, y, stripe ? trim : Shade(kit.shorts, 0.96f + 0.04f * rng.Unit()));
    }
  for (int y = kKitSocksRows[0]; y < kKitSocksRows[1]; ++y)
    for (int x = 0; x < W; ++x) {
      bool band = y >= kKitSocksRows[0] + 2 && y < kKitSocksRows[0] + 5;
      tex->SetPixel(x, y, band ? trim : kit.socks);
    }
  // Digits on a transparent ground of the digit colour (no dark fringe when filtered).
  Rgba8 clear = kit.number;
  clear.a = 0;
  for (int y = kKitDigitRows[0]; y < kKitDigitRows[1]; ++y)
    for (int x = 0; x < W; ++x) tex->SetPixel(x, y, clear);
  for (int d = 0; d <= 9; ++d) {
    const Glyph* g = FindGlyph(static_cast<char>('0' + d));
    // Each digit is 5 × 4 = 20 pixels wide and 7 × 8 = 56 high, so the cell must hold 22 columns
    // with the margin. FindGlyph cannot return null here, as all ten digits are in the table.
    DrawGlyph(*tex, *g, d * kKitDigitCell + 2, kKitDigitRows[0] + 4, 4, 8, kit.number);
  }
  return tex;
}

TexturePtr Ball() {
  constexpr int W = 256, H = 128;
  auto tex = std::make_shared<Texture>(W, H, "ball");
  // Truncated icosahedron as a Voronoi diagram: 12 dark pentagon centres (icosahedron
  // vertices) and 20 white hexagon centres (dodecahedron vertices).
  const float phi = (1.f + std::sqrt(5.f)) * 0.5f;
  std::vector<Vec3> pent, hex;
  for (int s1 : {-1, 1})
    for (int s2 : {-1, 1}) {
      pent.push_back(glm::normalize(Vec3(0, s1, s2 * phi)));
      pent.push_back(glm::normalize(Vec3(s1, s2 * phi, 0)));
      pent.push_back(glm::normalize(Vec3(s2 * phi, 0, s1)));
    }
  for (int a : {-1, 1})
    for (int b : {-1, 1})
      for (int c : {-1, 1}) hex.push_back(glm::normalize(Vec3(a, b, c)));
  for (int s1 : {-1, 1})
    for (int s2 : {-1, 1}) {
      hex.push_back(glm::normalize(Vec3(0, s1 / phi, s2 * phi)));
      hex.push_back(glm::normalize(Vec3(s1 / phi, s2 * phi, 0)));
      hex.push_back(glm::normalize(Vec3(s2 * phi, 0, s1 / phi)));
    }
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      // The texture is unrolled by longitude and latitude: x runs once round the ball, and y from
      // the pole at positive y down to the opposite one. Half-pixel offsets keep samples off the
      // poles themselves.
      float th = (x + 0.5f) / W * 2.f * kPi, ph = (y + 0.5f) / H * kPi;
      Vec3 d(std::sin(ph) * std::cos(th), std::cos(ph), std::sin(ph) * std::sin(th));
      float best = -2.f, second = -2.f;
      bool dark = false;
      // Directions have unit length, so the largest dot product belongs to the nearest centre. The
      // runner-up is kept as well, because the gap between the two tells how close the pixel is to
      // a border. Starting at -2 lies below any possible dot product.
      auto consider = [&](const Vec3& c, bool isPent) {
        float k = glm::dot(d, c) - (isPent ? 0.004f : 0.f);  // pentagons a touch smaller
        if (k > best) {
          second = best;
          best = k;
          dark = isPent;
        } else if (k > second) {
          second = k;
        }
      };
      for (const Vec3& c : pent) consider(c, true);
      for (const Vec3& c : hex) consider(c, false);
      Rgba8 col = dark ? Rgba8{30, 32, 40, 255} : Rgba8{245, 245, 240, 255};
      // Near a border both centres are almost equally close. This comes after the panel colour
      // because the seam replaces it on either side.
      if (best - second < 0.012f) col = Rgba8{150, 150, 150, 255};  // seams
      tex->SetPixel(x, y, col);
    }
  return tex;
}

TexturePtr GrassStripes() {
  constexpr int W = 128, H = 128;
  auto tex = std::make_shared<Texture>(W, H, "grass");
  // A fixed seed gives the same grass on every run. The brightness factor ranges from 0.9 to 1.08,
  // enough to break up the flat colour while both stripes stay distinct.
  Lcg rng(3);
  const Rgba8 light{74, 150, 58, 255}, dark{58, 126, 46, 255};
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      Rgba8 base = x < W / 2 ? light : dark;
      float n = 0.9f + 0.18f * rng.Unit();
      tex->SetPixel(x, y, Shade(base, n));
    }
  return tex;
}

TexturePtr Crowd(uint32_t seed) {
  constexpr int W = 512, H = 128, Row = 16, Seat = 12;
  auto tex = std::make_shared<Texture>(W, H, "crowd");
  // One texel fetch instead of four over a quarter of the screen: a crowd of specks looks
  // the same unfiltered (each mip level still averages the seats behind a pixel).
  tex->filter = Texture::Filter::Nearest;
  Lcg rng(seed);
  const Rgba8 shirts[] = {{200, 30, 40, 255},  {250, 250, 250, 255}, {30, 70, 180, 255}, {250, 200, 20, 255},
                          {30, 110, 90, 255},  {240, 120, 20, 255},  {40, 40, 50, 255},  {130, 30, 140, 255}};
  const Rgba8 skins[] = {{240, 200, 170, 255}, {210, 160, 120, 255}, {160, 110, 70, 255}, {100, 65, 40, 255}};
  // The empty terrace is painted first, each row 16 pixels high with a lighter strip of three
  // pixels at its top; people then cover it.
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) tex->SetPixel(x, y, (y % Row) < 3 ? Rgba8{70, 72, 80, 255} : Rgba8{45, 48, 58, 255});
  for (int row = 0; row < H / Row; ++row)
    for (int s = 0; s < W / Seat; ++s) {
      if (rng.Unit() < 0.08f) continue;  // an empty seat
      // Odd rows shift by three pixels and each person by a random -1 to 2, so heads do not line
      // up in columns. The last of the 42 seats is centred at 503 at most, which leaves the body
      // inside the texture.
      int cx = s * Seat + Seat / 2 + (row % 2) * 3 + static_cast<int>(rng.Unit() * 3.f) - 1;
      int base = row * Row + Row;  // bottom of the row
      // The divisors must equal the lengths of the two colour arrays above.
      Rgba8 shirt = shirts[rng.Next() % 8], skin = skins[rng.Next() % 4];
      for (int yy = base - 8; yy < base; ++yy)
        for (int xx = cx - 4; xx <= cx + 4; ++xx) tex->SetPixel((xx + W) % W, yy, shirt);
      // The head is a disc of radius 3 centred 11 pixels above the row's bottom. It overlaps the
      // top line of the shirt, so it has to be drawn after it.
      int hy = base - 11;
      for (int yy = -3; yy <= 3; ++yy)
        for (int xx = -3; xx <= 3; ++xx)
          if (xx * xx + yy * yy <= 9) tex->SetPixel((cx + xx + W) % W, hy + yy, skin);
      if (rng.Unit() < 0.15f)  // a raised arm with a scarf
        for (int yy = base - 18; yy < base - 8; ++yy) tex->SetPixel((cx + 5) % W, yy, shirt);
    }
  return tex;
}

TexturePtr Board(std::string_view text, Rgba8 background, Rgba8 foreground) {
  constexpr int W = 512, H = 64;
  auto tex = std::make_shared<Texture>(W, H, "board");
  tex->Fill(background);
  for (int x = 0; x < W; ++x)
    for (int y : {0, 1, H - 2, H - 1}) tex->SetPixel(x, y, Shade(background, 0.6f));
  // Text shrinks until it leaves 12 pixels free on each side. Fourteen characters need 498 pixels
  // at scale 6, more than the 488 available, so they drop to scale 5 and 415 pixels. At scale 1
  // the loop stops, even if the text is still too wide.
  int scale = 6;
  while (scale > 1 && BlockTextWidth(text, scale) > W - 24) --scale;
  int w = BlockTextWidth(text, scale);
  DrawBlockText(*tex, text, (W - w) / 2, (H - 7 * scale) / 2, scale, foreground);
  return tex;
}

TexturePtr Glow() {
  constexpr int S = 64;
  auto tex = std::make_shared<Texture>(S, S, "glow");
  // Clamping keeps filtering at one edge from picking up texels of the opposite edge.
  tex->wrap = Texture::Wrap::Clamp;
  for (int y = 0; y < S; ++y)
    for (int x = 0; x < S; ++x) {
      float dx = (x + 0.5f) / S * 2.f - 1.f, dy = (y + 0.5f) / S * 2.f - 1.f;
      // Beyond the inscribed circle the value would turn negative, so the clamp makes the corners
      // fully transparent. Squaring softens the fall-off: halfway out, alpha is 0.25 × 255, about
      // 63. The colour stays white throughout and only alpha fades.
      float a = std::clamp(1.f - std::sqrt(dx * dx + dy * dy), 0.f, 1.f);
      tex->SetPixel(x, y, {255, 255, 255, static_cast<uint8_t>(a * a * 255.f)});
    }
  return tex;
}

}  // namespace game::texgen
