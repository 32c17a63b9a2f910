// The frame's interface as a renderer receives it: order, pixels, fades, scales,
// mirroring and greyed-out buttons.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PanelAnimator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"

using namespace engine;

namespace {
// A built scene with one canvas of the given pixel size. Time is reset first because it is shared
// between tests, and the scene is built before objects are added. The pointers are good only as
// long as the scene member lives.
struct DrawScene {
  Scene scene;
  GameObject* root;
  Canvas* canvas;
  DrawScene(int w, int h) {
    Time::Reset();
    scene.Build();
    root = scene.CreateObject("Canvas");
    canvas = root->AddComponent<Canvas>();
    canvas->SetScreenSize(w, h);
  }
  // A null parent means the canvas root. Both anchors are set to the same point, so sizeDelta is
  // the element's full size in canvas units and not an inset from its parent.
  GameObject* Add(const char* name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
    GameObject* o = scene.CreateObject(name, parent ? parent : root);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->SetAnchoredPosition(pos);
    rt->sizeDelta = size;
    return o;
  }
};
void ExpectRect(const Rect& r, Vec2 min, Vec2 max) {
  EXPECT_NEAR(r.min.x, min.x, 1e-3f);
  EXPECT_NEAR(r.min.y, min.y, 1e-3f);
  EXPECT_NEAR(r.max.x, max.x, 1e-3f);
  EXPECT_NEAR(r.max.y, max.y, 1e-3f);
}
}  // namespace

TEST(UiDrawList, PanelFadeAndScaleReachEveryElementInDrawingOrder) {
  DrawScene s(2560, 1440);  // 2 pixels per canvas unit
  GameObject* panel = s.Add("Panel", nullptr, {0.5f, 0.5f}, {0, 0}, {400, 200});
  panel->AddComponent<Image>()->color = Vec4(0.f, 0.f, 1.f, 0.8f);
  auto* anim = panel->AddComponent<PanelAnimator>();
  GameObject* label = s.Add("Label", panel, {0.5f, 0.5f}, {100, 0}, {100, 40});
  auto* text = label->AddComponent<Text>();
  text->text = "SHOOT";
  text->fontSize = 20.f;
  GameObject* hidden = s.Add("Hidden", panel, {0.5f, 0.5f}, {0, 0}, {10, 10});
  hidden->AddComponent<Image>();
  hidden->SetActive(false);
  GameObject* clear = s.Add("Clear", panel, {0.5f, 0.5f}, {0, 0}, {10, 10});
  clear->AddComponent<Image>()->color.w = 0.f;

  UiDrawList list;
  // Each build replaces what the list held: the same list is built again below and still has two
  // items, not four.
  BuildUiDrawList(*s.canvas, list);
  ASSERT_EQ(list.items().size(), 2u) << "inactive and fully clear elements are not drawn";
  const UiDrawItem& bg = list.items()[0];
  const UiDrawItem& cap = list.items()[1];
  EXPECT_EQ(bg.kind, UiDrawItem::Kind::Image);
  // The panel is centred on (1280, 720) and its 400 x 200 units make 800 x 400 pixels, so it
  // reaches 400 pixels to each side and 200 up and down.
  ExpectRect(bg.rect, {880.f, 520.f}, {1680.f, 920.f});
  EXPECT_EQ(cap.kind, UiDrawItem::Kind::Text);
  // The item points at the Text component itself, so it must not be used after that component is
  // gone.
  EXPECT_EQ(cap.text, text);
  EXPECT_FLOAT_EQ(cap.fontSizePx, 40.f);

  // Halfway through the show animation: half the alpha, scaled about the panel centre.
  anim->SnapTo(false);
  anim->SetTrigger("show");
  // Half the duration gives half the fade, and the panel's own alpha is multiplied by it: 0.8 *
  // 0.5 = 0.4.
  s.scene.Tick(anim->duration * 0.5f);
  BuildUiDrawList(*s.canvas, list);
  ASSERT_EQ(list.items().size(), 2u);
  // Read from the animator instead of being written out, so the checks hold for whatever scale it
  // has at the halfway point.
  float k = anim->scale();
  EXPECT_NEAR(list.items()[0].color.w, 0.4f, 1e-4f);
  ExpectRect(list.items()[0].rect, {1280.f - 400.f * k, 720.f - 200.f * k}, {1280.f + 400.f * k, 720.f + 200.f * k});
  // The label sits 100 units, or 200 pixels, right of the panel's centre, and that distance
  // shrinks by the same k as the panel does.
  EXPECT_NEAR(list.items()[1].rect.center().x, 1280.f + 200.f * k, 1e-3f) << "children move with the panel";
  EXPECT_NEAR(list.items()[1].fontSizePx, 40.f * k, 1e-3f);

  anim->SnapTo(false);
  BuildUiDrawList(*s.canvas, list);
  // The label goes too, although its own colour was never changed: the panel's fade reaches its
  // children.
  EXPECT_TRUE(list.items().empty()) << "a faded-out panel draws nothing";
}

TEST(UiDrawList, GreyedButtonsAndMirroredElementsAreMarked) {
  DrawScene s(1280, 720);
  GameObject* b = s.Add("Continue", nullptr, {0.5f, 0.5f}, {0, 0}, {200, 80});
  b->AddComponent<Image>();
  b->AddComponent<Button>()->interactable = false;
  GameObject* cap = s.Add("Caption", b, {0.5f, 0.5f}, {0, 0}, {200, 80});
  cap->AddComponent<Text>()->text = "CONTINUE";
  // Anchored to the top left corner with its centre 120 in and 80 down, so 220 x 140 covers x 10
  // to 230 and y 10 to 150 at one pixel per unit.
  GameObject* mini = s.Add("MiniField", nullptr, {0.f, 1.f}, {120, -80}, {220, 140});
  mini->AddComponent<Image>();
  mini->transform.SetLocalScale(Vec3(-1.f, 1.f, 1.f));

  UiDrawList list;
  BuildUiDrawList(*s.canvas, list);
  // The button's image, its caption and the mini field; the Button component adds no item of its
  // own.
  ASSERT_EQ(list.items().size(), 3u);
  EXPECT_TRUE(list.items()[0].disabled);
  EXPECT_TRUE(list.items()[1].disabled) << "the caption greys out with its button";
  EXPECT_FALSE(list.items()[2].disabled);
  EXPECT_TRUE(list.items()[2].mirroredX);
  // Mirroring about the centre leaves the rectangle where it was, and min stays below max despite
  // the negative scale.
  ExpectRect(list.items()[2].rect, {10.f, 10.f}, {230.f, 150.f});
}

// Keys and pads show where the focus is; a finger or the mouse takes the ring away.
TEST(UiDrawList, FocusRingFramesTheFocusedButtonUntilAPointerLands) {
  DrawScene s(1280, 720);
  GameObject* a = s.Add("A", nullptr, {0.5f, 0.5f}, {0, 100}, {200, 60});
  a->AddComponent<Image>();
  a->AddComponent<Button>();
  GameObject* b = s.Add("B", nullptr, {0.5f, 0.5f}, {0, -100}, {200, 60});
  b->AddComponent<Image>();
  b->AddComponent<Button>();
  UiDrawList list;
  BuildUiDrawList(*s.canvas, list);
  // The count without a ring. The ring's bars come after these items, so they start at this index.
  const size_t plain = list.items().size();
  ASSERT_EQ(plain, 2u);

  ASSERT_NE(s.canvas->MoveFocus({0.f, -1.f}), nullptr);
  BuildUiDrawList(*s.canvas, list);
  ASSERT_EQ(list.items().size(), plain + 4);
  // Taken from whichever button the canvas reports as focused, so the test does not depend on
  // which one the move picked.
  Rect focus = s.canvas->focused()->gameObject->GetComponent<RectTransform>()->PixelRect();
  Rect ring = list.items()[plain].rect;
  for (size_t i = plain; i < list.items().size(); ++i) {
    const Rect& bar = list.items()[i].rect;
    ring.min = glm::min(ring.min, bar.min);
    ring.max = glm::max(ring.max, bar.max);
    // Each bar lies outside the button: the caption stays readable.
    EXPECT_TRUE(bar.max.x <= focus.min.x + 1e-3f || bar.min.x >= focus.max.x - 1e-3f ||
                bar.max.y <= focus.min.y + 1e-3f || bar.min.y >= focus.max.y - 1e-3f);
  }
  // Together with the check on each bar, this shows that the ring reaches past the button on all
  // four sides.
  EXPECT_LT(ring.min.x, focus.min.x);
  EXPECT_LT(ring.min.y, focus.min.y);
  EXPECT_GT(ring.max.x, focus.max.x);
  EXPECT_GT(ring.max.y, focus.max.y);

  // The buttons cover x 540 to 740, far from this point, so the ring must go even when the pointer
  // hits no button.
  s.canvas->PointerDown(0, {5.f, 5.f});  // on nothing at all
  s.canvas->PointerUp(0, {5.f, 5.f});
  BuildUiDrawList(*s.canvas, list);
  EXPECT_EQ(list.items().size(), plain);
}
