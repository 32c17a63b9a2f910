// The hidden offscreen window the interface picture tests draw into: opened on first use
// at 1280x720 and kept open to the end of the run, so the GL driver stays loaded and what
// it keeps for itself is still attributed to it when leaks are checked. A fixture gives
// each test the 3D and the interface renderer on it.
#pragma once
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/platform/sdl/Window.h"
#include "engine/render/sdl/GLRenderer.h"
#include "engine/ui/sdl/UiRenderer.h"

namespace testsupport {

// The window, or null with `error` saying why there is none here.
inline engine::Window* ShotWindow(std::string& error) {
  static engine::Window* window = nullptr;
  static std::string openError;
  if (!window && openError.empty()) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::WindowOptions o;
    o.width = 1280;
    o.height = 720;
    o.hidden = true;
    o.vsync = false;
    auto* w = new engine::Window;
    if (w->Open(o, openError)) window = w;
    else delete w;
  }
  error = openError;
  return window;
}

// Skips the test where no GL window can be had.
class InterfaceShotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = ShotWindow(error_);
    if (!window_) GTEST_SKIP() << "no GL window here: " << error_;
    std::string error;
    ASSERT_TRUE(renderer.Init(window_->isGles(), error)) << error;
    ASSERT_TRUE(ui.Init(window_->isGles(), error)) << error;
  }
  void TearDown() override {
    ui.Shutdown();
    renderer.Shutdown();
  }
  engine::Window* window_ = nullptr;
  std::string error_;
  engine::GLRenderer renderer;
  engine::UiRenderer ui;
};

}  // namespace testsupport
