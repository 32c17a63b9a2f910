// The GL renderer's sun shadows, rendered for real in a small hidden window (OpenGL 3.3
// core and OpenGL ES 3.0) and read back: boxes hover over a grey ground seen from above,
// and the ground is darkened by the shadow tint exactly where the sun's depth map says
// a box is in the way, once however many shadows overlap, and nowhere else. A camera
// whose scene is its own backdrop has only depth cleared between frames.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Scene.h"
#include "engine/platform/sdl/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/sdl/GLRenderer.h"
#include "game/look/Humanoid.h"

namespace engine {
namespace {

// The footballer, the stadium and the team looks are the game's own content.
using namespace game;

constexpr int kSize = 256;
constexpr float kGrey = 0.5f;

struct Scenario {
  bool shadows = true;
  float strength = 0.6f;
  bool rendererCasts = true;
  bool materialCasts = true;
  Vec3 sun{1.f, -1.f, 0.f};  // the way the light travels
  bool secondBox = false;    // another box whose shadow lands on the first one's
  bool figure = false;       // a footballer standing at the centre instead of the boxes
  float cameraHeight = 20.f;
  float ground = kGrey;
  Vec4 background{0.f, 0.f, 0.f, 1.f};
  Camera::Clear clear = Camera::Clear::ColorAndDepth;
};

class ShadowMap : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    Flavour& f = flavours_[GetParam() ? 1 : 0];
    if (!f.tried) {
      f.tried = true;
      // No X display: SDL's offscreen driver (EGL) still gives a GL context.
      if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
      if (GetParam()) setenv("MATCHDAY_GLES", "1", 1);
      WindowOptions o;
      o.width = o.height = kSize;
      o.hidden = true;
      o.vsync = false;
      f.window = new Window;
      if (f.window->Open(o, f.error)) {
        f.context = SDL_GL_GetCurrentContext();
      } else {
        delete f.window;
        f.window = nullptr;
      }
      unsetenv("MATCHDAY_GLES");
    }
    if (!f.window) GTEST_SKIP() << "no GL context here: " << f.error;
    SDL_GL_MakeCurrent(f.window->handle(), f.context);
    ASSERT_EQ(f.window->isGles(), GetParam());
    std::string error;
    ASSERT_TRUE(renderer_.Init(f.window->isGles(), error)) << error;
  }
  void TearDown() override { renderer_.Shutdown(); }

  // Ground at y = 0 under a camera (20 m) up looking straight down; a unit box 3 m over
  // the centre, or a footballer in his rest pose. Returns the frame's pixels.
  std::vector<uint8_t> Draw(const Scenario& s) {
    scene_ = std::make_unique<Scene>();
    Scene& scene = *scene_;
    GameObject* camObj = scene.CreateObject("Camera");
    camObj->transform.SetLocalPosition({0.f, s.cameraHeight, 0.f});
    camObj->transform.SetLocalRotation(LookRotation({0.f, -1.f, 0.f}, {0.f, 0.f, 1.f}));
    auto* camera = camObj->AddComponent<Camera>();
    camera->backgroundColor = s.background;
    camera->clear = s.clear;
    camera_ = camera;

    GameObject* sun = scene.CreateObject("Sun");
    sun->transform.SetLocalRotation(LookRotation(glm::normalize(s.sun), {0.f, 0.f, 1.f}));
    auto* light = sun->AddComponent<Light>();
    light->shadows = s.shadows;
    light->shadowStrength = s.strength;
    light_ = light;

    auto groundMat = MakeMaterial("ground", Vec4(Vec3(s.ground), 1.f));
    groundMat->shading = Material::Shading::Unlit;
    GameObject* ground = scene.CreateObject("Ground");
    auto* gr = ground->AddComponent<MeshRenderer>();
    gr->mesh = meshes::Plane({40.f, 40.f});
    gr->materials = {groundMat};
    gr->castShadows = false;

    auto boxMat = MakeMaterial("box", Vec4(0.9f, 0.2f, 0.2f, 1.f));
    boxMat->castShadows = s.materialCasts;
    auto addBox = [&](Vec3 at) {
      GameObject* box = scene.CreateObject("Box");
      box->transform.SetLocalPosition(at);
      auto* br = box->AddComponent<MeshRenderer>();
      br->mesh = meshes::Box(Vec3(1.f));
      br->materials = {boxMat};
      br->castShadows = s.rendererCasts;
    };
    if (s.figure) {
      GameObject* man = scene.CreateObject("Footballer");
      man->AddComponent<Animator>();  // no clips: the rest pose
      auto* mr = man->AddComponent<MeshRenderer>();
      mr->mesh = humanoid::Body({7, false, false});
      mr->materials = {boxMat};
      mr->castShadows = s.rendererCasts;
    } else {
      addBox({0.f, 3.f, 0.f});
      // 1.5 m up and 1.5 m on: its shadow falls where the first box's does.
      if (s.secondBox) addBox({1.5f, 1.5f, 0.f});
    }

    renderer_.Render(scene, kSize, kSize);
    std::vector<uint8_t> px;
    EXPECT_TRUE(renderer_.ReadPixels(kSize, kSize, px));
    return px;
  }

  // Grey level (0..1, red channel) of the ground point `p` in the frame `px`.
  float At(const std::vector<uint8_t>& px, Vec3 p) const {
    Vec4 clip = camera_->ProjectionMatrix(1.f) * camera_->ViewMatrix() * Vec4(p, 1.f);
    Vec2 ndc = Vec2(clip) / clip.w;
    int x = static_cast<int>((ndc.x * 0.5f + 0.5f) * kSize);
    int y = static_cast<int>((0.5f - ndc.y * 0.5f) * kSize);  // rows top first
    EXPECT_TRUE(x >= 0 && x < kSize && y >= 0 && y < kSize) << "point off screen";
    x = std::clamp(x, 0, kSize - 1);
    y = std::clamp(y, 0, kSize - 1);
    return px[(static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 4] / 255.f;
  }

  // The darkening the renderer promises for a shadow on a flat, up-facing surface.
  float Tint(float strength) const {
    Vec3 l = light_->color * light_->intensity;
    float sun = l.x * -light_->direction().y, amb = light_->ambient.x;
    return (amb + sun * (1.f - strength)) / (amb + sun);
  }

  // One window per flavour, open to the end of the run: the GL driver then stays loaded,
  // so what it keeps for itself is still attributed to it when leaks are checked.
  struct Flavour {
    bool tried = false;
    Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::string error;
  };
  static Flavour flavours_[2];
  GLRenderer renderer_;
  std::unique_ptr<Scene> scene_;  // the last frame's, read by At and Tint
  const Camera* camera_ = nullptr;
  const Light* light_ = nullptr;
};

ShadowMap::Flavour ShadowMap::flavours_[2];

// The box's shadow centre: 3 m up along a sun going 1 m across per metre down. The
// shadow covers x 2..4 and z -0.5..0.5; the ground quad carrying it reaches z +-0.87.
const Vec3 kShadowAt{3.f, 0.f, 0.f};

TEST_P(ShadowMap, GroundDarkensWhereTheSunIsBlockedAndNowhereElse) {
  struct Case {
    const char* name;
    Scenario setup;
    bool shadowed;
  } cases[] = {
      {"sun shadows on", {}, true},
      {"strong shadow", {.strength = 1.f}, true},
      {"light casts no shadows", {.shadows = false}, false},
      {"renderer casts no shadow", {.rendererCasts = false}, false},
      {"material casts no shadow", {.materialCasts = false}, false},
      {"no strength", {.strength = 0.f}, false},
      {"sun below the horizon", {.sun = {1.f, 1.f, 0.f}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> px = Draw(c.setup);
    const float lit = At(px, {-3.f, 0.f, 0.f});  // mirror image of the shadow: open ground
    EXPECT_NEAR(lit, kGrey, 2.f / 255);
    const float expect = c.shadowed ? kGrey * Tint(c.setup.strength) : kGrey;
    EXPECT_NEAR(At(px, kShadowAt), expect, 3.f / 255);
    // Beside the shadow but within a box's width of it: the ground quad that carries the
    // shadow covers this point, the map says it sees the sun.
    EXPECT_NEAR(At(px, kShadowAt + Vec3(0.f, 0.f, 0.75f)), kGrey, 2.f / 255);
    EXPECT_NEAR(At(px, kShadowAt + Vec3(0.f, 0.f, -0.75f)), kGrey, 2.f / 255);
    // The shadow has the box's square outline: just inside its edges is dark too.
    if (c.shadowed) {
      EXPECT_NEAR(At(px, kShadowAt + Vec3(0.f, 0.f, 0.35f)), expect, 3.f / 255);
      EXPECT_NEAR(At(px, kShadowAt + Vec3(0.f, 0.f, -0.35f)), expect, 3.f / 255);
    }
  }
}

TEST_P(ShadowMap, OverlappingShadowsDarkenOnce) {
  std::vector<uint8_t> one = Draw({});
  std::vector<uint8_t> two = Draw({.secondBox = true});
  const float single = At(one, kShadowAt);
  ASSERT_LT(single, kGrey - 0.05f) << "no shadow at all";
  EXPECT_NEAR(At(two, kShadowAt), single, 2.f / 255);
}

TEST_P(ShadowMap, FigureCastsHisWholeLengthAndNoMore) {
  // The sun goes 1 m across per metre down, so what stands h high shades the ground h
  // along x. The figure's shadow is carried by a quad fitted to his pose: it must reach
  // his head's shadow as well as his feet's.
  std::vector<uint8_t> px = Draw({.figure = true, .cameraHeight = 6.f});
  const float dark = kGrey * Tint(0.6f);
  EXPECT_NEAR(At(px, {0.5f, 0.f, 0.f}), dark, 4.f / 255) << "hips";
  EXPECT_NEAR(At(px, {1.2f, 0.f, 0.f}), dark, 4.f / 255) << "chest";
  EXPECT_NEAR(At(px, {1.7f, 0.f, 0.f}), dark, 4.f / 255) << "head";
  EXPECT_NEAR(At(px, {2.3f, 0.f, 0.f}), kGrey, 2.f / 255) << "past his head";
  EXPECT_NEAR(At(px, {1.2f, 0.f, 0.5f}), kGrey, 2.f / 255) << "beside his chest";
  EXPECT_NEAR(At(px, {-1.2f, 0.f, 0.f}), kGrey, 2.f / 255) << "on the sunny side";
}

TEST_P(ShadowMap, BackdropCameraClearsDepthButNotColour) {
  // From 40 m up the 40 m ground leaves a border of background round it.
  std::vector<uint8_t> first = Draw({.cameraHeight = 40.f, .background = {1.f, 0.f, 0.f, 1.f}});
  ASSERT_EQ(first[0], 255) << "the border shows the background";
  // Farther up, with a darker ground: drawn whole, so the last frame's nearer depths were
  // cleared; the border keeps the last frame's colour, as nothing cleared it.
  std::vector<uint8_t> second =
      Draw({.cameraHeight = 44.f, .ground = 0.3f, .background = {0.f, 0.f, 1.f, 1.f}, .clear = Camera::Clear::DepthOnly});
  EXPECT_NEAR(At(second, {-3.f, 0.f, 0.f}), 0.3f, 2.f / 255);
  EXPECT_EQ(second[0], 255);
  EXPECT_EQ(second[2], 0);
}

INSTANTIATE_TEST_SUITE_P(Flavours, ShadowMap, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "OpenGlEs3" : "OpenGl33"; });

}  // namespace
}  // namespace engine
