// Debian's libstb carries the stb implementations as a shared library; the web build
// compiles the one it uses from the same headers.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
