// The floor a frame of the game is measured against: a program that draws one
// full-screen textured quad a frame in a hidden window of the same size on the same GL
// driver, swaps and finishes, and prints its frame work as frame_replay does:
//   floor_quad [--window WxH] [--frames N]
// Its fragments per pixel are 1 by construction.
#include <epoxy/gl.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchWindow.h"
#include "engine/platform/sdl/Window.h"
#include "engine/render/sdl/GlProgram.h"

namespace {

const char* kVertex = R"(
layout(location = 0) in vec2 aPos;
out vec2 vUv;
void main() {
  vUv = aPos * 0.5 + 0.5;
  gl_Position = vec4(aPos, 0.0, 1.0);
})";

const char* kFragment = R"(
in vec2 vUv;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv * 4.0); })";

}  // namespace

int main(int argc, char** argv) {
  int w = 1280, h = 720;
  long frames = 1200;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--window" && i + 1 < argc) std::sscanf(argv[++i], "%dx%d", &w, &h);
    else if (a == "--frames" && i + 1 < argc) frames = std::strtol(argv[++i], nullptr, 10);
    else {
      std::fprintf(stderr, "usage: floor_quad [--window WxH] [--frames N]\n");
      return 2;
    }
  }
  engine::Window window;
  std::string error;
  if (!benchsupport::OpenHiddenWindow(window, w, h, error)) {
    std::fprintf(stderr, "floor_quad: %s\n", error.c_str());
    return 1;
  }
  const std::string header = window.isGles() ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
  GLuint prog = engine::gl::LinkProgram(header, kVertex, kFragment, error);
  if (!prog) {
    std::fprintf(stderr, "floor_quad: %s\n", error.c_str());
    return 1;
  }
  glUseProgram(prog);
  // A 256x256 texture with mipmaps, bilinear: what a textured surface of the game samples.
  std::vector<uint8_t> texels(256 * 256 * 4);
  for (size_t i = 0; i < texels.size(); ++i) texels[i] = static_cast<uint8_t>((i * 2654435761u) >> 24);
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  const float quad[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
  GLuint vao = 0, vbo = 0;
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &vbo);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  std::vector<double> work;
  using Clock = std::chrono::steady_clock;
  for (long f = 0; f < frames + 30; ++f) {
    const auto start = Clock::now();
    glViewport(0, 0, w, h);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    window.Swap();
    glFinish();
    if (f >= 30) work.push_back(std::chrono::duration<double>(Clock::now() - start).count());  // warmed up
    benchsupport::DrainEvents();
  }
  benchsupport::PrintWorkTimes(work);
  window.Close();
  SDL_Quit();
  return 0;
}
