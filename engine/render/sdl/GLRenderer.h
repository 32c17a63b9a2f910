// Draws a scene with OpenGL 3.3 core or OpenGL ES 3.0, in passes: lit and unlit opaque
// meshes (rigidly skinned characters posed by their Animator), their shadows on the ground
// from a shadow map of the first directional light, transparent surfaces, then 3D text
// labels and particle bursts. The interface over it is UiRenderer's (engine/ui/sdl).
// Shaders come from assets/shaders, built into the binary. Drawing only reads the scene.
// GPU copies of meshes and textures are made on first use and refreshed when their
// version changes. Needs a current GL context (engine::Window).
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Scene;

// The passes of a frame, in their order.
enum class RenderPass { Opaque, Shadow, Transparent, LabelsAndParticles, Count };
inline constexpr const char* kPassNames[] = {"opaque", "shadow", "transparent", "labels"};
using PassFragments = std::array<uint64_t, static_cast<size_t>(RenderPass::Count)>;

// The submesh of a DrawFragments that is a draw of the pass's own, not an object's.
inline constexpr int kWholePass = -2;

// Fragments one draw of the last frame shaded (GLRenderer::countDrawFragments).
struct DrawFragments {
  RenderPass pass;
  std::string object;  // the drawn renderer's object, or what the pass drew
  int submesh;         // -1: the object's lines; kWholePass: a draw of the pass's own
  uint64_t fragments;
};

struct RenderStats {
  int drawCalls = 0;
  int triangles = 0;
  // Fragments shaded by each pass of the last frame: counted only with
  // GLRenderer::countFragments.
  PassFragments fragments{};
  // With GLRenderer::countDrawFragments: the opaque, shadow and transparent passes draw by draw.
  std::vector<DrawFragments> draws;
};

class GLRenderer {
 public:
  GLRenderer();
  ~GLRenderer();
  GLRenderer(const GLRenderer&) = delete;
  GLRenderer& operator=(const GLRenderer&) = delete;

  // Compiles the shaders for the context's flavour; false with `error` on failure.
  bool Init(bool gles, std::string& error);
  void Shutdown();
  // One frame of the scene's main camera into the default framebuffer.
  void Render(const Scene& scene, int width, int height);
  // The last frame as RGBA rows, top row first.
  bool ReadPixels(int width, int height, std::vector<uint8_t>& rgba) const;
  const RenderStats& stats() const;
  // Fraction of the window's pixels the 3D view is drawn at (0.5..1), then scaled up to
  // the window: a slow device trades sharpness for frame rate. 1 draws directly.
  float renderScale = 1.f;
  // Counts the fragments each pass shades (a pipeline statistics query per pass, where the
  // driver has them; not OpenGL ES), for benchmarks: read back at the end of the frame.
  bool countFragments = false;
  // With countFragments: the surface passes' fragments draw by draw as well
  // (RenderStats::draws), each draw waited on. For finding what shades the extra layers.
  bool countDrawFragments = false;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// PNG from RGBA rows (top first); false when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace engine
