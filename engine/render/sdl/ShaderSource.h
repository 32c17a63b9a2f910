// The GLSL sources of the renderers, from the files of assets/shaders built into the
// binary (cmake/EmbedShaders.cmake). They have no version line: the renderer puts the
// one of its context's flavour (OpenGL 3.3 core or OpenGL ES 3.0) before them.
#pragma once
#include <string_view>

namespace engine::gl {

// The text of the file `name` of assets/shaders ("surface.vert"); empty when there is none.
std::string_view ShaderSource(std::string_view name);

}  // namespace engine::gl
