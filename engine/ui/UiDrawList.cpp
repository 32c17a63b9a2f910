#include "engine/ui/UiDrawList.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PanelAnimator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// Panel animation scales about the panel's centre, on top of the layout.
struct Look {
  float alpha = 1.f;
  float scale = 1.f;
  Vec2 offset{0.f};
  bool disabled = false;
  Vec2 Map(Vec2 p) const { return p * scale + offset; }
};

// The track band through the middle of a slider's rectangle (window pixels).
Rect SliderTrack(Rect r) {
  const float half = r.height() * Slider::kTrackFraction * 0.5f;
  const float mid = (r.min.y + r.max.y) * 0.5f;
  return Rect{{r.min.x, mid - half}, {r.max.x, mid + half}};
}

// The filled part of the track and the handle at the value, over the track.
void AddSliderParts(const Slider& s, Rect r, const Look& look, UiDrawList& out) {
  static const Image fillImage;  // plain: drawn in the item's colour
  static const Image handleImage = [] {
    Image i;
    i.sprite = "joystick-handle";  // the interface renderer's disc
    return i;
  }();
  // Left to right even under a mirrored parent, as dragging reads it.
  const float t = s.normalizedValue();
  Rect track = SliderTrack(r);
  UiDrawItem item;
  item.kind = UiDrawItem::Kind::Image;
  item.disabled = look.disabled || !s.interactable;
  if (t > 0.f) {
    item.image = &fillImage;
    item.rect = Rect{track.min, {track.min.x + track.width() * t, track.max.y}};
    item.color = s.fillColor;
    item.color.w *= look.alpha;
    out.Add(item);
  }
  const float d = r.height() * Slider::kHandleFraction;
  const Vec2 c(r.min.x + r.width() * t, (r.min.y + r.max.y) * 0.5f);
  item.image = &handleImage;
  item.rect = Rect{c - Vec2(d * 0.5f), c + Vec2(d * 0.5f)};
  item.color = s.handleColor;
  item.color.w *= look.alpha;
  out.Add(item);
}

void Visit(const Canvas& canvas, const GameObject& obj, Look look, UiDrawList& out) {
  if (!obj.activeInHierarchy()) return;
  const auto* rt = obj.GetComponent<RectTransform>();
  Rect r = rt ? rt->CanvasRect() : canvas.rootRect();
  if (const auto* pa = obj.GetComponent<PanelAnimator>()) {
    look.alpha *= pa->alpha();
    if (look.alpha <= 0.f) return;
    float k = pa->scale();
    Vec2 c = look.Map(r.center());
    // Scale about c after the outer mapping: p -> c + (outer(p) - c) * k.
    look.offset = c + (look.offset - c) * k;
    look.scale *= k;
  }
  if (const auto* b = obj.GetComponent<Button>(); b && !b->interactable) look.disabled = true;

  auto pixels = [&]() {
    Vec2 a = canvas.CanvasToScreen(look.Map(r.min));
    Vec2 b = canvas.CanvasToScreen(look.Map(r.max));
    return Rect{glm::min(a, b), glm::max(a, b)};
  };
  if (rt) {
    bool mirrored = rt->mirroredX();
    const auto* slider = obj.GetComponent<Slider>();
    if (const auto* img = obj.GetComponent<Image>(); img && img->color.w * look.alpha > 0.f) {
      UiDrawItem item;
      item.kind = UiDrawItem::Kind::Image;
      item.rect = pixels();
      if (slider) item.rect = SliderTrack(item.rect);
      item.color = img->color;
      item.color.w *= look.alpha;
      item.mirroredX = mirrored;
      item.disabled = look.disabled;
      item.image = img;
      out.Add(item);
    }
    if (slider) AddSliderParts(*slider, pixels(), look, out);
    if (const auto* t = obj.GetComponent<Text>(); t && !t->text.empty() && t->color.w * look.alpha > 0.f) {
      UiDrawItem item;
      item.kind = UiDrawItem::Kind::Text;
      item.rect = pixels();
      item.color = t->color;
      item.color.w *= look.alpha;
      item.mirroredX = mirrored;
      item.disabled = look.disabled;
      item.text = t;
      Vec3 s = obj.transform.lossyScale();
      item.fontSizePx = t->fontSize * std::abs(s.y) * look.scale * canvas.scaleFactor();
      out.Add(item);
    }
  }
  for (const Transform* ch : obj.transform.children()) Visit(canvas, *ch->gameObject, look, out);
}

}  // namespace

namespace {
// The ring around the button with the keyboard or pad focus: four plain bars just
// outside its rectangle, drawn over everything so the focus is never hidden.
constexpr float kFocusRingCanvasUnits = 4.f;
const Vec4 kFocusRingColor{1.f, 0.82f, 0.2f, 1.f};

void AddFocusRing(const Canvas& canvas, UiDrawList& out) {
  static const Image ringImage;  // plain: no sprite, drawn in the item's colour
  Button* focus = canvas.focused();
  if (!focus || !focus->gameObject) return;
  const RectTransform* rt = focus->gameObject->GetComponent<RectTransform>();
  if (!rt) return;
  Rect r = rt->PixelRect();
  float t = std::max(2.f, kFocusRingCanvasUnits * canvas.scaleFactor());
  UiDrawItem item;
  item.kind = UiDrawItem::Kind::Image;
  item.image = &ringImage;
  item.color = kFocusRingColor;
  const Rect bars[4] = {{{r.min.x - t, r.min.y - t}, {r.max.x + t, r.min.y}},
                        {{r.min.x - t, r.max.y}, {r.max.x + t, r.max.y + t}},
                        {{r.min.x - t, r.min.y}, {r.min.x, r.max.y}},
                        {{r.max.x, r.min.y}, {r.max.x + t, r.max.y}}};
  for (const Rect& b : bars) {
    item.rect = b;
    out.Add(item);
  }
}
}  // namespace

void BuildUiDrawList(const Canvas& canvas, UiDrawList& out) {
  out.Clear();
  if (!canvas.gameObject) return;
  Visit(canvas, *canvas.gameObject, Look{}, out);
  AddFocusRing(canvas, out);
}

}  // namespace engine
