// The interface drawn for real into an offscreen GL window: colours land in the right
// pixels, greyed-out buttons are darker, texts leave ink, fades blend, and what the
// renderer keeps between frames never shows a stale picture.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/sdl/Window.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PanelAnimator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/sdl/UiRenderer.h"

using namespace engine;

namespace {

struct Rgb {
  int r, g, b;
};

// One window for the whole run, kept open to the end: the GL driver then stays loaded,
// so what it keeps for itself is still attributed to it when leaks are checked.
Window* SharedWindow(std::string& error) {
  static Window* window = nullptr;
  static std::string openError;
  if (!window && openError.empty()) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowOptions o;
    o.width = 640;
    o.height = 360;
    o.hidden = true;
    o.vsync = false;
    auto* w = new Window;
    if (w->Open(o, openError)) window = w;
    else delete w;
  }
  error = openError;
  return window;
}

class UiRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    Window* window = SharedWindow(error);
    if (!window) GTEST_SKIP() << "no GL window here: " << error;
    window->DrawableSize(w, h);
    ASSERT_TRUE(ui.Init(window->isGles(), error)) << error;
    Time::Reset();
    scene.Build();
    root = scene.CreateObject("Canvas");
    canvas = root->AddComponent<Canvas>();
    canvas->SetScreenSize(w, h);
  }
  void TearDown() override { ui.Shutdown(); }

  GameObject* Box(const char* name, GameObject* parent, Vec2 center, Vec2 size, Vec4 color) {
    GameObject* o = scene.CreateObject(name, parent ? parent : root);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = Vec2(0.f);
    rt->SetAnchoredPosition(center);
    rt->sizeDelta = size;
    o->AddComponent<Image>()->color = color;
    return o;
  }
  void Draw() { Draw(ui); }
  void Draw(UiRenderer& renderer) {
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    BuildUiDrawList(*canvas, list);
    renderer.Render(list, w, h);
    pixels.assign(static_cast<size_t>(w * h * 4), 0);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  }
  // At a canvas point (bottom-left origin, as GL reads rows).
  Rgb At(Vec2 canvasPoint) const {
    Vec2 px = canvasPoint * canvas->scaleFactor();
    size_t i = (static_cast<size_t>(px.y) * static_cast<size_t>(w) + static_cast<size_t>(px.x)) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
  }

  UiRenderer ui;
  Scene scene;
  GameObject* root = nullptr;
  Canvas* canvas = nullptr;
  UiDrawList list;
  std::vector<unsigned char> pixels;
  int w = 0, h = 0;
};

}  // namespace

TEST_F(UiRendererTest, ImagesLandWhereTheLayoutPutsThemAndGreyedButtonsAreDarker) {
  Box("Red", nullptr, {320.f, 360.f}, {200.f, 120.f}, {1.f, 0.f, 0.f, 1.f});
  GameObject* grey = Box("Greyed", nullptr, {960.f, 360.f}, {200.f, 120.f}, {1.f, 1.f, 1.f, 1.f});
  grey->AddComponent<Button>()->interactable = false;
  GameObject* half = Box("Half", nullptr, {640.f, 600.f}, {200.f, 80.f}, {0.f, 1.f, 0.f, 0.5f});
  (void)half;
  Draw();
  Rgb red = At({320.f, 360.f});
  EXPECT_GT(red.r, 240);
  EXPECT_LT(red.g, 10);
  Rgb outside = At({320.f, 200.f});
  EXPECT_LT(outside.r, 10) << "nothing drawn outside the rectangle";
  Rgb g = At({960.f, 360.f});
  EXPECT_NEAR(g.r, 140, 6);
  EXPECT_NEAR(g.g, 140, 6);
  Rgb blend = At({640.f, 600.f});
  EXPECT_NEAR(blend.g, 128, 6) << "half alpha over black";
}

TEST_F(UiRendererTest, TextsLeaveInkInsideTheirRectangleAndFadeWithTheirPanel) {
  GameObject* panel = Box("Panel", nullptr, {640.f, 360.f}, {600.f, 200.f}, {0.f, 0.f, 0.f, 0.f});
  auto* anim = panel->AddComponent<PanelAnimator>();
  GameObject* label = scene.CreateObject("Label", panel);
  auto* rt = label->AddComponent<RectTransform>();
  rt->anchorMin = Vec2(0.f);
  rt->anchorMax = Vec2(1.f);
  rt->sizeDelta = Vec2(0.f);
  auto* text = label->AddComponent<Text>();
  text->text = "MATCHDAY 88";
  text->fontSize = 80.f;
  text->bold = true;
  Draw();
  if (ui.fontMissing()) GTEST_SKIP() << "no DejaVu font on this machine";
  auto ink = [&] {
    int lit = 0, outside = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        unsigned char v = pixels[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
        Vec2 c = Vec2(static_cast<float>(x), static_cast<float>(y)) / canvas->scaleFactor();
        bool inRect = c.x >= 340.f && c.x <= 940.f && c.y >= 260.f && c.y <= 460.f;
        if (v > 128) (inRect ? lit : outside)++;
      }
    EXPECT_EQ(outside, 0);
    return lit;
  };
  int full = ink();
  EXPECT_GT(full, 200);
  anim->SnapTo(false);
  Draw();
  EXPECT_EQ(ink(), 0) << "a hidden panel's text is not drawn";
}

TEST_F(UiRendererTest, TextIsDrawnWhenAnotherRendererStartedTheFontLibraryFirst) {
  // The 3D renderer starts SDL_ttf for its own labels before the interface renderer.
  ui.Shutdown();
  ASSERT_EQ(TTF_Init(), 0);
  std::string error;
  ASSERT_TRUE(ui.Init(SharedWindow(error)->isGles(), error)) << error;
  GameObject* label = Box("Label", nullptr, {640.f, 360.f}, {600.f, 200.f}, {0.f, 0.f, 0.f, 0.f});
  auto* text = label->AddComponent<Text>();
  text->text = "PASS";
  text->fontSize = 80.f;
  Draw();
  ui.Shutdown();
  EXPECT_NE(TTF_WasInit(), 0) << "the library started by someone else stays up";
  TTF_Quit();
  if (ui.fontMissing()) GTEST_SKIP() << "no DejaVu font on this machine";
  int lit = 0;
  for (size_t i = 0; i < pixels.size(); i += 4) lit += pixels[i] > 128;
  EXPECT_GT(lit, 100);
}

TEST_F(UiRendererTest, ChineseJapaneseAndKoreanTextsAreDrawnToo) {
  GameObject* label = Box("Label", nullptr, {640.f, 360.f}, {600.f, 200.f}, {0.f, 0.f, 0.f, 0.f});
  auto* text = label->AddComponent<Text>();
  text->fontSize = 80.f;
  auto inkFor = [&](const char* s) {
    text->text = s;
    Draw();
    int lit = 0;
    for (size_t i = 0; i < pixels.size(); i += 4) lit += pixels[i] > 128;
    return lit;
  };
  int latin = inkFor("AB");
  if (ui.fontMissing()) GTEST_SKIP() << "no DejaVu font on this machine";
  EXPECT_GT(latin, 100);
  // Characters a font lacks come out as the same empty boxes: real glyphs differ from them.
  const int boxes2 = inkFor("\uE000\uE000");
  const int boxes3 = inkFor("\uE000\uE000\uE000");
  EXPECT_NE(inkFor("冠军"), boxes2);
  EXPECT_NE(inkFor("챔피언"), boxes3);
  EXPECT_GT(inkFor("チャンピオン"), 100);
}

TEST_F(UiRendererTest, NamedIconsWithoutATextureKeepTheirShape) {
  // A round handle: lit in the middle, clear in the corners of its square.
  GameObject* handle = Box("Handle", nullptr, {640.f, 360.f}, {200.f, 200.f}, {1.f, 1.f, 1.f, 1.f});
  handle->GetComponent<Image>()->sprite = "joystick-handle";
  // An unknown sprite name still shows as its colour.
  GameObject* other = Box("Backdrop", nullptr, {200.f, 200.f}, {100.f, 100.f}, {0.f, 0.f, 1.f, 1.f});
  other->GetComponent<Image>()->sprite = "menu-backdrop";
  Draw();
  EXPECT_GT(At({640.f, 360.f}).r, 240);
  EXPECT_LT(At({548.f, 268.f}).r, 10) << "the corner of the handle's square stays clear";
  EXPECT_GT(At({160.f, 160.f}).b, 240);
}

// Largest difference of any channel of any pixel.
int MaxDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
  if (a.size() != b.size()) return 256;
  int worst = 0;
  for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
  return worst;
}
// Pictures that stay put are drawn from copies resampled on the CPU, which may round one
// step apart from the GPU's filtering; anything stale is far more than that.
constexpr int kResampleSteps = 1;

// The renderer keeps texts and pictures between frames and draws several quads at once:
// what it draws after a change must be what a renderer seeing the interface for the
// first time draws.
TEST_F(UiRendererTest, AfterEachChangeTheFrameEqualsAFreshRenderersFrame) {
  GameObject* plate = Box("Plate", nullptr, {640.f, 360.f}, {700.f, 300.f}, {0.1f, 0.2f, 0.6f, 0.9f});
  GameObject* handle = Box("Handle", plate, {350.f, 150.f}, {160.f, 160.f}, {1.f, 1.f, 1.f, 0.8f});
  handle->GetComponent<Image>()->sprite = "joystick-handle";
  GameObject* label = scene.CreateObject("Clock", plate);
  auto* rt = label->AddComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = Vec2(0.f);
  rt->SetAnchoredPosition({350.f, 150.f});
  rt->sizeDelta = {500.f, 120.f};
  auto* text = label->AddComponent<Text>();
  text->text = "12:00";
  text->fontSize = 72.f;
  auto logo = std::make_shared<Texture>(8, 8, "test-logo");
  logo->Fill({200, 30, 30, 255});
  GameObject* flag = Box("Flag", nullptr, {120.f, 100.f}, {96.f, 96.f}, {1.f, 1.f, 1.f, 1.f});
  flag->GetComponent<Image>()->texture = logo;

  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const std::vector<Step> steps = {
      {"first sight", [] {}},
      {"same frame again", [] {}},
      {"the clock moves on", [&] { text->text = "12:01"; }},
      {"the clock moves back to a text drawn before", [&] { text->text = "12:00"; }},
      {"the text turns bold", [&] { text->bold = true; }},
      {"the text grows", [&] { text->fontSize = 96.f; }},
      {"the text changes colour", [&] { text->color = {1.f, 0.8f, 0.1f, 1.f}; }},
      {"the plate changes colour", [&] { plate->GetComponent<Image>()->color = {0.6f, 0.1f, 0.1f, 0.5f}; }},
      {"the handle is greyed out", [&] { handle->AddComponent<Button>()->interactable = false; }},
      {"the logo is repainted", [&] {
         logo->Fill({30, 200, 30, 255});
         logo->MarkChanged();
       }},
      {"the logo is swapped for another texture", [&] {
         auto other = std::make_shared<Texture>(8, 8, "test-logo-2");
         other->Fill({30, 30, 200, 255});
         flag->GetComponent<Image>()->texture = other;
       }},
      {"the text is emptied", [&] { text->text.clear(); }},
  };
  std::vector<unsigned char> kept;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    Draw();
    kept = pixels;
    UiRenderer fresh;
    std::string error;
    ASSERT_TRUE(fresh.Init(SharedWindow(error)->isGles(), error)) << error;
    Draw(fresh);
    fresh.Shutdown();
    EXPECT_LE(MaxDifference(kept, pixels), kResampleSteps) << "the kept renderer's frame differs from a fresh one's";
  }
  // A smaller window: the same interface laid out again and drawn into it.
  canvas->SetScreenSize(w / 2, h / 2);
  BuildUiDrawList(*canvas, list);
  glClear(GL_COLOR_BUFFER_BIT);
  ui.Render(list, w / 2, h / 2);
  std::vector<unsigned char> small(static_cast<size_t>(w * h * 4));
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, small.data());
  UiRenderer fresh;
  std::string error;
  ASSERT_TRUE(fresh.Init(SharedWindow(error)->isGles(), error)) << error;
  glClear(GL_COLOR_BUFFER_BIT);
  fresh.Render(list, w / 2, h / 2);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  fresh.Shutdown();
  EXPECT_LE(MaxDifference(small, pixels), kResampleSteps) << "after a resize";
}

// More texts than the renderer's picture store holds at once, new ones every frame (a
// clock run through hundreds of values, menus full of long captions): every frame is
// still drawn whole and right.
TEST_F(UiRendererTest, TextsBeyondWhatTheStoreHoldsAreAllDrawnEveryFrame) {
  constexpr int kLabels = 24;
  std::vector<Text*> labels;
  for (int i = 0; i < kLabels; ++i) {
    GameObject* o = scene.CreateObject("Caption", root);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = Vec2(0.f);
    rt->SetAnchoredPosition({160.f + 320.f * static_cast<float>(i % 4), 60.f + 120.f * static_cast<float>(i / 4)});
    rt->sizeDelta = {320.f, 120.f};
    auto* t = o->AddComponent<Text>();
    t->fontSize = 110.f;
    labels.push_back(t);
  }
  // Drawn every frame unchanged, so they live through the store being emptied and refilled.
  labels[0]->text = "STAYS";
  Box("Disc", nullptr, {160.f, 60.f}, {100.f, 100.f}, {1.f, 1.f, 1.f, 1.f})->GetComponent<Image>()->sprite =
      "joystick-handle";
  for (int frame = 0; frame < 6; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    for (int i = 1; i < kLabels; ++i) {
      char caption[24];
      std::snprintf(caption, sizeof caption, "W%dMW", frame * kLabels + i);
      labels[static_cast<size_t>(i)]->text = caption;
    }
    Draw();
    if (ui.fontMissing()) GTEST_SKIP() << "no DejaVu font on this machine";
    std::vector<unsigned char> kept = pixels;
    UiRenderer fresh;
    std::string error;
    ASSERT_TRUE(fresh.Init(SharedWindow(error)->isGles(), error)) << error;
    Draw(fresh);
    fresh.Shutdown();
    EXPECT_LE(MaxDifference(kept, pixels), kResampleSteps);
  }
}

// Quads are drawn together by kind, but never out of order where they overlap.
TEST_F(UiRendererTest, OverlappingElementsKeepTheirDrawingOrderAcrossKinds) {
  // plain red, a textured disc over it, plain green over the disc's middle, and a second
  // disc far away (it may join the first disc's draw, it must not cover the green).
  Box("Under", nullptr, {400.f, 360.f}, {400.f, 400.f}, {1.f, 0.f, 0.f, 1.f});
  Box("Disc", nullptr, {400.f, 360.f}, {300.f, 300.f}, {1.f, 1.f, 1.f, 1.f})->GetComponent<Image>()->sprite =
      "joystick-handle";
  Box("Over", nullptr, {400.f, 360.f}, {60.f, 60.f}, {0.f, 1.f, 0.f, 1.f});
  Box("Far", nullptr, {1000.f, 360.f}, {200.f, 200.f}, {0.f, 0.f, 1.f, 1.f})->GetComponent<Image>()->sprite =
      "joystick-handle";
  Draw();
  Rgb centre = At({400.f, 360.f});
  EXPECT_LT(centre.r, 10);
  EXPECT_GT(centre.g, 240);
  Rgb disc = At({400.f, 450.f});
  EXPECT_GT(disc.r, 240);
  EXPECT_GT(disc.g, 240) << "the disc lies over the red";
  EXPECT_GT(At({220.f, 180.f}).r, 240) << "red beyond the disc";
  EXPECT_GT(At({1000.f, 360.f}).b, 240);
}

// A mirrored element shows its picture flipped left to right, also from the shared atlas.
TEST_F(UiRendererTest, MirroredPicturesAreFlipped) {
  GameObject* arrow = Box("Arrow", nullptr, {640.f, 360.f}, {512.f, 192.f}, {1.f, 1.f, 1.f, 1.f});
  arrow->GetComponent<Image>()->sprite = "hud-arrow";
  // Beside the shaft at the head's widest part, and the same place on the other side.
  auto inkAt = [&](float x) { return At({x, 360.f + 50.f}).r; };
  Draw();
  const int headRight = inkAt(640.f + 124.f), headLeft = inkAt(640.f - 124.f);
  arrow->transform.SetLocalScale({-1.f, 1.f, 1.f});
  Draw();
  EXPECT_GT(headRight, 240);
  EXPECT_LT(headLeft, 10);
  EXPECT_GT(inkAt(640.f - 124.f), 240) << "mirrored: the head points left";
  EXPECT_LT(inkAt(640.f + 124.f), 10);
}

// A picture mostly clear is drawn over its visible part only: the soft rim that linear
// filtering spreads half a texel past its last inked texels still shows, on every side
// and mirrored; a wholly clear picture draws nothing.
TEST_F(UiRendererTest, PicturesWithClearMarginsKeepTheirFilteredRim) {
  auto tex = std::make_shared<Texture>(32, 32, "mostly-clear");
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const bool ink = x >= 20 && x <= 23 && y >= 12 && y <= 19;
      tex->SetPixel(x, y, ink ? Rgba8{255, 255, 255, 255} : Rgba8{255, 255, 255, 0});
    }
  auto clear = std::make_shared<Texture>(16, 16, "clear");
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) clear->SetPixel(x, y, Rgba8{255, 255, 255, 0});
  // 256 pixels a side: 8 to a texel. Canvas points are two to a pixel here.
  GameObject* pic = Box("Picture", nullptr, {640.f, 360.f}, {512.f, 512.f}, {1.f, 1.f, 1.f, 1.f});
  pic->GetComponent<Image>()->texture = tex;
  GameObject* none = Box("Clear", nullptr, {100.f, 100.f}, {64.f, 64.f}, {1.f, 1.f, 1.f, 1.f});
  none->GetComponent<Image>()->texture = clear;
  ASSERT_EQ(w, 640);
  const float left = 640.f - 256.f;  // the picture's left edge in canvas points
  // The pixel whose centre lies `offset` pixels into the picture, along the middle row.
  auto inkAt = [&](float offset) { return At({left + 2.f * offset, 360.f}).r; };
  struct Case {
    const char* where;
    float offset;  // pixels from the left edge; texel t's centre at 8 * t + 4
    int lo, hi;
  } cases[] = {
      {"inside", 8.f * 21.5f + 4.f, 250, 255},
      {"rim past the last inked texel", 8.f * 23.8f + 4.f, 25, 230},
      {"rim before the first inked texel", 8.f * 19.2f + 4.f, 25, 230},
      {"clear beyond the rim", 8.f * 25.f + 4.f, 0, 0},
      {"clear before the rim", 8.f * 18.f + 4.f, 0, 0},
  };
  for (bool mirrored : {false, true}) {
    pic->transform.SetLocalScale({mirrored ? -1.f : 1.f, 1.f, 1.f});
    // Twice: the second frame may draw a copy resampled to the pixels it covers.
    for (int frame = 0; frame < 2; ++frame) {
      Draw();
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.where) + (mirrored ? ", mirrored" : "") + ", frame " + std::to_string(frame));
        const int v = inkAt(mirrored ? 256.f - c.offset : c.offset);
        EXPECT_GE(v, c.lo);
        EXPECT_LE(v, c.hi);
      }
      EXPECT_EQ(At({100.f, 100.f}).r, 0) << "a clear picture leaves the frame alone";
    }
  }
}

// A round picture is drawn as an octagon round its disc: the disc's rim on the diagonals
// still shows, soft edge included, whichever way it is mirrored and when drawn from a copy.
TEST_F(UiRendererTest, RoundPicturesKeepTheirRimOnTheDiagonals) {
  auto disc = std::make_shared<Texture>(32, 32, "disc");
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const float dx = x + 0.5f - 16.f, dy = y + 0.5f - 16.f;
      disc->SetPixel(x, y, Rgba8{255, 255, 255, dx * dx + dy * dy < 15.f * 15.f ? uint8_t{255} : uint8_t{0}});
    }
  // 256 pixels a side, centred on canvas (640, 360): 8 pixels to a texel, 2 canvas points to a pixel.
  GameObject* pic = Box("Disc", nullptr, {640.f, 360.f}, {512.f, 512.f}, {1.f, 1.f, 1.f, 1.f});
  pic->GetComponent<Image>()->texture = disc;
  auto inkAt = [&](float dx, float dy) { return At({640.f + 2.f * dx, 360.f + 2.f * dy}).r; };
  // The diagonal's last inked texels have their centres 10.5 texels out along each axis;
  // filtering spreads them most of a texel further.
  const float rim = 8.f * 10.9f;
  for (bool mirrored : {false, true}) {
    pic->transform.SetLocalScale({mirrored ? -1.f : 1.f, 1.f, 1.f});
    for (int frame = 0; frame < 2; ++frame) {
      Draw();
      SCOPED_TRACE(std::string(mirrored ? "mirrored" : "upright") + ", frame " + std::to_string(frame));
      for (float sx : {-1.f, 1.f})
        for (float sy : {-1.f, 1.f}) {
          EXPECT_GT(inkAt(sx * 8.f * 10.f, sy * 8.f * 10.f), 250) << "inside at " << sx << ", " << sy;
          EXPECT_GT(inkAt(sx * rim, sy * rim), 40) << "the soft rim at " << sx << ", " << sy;
          EXPECT_EQ(inkAt(sx * 120.f, sy * 120.f), 0) << "the corner stays clear";
        }
    }
  }
}
