// The ground quads' pixels look up their caster's tile and are multiplied by the shadow
// tint; the stencil makes each pixel darken once however many shadows overlap it.
#ifdef GL_ES
precision highp sampler2DShadow;
#endif
in vec3 vMap;
uniform sampler2DShadow uShadowMap;
uniform vec3 uShadowTint;
out vec4 fragColor;
void main() {
  // Linear filtering on a compare texture: the 2x2 texels around the point, each compared,
  // blended (soft edges one texel wide). A quad knows only its own caster, so where it
  // sees the sun it leaves the pixel (and the stencil) to a quad whose caster shades it.
  float lit = texture(uShadowMap, vMap);
  if (lit > 0.995) discard;
  fragColor = vec4(mix(uShadowTint, vec3(1.0), lit), 1.0);
}
