// Shader compiling and program linking shared by the 3D renderer and the interface
// renderer. Both run on the GL context current on the calling thread.
#pragma once
#include <epoxy/gl.h>

#include <string>

namespace engine::gl {

// 0 on failure, with the driver's log in `error`.
GLuint CompileShader(GLenum type, const std::string& src, std::string& error);
// `header` (version and precision lines) goes before both sources. 0 on failure.
GLuint LinkProgram(const std::string& header, const char* vertex, const char* fragment, std::string& error);

}  // namespace engine::gl
