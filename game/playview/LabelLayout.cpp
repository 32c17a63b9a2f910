/*
 * Fits name labels into the window and hides those that would cover the ball or a label already
 * drawn. Collect records the footballers' labels and their resting places for Arrange. Arrange
 * places the steered text first, sizes and shifts the others through Place, then goes from near to
 * far and draws a label only where there is room. Restore undoes this for the collected labels.
 */
#include "game/playview/LabelLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/TextMesh.h"
#include "game/match/MatchController.h"
#include "game/players/PlayerController.h"
#include "game/playview/ScreenView.h"

namespace game {

using engine::Rect;
using engine::Vec2;
using engine::Vec3;

namespace {
// One glyph's advance over the line height of the label font, generous: capitals and
// wide letters included.
constexpr float kGlyphAspect = 0.58f;
constexpr float kMinAspect = 0.6f;
}  // namespace

// The present local position is kept as the resting place, so call Restore before collecting
// again, or an edge shift made by Place is kept with it.
void LabelLayout::Collect(const MatchController& match) {
  entries_.clear();
  for (bool home : {true, false})
    for (const PlayerController* p : match.TeamPlayers(home)) {
      if (!p || !p->PlayerName) continue;
      Entry e;
      e.text = p->PlayerName;
      e.transform = &p->PlayerName->gameObject->transform;
      e.owner = p;
      e.local = e.transform->localPosition();
      e.transform->SetLocalScale(Vec3(kLabelScale));
      entries_.push_back(e);
    }
  // Room for the collected labels plus the steered one, so Arrange's pushes don't reallocate.
  order_.reserve(entries_.size());
  drawn_.reserve(entries_.size() + 1);
}

float LabelLayout::TextAspect(const engine::TextMesh& text) {
  int glyphs = 0;
  for (unsigned char c : text.text) glyphs += (c & 0xC0) != 0x80;  // UTF-8 lead bytes
  // Ten plain letters give 0.58 * 10 = 5.8; a single letter's 0.58 is raised to 0.6.
  return std::max(kMinAspect, kGlyphAspect * static_cast<float>(glyphs) * (text.bold ? 1.08f : 1.f));
}

bool LabelLayout::Box(const ScreenView& view, const engine::TextMesh& text, const Vec3& at, Rect& box, float& depth) {
  const Vec3 scale = text.gameObject->transform.lossyScale();
  // Half sizes: character size 2 at scale 1 and aspect 5.8 gives h = 1 and w = 5.8, a label 11.6
  // wide and 2 high.
  const float h = text.characterSize * std::abs(scale.y) * 0.5f;
  const float w = h * TextAspect(text);
  Vec2 lo(1e9f), hi(-1e9f);
  for (float sx : {-1.f, 1.f})
    for (float sy : {-1.f, 1.f}) {
      Vec2 px;
      float d = 0.f;
      if (!view.Project(at + view.right() * (sx * w) + view.up() * (sy * h), px, d)) return false;
      lo = glm::min(lo, px);
      hi = glm::max(hi, px);
    }
  Vec2 c;
  if (!view.Project(at, c, depth)) return false;
  box = {lo, hi};
  return true;
}

// Strict comparisons: boxes that merely share an edge don't overlap.
bool LabelLayout::Overlap(const Rect& a, const Rect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

Rect LabelLayout::KeepInside(const ScreenView& view, Rect box, float depth, Vec3& at) {
  float dx = 0.f, dy = 0.f;
  if (box.min.x < kEdgeMargin) dx = kEdgeMargin - box.min.x;
  else if (box.max.x > view.width() - kEdgeMargin) dx = view.width() - kEdgeMargin - box.max.x;
  if (box.min.y < kEdgeMargin) dy = kEdgeMargin - box.min.y;
  else if (box.max.y > view.height() - kEdgeMargin) dy = view.height() - kEdgeMargin - box.max.y;
  if (dx == 0.f && dy == 0.f) return box;
  // The billboard lies square to the view, so a pixel is the same world length all over it.
  const float unit = view.WorldPerPixel(depth);
  // Window y grows downwards, so a positive dy moves the label against the view's up. Box and
  // world place shift together to stay in step.
  at += view.right() * (dx * unit) - view.up() * (dy * unit);
  box.min += Vec2(dx, dy);
  box.max += Vec2(dx, dy);
  return box;
}

bool LabelLayout::Place(const ScreenView& view, engine::TextMesh& text, Vec3 at, float scale, Rect& box, float& depth) {
  engine::Transform& t = text.gameObject->transform;
  // Box reads the scale from the transform, so it must be set before measuring.
  t.SetLocalScale(Vec3(scale));
  if (!Box(view, text, at, box, depth)) return false;
  // One factor for both axes keeps the letters' proportions: a box twice the allowed width gives
  // 0.5. The floor of 1 pixel avoids dividing by zero.
  const float fit = std::min({1.f, kMaxWidthShare * view.width() / std::max(box.width(), 1.f),
                              kMaxHeightShare * view.height() / std::max(box.height(), 1.f)});
  if (fit < 1.f) {
    t.SetLocalScale(Vec3(scale * fit));
    if (!Box(view, text, at, box, depth)) return false;
  }
  box = KeepInside(view, box, depth, at);
  t.SetPosition(at);
  return true;
}

void LabelLayout::Arrange(const ScreenView& view, engine::TextMesh* steered, const Vec3& steeredPlace,
                          float steeredScale, const PlayerController* steeredOwn, const Rect& ball) {
  drawn_.clear();
  order_.clear();
  if (steered && !steered->text.empty()) {
    Rect box;
    float depth = 0.f;
    if (Place(view, *steered, steeredPlace, steeredScale, box, depth)) {
      drawn_.push_back(box);
      if (!steered->enabled()) steered->SetEnabled(true);
    } else if (steered->enabled()) {
      steered->SetEnabled(false);
    }
  }
  for (int i = 0; i < static_cast<int>(entries_.size()); ++i) {
    Entry& e = entries_[static_cast<size_t>(i)];
    // Back to rest first: Place may have shifted the label last time, and the shifts would
    // otherwise add up.
    e.transform->SetLocalPosition(e.local);
    e.wanted = e.text->characterSize > 0.f && !e.text->text.empty() && e.text->gameObject->activeInHierarchy() &&
               e.owner != steeredOwn;
    if (e.wanted) {
      if (Place(view, *e.text, e.transform->position(), kLabelScale, e.box, e.depth)) {
        order_.push_back(i);
        continue;
      }
      e.wanted = false;
    }
    // Not wanted by the match (no draw either way: the shoot-out's hidden kicker keeps his
    // label exactly as the match left it), behind the camera, or the steered footballer's,
    // whose name the marker carries.
    if (e.text->enabled() && (e.text->characterSize > 0.f || e.owner == steeredOwn)) e.text->SetEnabled(false);
  }
  // Nearer first (insertion sort: a score of labels, no allocation).
  for (size_t a = 1; a < order_.size(); ++a)
    for (size_t b = a; b > 0 && entries_[static_cast<size_t>(order_[b])].depth < entries_[static_cast<size_t>(order_[b - 1])].depth; --b)
      std::swap(order_[b], order_[b - 1]);
  // A hidden label claims no space. If B overlaps both A and C, which are clear of each other, and
  // A is nearest, then B is hidden and C still drawn.
  for (int i : order_) {
    Entry& e = entries_[static_cast<size_t>(i)];
    bool clear = !Overlap(e.box, ball);
    for (const Rect& r : drawn_) clear = clear && !Overlap(e.box, r);
    if (clear) drawn_.push_back(e.box);
    if (e.text->enabled() != clear) e.text->SetEnabled(clear);
  }
}

// Enables even labels of zero character size. The steered text isn't among the entries and stays
// as Arrange left it.
void LabelLayout::Restore() {
  drawn_.clear();
  for (Entry& e : entries_) {
    if (!e.text->enabled()) e.text->SetEnabled(true);
    e.transform->SetLocalPosition(e.local);
    e.transform->SetLocalScale(Vec3(kLabelScale));
  }
}

}  // namespace game
