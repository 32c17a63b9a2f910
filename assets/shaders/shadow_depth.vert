// The sun's depth map (after placement.glsl): each caster whose shadow is in view is
// drawn into its own tile of a depth texture seen from the sun, orthographic and fitted
// to the caster. Only depth is written.
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
void main() {
  gl_Position = uViewProj * (Placement() * vec4(aPos, 1.0));
}
