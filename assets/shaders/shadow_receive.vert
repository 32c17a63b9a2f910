// Shadows on the ground: instead of testing every grass pixel against the map (a compare
// per pixel of most of the screen on a software rasteriser), one ground quad per caster
// covers where its shadow can land. Quads are in world space, each corner with its place
// in its caster's tile of the map and its depth there (0..1), worked out on the CPU: an
// orthographic map is affine, so the interpolated values are exact.
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aMap;
uniform mat4 uViewProj;
uniform float uDepthBias;
out vec3 vMap;
void main() {
  vMap = aMap;
  gl_Position = uViewProj * vec4(aPos, 1.0);
  gl_Position.z -= uDepthBias * gl_Position.w;
}
