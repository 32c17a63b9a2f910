/*
 * Maps window pixels to canvas units and routes pointers and key focus to the controls below the
 * canvas object. SetScreenSize and then SetSafeArea feed Recompute, which sets the scale the
 * conversions use. A pointer going down walks the object tree for its target and keeps it in a
 * capture slot; its later moves and its up go to that target, wherever the pointer is. Focus moves
 * and queries gather the reachable buttons afresh. Captures and focus hold plain pointers, so a
 * control being destroyed must be passed to Forget.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/PanelAnimator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

namespace engine {

Rect Rect::AtLeast(Vec2 minSize) const {
  Rect r = *this;
  // Growth is split evenly, so the centre stays put: a width of 30 with a minimum of 48 gains 9 on
  // each side. A side already long enough gains nothing.
  Vec2 grow = glm::max(minSize - size(), Vec2(0.f)) * 0.5f;
  r.min -= grow;
  r.max += grow;
  return r;
}

void Canvas::SetScreenSize(int widthPx, int heightPx) {
  if (widthPx <= 0 || heightPx <= 0) {
    Log::Write("ui: window size " + std::to_string(widthPx) + "x" + std::to_string(heightPx) +
               " is not usable; laying out for the reference size");
    widthPx = static_cast<int>(referenceResolution.x);
    heightPx = static_cast<int>(referenceResolution.y);
  }
  screen_ = Vec2(static_cast<float>(widthPx), static_cast<float>(heightPx));
  safePx_ = Rect{{0.f, 0.f}, screen_};
  Recompute();
}

void Canvas::SetSafeArea(Rect px) {
  Rect r;
  r.min = glm::clamp(glm::min(px.min, px.max), Vec2(0.f), screen_);
  r.max = glm::clamp(glm::max(px.min, px.max), Vec2(0.f), screen_);
  // A degenerate area (bad platform report) would squeeze every control into a line.
  if (r.width() < 1.f || r.height() < 1.f) r = Rect{{0.f, 0.f}, screen_};
  safePx_ = r;
  Recompute();
}

void Canvas::Recompute() {
  Vec2 ref = glm::max(referenceResolution, Vec2(1.f));
  if (scaleMode == ScaleMode::Expand) {
    // The smaller ratio wins: a 1600x720 window at the 1280x720 reference gives min(1.25, 1) = 1,
    // so the canvas becomes 1600x720 units.
    scale_ = std::min(screen_.x / ref.x, screen_.y / ref.y);
  } else {
    float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
    float logW = std::log(screen_.x / ref.x);
    float logH = std::log(screen_.y / ref.y);
    // Blending logarithms gives a geometric mean: with m = 0.5, ratios of 2 and 0.5 give 1, where
    // a plain average would give 1.25.
    scale_ = std::exp(logW + (logH - logW) * m);
  }
  ++version_;
}

Rect Canvas::rootRect() const { return Rect{{0.f, 0.f}, screen_ / scale_}; }

Rect Canvas::safeAreaRect() const {
  // Top-left pixel rows become bottom-up canvas y.
  Rect r;
  // The y flip swaps the edges: the lowest pixel row, max.y, becomes the canvas minimum. At scale
  // 1 in a window 720 high, rows 40 to 720 become y 0 to 680.
  r.min = Vec2(safePx_.min.x, screen_.y - safePx_.max.y) / scale_;
  r.max = Vec2(safePx_.max.x, screen_.y - safePx_.min.y) / scale_;
  return r;
}

Vec2 Canvas::ScreenToCanvas(Vec2 px) const { return Vec2(px.x, screen_.y - px.y) / scale_; }

Vec2 Canvas::CanvasToScreen(Vec2 p) const {
  Vec2 s = p * scale_;
  return {s.x, screen_.y - s.y};
}

// Visits parents before children and siblings in order, and a later match overwrites best, so the
// last one visited wins. Within an object the image is tested first, so a button with a blocking
// image of its own can still be hit.
void Canvas::HitRecursive(const GameObject& obj, Vec2 p, Hit& best) const {
  if (!obj.activeInHierarchy()) return;
  // A panel playing its hide animation is on its way out: its controls no longer respond.
  if (const auto* pa = obj.GetComponent<PanelAnimator>(); pa && !pa->isShown()) return;
  if (const auto* rt = obj.GetComponent<RectTransform>()) {
    Rect r = rt->CanvasRect();
    if (const auto* img = obj.GetComponent<Image>(); img && img->raycastTarget && r.Contains(p))
      best = Hit{};  // blocks what lies below (modal pop-ups)
    if (auto* j = obj.GetComponent<Joystick>(); j && j->isLive() && j->isEnabled() && r.Contains(p))
      best = Hit{TargetKind::Joystick, j};
    Rect touch = r.AtLeast(Vec2(Button::kMinTouchTarget));
    if (auto* s = obj.GetComponent<Slider>(); s && s->isLive() && s->interactable && touch.Contains(p))
      best = Hit{TargetKind::Slider, s};
    if (auto* b = obj.GetComponent<Button>(); b && b->isLive() && b->interactable && touch.Contains(p))
      best = Hit{TargetKind::Button, b};
  }
  for (const Transform* ch : obj.transform.children()) HitRecursive(*ch->gameObject, p, best);
}

Button* Canvas::ButtonAt(Vec2 canvasPoint) const {
  Hit best;
  if (gameObject) HitRecursive(*gameObject, canvasPoint, best);
  return best.kind == TargetKind::Button ? static_cast<Button*>(best.target) : nullptr;
}

Canvas::Capture* Canvas::FindCapture(int pointerId) {
  for (auto& c : captures_)
    if (c.kind != TargetKind::None && c.pointerId == pointerId) return &c;
  return nullptr;
}

bool Canvas::PointerDown(int pointerId, Vec2 px) {
  if (!gameObject || !isLive()) return false;
  focus_ = nullptr;
  pointerLast_ = true;
  if (FindCapture(pointerId)) PointerUp(pointerId, px);  // a lost up event
  Capture* slot = nullptr;
  for (auto& c : captures_)
    if (c.kind == TargetKind::None) {
      slot = &c;
      break;
    }
  if (!slot) return false;
  Vec2 p = ScreenToCanvas(px);
  Hit best;
  HitRecursive(*gameObject, p, best);
  if (best.kind == TargetKind::None) return false;
  *slot = Capture{pointerId, best.kind, best.target};
  // The capture is stored before the control is called, because a press listener may destroy its
  // button, and Forget must then find the slot to clear it.
  switch (best.kind) {
    case TargetKind::Button: static_cast<Button*>(best.target)->Press(); break;
    case TargetKind::Slider: static_cast<Slider*>(best.target)->DragTo(p.x); break;
    case TargetKind::Joystick: static_cast<Joystick*>(best.target)->PointerDown(p); break;
    case TargetKind::None: break;
  }
  return true;
}

void Canvas::PointerMove(int pointerId, Vec2 px) {
  Capture* c = FindCapture(pointerId);
  if (!c) return;
  Vec2 p = ScreenToCanvas(px);
  if (c->kind == TargetKind::Slider) static_cast<Slider*>(c->target)->DragTo(p.x);
  if (c->kind == TargetKind::Joystick) static_cast<Joystick*>(c->target)->PointerDrag(p);
}

void Canvas::PointerUp(int pointerId, Vec2 px) {
  Capture* c = FindCapture(pointerId);
  if (!c) return;
  // Copied out and the slot emptied before the release, whose listeners may re-enter the canvas,
  // for example through CancelPointers; the same capture is then not ended twice.
  Capture done = *c;
  *c = Capture{};
  Vec2 p = ScreenToCanvas(px);
  if (done.kind == TargetKind::Button) {
    auto* b = static_cast<Button*>(done.target);
    bool over = false;
    if (const auto* rt = b->gameObject->GetComponent<RectTransform>())
      over = rt->CanvasRect().AtLeast(Vec2(Button::kMinTouchTarget)).Contains(p);
    b->Release(over);
  }
  if (done.kind == TargetKind::Joystick) static_cast<Joystick*>(done.target)->PointerUp();
}

void Canvas::Forget(const Component* target) {
  for (auto& c : captures_)
    if (c.target == target) c = Capture{};
  if (focus_ == target) focus_ = nullptr;
  if (pressedByFocus_ == target) pressedByFocus_ = nullptr;
}

// Follows the visiting order and hiding rule of HitRecursive. A blocking image empties the list,
// which leaves the buttons visited from there on, its own included. Buttons beyond kMaxFocusable
// are left out.
void Canvas::CollectFocusable(const GameObject& obj, Focusables& out) const {
  if (!obj.activeInHierarchy()) return;
  if (const auto* pa = obj.GetComponent<PanelAnimator>(); pa && !pa->isShown()) return;
  if (const auto* img = obj.GetComponent<Image>(); img && img->raycastTarget) out.count = 0;  // a backdrop
  if (auto* b = obj.GetComponent<Button>(); b && b->isLive() && b->interactable && obj.GetComponent<RectTransform>())
    if (out.count < out.items.size()) out.items[out.count++] = b;
  for (const Transform* ch : obj.transform.children()) CollectFocusable(*ch->gameObject, out);
}

Button* Canvas::DefaultOf(const Focusables& all) {
  for (size_t i = 0; i < all.count; ++i)
    if (all.items[i]->isDefault) return all.items[i];
  return nullptr;
}

// focus_ is only compared with the reachable buttons, not followed, so a hidden or disabled button
// may stay in it without being returned here.
Button* Canvas::KeyFocus(const Focusables& all) const {
  for (size_t i = 0; i < all.count; ++i)
    if (all.items[i] == focus_) return focus_;
  return pointerLast_ ? nullptr : DefaultOf(all);
}

Button* Canvas::focused() const {
  if (!gameObject) return nullptr;
  Focusables all;
  CollectFocusable(*gameObject, all);
  return KeyFocus(all);
}

Button* Canvas::MoveFocus(Vec2 direction) {
  if (!gameObject) return nullptr;
  Focusables all;
  CollectFocusable(*gameObject, all);
  if (all.count == 0) return focus_ = nullptr;
  // The first move after start-up or a pointer only shows where the keys are: on the
  // default (or the first button).
  const bool wasPointer = pointerLast_;
  // Cleared before KeyFocus runs, which offers the default button only while this is false.
  pointerLast_ = false;
  Button* current = KeyFocus(all);
  if (wasPointer && !focus_ && current) return focus_ = current;
  if (!current || IsZero(Vec3(direction, 0.f))) return focus_ = current ? current : all.items[0];

  Vec2 dir = glm::normalize(direction);
  Vec2 from = current->gameObject->GetComponent<RectTransform>()->CanvasRect().center();
  Button* best = nullptr;
  float bestScore = 0.f;
  for (size_t i = 0; i < all.count; ++i) {
    Button* b = all.items[i];
    if (b == current) continue;
    Vec2 d = b->gameObject->GetComponent<RectTransform>()->CanvasRect().center() - from;
    float along = glm::dot(d, dir);
    if (along <= 1.f) continue;  // not in that direction
    // With dir of unit length, the cross product is the sideways distance. A button 100 straight
    // ahead scores 100, while one 60 along and 30 across scores 120 and loses.
    float across = std::abs(d.x * dir.y - d.y * dir.x);
    // Sideways distance counts double: the button straight ahead beats a nearer one askew.
    float score = along + 2.f * across;
    if (!best || score < bestScore) {
      best = b;
      bestScore = score;
    }
  }
  if (best) focus_ = best;
  return focus_;
}

Button* Canvas::FocusNext(bool backwards) {
  if (!gameObject) return nullptr;
  Focusables all;
  CollectFocusable(*gameObject, all);
  if (all.count == 0) return focus_ = nullptr;
  // Rows are bands of the canvas: buttons whose centres lie within a band read as one row.
  constexpr float kRowBand = 24.f;
  auto key = [](const Button* b) {
    Vec2 c = b->gameObject->GetComponent<RectTransform>()->CanvasRect().center();
    // The negated band sorts higher rows first: centres at y 710 and 700 share band 29 and are
    // ordered by x, while 650 lies in band 27 and follows.
    return std::pair{-std::floor(c.y / kRowBand), c.x};
  };
  std::sort(all.items.begin(), all.items.begin() + static_cast<std::ptrdiff_t>(all.count),
            [&](const Button* a, const Button* b) { return key(a) < key(b); });
  const bool wasPointer = pointerLast_;
  pointerLast_ = false;
  Button* from = KeyFocus(all);
  if (wasPointer && !focus_ && from) return focus_ = from;
  size_t at = all.count;
  for (size_t i = 0; i < all.count; ++i)
    if (all.items[i] == from) at = i;
  if (at == all.count) return focus_ = all.items[backwards ? all.count - 1 : 0];
  // Stepping back adds count - 1, since subtracting 1 from an unsigned index of 0 would wrap to a
  // huge value: from 0 of 4, (0 + 3) % 4 gives 3.
  return focus_ = all.items[(at + (backwards ? all.count - 1 : 1)) % all.count];
}

void Canvas::SubmitFocus() {
  // Cleared before focused() runs, so a submit reaches the default button even right after a
  // pointer was used.
  pointerLast_ = false;
  if (Button* b = focused()) b->Click();
}

void Canvas::PressFocus() {
  pointerLast_ = false;
  if (Button* b = focused()) {
    focus_ = b;  // a press on the default leaves the focus there, so its release clicks
    b->Press();
    pressedByFocus_ = b;
  }
}

void Canvas::ReleaseFocus() {
  Button* b = pressedByFocus_;
  pressedByFocus_ = nullptr;
  // Clicks only while the focus is still on the pressed button; if the focus moved or a pointer
  // went down meanwhile, the press ends without a click.
  if (b) b->Release(b == focus_);
}

Canvas* Canvas::Above(const Component& c) {
  for (const Transform* t = c.transform; t; t = t->parent())
    if (auto* canvas = t->gameObject->GetComponent<Canvas>()) return canvas;
  return nullptr;
}

void Canvas::CancelPointers() {
  for (auto& c : captures_) {
    // As in PointerUp, the slot is emptied before its control is called. A button still runs its
    // onRelease listeners, but no click follows.
    Capture done = c;
    c = Capture{};
    if (done.kind == TargetKind::Button) static_cast<Button*>(done.target)->Release(false);
    if (done.kind == TargetKind::Joystick) static_cast<Joystick*>(done.target)->PointerUp();
  }
}

}  // namespace engine
