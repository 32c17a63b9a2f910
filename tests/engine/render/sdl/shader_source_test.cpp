// The shaders built into the binary are the files of assets/shaders as they stand: a file
// edited, added or removed without the embedded copy following would draw with old code.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/render/sdl/ShaderSource.h"

namespace {

TEST(ShaderSource, EveryFileOfTheShaderFolderIsBuiltInWordForWord) {
  const char* assets = std::getenv("MATCHDAY_ASSETS");
  const std::filesystem::path dir = std::filesystem::path(assets ? assets : MATCHDAY_ASSET_DIR) / "shaders";
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(engine::gl::ShaderSource(entry.path().filename().string()), text.str()) << entry.path();
  }
  // What the renderers ask for by name.
  for (const char* name : {"placement.glsl", "surface.vert", "surface.frag", "shadow_depth.vert", "shadow_receive.frag",
                           "ui.vert", "ui.frag", "ui_plain.frag"})
    EXPECT_FALSE(engine::gl::ShaderSource(name).empty()) << name;
  EXPECT_TRUE(engine::gl::ShaderSource("no-such.frag").empty());
}

}  // namespace
