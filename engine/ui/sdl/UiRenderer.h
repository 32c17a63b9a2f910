// Draws the interface over the 3D frame with OpenGL 3.3 core or OpenGL ES 3.0: flat and
// textured rectangles for images (sprites come from the TextureLibrary by name, else
// the image's colour alone) and text through SDL_ttf, from the frame's UiDrawList.
// Reads the interface only. Needs a current GL context; owned by the app's frame loop.
// Texts, icons and textures are kept in an atlas between frames (a text is rendered again
// only when its string, size or boldness changes; a texture when its version does), and
// each frame is one vertex upload and a few draws.
#pragma once
#include <memory>
#include <string>

namespace engine {

class UiDrawList;

class UiRenderer {
 public:
  UiRenderer();
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // Compiles the shader for the context's flavour; false with `error` on failure. Text
  // needs a font on the search path (DejaVu Sans); without one, texts are skipped and
  // `fontMissing()` says so.
  bool Init(bool gles, std::string& error);
  void Shutdown();
  // Draws the list on top of the default framebuffer's contents.
  void Render(const UiDrawList& list, int widthPx, int heightPx);
  bool fontMissing() const;
  int drawCalls() const;  // draws the last Render made

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
