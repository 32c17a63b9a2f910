// The rectangle of an interface element, laid out against its parent's rectangle (or the
// canvas) by anchors, pivot, size and position. The offset of the pivot from the anchor
// point is the object's transform.localPosition (x, y; z orders drawing), and the local
// scale scales about the pivot, so x scale -1 mirrors an element.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Canvas.h"

namespace engine {

class RectTransform : public ComponentOf<RectTransform> {
 public:
  // Fractions of the parent rectangle; equal min and max pin the element to a point,
  // different ones stretch it with the parent.
  Vec2 anchorMin{0.5f};
  Vec2 anchorMax{0.5f};
  Vec2 pivot{0.5f};
  // Size beyond the anchored span: the plain size for point anchors.
  Vec2 sizeDelta{100.f, 100.f};
  // Lay out inside the canvas's safe area instead of the parent rectangle (full-screen
  // panels whose controls must stay clear of a notch).
  bool fitSafeArea = false;

  Vec2 anchoredPosition() const;
  void SetAnchoredPosition(Vec2 p);
  Vec3 localPosition() const;
  void SetLocalPosition(const Vec3& p);

  // Size of the rectangle in its own (unscaled) units.
  Vec2 size() const { return rect().size(); }
  float width() const { return rect().width(); }
  float height() const { return rect().height(); }
  // Set the final size whatever the anchors (adjusts sizeDelta).
  void SetSize(Vec2 s);
  void SetWidth(float w);
  void SetHeight(float h);

  // The rectangle in the parent's frame, before this element's scale.
  Rect rect() const;
  // The rectangle on the canvas after every scale from here up, in canvas units.
  Rect CanvasRect() const;
  // The same in window pixels (top-left origin, y down).
  Rect PixelRect() const;
  // Whether the element is mirrored horizontally by the scales on its way up.
  bool mirroredX() const;

  // The canvas this element lays out against (nearest ancestor with one), or null.
  Canvas* canvas() const;

 private:
  struct Frame {
    Rect rect;                 // own rect, in the parent's local frame
    Vec2 scale{1.f};           // local frame -> canvas
    Vec2 offset{0.f};
    Vec2 Map(Vec2 p) const { return p * scale + offset; }
  };
  // Own rect and the mapping of this element's local frame to the canvas.
  Frame ComputeFrame() const;
  Rect ParentRect(Frame& parentFrame) const;
};

}  // namespace engine
