#include <epoxy/gl.h>
// epoxy before SDL so SDL never pulls its own GL headers in.
#include <SDL.h>
#include <SDL_ttf.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <map>
#include <unordered_map>

#include "engine/animation/Animator.h"
#include "engine/animation/Pose.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/sdl/GlProgram.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/render/sdl/GLRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"

namespace engine {
namespace {

constexpr int kMaxPosed = 64;
constexpr int kMaxQuadDraws = 64;  // text labels and particle bursts uploaded together  // characters posed per frame (22 footballers, referee, menu figures)
constexpr float kLineDepthBias = 5e-5f;  // clip-space depth pulled forward for lines
constexpr float kDetailDistance = 30.f;  // beyond this, eyes and brows are under a pixel
// Beyond this a mesh with a coarse stand-in is drawn with it: a footballer is under 60
// pixels tall on a 720-line screen there, and his limbs a few pixels wide.
constexpr float kCoarseDistance = 25.f;
// Shadow quads lie this far above the grass, over the markings (0.012) and under the
// boots; pulled towards the camera a little more so a glancing view keeps them on top.
constexpr float kShadowGroundY = 0.02f;
constexpr float kShadowDepthBias = 2e-5f;
// The sun's depth map is an atlas of square tiles, one per caster whose shadow is in
// view, each fitted to the caster's bounding sphere. A footballer's tile is 64 texels
// across, about 4 cm each wherever he stands: finer than a pixel of him on a phone-sized
// screen, even close up. Larger casters (the goal frames) get tiles of 128 in a row of
// their own. The atlas is a third of a 1280x720 screen: 16-bit depth, a fraction of a
// millimetre over a tile's depth range.
constexpr int kShadowTile = 64;       // a footballer's, the ball's, a corner pole's
constexpr int kShadowBigTile = 128;   // a caster wider than kShadowBigRadius
constexpr float kShadowBigRadius = 1.8f;
constexpr int kShadowMapW = 1024;
constexpr int kShadowBigSlots = kShadowMapW / kShadowBigTile;  // along the bottom row
constexpr int kShadowCols = kShadowMapW / kShadowTile, kShadowRows = 3;  // above it
constexpr int kShadowMapH = kShadowBigTile + kShadowTile * kShadowRows;
constexpr int kMaxShadowQuads = kShadowBigSlots + kShadowCols * kShadowRows;
// Metres the ground is taken nearer the sun than it is when compared with the map: depth
// rounding never shadows open grass, and a boot on the grass still shades it.
constexpr float kShadowMapBias = 0.02f;

// A skinned figure's limbs reach this far beyond its rest-pose bounds (a kick, a dive).
constexpr float kPoseReach = 1.2f;
// How far a figure's surface (limbs, head and hair) reaches beyond its joints and bone tips.
constexpr float kLimbPadding = 0.3f;

// What to draw for a renderer's mesh at `depth` (squared distance from the camera).
const MeshPtr& MeshAt(const MeshPtr& mesh, float depth) {
  return mesh->coarse && depth > kCoarseDistance * kCoarseDistance ? mesh->coarse : mesh;
}

// The six planes of a view-projection's volume, normals inward: a sphere wholly behind
// one of them is not seen.
struct Frustum {
  std::array<Vec4, 6> planes;
  explicit Frustum(const Mat4& vp) {
    Mat4 rows = glm::transpose(vp);
    planes = {rows[3] + rows[0], rows[3] - rows[0], rows[3] + rows[1], rows[3] - rows[1], rows[3] + rows[2], rows[3] - rows[2]};
    for (Vec4& p : planes) p /= std::max(glm::length(Vec3(p)), 1e-12f);
  }
  // radius < 0: always seen (no bounds to go by).
  bool Sees(Vec3 centre, float radius) const {
    if (radius < 0.f) return true;
    for (const Vec4& p : planes)
      if (glm::dot(Vec3(p), centre) + p.w < -radius) return false;
    return true;
  }
};

// Where a vertex is placed in the world, shared by the surfaces' and the sun's depth
// shaders: by its object's transform, or a skinned figure's by its bone's.
const char* kPlacement = R"(
layout(location = 4) in float aBone;
uniform mat4 uModel;
#ifdef SKINNED
uniform mat4 uBones[17];  // the figure's placement times each bone's pose
#endif
mat4 Placement() {
#ifdef SKINNED
  if (aBone >= 0.0) return uBones[int(aBone + 0.5)];  // already placed in the world
#endif
  return uModel;
}
)";

// The surface shaders come in variants chosen per material (see ShaderKey): a software
// rasteriser runs both sides of every branch, so work a material does not need is left
// out at compile time rather than switched off by a uniform. Lighting is per vertex (the
// figures and the stadium are low-poly and flat-lit); only specular highlights, on a few
// small surfaces, are per pixel.
const std::string kVertexBody = std::string(kPlacement) + R"(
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
#ifdef LIT
  vec3 n = normalize(mat3(m) * aNormal);
  vec3 ambient = uAmbient * (0.75 + 0.25 * n.y);
  vec3 diffuse = uLightColor * max(dot(n, -uLightDir), 0.0);
  vColor = vec4(base.rgb * (ambient + diffuse), base.a);
#ifdef TWO_SIDED
  vBack = base.rgb * ambient;  // the far side of a sheet gets no sun
#endif
#else
  vColor = base;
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
)";

const char* kFragmentBody = R"(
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
)";

// Shadows of the footballers, the ball and the goal frames, from a shadow map. First each
// caster whose shadow is in view goes into its own tile of a depth texture seen from the
// sun (orthographic, fitted to the caster). Then, instead of testing every grass pixel
// against the map (a compare per pixel of most of the screen on a software rasteriser),
// one ground quad per caster covers where its shadow can land; those pixels look up the
// caster's tile and are multiplied by the shadow tint. The stencil makes each pixel
// darken once however many shadows overlap it.
const std::string kShadowDepthVertex = std::string(kPlacement) + R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
void main() {
  gl_Position = uViewProj * (Placement() * vec4(aPos, 1.0));
}
)";

const char* kShadowDepthFragment = R"(
void main() {}
)";

// Quads in world space, each corner with its place in its caster's tile of the map and
// its depth there (0..1), worked out on the CPU: an orthographic map is affine, so the
// interpolated values are exact.
const char* kShadowReceiveVertex = R"(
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
)";

const char* kShadowReceiveFragment = R"(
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
)";

// Feature bits of a surface shader variant.
constexpr unsigned kKeyTex = 1;         // samples the material's texture
constexpr unsigned kKeyLit = 2;         // sun and ambient light (else the colour as is)
constexpr unsigned kKeyTwoSided = 4;    // lit sheet seen from both sides: the back gets ambient only
constexpr unsigned kKeySpecular = 8;        // per-pixel highlight
constexpr unsigned kKeyAlphaTest = 16;  // texels under the material's cut-off are not drawn
constexpr unsigned kKeySkinned = 32;    // vertices follow the pose's bones
constexpr unsigned kKeyCount = 64;

struct GpuMesh {
  std::weak_ptr<Mesh> source;
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLuint lineVao = 0, lineIbo = 0;  // the mesh's lineIndices over the same vertices
  uint64_t version = 0;
};
struct GpuTexture {
  std::weak_ptr<Texture> source;
  GLuint id = 0;
  uint64_t version = 0;
};
struct TextTexture {
  GLuint id = 0;
  int w = 0, h = 0;
  long lastUsed = 0;
};

struct Program {
  GLuint id = 0;
  long frameSet = -1;              // pass whose camera and light uniforms are loaded
  const void* lastItem = nullptr;  // draw item whose placement and pose are loaded
  GLint model = -1, viewProj = -1, bones = -1, uvST = -1, tex = -1, color = -1, alphaCut = -1, lightDir = -1,
        lightColor = -1, ambient = -1, specColor = -1, camPos = -1, depthBias = -1, shadowTint = -1, shadowMap = -1;
  void Locate() {
    auto u = [this](const char* n) { return glGetUniformLocation(id, n); };
    model = u("uModel");
    viewProj = u("uViewProj");
    bones = u("uBones");
    uvST = u("uUvST");
    tex = u("uTex");
    color = u("uColor");
    alphaCut = u("uAlphaCut");
    lightDir = u("uLightDir");
    lightColor = u("uLightColor");
    ambient = u("uAmbient");
    specColor = u("uSpecColor");
    camPos = u("uCamPos");
    depthBias = u("uDepthBias");
    shadowTint = u("uShadowTint");
    shadowMap = u("uShadowMap");
  }
};

const char* kFontPaths[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
};

}  // namespace

struct GLRenderer::Impl {
  bool gles = false;
  std::string header;                      // version and precision lines of every shader
  std::array<Program, kKeyCount> variants;  // surface shaders by ShaderKey, linked on first use
  std::array<bool, kKeyCount> failed{};     // a variant that would not link is not retried
  Program shadowDepth, shadowDepthSkinned, shadowReceive;
  GLuint shadowFbo = 0, shadowTex = 0;      // the sun's depth map
  GLuint shadowQuadVao = 0, shadowQuadVbo = 0;  // this frame's ground quads, world space
  bool ShadowMap() {
    if (shadowFbo) return true;
    glGenTextures(1, &shadowTex);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, kShadowMapW, kShadowMapH, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
      Log::Write("render: the shadow map's framebuffer is incomplete, shadows are not drawn");
      glDeleteFramebuffers(1, &shadowFbo);
      glDeleteTextures(1, &shadowTex);
      shadowFbo = shadowTex = 0;
      shadowMapFailed = true;
    }
    return ok;
  }
  bool shadowMapFailed = false;
  std::vector<Vertex> shadowQuads;  // sized once, reused every frame
  std::unordered_map<const Mesh*, GpuMesh> meshes;
  std::unordered_map<const Texture*, GpuTexture> textures;
  std::map<std::string, TextTexture, std::less<>> texts;
  long frame = 0;
  GLuint white = 0;
  GLuint dynVao = 0, dynVbo = 0;  // particles and text quads
  GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;  // reduced-resolution target
  int sceneW = 0, sceneH = 0;
  bool SceneTarget(int w, int h) {
    if (sceneFbo && sceneW == w && sceneH == h) return true;
    if (!sceneFbo) {
      glGenFramebuffers(1, &sceneFbo);
      glGenRenderbuffers(1, &sceneColor);
      glGenRenderbuffers(1, &sceneDepth);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, sceneColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    sceneW = w;
    sceneH = h;
    return ok;
  }
  std::vector<Vertex> dynVerts;   // sized once, reused every frame
  TTF_Font* font = nullptr;
  std::string keyScratch;  // text cache key, reused
  TexturePtr glow = GlowTexture();  // round soft spark
  bool ttfStarted = false;

  struct Posed {
    const Animator* animator;
    std::array<Mat4, kBoneCount> bones;
    Vec3 bodyCentre;  // sphere round the posed figure, model space
    float bodyRadius;
    std::array<Vec3, 2 * kBoneCount> points;  // every joint and segment tip, model space
  };
  std::array<Posed, kMaxPosed> posed{};
  int posedCount = 0;
  Pose scratchPose;

  // Camera and light of the pass being drawn, loaded into each program on its first use
  // in the pass (`stamp` counts passes).
  struct PassUniforms {
    Mat4 viewProj{1.f};
    Vec3 lightDir{0.f, -1.f, 0.f}, lightColor{1.f}, ambient{0.4f}, camPos{0.f};
  } pass;
  long stamp = 0;
  GLuint current = 0;  // program in use

  // The variant for `key`, linked on first use; null (logged once) when the driver
  // refuses it, with the driver's log in `error` when asked for.
  Program* Variant(unsigned key, std::string* error = nullptr) {
    Program& p = variants[key];
    if (!p.id && !failed[key]) {
      std::string defs = header;
      if (key & kKeyTex) defs += "#define TEX 1\n";
      if (key & kKeyLit) defs += "#define LIT 1\n";
      if (key & kKeyTwoSided) defs += "#define TWO_SIDED 1\n";
      if (key & kKeySpecular) defs += "#define SPECULAR 1\n";
      if (key & kKeyAlphaTest) defs += "#define ALPHA_TEST 1\n";
      if (key & kKeySkinned) defs += "#define SKINNED 1\n";
      std::string log;
      p.id = gl::LinkProgram(defs, kVertexBody.c_str(), kFragmentBody, log);
      if (!p.id) {
        failed[key] = true;
        Log::Write("render: shader variant " + std::to_string(key) + " unusable: " + log);
        if (error) *error = log;
        return nullptr;
      }
      p.Locate();
    }
    return p.id ? &p : nullptr;
  }

  void Use(Program& p) {
    if (current != p.id) {
      glUseProgram(p.id);
      current = p.id;
    }
    if (p.frameSet == stamp) return;
    p.frameSet = stamp;
    p.lastItem = nullptr;
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(pass.viewProj));
    glUniform3fv(p.lightDir, 1, glm::value_ptr(pass.lightDir));
    glUniform3fv(p.lightColor, 1, glm::value_ptr(pass.lightColor));
    glUniform3fv(p.ambient, 1, glm::value_ptr(pass.ambient));
    glUniform3fv(p.camPos, 1, glm::value_ptr(pass.camPos));
    glUniform1f(p.depthBias, 0.f);
    glUniform1i(p.tex, 0);
  }

  // Per-frame draw lists, reserved once.
  struct Item {
    const MeshRenderer* r;
    Mat4 model;
    const Mat4* bones;
    float depth;
    Vec3 centre;   // bounding sphere in the world
    float radius;  // < 0: unknown, never culled
    Vec3 shadowCentre;  // the sphere that casts: a posed figure's own, tighter than the above
    float shadowRadius;
    const Posed* posed;  // a figure's pose, when it has one
  };
  std::vector<Item> opaque, transparent;
  // One shadow caster: the parts of a figure that share its pose (body, hair, boots), or
  // one other renderer, in one tile.
  static constexpr int kCasterParts = 4;
  struct Caster {
    std::array<const Item*, kCasterParts> parts;
    int partCount;
    Vec3 centre;  // bounding sphere of the parts
    float radius;
    Mat4 viewProj;  // world to its tile's clip space
    int x, y, size;  // its tile in the atlas, in texels
  };
  std::array<Caster, kMaxShadowQuads> casterTiles{};  // this frame's, tile by tile

  GpuMesh* Upload(const MeshPtr& mesh) {
    if (!mesh || mesh->indices.empty()) return nullptr;
    GpuMesh& g = meshes[mesh.get()];
    auto held = g.source.lock();
    if (held != mesh) {  // new, or a new mesh at a freed mesh's address
      g.source = mesh;
      g.version = 0;
    }
    if (!g.vao) {
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(1, &g.vbo);
      glGenBuffers(1, &g.ibo);
    }
    if (g.version != mesh->version) {
      glBindVertexArray(g.vao);
      glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(Vertex)), mesh->vertices.data(), GL_STATIC_DRAW);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(uint32_t)), mesh->indices.data(), GL_STATIC_DRAW);
      SetupAttribs();
      if (!mesh->lineIndices.empty()) {
        if (!g.lineVao) {
          glGenVertexArrays(1, &g.lineVao);
          glGenBuffers(1, &g.lineIbo);
        }
        glBindVertexArray(g.lineVao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.lineIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->lineIndices.size() * sizeof(uint32_t)),
                     mesh->lineIndices.data(), GL_STATIC_DRAW);
        SetupAttribs();
      }
      g.version = mesh->version;
    }
    return &g;
  }

  static void SetupAttribs() {
    auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, bone)));
  }

  GLuint TextureId(const TexturePtr& tex) {
    if (!tex) return white;
    GpuTexture& g = textures[tex.get()];
    auto held = g.source.lock();
    if (held != tex) {
      g.source = tex;
      g.version = 0;
    }
    if (!g.id) glGenTextures(1, &g.id);
    if (g.version != tex->version()) {
      glBindTexture(GL_TEXTURE_2D, g.id);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width(), tex->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, tex->pixels().data());
      GLint wrap = tex->wrap == Texture::Wrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
      bool nearest = tex->filter == Texture::Filter::Nearest;
      if (tex->mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                      // Bilinear within the nearest mip level: trilinear costs a software
                      // rasteriser twice the texel fetches for little visible gain.
                      nearest ? (tex->mipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST)
                              : (tex->mipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR));
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
      g.version = tex->version();
    }
    return g.id;
  }

  const Posed* PoseFor(const Animator* a) {
    for (int i = 0; i < posedCount; ++i)
      if (posed[static_cast<size_t>(i)].animator == a) return &posed[static_cast<size_t>(i)];
    if (posedCount >= kMaxPosed) return nullptr;
    Posed& p = posed[static_cast<size_t>(posedCount++)];
    p.animator = a;
    scratchPose.SetRest();
    if (a->hasController()) a->SamplePose(scratchPose);
    const Skeleton& sk = Skeleton::Humanoid();
    sk.ComputeBoneMatrices(scratchPose, p.bones.data());
    // Every joint and segment tip of the pose, padded by a limb's thickness and the hair.
    Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (int b = 0; b < kBoneCount; ++b) {
      const Mat4& bm = p.bones[static_cast<size_t>(b)];
      const Vec3 joint(bm[3]), tip(bm * Vec4(sk.tipOffset(b), 1.f));
      p.points[static_cast<size_t>(2 * b)] = joint;
      p.points[static_cast<size_t>(2 * b + 1)] = tip;
      lo = glm::min(lo, glm::min(joint, tip));
      hi = glm::max(hi, glm::max(joint, tip));
    }
    p.bodyCentre = (lo + hi) * 0.5f;
    p.bodyRadius = glm::length(hi - lo) * 0.5f + kLimbPadding;
    return &p;
  }

  const TextTexture* TextFor(const TextMesh& t) { return TextFor(t.text, t.bold, 0); }
  // `wrapPx` > 0 breaks lines at that width (and at '\n'); the key keeps variants apart.
  const TextTexture* TextFor(const std::string& text, bool bold, int wrapPx) {
    if (!font || text.empty()) return nullptr;
    keyScratch.assign(text);
    keyScratch.push_back(bold ? '\x01' : '\x02');
    keyScratch.append(std::to_string(wrapPx));
    auto it = texts.find(keyScratch);
    if (it == texts.end()) {
      // Labels change rarely (a footballer's name at dressing), so a string's texture is
      // made once and kept; old ones are dropped when the cache grows large.
      if (texts.size() > 256) {
        for (auto& kv : texts) glDeleteTextures(1, &kv.second.id);
        texts.clear();
      }
      SDL_Color white{255, 255, 255, 255};
      TTF_SetFontStyle(font, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
      bool multiLine = wrapPx > 0 || text.find('\n') != std::string::npos;
      SDL_Surface* s = multiLine ? TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, static_cast<Uint32>(std::max(0, wrapPx)))
                                 : TTF_RenderUTF8_Blended(font, text.c_str(), white);
      if (!s) return nullptr;
      SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
      SDL_FreeSurface(s);
      if (!rgba) return nullptr;
      TextTexture tt;
      tt.w = rgba->w;
      tt.h = rgba->h;
      glGenTextures(1, &tt.id);
      glBindTexture(GL_TEXTURE_2D, tt.id);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
      // Rows are tightly packed for 4-byte pixels; pitch can still be padded.
      std::vector<uint8_t> rows(static_cast<size_t>(tt.w * tt.h * 4));
      for (int y = 0; y < tt.h; ++y)
        std::memcpy(rows.data() + static_cast<size_t>(y * tt.w * 4), static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch, static_cast<size_t>(tt.w * 4));
      SDL_FreeSurface(rgba);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tt.w, tt.h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
      glGenerateMipmap(GL_TEXTURE_2D);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      it = texts.emplace(keyScratch, tt).first;
    }
    it->second.lastUsed = frame;
    return &it->second;
  }
};

GLRenderer::GLRenderer() : impl_(std::make_unique<Impl>()) {}
GLRenderer::~GLRenderer() { Shutdown(); }

bool GLRenderer::Init(bool gles, std::string& error) {
  Impl& m = *impl_;
  m.gles = gles;
  m.header = gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
  // The variants every match draws are linked now, so a driver that refuses the shaders
  // fails here with its log rather than leaving the pitch undrawn; the rest on first use.
  for (unsigned key : {kKeyLit, kKeyLit | kKeyTex, kKeyTex, kKeyLit | kKeyTex | kKeySkinned})
    if (!m.Variant(key, &error)) return false;
  struct {
    Program* p;
    std::string defs;
    const char *vs, *fs;
  } shadowPrograms[] = {
      {&m.shadowDepth, "", kShadowDepthVertex.c_str(), kShadowDepthFragment},
      {&m.shadowDepthSkinned, "#define SKINNED 1\n", kShadowDepthVertex.c_str(), kShadowDepthFragment},
      {&m.shadowReceive, "", kShadowReceiveVertex, kShadowReceiveFragment},
  };
  for (auto& sp : shadowPrograms) {
    sp.p->id = gl::LinkProgram(m.header + sp.defs, sp.vs, sp.fs, error);
    if (!sp.p->id) return false;
    sp.p->Locate();
  }
  glUseProgram(m.shadowReceive.id);
  glUniform1i(m.shadowReceive.shadowMap, 1);  // texture unit 1: unit 0 is the surfaces'
  glUseProgram(0);
  glGenVertexArrays(1, &m.shadowQuadVao);
  glGenBuffers(1, &m.shadowQuadVbo);
  glBindVertexArray(m.shadowQuadVao);
  glBindBuffer(GL_ARRAY_BUFFER, m.shadowQuadVbo);
  m.shadowQuads.resize(static_cast<size_t>(kMaxShadowQuads) * 6);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.shadowQuads.size() * sizeof(Vertex)), nullptr, GL_DYNAMIC_DRAW);
  Impl::SetupAttribs();
  glBindVertexArray(0);

  glGenTextures(1, &m.white);
  glBindTexture(GL_TEXTURE_2D, m.white);
  const uint8_t px[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  glGenVertexArrays(1, &m.dynVao);
  glGenBuffers(1, &m.dynVbo);
  glBindVertexArray(m.dynVao);
  glBindBuffer(GL_ARRAY_BUFFER, m.dynVbo);
  m.dynVerts.resize(static_cast<size_t>(ParticleSystem::kMaxParticles) * 6 * 4);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.dynVerts.size() * sizeof(Vertex)), nullptr, GL_DYNAMIC_DRAW);
  Impl::SetupAttribs();
  glBindVertexArray(0);
  m.opaque.reserve(1024);
  m.transparent.reserve(256);

  if (TTF_WasInit() || TTF_Init() == 0) {
    m.ttfStarted = !TTF_WasInit() ? false : true;
    for (const char* p : kFontPaths)
      if ((m.font = TTF_OpenFont(p, 48)) != nullptr) break;
  }
  if (!m.font) Log::Write("render: no font found, 3D text labels are not drawn");
  return true;
}

void GLRenderer::Shutdown() {
  if (!impl_) return;
  Impl& m = *impl_;
  for (auto& kv : m.meshes) {
    glDeleteVertexArrays(1, &kv.second.vao);
    glDeleteBuffers(1, &kv.second.vbo);
    glDeleteBuffers(1, &kv.second.ibo);
    if (kv.second.lineVao) glDeleteVertexArrays(1, &kv.second.lineVao);
    if (kv.second.lineIbo) glDeleteBuffers(1, &kv.second.lineIbo);
  }
  m.meshes.clear();
  for (auto& kv : m.textures) glDeleteTextures(1, &kv.second.id);
  m.textures.clear();
  for (auto& kv : m.texts) glDeleteTextures(1, &kv.second.id);
  m.texts.clear();
  for (Program* p : {&m.shadowDepth, &m.shadowDepthSkinned, &m.shadowReceive}) {
    if (p->id) glDeleteProgram(p->id);
    *p = Program{};
  }
  for (Program& p : m.variants) {
    if (p.id) glDeleteProgram(p.id);
    p = Program{};
  }
  m.failed = {};
  m.current = 0;
  if (m.white) glDeleteTextures(1, &m.white);
  if (m.dynVao) glDeleteVertexArrays(1, &m.dynVao);
  if (m.dynVbo) glDeleteBuffers(1, &m.dynVbo);
  if (m.sceneFbo) glDeleteFramebuffers(1, &m.sceneFbo);
  if (m.sceneColor) glDeleteRenderbuffers(1, &m.sceneColor);
  if (m.sceneDepth) glDeleteRenderbuffers(1, &m.sceneDepth);
  m.sceneFbo = m.sceneColor = m.sceneDepth = 0;
  if (m.shadowFbo) glDeleteFramebuffers(1, &m.shadowFbo);
  if (m.shadowTex) glDeleteTextures(1, &m.shadowTex);
  if (m.shadowQuadVao) glDeleteVertexArrays(1, &m.shadowQuadVao);
  if (m.shadowQuadVbo) glDeleteBuffers(1, &m.shadowQuadVbo);
  m.shadowFbo = m.shadowTex = m.shadowQuadVao = m.shadowQuadVbo = 0;
  m.shadowMapFailed = false;
  m.white = m.dynVao = m.dynVbo = 0;
  if (m.font) TTF_CloseFont(m.font);
  m.font = nullptr;
}

void GLRenderer::Render(const Scene& scene, int width, int height) {
  Impl& m = *impl_;
  stats_ = {};
  ++m.frame;
  m.posedCount = 0;
  m.opaque.clear();
  m.transparent.clear();
  if (width <= 0 || height <= 0 || !m.variants[kKeyLit].id) return;

  const Camera* cam = Camera::Main(scene);
  const Light* light = nullptr;
  for (const auto& obj : scene.objects()) {
    if (obj->destroyed() || !obj->activeInHierarchy()) continue;
    if (auto* l = obj->GetComponent<Light>(); l && l->enabled()) {
      light = l;
      break;
    }
  }
  Mat4 view(1.f), proj(1.f);
  Vec3 camPos(0.f, 10.f, -30.f);
  Vec4 background(0.4f, 0.6f, 0.9f, 1.f);
  if (cam) {
    view = cam->ViewMatrix();
    proj = cam->ProjectionMatrix(static_cast<float>(width) / height);
    camPos = cam->transform->position();
    background = cam->backgroundColor;
  } else {
    view = glm::lookAt(camPos, Vec3(0.f), Vec3(0, 1, 0));
    proj = glm::perspective(glm::radians(60.f), static_cast<float>(width) / height, 0.3f, 1000.f);
  }
  Mat4 viewProj = proj * view;

  // Gather what is visible this frame.
  for (const auto& obj : scene.objects()) {
    if (obj->destroyed() || !obj->activeInHierarchy()) continue;
    auto* r = obj->GetComponent<MeshRenderer>();
    if (!r || !r->enabled() || !r->mesh) continue;
    Impl::Item item{r, Mat4(1.f), nullptr, 0.f, Vec3(0.f), -1.f, Vec3(0.f), -1.f, nullptr};
    const Impl::Posed* posed = nullptr;
    const GameObject* placeAt = obj.get();
    if (r->mesh->skinned) {
      const Animator* a = r->poseSource;
      for (const GameObject* g = obj.get(); !a && g; g = g->parent()) a = g->GetComponent<Animator>();
      if (a && (posed = m.PoseFor(a)) != nullptr) {
        item.bones = posed->bones.data();
        placeAt = a->gameObject;
      }
    }
    item.model = placeAt->transform.localToWorldMatrix();
    if (r->localOffset != Vec3(0.f)) item.model = glm::translate(item.model, r->localOffset);
    Vec3 at = Vec3(item.model[3]);
    item.depth = glm::dot(at - camPos, at - camPos);
    const Bounds& bb = r->mesh->bounds();
    if (bb.extents() != Vec3(0.f)) {
      float sc = std::max({glm::length(Vec3(item.model[0])), glm::length(Vec3(item.model[1])), glm::length(Vec3(item.model[2]))});
      item.centre = Vec3(item.model * Vec4(bb.center(), 1.f));
      item.radius = glm::length(bb.extents()) * sc + (item.bones ? kPoseReach : 0.f);
      item.shadowCentre = item.centre;
      item.shadowRadius = item.radius;
      if (posed) {
        item.shadowCentre = Vec3(item.model * Vec4(posed->bodyCentre, 1.f));
        item.shadowRadius = posed->bodyRadius * sc;
        item.posed = posed;
      }
    }
    const MaterialPtr& mat0 = r->MaterialFor(0);
    if (mat0 && (mat0->shading == Material::Shading::Transparent || mat0->shading == Material::Shading::Additive))
      m.transparent.push_back(item);
    else
      m.opaque.push_back(item);
  }
  // Near to far so hidden pixels are rejected before shading; the sky (negative order)
  // goes last, behind everything.
  std::sort(m.opaque.begin(), m.opaque.end(), [](const Impl::Item& a, const Impl::Item& b) {
    bool skyA = a.r->sortingOrder < 0, skyB = b.r->sortingOrder < 0;
    if (skyA != skyB) return skyB;
    if (a.r->sortingOrder != b.r->sortingOrder) return a.r->sortingOrder < b.r->sortingOrder;
    return a.depth < b.depth;
  });
  std::sort(m.transparent.begin(), m.transparent.end(), [](const Impl::Item& a, const Impl::Item& b) { return a.depth > b.depth; });

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  const Vec3 lightDir = light ? light->direction() : glm::normalize(Vec3(-0.3f, -1.f, 0.2f));
  const Vec3 lightColor = light ? light->color * light->intensity : Vec3(1.f);
  const Vec3 ambient = light ? light->ambient : Vec3(0.4f);
  // Only what the camera sees: a figure behind it costs a software rasteriser a whole draw.
  const Frustum camFrustum(viewProj);

  // Placement and pose of the item, once per program it is drawn with. Bones go up
  // already multiplied by the placement: one matrix product per bone here instead of
  // one per vertex in the vertex shader.
  std::array<Mat4, kBoneCount> worldBones;
  const Impl::Item* worldBonesOf = nullptr;
  auto place = [&](Program& q, const Impl::Item& it) {
    if (q.lastItem == &it) return;
    q.lastItem = &it;
    glUniformMatrix4fv(q.model, 1, GL_FALSE, glm::value_ptr(it.model));
    if (it.bones && q.bones >= 0) {
      if (worldBonesOf != &it) {
        worldBonesOf = &it;
        for (int b = 0; b < kBoneCount; ++b) worldBones[static_cast<size_t>(b)] = it.model * it.bones[b];
      }
      glUniformMatrix4fv(q.bones, kBoneCount, GL_FALSE, glm::value_ptr(worldBones[0]));
    }
  };

  // The sun's depth map of the casters whose shadows are in view, and a ground quad for
  // each over where its shadow can land.
  int shadowQuads = 0;
  if (light && light->shadows && lightDir.y < -0.05f && !m.shadowMapFailed && m.ShadowMap()) {
    const float rise = -lightDir.y;
    // A sphere's shadow on the ground: an ellipse as wide as the sphere, longer along the
    // light's way across the ground by 1 / rise.
    Vec3 across(lightDir.x, 0.f, lightDir.z);
    across = glm::length(across) > 1e-4f ? glm::normalize(across) : Vec3(1.f, 0.f, 0.f);
    const Vec3 side(-across.z, 0.f, across.x);
    const Mat4 lightView = glm::lookAt(Vec3(0.f), lightDir, Vec3(0.f, 0.f, 1.f));
    // Near to far (the opaque list's order): when there are more casters than tiles, the
    // farthest go without.
    int casters = 0;
    for (const Impl::Item& it : m.opaque) {
      if (!it.r->castShadows || it.shadowRadius < 0.f) continue;
      const MaterialPtr& mat = it.r->MaterialFor(0);
      if (mat && !mat->castShadows) continue;
      if (it.shadowCentre.y + it.shadowRadius < kShadowGroundY) continue;  // wholly under the grass
      // The shadow lies on the ground beside the caster: cull by where it lands.
      const Vec3 at = it.shadowCentre - lightDir * ((it.shadowCentre.y - kShadowGroundY) / lightDir.y);
      if (!camFrustum.Sees(at, it.shadowRadius / rise)) continue;
      Impl::Caster* k = nullptr;
      if (it.bones)
        for (int i = 0; i < casters && !k; ++i) {
          Impl::Caster& c = m.casterTiles[static_cast<size_t>(i)];
          if (c.parts[0]->bones == it.bones && c.partCount < Impl::kCasterParts) k = &c;
        }
      if (k) {
        // The smallest sphere holding both.
        const Vec3 d = it.shadowCentre - k->centre;
        const float dist = glm::length(d);
        if (dist + it.shadowRadius > k->radius) {
          if (dist + k->radius <= it.shadowRadius) {
            k->centre = it.shadowCentre;
            k->radius = it.shadowRadius;
          } else {
            const float r = (dist + k->radius + it.shadowRadius) * 0.5f;
            k->centre += d * ((r - k->radius) / std::max(dist, 1e-6f));
            k->radius = r;
          }
        }
        k->parts[static_cast<size_t>(k->partCount++)] = &it;
      } else if (casters < kMaxShadowQuads) {
        Impl::Caster& c = m.casterTiles[static_cast<size_t>(casters++)];
        c.parts[0] = &it;
        c.partCount = 1;
        c.centre = it.shadowCentre;
        c.radius = it.shadowRadius;
      }
    }
    int bigTiles = 0, smallTiles = 0;
    for (int i = 0; i < casters; ++i) {
      Impl::Caster& k = m.casterTiles[static_cast<size_t>(i)];
      // Near to far: when a size of tile runs out, the farther casters of that size go without.
      if (k.radius > kShadowBigRadius) {
        if (bigTiles == kShadowBigSlots) continue;
        k.size = kShadowBigTile;
        k.x = bigTiles++ * kShadowBigTile;
        k.y = 0;
      } else {
        if (smallTiles == kShadowCols * kShadowRows) continue;
        k.size = kShadowTile;
        k.x = (smallTiles % kShadowCols) * kShadowTile;
        k.y = kShadowBigTile + (smallTiles / kShadowCols) * kShadowTile;
        ++smallTiles;
      }
      // Where the shadow can land, as a rectangle on the ground along and across the sun's
      // way: a posed figure's joints and limb tips cast down the light and padded by a limb's
      // thickness (a third of the sphere's outline for a footballer standing); anything else
      // its sphere's outline.
      const Vec3 at = k.centre - lightDir * ((k.centre.y - kShadowGroundY) / lightDir.y);
      float a0 = -k.radius / rise, a1 = k.radius / rise, s0 = -k.radius, s1 = k.radius;
      if (const Impl::Posed* pose = k.parts[0]->posed) {
        a0 = s0 = std::numeric_limits<float>::max();
        a1 = s1 = -std::numeric_limits<float>::max();
        const Mat4& model = k.parts[0]->model;
        for (const Vec3& pm : pose->points) {
          const Vec3 w(model * Vec4(pm, 1.f));
          const Vec3 g = w - lightDir * ((w.y - kShadowGroundY) / lightDir.y) - at;
          const float a = glm::dot(g, across), b = glm::dot(g, side);
          a0 = std::min(a0, a), a1 = std::max(a1, a), s0 = std::min(s0, b), s1 = std::max(s1, b);
        }
        a0 -= kLimbPadding / rise, a1 += kLimbPadding / rise, s0 -= kLimbPadding, s1 += kLimbPadding;
      }
      const Vec3 corner[4] = {at + across * a0 + side * s0, at + across * a1 + side * s0, at + across * a1 + side * s1,
                              at + across * a0 + side * s1};
      // The tile's view: the sphere, and every corner of the quad (all inside the sphere's
      // outline seen from the sun), between its near and far planes.
      const Vec3 lc = Vec3(lightView * Vec4(k.centre, 1.f));
      float zLo = lc.z - k.radius, zHi = lc.z + k.radius;
      for (const Vec3& c : corner) {
        const float z = (lightView * Vec4(c, 1.f)).z;
        zLo = std::min(zLo, z);
        zHi = std::max(zHi, z);
      }
      // A texel of each tile's edge stays empty, so filtering never reads a neighbour's depth.
      const float half = k.radius * k.size / (k.size - 2.f);
      const float zNear = -zHi - 0.1f, zFar = -zLo + 0.1f;  // the view looks down -z
      k.viewProj = glm::ortho(lc.x - half, lc.x + half, lc.y - half, lc.y + half, zNear, zFar) * lightView;
      const float bias = kShadowMapBias / (zFar - zNear);
      Vertex* q = &m.shadowQuads[static_cast<size_t>(shadowQuads) * 6];
      int n = 0;
      for (int c : {0, 1, 2, 0, 2, 3}) {
        const Vec4 ndc = k.viewProj * Vec4(corner[c], 1.f);
        q[n].position = corner[c];
        q[n].normal = Vec3((k.x + (ndc.x * 0.5f + 0.5f) * k.size) / kShadowMapW,
                           (k.y + (ndc.y * 0.5f + 0.5f) * k.size) / kShadowMapH, ndc.z * 0.5f + 0.5f - bias);
        ++n;
      }
      if (i != shadowQuads) m.casterTiles[static_cast<size_t>(shadowQuads)] = k;
      ++shadowQuads;
    }
  }

  // Draw at a reduced size into the scene target when asked, then scale up at the end.
  float scale = std::clamp(renderScale, 0.5f, 1.f);
  int drawW = width, drawH = height;
  bool scaled = false;
  if (scale < 0.999f) {
    drawW = std::max(1, static_cast<int>(width * scale));
    drawH = std::max(1, static_cast<int>(height * scale));
    scaled = m.SceneTarget(drawW, drawH);
    if (!scaled) drawW = width, drawH = height;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, scaled ? m.sceneFbo : 0);
  glViewport(0, 0, drawW, drawH);
  glClearColor(background.x, background.y, background.z, 1.f);
  glClearStencil(0);
  glDepthMask(GL_TRUE);
  // The reduced-size target is drawn over whole, so it is always cleared: what lies past
  // a backdrop's edges there would be scaled up into view.
  const bool backdrop = cam && cam->clear == Camera::Clear::DepthOnly && !scaled;
  glClear((backdrop ? 0 : GL_COLOR_BUFFER_BIT) | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  ++m.stamp;
  m.pass.viewProj = viewProj;
  m.pass.lightDir = lightDir;
  m.pass.lightColor = lightColor;
  m.pass.ambient = ambient;
  m.pass.camPos = camPos;
  glActiveTexture(GL_TEXTURE0);

  auto drawItem = [&](const Impl::Item& it) {
    const MeshPtr& mesh = MeshAt(it.r->mesh, it.depth);
    GpuMesh* g = m.Upload(mesh);
    if (!g) return;
    glBindVertexArray(g->vao);
    int subs = mesh->subMeshCount();
    for (int s = 0; s < subs; ++s) {
      SubMesh sm = mesh->GetSubMesh(s);
      if (sm.indexCount == 0) continue;
      if (sm.detail && it.depth > kDetailDistance * kDetailDistance) continue;
      const MaterialPtr& mat = it.r->MaterialFor(s);
      bool lit = !mat || mat->shading == Material::Shading::Lit || mat->shading == Material::Shading::Transparent;
      unsigned key = (lit ? kKeyLit : 0u) | (it.bones ? kKeySkinned : 0u);
      if (mat && mat->mainTexture) key |= kKeyTex;
      if (mat && mat->mainTexture && mat->alphaCutoff > 0.f) key |= kKeyAlphaTest;
      if (lit && mat && mat->doubleSided) key |= kKeyTwoSided;
      if (lit && mat && mat->specular > 0.f) key |= kKeySpecular;
      Program* q = m.Variant(key);
      if (!q) continue;
      m.Use(*q);
      place(*q, it);
      Vec4 color = mat ? mat->color : Vec4(1.f, 0.f, 1.f, 1.f);  // magenta: a missing material
      glUniform4fv(q->color, 1, glm::value_ptr(color));
      if (key & kKeyTex) {
        glBindTexture(GL_TEXTURE_2D, m.TextureId(mat->mainTexture));
        Vec4 st(mat->mainTextureScale, mat->mainTextureOffset);
        glUniform4fv(q->uvST, 1, glm::value_ptr(st));
      }
      if (key & kKeyAlphaTest) glUniform1f(q->alphaCut, mat->alphaCutoff);
      if (key & kKeySpecular) {
        Vec3 highlight = m.pass.lightColor * mat->specular;
        glUniform3fv(q->specColor, 1, glm::value_ptr(highlight));
      }
      if (mat && mat->doubleSided) glDisable(GL_CULL_FACE);
      else glEnable(GL_CULL_FACE);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(sm.indexCount), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<uintptr_t>(sm.firstIndex) * sizeof(uint32_t)));
      ++stats_.drawCalls;
      stats_.triangles += static_cast<int>(sm.indexCount / 3);
      if (s == 0 && g->lineVao && !mesh->lineIndices.empty()) {
        // Pulled a little towards the camera: a line's depth is interpolated differently
        // from the strip it lies on, and would fail against the grass at a glancing view.
        glUniform1f(q->depthBias, kLineDepthBias);
        glBindVertexArray(g->lineVao);
        glDrawElements(GL_LINES, static_cast<GLsizei>(mesh->lineIndices.size()), GL_UNSIGNED_INT, nullptr);
        glUniform1f(q->depthBias, 0.f);
        glBindVertexArray(g->vao);
        ++stats_.drawCalls;
      }
    }
  };
  glCullFace(GL_BACK);
  // The camera's mirror (left-handed world) turns front faces clockwise on screen.
  glFrontFace(cam ? GL_CW : GL_CCW);
  for (const Impl::Item& it : m.opaque)
    if (camFrustum.Sees(it.centre, it.radius)) drawItem(it);

  // The opaque scene goes to the rasteriser's threads now, while the rest is prepared.
  glFlush();
  // The casters' depth tiles, drawn while the rasteriser's threads work on the scene: the
  // ground quads below are the first to need them.
  if (shadowQuads) {
    glBindFramebuffer(GL_FRAMEBUFFER, m.shadowFbo);
    glViewport(0, 0, kShadowMapW, kShadowMapH);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Only the faces turned to the sun: a caster's outline is whole from those alone (an
    // open tube's near half covers it; hair, which would need its inside, casts nothing)
    // and the far faces never reach the rasteriser. Only the ground reads the map, so
    // nothing can shadow itself into acne. The sun's view keeps the scene's winding.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    const Impl::PassUniforms scenePass = m.pass;
    ++m.stamp;
    m.pass = {};
    for (int i = 0; i < shadowQuads; ++i) {
      const Impl::Caster& k = m.casterTiles[static_cast<size_t>(i)];
      glViewport(k.x, k.y, k.size, k.size);
      for (int p = 0; p < k.partCount; ++p) {
        const Impl::Item& it = *k.parts[static_cast<size_t>(p)];
        const MeshPtr& mesh = MeshAt(it.r->mesh, it.depth);
        GpuMesh* g = m.Upload(mesh);
        if (!g) continue;
        Program& q = it.bones ? m.shadowDepthSkinned : m.shadowDepth;
        m.Use(q);
        glUniformMatrix4fv(q.viewProj, 1, GL_FALSE, glm::value_ptr(k.viewProj));
        place(q, it);
        glBindVertexArray(g->vao);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh->indices.size()), GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
      }
    }
    m.pass = scenePass;
    ++m.stamp;
    glBindFramebuffer(GL_FRAMEBUFFER, scaled ? m.sceneFbo : 0);
    glViewport(0, 0, drawW, drawH);
    glEnable(GL_DEPTH_TEST);
    glFrontFace(cam ? GL_CW : GL_CCW);

    // The ground quads, after the opaque scene so the depth test hides them under anything
    // standing on the grass, before the transparent nets.
    // What the sun adds to a flat patch of grass, taken away in proportion to the
    // shadow's strength: the lit surfaces' own formula, as a factor on what is drawn.
    const Vec3 sun = lightColor * std::max(-lightDir.y, 0.f);
    const float strength = std::clamp(light->shadowStrength, 0.f, 1.f);
    Vec3 tint;
    for (int c = 0; c < 3; ++c) tint[c] = (ambient[c] + sun[c] * (1.f - strength)) / std::max(ambient[c] + sun[c], 1e-4f);
    glBindBuffer(GL_ARRAY_BUFFER, m.shadowQuadVbo);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(static_cast<size_t>(shadowQuads) * 6 * sizeof(Vertex)),
                    m.shadowQuads.data());
    glEnable(GL_BLEND);
    glBlendFunc(GL_ZERO, GL_SRC_COLOR);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, 0, 0xff);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    Program& q = m.shadowReceive;
    m.Use(q);
    glUniform1f(q.depthBias, kShadowDepthBias);
    glUniform3fv(q.shadowTint, 1, glm::value_ptr(tint));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, m.shadowTex);
    glBindVertexArray(m.shadowQuadVao);
    glDrawArrays(GL_TRIANGLES, 0, shadowQuads * 6);
    ++stats_.drawCalls;
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_STENCIL_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }

  // Transparent and glowing surfaces, far to near, without depth writes.
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  for (const Impl::Item& it : m.transparent) {
    const MaterialPtr& mat = it.r->MaterialFor(0);
    if (mat && mat->shading == Material::Shading::Additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (camFrustum.Sees(it.centre, it.radius)) drawItem(it);
  }
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

  // Camera-facing quads: 3D text, then particles, built into the shared dynamic buffer.
  Program* flat = m.Variant(kKeyTex);  // unlit, textured (white for plain quads)
  m.Use(*flat);
  const Program& p = *flat;
  Vec3 camRight = Vec3(glm::inverse(view)[0]);
  Vec3 camUp = Vec3(glm::inverse(view)[1]);
  Mat4 identity(1.f);
  glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(identity));
  Vec4 st(1, 1, 0, 0);
  glUniform4fv(p.uvST, 1, glm::value_ptr(st));
  glDisable(GL_CULL_FACE);
  glBindVertexArray(m.dynVao);
  glBindBuffer(GL_ARRAY_BUFFER, m.dynVbo);
  auto quad = [](Vertex* v, Vec3 c, Vec3 right, Vec3 up, Vec4 color, Vec2 uv0, Vec2 uv1) {
    Vec3 a = c - right - up, b = c + right - up, d = c + right + up, e = c - right + up;
    v[0] = {a, {0, 0, 1}, {uv0.x, uv1.y}, color};
    v[1] = {b, {0, 0, 1}, {uv1.x, uv1.y}, color};
    v[2] = {d, {0, 0, 1}, {uv1.x, uv0.y}, color};
    v[3] = {a, {0, 0, 1}, {uv0.x, uv1.y}, color};
    v[4] = {d, {0, 0, 1}, {uv1.x, uv0.y}, color};
    v[5] = {e, {0, 0, 1}, {uv0.x, uv0.y}, color};
  };
  // Every quad of the pass goes into the buffer in one upload before its draws: a software
  // driver waits for the frame's queued drawing to finish before it rewrites a buffer a
  // queued draw reads, which would hold this thread up once per label.
  struct QuadDraw {
    int first, count;
    GLuint texture;
    bool additive;
  };
  std::array<QuadDraw, kMaxQuadDraws> quadDraws;
  int drawCount = 0, used = 0;
  const int capacity = static_cast<int>(m.dynVerts.size());
  auto flushQuads = [&]() {
    if (!drawCount) return;
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(static_cast<size_t>(used) * sizeof(Vertex)), m.dynVerts.data());
    Vec4 white(1.f);
    glUniform4fv(p.color, 1, glm::value_ptr(white));
    for (int i = 0; i < drawCount; ++i) {
      const QuadDraw& d = quadDraws[static_cast<size_t>(i)];
      if (d.additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      glBindTexture(GL_TEXTURE_2D, d.texture);
      glDrawArrays(GL_TRIANGLES, d.first, d.count);
      if (d.additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      ++stats_.drawCalls;
    }
    drawCount = used = 0;
  };
  // Room for `verts` more vertices and one more draw, uploading what is queued if need be.
  auto reserve = [&](int verts) {
    if (drawCount == kMaxQuadDraws || used + verts > capacity) flushQuads();
    return used + verts <= capacity;
  };
  for (const auto& obj : scene.objects()) {
    if (obj->destroyed() || !obj->activeInHierarchy()) continue;
    auto* t = obj->GetComponent<TextMesh>();
    if (!t || !t->enabled() || t->text.empty()) continue;
    const TextTexture* tt = m.TextFor(*t);
    if (!tt || !reserve(12)) continue;
    Vec3 scale = obj->transform.lossyScale();
    float h = t->characterSize * std::abs(scale.y) * 0.5f;
    float w = h * static_cast<float>(tt->w) / std::max(1, tt->h);
    Vec3 right = t->billboard ? camRight : obj->transform.right();
    Vec3 up = t->billboard ? camUp : obj->transform.up();
    Vec3 c = obj->transform.position();
    Vertex* v = m.dynVerts.data() + used;
    // A dark copy behind the letters, a little offset, keeps them readable on grass.
    Vec3 shift = (right * 0.04f - up * 0.04f) * t->characterSize;
    quad(v, c + shift, right * w, up * h, Vec4(t->outlineColor), {0, 0}, {1, 1});
    quad(v + 6, c, right * w, up * h, t->color, {0, 0}, {1, 1});
    quadDraws[static_cast<size_t>(drawCount++)] = {used, 12, tt->id, false};
    used += 12;
  }

  for (const auto& obj : scene.objects()) {
    if (obj->destroyed() || !obj->activeInHierarchy()) continue;
    auto* ps = obj->GetComponent<ParticleSystem>();
    if (!ps || !ps->enabled()) continue;
    int live = 0;
    for (const ParticleSystem::Particle& pt : ps->particles()) live += pt.life > 0.f;
    if (!live || !reserve(std::min(live * 6, capacity))) continue;
    int n = 0;
    Vertex* v = m.dynVerts.data() + used;
    const int room = (capacity - used) / 6;
    bool sparks = ps->kind == ParticleSystem::Kind::Fireworks;
    for (const ParticleSystem::Particle& pt : ps->particles()) {
      if (pt.life <= 0.f) continue;
      if (n >= room) break;
      float fade = std::clamp((pt.life - pt.age) / 0.6f, 0.f, 1.f);
      Vec4 col = pt.color;
      col.w *= fade;
      Vec3 r, u;
      if (sparks) {
        r = camRight * pt.size;
        u = camUp * pt.size;
      } else {
        // A paper square tumbling: its width swings with the flutter phase.
        float s = std::cos(pt.spin);
        r = (camRight * s + Vec3(0, 0.3f, 0) * (1.f - std::abs(s))) * pt.size;
        u = camUp * pt.size * 0.7f;
      }
      quad(v + n * 6, pt.position, r, u, col, {0, 0}, {1, 1});
      ++n;
    }
    if (!n) continue;
    quadDraws[static_cast<size_t>(drawCount++)] = {used, n * 6, sparks ? m.TextureId(m.glow) : m.white, sparks};
    used += n * 6;
  }
  flushQuads();
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  if (scaled) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.sceneFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, drawW, drawH, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
}

void GLRenderer::RenderUi(const UiDrawList& list, int width, int height) {
  Impl& m = *impl_;
  Program* flat = list.items().empty() || width <= 0 || height <= 0 ? nullptr : m.Variant(kKeyTex);
  if (!flat) return;
  constexpr float kFontPx = 48.f;  // size the font is opened at
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  ++m.stamp;
  m.pass = {};
  m.pass.viewProj = glm::ortho(0.f, static_cast<float>(width), static_cast<float>(height), 0.f, -1.f, 1.f);
  m.Use(*flat);
  const Program& p = *flat;
  Mat4 identity(1.f);
  glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(identity));
  Vec4 st(1, 1, 0, 0);
  glUniform4fv(p.uvST, 1, glm::value_ptr(st));
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(m.dynVao);
  glBindBuffer(GL_ARRAY_BUFFER, m.dynVbo);
  auto rect = [&](float x0, float y0, float x1, float y1, Vec2 uv0, Vec2 uv1, Vec4 color, GLuint tex) {
    Vertex* v = m.dynVerts.data();
    Vec3 n(0, 0, 1);
    v[0] = {{x0, y0, 0}, n, {uv0.x, uv0.y}, Vec4(1.f)};
    v[1] = {{x1, y0, 0}, n, {uv1.x, uv0.y}, Vec4(1.f)};
    v[2] = {{x1, y1, 0}, n, {uv1.x, uv1.y}, Vec4(1.f)};
    v[3] = v[0];
    v[4] = v[2];
    v[5] = {{x0, y1, 0}, n, {uv0.x, uv1.y}, Vec4(1.f)};
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(6 * sizeof(Vertex)), v);
    glUniform4fv(p.color, 1, glm::value_ptr(color));
    glBindTexture(GL_TEXTURE_2D, tex ? tex : m.white);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    ++stats_.drawCalls;
  };
  for (const UiDrawItem& it : list.items()) {
    Vec4 color = it.color;
    if (it.disabled) color = Vec4(Vec3(color) * 0.55f, color.w * 0.8f);
    if (it.kind == UiDrawItem::Kind::Image && it.image) {
      TexturePtr tex = it.image->texture;
      if (!tex && !it.image->sprite.empty()) tex = TextureLibrary::Find(it.image->sprite);
      GLuint id = tex ? m.TextureId(tex) : 0;
      Rect r = it.rect;
      if (tex && it.image->preserveAspect) {
        float a = static_cast<float>(tex->width()) / std::max(1, tex->height());
        float w = r.width(), h = r.height();
        if (w / std::max(1.f, h) > a) w = h * a;
        else h = w / a;
        Vec2 c = r.center();
        r.min = c - Vec2(w, h) * 0.5f;
        r.max = c + Vec2(w, h) * 0.5f;
      }
      Vec2 uv0(it.mirroredX ? 1.f : 0.f, 0.f), uv1(it.mirroredX ? 0.f : 1.f, 1.f);
      rect(r.min.x, r.min.y, r.max.x, r.max.y, uv0, uv1, color, id);
    } else if (it.kind == UiDrawItem::Kind::Text && it.text && !it.text->text.empty() && it.fontSizePx > 0.f) {
      float scale = it.fontSizePx / kFontPx;
      int wrap = static_cast<int>(it.rect.width() / std::max(0.01f, scale));
      bool multi = it.text->text.find('\n') != std::string::npos;
      const TextTexture* tt = m.TextFor(it.text->text, it.text->bold, multi ? wrap : 0);
      if (!tt) continue;
      float w = tt->w * scale, h = tt->h * scale;
      // Text that would overflow its box is shrunk to fit rather than spilling over.
      float fit = std::min(1.f, std::min(it.rect.width() / std::max(1.f, w), it.rect.height() / std::max(1.f, h)));
      w *= fit;
      h *= fit;
      int col = 1, row = 1;  // 0 start, 1 centre, 2 end
      switch (it.text->alignment) {
        case TextAlign::TopLeft: col = 0; row = 0; break;
        case TextAlign::Top: row = 0; break;
        case TextAlign::TopRight: col = 2; row = 0; break;
        case TextAlign::Left: col = 0; break;
        case TextAlign::Center: break;
        case TextAlign::Right: col = 2; break;
        case TextAlign::BottomLeft: col = 0; row = 2; break;
        case TextAlign::Bottom: row = 2; break;
        case TextAlign::BottomRight: col = 2; row = 2; break;
      }
      float x = col == 0 ? it.rect.min.x : col == 1 ? it.rect.center().x - w * 0.5f : it.rect.max.x - w;
      float y = row == 0 ? it.rect.min.y : row == 1 ? it.rect.center().y - h * 0.5f : it.rect.max.y - h;
      Vec2 uv0(it.mirroredX ? 1.f : 0.f, 0.f), uv1(it.mirroredX ? 0.f : 1.f, 1.f);
      rect(x, y, x + w, y + h, uv0, uv1, color, tt->id);
    }
  }
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glBindVertexArray(0);
}

bool GLRenderer::ReadPixels(int width, int height, std::vector<uint8_t>& rgba) const {
  if (width <= 0 || height <= 0) return false;
  rgba.resize(static_cast<size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL rows start at the bottom.
  size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> tmp(row);
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = rgba.data() + static_cast<size_t>(y) * row;
    uint8_t* b = rgba.data() + static_cast<size_t>(height - 1 - y) * row;
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return true;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  if (rgba.size() < static_cast<size_t>(width) * height * 4) return false;
  return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace engine
