// The root of an interface: maps window pixels to canvas units laid out for a reference
// resolution (1280x720 landscape), holds the screen's safe area and routes pointer input
// (touch, mouse) to the buttons, sliders and joysticks below it. One per interface tree;
// it is an ordinary component on the interface's root object.
#pragma once
#include <array>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Button;
class Slider;
class Joystick;
class RectTransform;

// Axis-aligned rectangle. Canvas units have their origin at the bottom-left, y up.
struct Rect {
  Vec2 min{0.f};
  Vec2 max{0.f};
  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
  Vec2 size() const { return max - min; }
  Vec2 center() const { return (min + max) * 0.5f; }
  bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  // Grown on each side so it is at least `minSize` wide and high (touch targets).
  Rect AtLeast(Vec2 minSize) const;
  bool operator==(const Rect&) const = default;
};

class Canvas : public ComponentOf<Canvas> {
 public:
  static constexpr float kReferenceWidth = 1280.f;
  static constexpr float kReferenceHeight = 720.f;
  static constexpr float kBaselineDpi = 160.f;  // 1 dp = 1 pixel at this density
  static constexpr int kMaxPointers = 10;

  enum class ScaleMode {
    // The canvas is never smaller than the reference resolution: a wide phone gains room
    // at the sides, a 4:3 tablet above and below, and no layout is ever squeezed.
    Expand,
    // Blend of width (0) and height (1) scaling in log space, set by matchWidthOrHeight.
    MatchWidthOrHeight,
  };
  Vec2 referenceResolution{kReferenceWidth, kReferenceHeight};
  ScaleMode scaleMode = ScaleMode::Expand;
  float matchWidthOrHeight = 1.f;
  float dpi = kBaselineDpi;

  // Window size in pixels. Resets the safe area to the whole window. A size that is not
  // positive is logged and replaced by the reference resolution.
  void SetScreenSize(int widthPx, int heightPx);
  // The part of the window clear of notches and rounded corners, in window pixels with
  // the origin at the TOP-left (as the platform reports it). Clipped to the window.
  void SetSafeArea(Rect pixelsTopLeft);
  Vec2 screenSize() const { return screen_; }
  float scaleFactor() const { return scale_; }
  // The whole window and the safe area in canvas units (origin bottom-left, y up).
  Rect rootRect() const;
  Rect safeAreaRect() const;
  Rect safeAreaPixels() const { return safePx_; }
  // Changes whenever the window size or safe area changes (widgets re-lay out on it).
  uint32_t layoutVersion() const { return version_; }

  // Window pixels (top-left origin, y down) to canvas units and back.
  Vec2 ScreenToCanvas(Vec2 px) const;
  Vec2 CanvasToScreen(Vec2 canvasPoint) const;
  float PixelsToDp(float px) const { return px * kBaselineDpi / (dpi > 0.f ? dpi : kBaselineDpi); }

  // Pointer input in window pixels. A pointer going down clears the menu focus (its ring
  // is for keys and pads, not for fingers). Down captures the topmost live target under the
  // point (joystick, slider or interactable button; later siblings draw on top; panels
  // that were told to hide are skipped, and images marked as blocking stop the search
  // for what lies below); Move
  // drags it; Up releases it, and clicks a button when the pointer is still over it.
  // Returns whether something took the pointer. No heap allocation.
  bool PointerDown(int pointerId, Vec2 px);
  void PointerMove(int pointerId, Vec2 px);
  void PointerUp(int pointerId, Vec2 px);
  // Lets go of every pointer without clicks (window lost focus, app paused).
  void CancelPointers();
  // Drops any pointer held by `target` without calling it (it is being destroyed).
  void Forget(const Component* target);
  // The canvas above a component's object, or null.
  static Canvas* Above(const Component& c);

  // Topmost interactable button whose touch target contains the canvas point.
  Button* ButtonAt(Vec2 canvasPoint) const;

  // Keyboard and gamepad menus: one button has the focus. MoveFocus goes to the nearest
  // reachable button in the direction (canvas axes, y up), favouring straight lines; the
  // first move with no usable focus picks the first reachable button. Reachable: live,
  // interactable, in a panel that is not hiding, and above the last blocking backdrop
  // (so a pop-up keeps the focus to itself). Returns the focused button or null.
  Button* MoveFocus(Vec2 direction);
  // Tab and Shift+Tab: the next (or previous) reachable button in reading order, top row
  // first and left to right within a row, wrapping at the ends; the first step with no
  // usable focus picks the first (or last) button.
  Button* FocusNext(bool backwards = false);
  // The focused button; with none usable, the reachable default button of the menu shown,
  // once keys or a pad are in use (not at start-up or after a pointer: the ring is not
  // for fingers). Null otherwise. Enter presses the default in any case, and the first
  // move or Tab with nothing focused lands on it.
  Button* focused() const;
  void SetFocus(Button* b) { focus_ = b; }
  // Submit acts as a tap on the focused button; press/release let a held key hold it.
  void SubmitFocus();
  void PressFocus();
  void ReleaseFocus();

  void OnDisable() override { CancelPointers(); }

 private:
  enum class TargetKind : uint8_t { None, Button, Slider, Joystick };
  struct Capture {
    int pointerId = -1;
    TargetKind kind = TargetKind::None;
    Component* target = nullptr;
  };
  struct Hit {
    TargetKind kind = TargetKind::None;
    Component* target = nullptr;
  };
  static constexpr size_t kMaxFocusable = 256;
  struct Focusables {
    std::array<Button*, kMaxFocusable> items{};
    size_t count = 0;
  };
  void Recompute();
  void HitRecursive(const GameObject& obj, Vec2 p, Hit& best) const;
  void CollectFocusable(const GameObject& obj, Focusables& out) const;
  // The first reachable default button in reading order of the layout, or null.
  static Button* DefaultOf(const Focusables& all);
  // Focus as keys and pads see it: focus_ when reachable, else the default.
  Button* KeyFocus(const Focusables& all) const;
  Capture* FindCapture(int pointerId);

  Vec2 screen_{kReferenceWidth, kReferenceHeight};
  Rect safePx_{{0.f, 0.f}, {kReferenceWidth, kReferenceHeight}};
  float scale_ = 1.f;
  uint32_t version_ = 1;
  std::array<Capture, kMaxPointers> captures_{};
  Button* focus_ = nullptr;
  Button* pressedByFocus_ = nullptr;
  bool pointerLast_ = true;  // no key or pad used since start-up or the last pointer
};

}  // namespace engine
