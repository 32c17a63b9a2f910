// Surfaces, fragment stage: see surface.vert for the variants.
in vec4 vColor;
#ifdef TWO_SIDED
in vec3 vBack;
#endif
#ifdef TEX
in vec2 vUv;
uniform sampler2D uTex;
#endif
#ifdef ALPHA_TEST
uniform float uAlphaCut;
#endif
#ifdef SPECULAR
in vec3 vNormal;
in vec3 vWorld;
uniform vec3 uCamPos;
uniform vec3 uLightDir;
uniform vec3 uSpecColor;
#endif
out vec4 fragColor;
void main() {
  vec4 c = vColor;
#ifdef TWO_SIDED
  if (!gl_FrontFacing) c.rgb = vBack;
#endif
#ifdef TEX
  c *= texture(uTex, vUv);
#endif
#ifdef ALPHA_TEST
  if (c.a < uAlphaCut) discard;
#endif
#ifdef SPECULAR
  vec3 n = normalize(vNormal);
  vec3 v = normalize(uCamPos - vWorld);
  vec3 h = normalize(-uLightDir + v);
  c.rgb += uSpecColor * pow(max(dot(n, h), 0.0), 24.0);
#endif
  fragColor = c;
}
