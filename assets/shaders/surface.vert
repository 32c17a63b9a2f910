// Surfaces, vertex stage (after placement.glsl). The surface shaders come in variants
// chosen per material by #defines (TEX, TWO_SIDED, SPECULAR, ALPHA_TEST, SKINNED): a
// software rasteriser runs both sides of every branch, so work a material does not need
// is left out at compile time rather than switched off by a uniform. Lit or not is the
// exception, a uniform choosing between two colours worked out per vertex: it costs the
// vertices next to nothing, and a software driver compiles every program again for each
// state it is drawn in, so a lit and an unlit material sharing one program halve that.
// Lighting is per vertex (the figures and the stadium are low-poly and flat-lit); only
// specular highlights, on a few small surfaces, are per pixel. Two-sided sheets are lit.
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uDepthBias;
uniform bool uLit;  // sun and ambient light, else the colour as it is
out vec4 vColor;
#ifdef TWO_SIDED
out vec3 vBack;
#endif
#ifdef TEX
uniform vec4 uUvST;
out vec2 vUv;
#endif
#ifdef SPECULAR
out vec3 vNormal;
out vec3 vWorld;
#endif
void main() {
  mat4 m = Placement();
  vec4 w = m * vec4(aPos, 1.0);
  vec4 base = uColor * aColor;
  // Both worked out and one chosen: a select, where a branch would be compiled twice over.
  vec3 n = normalize(mat3(m) * aNormal);
  vec3 ambient = uAmbient * (0.75 + 0.25 * n.y);
  vec3 diffuse = uLightColor * max(dot(n, -uLightDir), 0.0);
  vColor = vec4(mix(base.rgb, base.rgb * (ambient + diffuse), bvec3(uLit)), base.a);
#ifdef TWO_SIDED
  vBack = base.rgb * ambient;  // the far side of a sheet gets no sun (two-sided sheets are lit)
#endif
#ifdef TEX
  vUv = aUv * uUvST.xy + uUvST.zw;
#endif
#ifdef SPECULAR
  vNormal = mat3(m) * aNormal;
  vWorld = w.xyz;
#endif
  gl_Position = uViewProj * w;
  gl_Position.z -= uDepthBias * gl_Position.w;
}
