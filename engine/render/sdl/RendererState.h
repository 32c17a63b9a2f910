// What the 3D renderer's passes share (engine::GLRenderer's inside): the GPU copies of
// meshes, textures and label texts, the shader variants, the sun's shadow map, and this
// frame's view and draw lists. Owned by GLRenderer; included only by its own sources in
// this folder, each pass in a file of its own (SurfacePasses, ShadowPass, BillboardPass).
#pragma once
#include <epoxy/gl.h>
// epoxy before SDL so SDL never pulls its own GL headers in.
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/Pose.h"
#include "engine/core/Math.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ShadowOutline.h"
#include "engine/render/Texture.h"
#include "engine/render/sdl/GLRenderer.h"

namespace engine {

class Camera;
class Light;
class ParticleSystem;
class Scene;
class TextMesh;

namespace glr {

inline constexpr int kMaxPosed = 64;  // characters posed per frame (22 footballers, referee, menu figures)
inline constexpr float kLineDepthBias = 5e-5f;  // clip-space depth pulled forward for lines
inline constexpr float kDetailDistance = 30.f;  // beyond this, eyes and brows are under a pixel
// Beyond this a mesh with a coarse stand-in is drawn with it: a footballer is under 60
// pixels tall on a 720-line screen there, and his limbs a few pixels wide.
inline constexpr float kCoarseDistance = 25.f;
// Shadow quads lie this far above the grass, over the markings (0.012) and under the
// boots; pulled towards the camera a little more so a glancing view keeps them on top.
inline constexpr float kShadowGroundY = 0.02f;
inline constexpr float kShadowDepthBias = 2e-5f;
// The sun's depth map is an atlas of square tiles, one per caster whose shadow is in
// view, each fitted to the caster's bounding sphere. A footballer's tile is 64 texels
// across, about 4 cm each wherever he stands: finer than a pixel of him on a phone-sized
// screen, even close up. Larger casters (the goal frames) get tiles of 128 in a row of
// their own. The atlas is a third of a 1280x720 screen: 16-bit depth, a fraction of a
// millimetre over a tile's depth range.
inline constexpr int kShadowTile = 64;       // a footballer's, the ball's, a corner pole's
inline constexpr int kShadowBigTile = 128;   // a caster wider than kShadowBigRadius
inline constexpr float kShadowBigRadius = 1.8f;
inline constexpr int kShadowMapW = 1024;
inline constexpr int kShadowBigSlots = kShadowMapW / kShadowBigTile;  // along the bottom row
inline constexpr int kShadowCols = kShadowMapW / kShadowTile, kShadowRows = 3;  // above it
inline constexpr int kShadowMapH = kShadowBigTile + kShadowTile * kShadowRows;
inline constexpr int kMaxShadowQuads = kShadowBigSlots + kShadowCols * kShadowRows;
// A shadow's ground polygon (the outline round where it can land) as triangles.
inline constexpr int kShadowSides = ShadowOutline::kSides;
inline constexpr int kShadowPolygonVertices = (kShadowSides - 2) * 3;
// Metres the ground is taken nearer the sun than it is when compared with the map: depth
// rounding never shadows open grass, and a boot on the grass still shades it.
inline constexpr float kShadowMapBias = 0.02f;

// A skinned figure's limbs reach this far beyond its rest-pose bounds (a kick, a dive).
inline constexpr float kPoseReach = 1.2f;
// How far a figure's surface (limbs, head and hair) reaches beyond its joints and bone tips.
inline constexpr float kLimbPadding = 0.3f;

// What to draw for a renderer's mesh at `depth` (squared distance from the camera).
inline const MeshPtr& MeshAt(const MeshPtr& mesh, float depth) {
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


// Feature bits of a surface shader variant. Lighting is the vertices' alone and set by a
// uniform (Program::Light), so a lit and an unlit material share a program.
inline constexpr unsigned kKeyTex = 1;         // samples the material's texture
inline constexpr unsigned kKeyTwoSided = 2;    // lit sheet seen from both sides: the back gets ambient only
inline constexpr unsigned kKeySpecular = 4;    // per-pixel highlight
inline constexpr unsigned kKeyAlphaTest = 8;   // texels under the material's cut-off are not drawn
inline constexpr unsigned kKeySkinned = 16;    // vertices follow the pose's bones
inline constexpr unsigned kKeyCount = 32;

struct GpuMesh {
  std::weak_ptr<Mesh> source;
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLuint lineVao = 0, lineIbo = 0;  // the mesh's lineIndices over the same vertices
  uint64_t version = 0;
  // How far the surface bound to each bone lies from the bone's segment (joint to tip),
  // in the bone's space; `unbound`: some vertex follows no bone. Made with the upload.
  std::array<float, kBoneCount> boneReach{};
  bool unbound = true;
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
  int litSet = -1;  // uLit as loaded (-1: not yet)
  GLint model = -1, viewProj = -1, bones = -1, uvST = -1, tex = -1, color = -1, alphaCut = -1, lightDir = -1,
        lightColor = -1, ambient = -1, specColor = -1, camPos = -1, depthBias = -1, shadowTint = -1, shadowMap = -1,
        lit = -1;
  // Lit by the sun and the ambient light, or drawn in its colour as it is (the program in use).
  void Light(bool isLit) {
    if (litSet == static_cast<int>(isLit)) return;
    litSet = isLit;
    glUniform1i(lit, isLit);
  }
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
    lit = u("uLit");
  }
};

}  // namespace glr

struct GLRenderer::Impl {
  RenderStats stats;
  bool gles = false;
  std::string header;                      // version and precision lines of every shader
  std::array<glr::Program, glr::kKeyCount> variants;  // surface shaders by ShaderKey, linked on first use
  std::array<bool, glr::kKeyCount> failed{};     // a variant that would not link is not retried
  glr::Program shadowDepth, shadowDepthSkinned, shadowReceive;
  GLuint shadowFbo = 0, shadowTex = 0;      // the sun's depth map
  GLuint shadowQuadVao = 0, shadowQuadVbo = 0;  // this frame's ground quads, world space
  bool ShadowMap();
  bool shadowMapFailed = false;
  std::vector<Vertex> shadowQuads;  // sized once, reused every frame
  std::unordered_map<const Mesh*, glr::GpuMesh> meshes;
  std::unordered_map<const Texture*, glr::GpuTexture> textures;
  std::map<std::string, glr::TextTexture, std::less<>> texts;
  long frame = 0;
  GLuint white = 0;
  GLuint dynVao = 0, dynVbo = 0;  // particles and text quads
  GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;  // reduced-resolution target
  int sceneW = 0, sceneH = 0;
  bool SceneTarget(int w, int h);
  std::vector<Vertex> dynVerts;   // sized once, reused every frame
  TTF_Font* font = nullptr;
  std::string keyScratch;  // text cache key, reused
  std::vector<uint8_t> mipScratch;  // mip levels made for an upload, reused
  TexturePtr glow = GlowTexture();  // round soft spark
  bool ttfStarted = false;

  struct Posed {
    const Animator* animator;
    std::array<Mat4, kBoneCount> bones;
    Vec3 bodyCentre;  // sphere round the posed figure, model space
    float bodyRadius;
    std::array<Vec3, 2 * kBoneCount> points;  // every joint and segment tip, model space
  };
  std::array<Posed, glr::kMaxPosed> posed{};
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
  glr::Program* Variant(unsigned key, std::string* error = nullptr);

  void Use(glr::Program& p);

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
  std::array<Caster, glr::kMaxShadowQuads> casterTiles{};  // this frame's, tile by tile

  glr::GpuMesh* Upload(const MeshPtr& mesh);
  static void BoneReach(const Mesh& mesh, glr::GpuMesh& g);

  static void SetupAttribs();

  GLuint TextureId(const TexturePtr& tex);

  const Posed* PoseFor(const Animator* a);

  const glr::TextTexture* TextFor(const TextMesh& t);
  // `wrapPx` > 0 breaks lines at that width (and at '\n'); the key keeps variants apart.
  const glr::TextTexture* TextFor(const std::string& text, bool bold, int wrapPx);

  // What the frame draws from, kept between frames and gathered again from the scene's
  // objects (in their order) only when its structure changes: no scan of every object's
  // components with casts each frame.
  struct Lists {
    const Scene* scene = nullptr;
    uint64_t version = 0;
    std::vector<const Camera*> cameras;
    std::vector<const Light*> lights;
    std::vector<const MeshRenderer*> renderers;
    std::vector<const TextMesh*> labels;
    std::vector<const ParticleSystem*> particles;
  } lists;
  void RefreshLists(const Scene& scene);

  // The GLSL of the surfaces (placement + surface.vert, surface.frag), assembled at Init.
  std::string surfaceVertex, surfaceFragment;

  // This frame's view: camera, sun, target size, the shadow quads fitted.
  struct View {
    const Camera* cam = nullptr;
    const Light* light = nullptr;
    Mat4 view{1.f}, proj{1.f}, viewProj{1.f};
    Vec3 camPos{0.f};
    Vec4 background{0.f};
    Vec3 lightDir{0.f, -1.f, 0.f}, lightColor{1.f}, ambient{0.4f};
    glr::Frustum frustum{Mat4(1.f)};  // only what the camera sees is drawn
    int drawW = 0, drawH = 0;  // the 3D view's size: the window's, or reduced
    bool scaled = false;       // drawn into the reduced-size target, scaled up at the end
    int shadowQuads = 0;       // casters with a tile and a ground quad this frame
  } view;
  // The posed item whose world-placed bones are in `worldBones`.
  std::array<Mat4, kBoneCount> worldBones;
  const Item* worldBonesOf = nullptr;

  // The frame, pass by pass, in the order GLRenderer::Render runs them.
  // Camera, sun and the visible renderers sorted into the opaque and transparent lists;
  // false when there is nothing to draw.
  bool Gather(const Scene& scene, int width, int height);
  // The casters whose shadows are in view, each given a tile and a ground quad.
  void FitShadows();
  // Binds and clears the 3D view's target (reduced in size when `renderScale` < 1).
  void BeginTarget(int width, int height, float renderScale);
  // Opaque surfaces near to far, the sky last.
  void OpaquePass();
  // The casters' depth tiles, then the ground quads that darken where they fall.
  void ShadowPass();
  // Transparent and glowing surfaces far to near, without depth writes.
  void TransparentPass();
  // Camera-facing quads: 3D text labels, then particle bursts.
  void LabelsAndParticlesPass();
  // Scales the reduced-size target up to the window.
  void EndTarget(int width, int height);

  // One item's submeshes with their materials' shader variants.
  void DrawItem(const Item& it);
  // Placement and pose of the item, once per program it is drawn with.
  void Place(glr::Program& q, const Item& it);

  // Fragments shaded per pass (RenderStats::fragments) when asked for and the driver can
  // count them (pipeline statistics queries).
  bool countFragments = false;
  bool countDraws = false;  // the surface passes counted draw by draw, into stats.draws
  GLuint drawQuery = 0;
  RenderPass drawPass = RenderPass::Opaque;  // the pass DrawItem is drawing for
  std::array<GLuint, static_cast<size_t>(RenderPass::Count)> fragmentQueries{};  // one per pass
  size_t countedPass = 0;
  void BeginCount();
  void EndCount(RenderPass pass);
  // Around one surface draw when counted draw by draw.
  static bool DrawnItemByItem(size_t pass) {
    return pass == static_cast<size_t>(RenderPass::Opaque) || pass == static_cast<size_t>(RenderPass::Transparent) ||
           pass == static_cast<size_t>(RenderPass::Shadow);
  }
  void BeginDrawCount();
  void EndDrawCount(const Item& it, int submesh);
  // The same for a draw of the pass's own (the shadow's depth tiles, its ground quads).
  void EndDrawCount(RenderPass pass, const char* what);
};

}  // namespace engine
