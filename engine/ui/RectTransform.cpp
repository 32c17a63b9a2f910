/*
 * Works out where an element lies by climbing the hierarchy. ComputeFrame asks ParentRect for the
 * area to lay out in, and ParentRect calls ComputeFrame on the nearest ancestor that has a
 * rectangle, until a canvas or the reference size ends the recursion. Nothing is cached, so each
 * query repeats the climb and sees the current values. CanvasRect applies the accumulated scales,
 * and PixelRect converts that result for the window.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"

namespace engine {

namespace {
const Rect kReferenceRect{{0.f, 0.f}, {Canvas::kReferenceWidth, Canvas::kReferenceHeight}};
}

Vec2 RectTransform::anchoredPosition() const { return Vec2(transform->localPosition()); }
void RectTransform::SetAnchoredPosition(Vec2 p) {
  transform->SetLocalPosition(Vec3(p.x, p.y, transform->localPosition().z));
}
Vec3 RectTransform::localPosition() const { return transform->localPosition(); }
void RectTransform::SetLocalPosition(const Vec3& p) { transform->SetLocalPosition(p); }

Canvas* RectTransform::canvas() const {
  for (const Transform* t = transform; t; t = t->parent())
    if (auto* c = t->gameObject->GetComponent<Canvas>()) return c;
  return nullptr;
}

Rect RectTransform::ParentRect(Frame& parentFrame) const {
  parentFrame = Frame{};
  // The parent frame stays the identity here, so the positions and scales of the ancestors do not
  // affect a safe-area element.
  if (fitSafeArea) {
    if (const Canvas* c = canvas()) return c->safeAreaRect();
    return kReferenceRect;
  }
  const Transform* p = transform->parent();
  if (!p) return kReferenceRect;
  if (const auto* c = p->gameObject->GetComponent<Canvas>()) return c->rootRect();
  if (const auto* prt = p->gameObject->GetComponent<RectTransform>()) {
    parentFrame = prt->ComputeFrame();
    return parentFrame.rect;
  }
  // A plain object in between: lay out against whatever it lays out against.
  for (const Transform* t = p; t; t = t->parent()) {
    if (const auto* c = t->gameObject->GetComponent<Canvas>()) return c->rootRect();
    // Only the frame found here counts; the plain objects passed on the way add neither position
    // nor scale.
    if (const auto* prt = t->gameObject->GetComponent<RectTransform>()) {
      parentFrame = prt->ComputeFrame();
      return parentFrame.rect;
    }
  }
  return kReferenceRect;
}

RectTransform::Frame RectTransform::ComputeFrame() const {
  Frame parent;
  Rect pr = ParentRect(parent);
  Vec2 aMin = pr.min + anchorMin * pr.size();
  Vec2 aMax = pr.min + anchorMax * pr.size();
  Vec2 sz = (aMax - aMin) + sizeDelta;
  // On one axis, a parent of 0..200 with anchors and pivot at 0.5, size 100 and position 10 puts
  // the pivot at 110 and the rectangle at 60..160.
  Vec2 pivotPos = aMin + (aMax - aMin) * pivot + anchoredPosition();
  Frame f;
  f.rect.min = pivotPos - pivot * sz;
  f.rect.max = f.rect.min + sz;
  // Scale about the pivot, then through the parent's mapping to the canvas.
  Vec2 s(transform->localScale().x, transform->localScale().y);
  f.scale = s * parent.scale;
  // This offset keeps the pivot in place. With the pivot at 110, scale -1 and an identity parent
  // it is 220, so 60 maps to 160 and 110 to itself.
  f.offset = (pivotPos * (Vec2(1.f) - s)) * parent.scale + parent.offset;
  return f;
}

Rect RectTransform::rect() const { return ComputeFrame().rect; }

Rect RectTransform::CanvasRect() const {
  Frame f = ComputeFrame();
  Vec2 a = f.Map(f.rect.min);
  Vec2 b = f.Map(f.rect.max);
  // A negative scale swaps the corners, so they are put in order again.
  return Rect{glm::min(a, b), glm::max(a, b)};
}

Rect RectTransform::PixelRect() const {
  Rect r = CanvasRect();
  const Canvas* c = canvas();
  if (!c) return r;
  Vec2 a = c->CanvasToScreen(r.min);
  Vec2 b = c->CanvasToScreen(r.max);
  return Rect{glm::min(a, b), glm::max(a, b)};
}

bool RectTransform::mirroredX() const { return ComputeFrame().scale.x < 0.f; }

void RectTransform::SetSize(Vec2 s) {
  Frame parent;
  Rect pr = ParentRect(parent);
  Vec2 span = (anchorMax - anchorMin) * pr.size();
  // If the anchors span 150 units, a requested size of 100 stores -50.
  sizeDelta = s - span;
}
void RectTransform::SetWidth(float w) { SetSize(Vec2(w, height())); }
void RectTransform::SetHeight(float h) { SetSize(Vec2(width(), h)); }

}  // namespace engine
