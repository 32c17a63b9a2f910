/*
 * Drives one frame from the scene to the default framebuffer, and sets up and tears down the GL
 * objects the passes share. Init has to succeed on a current GL context before Render is used.
 * Render then runs Gather, FitShadows and BeginTarget, the four passes in RenderPass order, and
 * EndTarget. Gather turns the scene into sorted item lists and the `view` that the later steps
 * read, working from component lists that are rebuilt only when the scene or its structure version
 * changes. The optional fragment counting brackets each pass and depends on that same order.
 */
#include "engine/render/sdl/GLRenderer.h"

#include <epoxy/gl.h>
// epoxy before SDL so SDL never pulls its own GL headers in.
#include <SDL.h>
#include <SDL_ttf.h>
#include <stb/stb_image_write.h>

#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/render/sdl/GlProgram.h"
#include "engine/render/sdl/RendererState.h"
#include "engine/render/sdl/ShaderSource.h"

namespace engine {

using namespace glr;

namespace {

// The first path that opens wins. With none, the font stays null, TextFor returns null and labels
// are skipped, but Init still succeeds.
const char* kFontPaths[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
};

}  // namespace

GLRenderer::GLRenderer() : impl_(std::make_unique<Impl>()) {}
GLRenderer::~GLRenderer() { Shutdown(); }

// Returns false at the first program that does not build, leaving what was already made for
// Shutdown to delete. The vertex buffers come after the programs, so a refused shader costs no
// buffer memory.
bool GLRenderer::Init(bool gles, std::string& error) {
  Impl& m = *impl_;
  m.gles = gles;
  // GLSL wants #version ahead of everything else, so this goes before any defines. The ES form
  // also sets a float precision, which ES fragment shaders lack by default.
  m.header = gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
  const std::string placement(gl::ShaderSource("placement.glsl"));
  m.surfaceVertex = placement + std::string(gl::ShaderSource("surface.vert"));
  m.surfaceFragment = gl::ShaderSource("surface.frag");
  const std::string shadowDepthVertex = placement + std::string(gl::ShaderSource("shadow_depth.vert"));
  const std::string shadowDepthFragment(gl::ShaderSource("shadow_depth.frag"));
  const std::string shadowReceiveVertex(gl::ShaderSource("shadow_receive.vert"));
  const std::string shadowReceiveFragment(gl::ShaderSource("shadow_receive.frag"));
  // The variants every match draws are linked now, so a driver that refuses the shaders
  // fails here with its log rather than leaving the pitch undrawn; the rest on first use.
  for (unsigned key : {0u, kKeyTex, kKeyTex | kKeySkinned})
    if (!m.Variant(key, &error)) return false;
  // Both depth programs share one pair of sources and differ only in the SKINNED define. The
  // c_str() pointers stay valid because the strings above outlive the loop.
  struct {
    glr::Program* p;
    std::string defs;
    const char *vs, *fs;
  } shadowPrograms[] = {
      {&m.shadowDepth, "", shadowDepthVertex.c_str(), shadowDepthFragment.c_str()},
      {&m.shadowDepthSkinned, "#define SKINNED 1\n", shadowDepthVertex.c_str(), shadowDepthFragment.c_str()},
      {&m.shadowReceive, "", shadowReceiveVertex.c_str(), shadowReceiveFragment.c_str()},
  };
  for (auto& sp : shadowPrograms) {
    sp.p->id = gl::LinkProgram(m.header + sp.defs, sp.vs, sp.fs, error);
    if (!sp.p->id) return false;
    sp.p->Locate();
  }
  // A sampler uniform belongs to the program and keeps its value, so setting it once is enough.
  // These direct glUseProgram calls bypass Use(); going back to 0 agrees with a `current` of 0.
  glUseProgram(m.shadowReceive.id);
  glUniform1i(m.shadowReceive.shadowMap, 1);  // texture unit 1: unit 0 is the surfaces'
  glUseProgram(0);
  glGenVertexArrays(1, &m.shadowQuadVao);
  glGenBuffers(1, &m.shadowQuadVbo);
  glBindVertexArray(m.shadowQuadVao);
  glBindBuffer(GL_ARRAY_BUFFER, m.shadowQuadVbo);
  // Sized for the most shadow polygons one upload can hold. The GL buffer gets the same size with
  // no data yet, and the bound VAO records the layout that SetupAttribs sets.
  m.shadowQuads.resize(static_cast<size_t>(kMaxShadowQuads) * kShadowPolygonVertices);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.shadowQuads.size() * sizeof(Vertex)), nullptr, GL_DYNAMIC_DRAW);
  Impl::SetupAttribs();
  glBindVertexArray(0);

  // One opaque white texel, which TextureId returns for a null texture: sampling it gives 1 in
  // every channel, so plain quads can go through the textured program.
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
  // Six vertices make a quad, so this is room for 4 * kMaxParticles quads. The array and the GL
  // buffer must keep the same size, as the quad pass uses the array's size as its limit when it
  // uploads to the buffer.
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

// The GL context must still be current, also when the destructor calls this. Handles are tested
// and then zeroed, so a second call deletes nothing twice and Init can run again.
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
  for (glr::Program* p : {&m.shadowDepth, &m.shadowDepthSkinned, &m.shadowReceive}) {
    if (p->id) glDeleteProgram(p->id);
    *p = glr::Program{};
  }
  for (glr::Program& p : m.variants) {
    if (p.id) glDeleteProgram(p.id);
    p = glr::Program{};
  }
  // A new context may hand out the same program names again. A stale `current` would then make
  // Use() skip a glUseProgram it needs, and a stale `failed` would stop Variant from trying again.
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
  // The names are generated in one batch, so the first stands for them all.
  if (m.fragmentQueries[0]) glDeleteQueries(static_cast<GLsizei>(m.fragmentQueries.size()), m.fragmentQueries.data());
  m.fragmentQueries = {};
  if (m.drawQuery) glDeleteQueries(1, &m.drawQuery);
  m.drawQuery = 0;
  if (m.font) TTF_CloseFont(m.font);
  m.font = nullptr;
}

// Transparent surfaces blend over the finished opaque scene and its shadows, and EndTarget comes
// last to scale the whole picture up. When Gather returns false nothing is drawn or cleared,
// though the stats have been reset.
void GLRenderer::Render(const Scene& scene, int width, int height) {
  Impl& m = *impl_;
  if (!m.Gather(scene, width, height)) return;
  m.FitShadows();
  m.BeginTarget(width, height, renderScale);
  m.countFragments = countFragments;
  // Counting by draw also needs countFragments, because the draw counters look at
  // fragmentQueries[0], which BeginCount creates only with it on.
  m.countDraws = countFragments && countDrawFragments;
  m.BeginCount();
  m.drawPass = RenderPass::Opaque;
  m.OpaquePass();
  m.EndCount(RenderPass::Opaque);
  // The opaque scene goes to the rasteriser's threads now, while the rest is prepared.
  glFlush();
  m.BeginCount();
  m.ShadowPass();
  m.EndCount(RenderPass::Shadow);
  m.BeginCount();
  m.drawPass = RenderPass::Transparent;
  m.TransparentPass();
  m.EndCount(RenderPass::Transparent);
  m.BeginCount();
  m.LabelsAndParticlesPass();
  m.EndCount(RenderPass::LabelsAndParticles);
  m.EndTarget(width, height);
}

const RenderStats& GLRenderer::stats() const { return impl_->stats; }

// Holds raw component pointers between frames. Active and enabled states are not looked at here,
// so Gather and the label pass test them every frame.
void GLRenderer::Impl::RefreshLists(const Scene& scene) {
  if (lists.scene == &scene && lists.version == scene.structureVersion()) return;
  lists.scene = &scene;
  lists.version = scene.structureVersion();
  lists.cameras.clear();
  lists.lights.clear();
  lists.renderers.clear();
  lists.labels.clear();
  lists.particles.clear();
  for (const auto& obj : scene.objects()) {
    if (obj->destroyed()) continue;
    if (const auto* c = obj->GetComponent<Camera>()) lists.cameras.push_back(c);
    if (const auto* l = obj->GetComponent<Light>()) lists.lights.push_back(l);
    if (const auto* r = obj->GetComponent<MeshRenderer>()) lists.renderers.push_back(r);
    if (const auto* t = obj->GetComponent<TextMesh>()) lists.labels.push_back(t);
    if (const auto* p = obj->GetComponent<ParticleSystem>()) lists.particles.push_back(p);
  }
}

#if defined(__EMSCRIPTEN__)
// WebGL 2 has no pipeline statistics queries: the page counts no fragments.
void GLRenderer::Impl::BeginCount() {}
void GLRenderer::Impl::EndCount(RenderPass) {}
void GLRenderer::Impl::BeginDrawCount() {}
void GLRenderer::Impl::EndDrawCount(const Item&, int) {}
void GLRenderer::Impl::EndDrawCount(RenderPass, const char*) {}
#else
// Starts the query of pass `countedPass`, which EndCount moves on. Where the driver has no such
// query, fragmentQueries[0] stays 0 and the other counting calls return at once.
void GLRenderer::Impl::BeginCount() {
  if (!countFragments) return;
  // Fragment shader invocations: core from OpenGL 4.6, before that
  // ARB_pipeline_statistics_query; not in OpenGL ES.
  if (!fragmentQueries[0]) {
    // epoxy gives the version as major * 10 + minor, so 4.6 reads as 46.
    if (gles || !(epoxy_gl_version() >= 46 || epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query"))) return;
    glGenQueries(static_cast<GLsizei>(fragmentQueries.size()), fragmentQueries.data());
  }
  // GL allows one active query per target: a query over the whole pass would make those of its
  // single draws fail.
  if (countDraws && DrawnItemByItem(countedPass)) return;  // queried draw by draw instead
  glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, fragmentQueries[countedPass]);
}

// Takes the passes in RenderPass order, since the next BeginCount queries pass + 1. After the last
// one the counter returns to 0 and the results are read.
void GLRenderer::Impl::EndCount(RenderPass pass) {
  if (!countFragments || !fragmentQueries[0]) return;
  if (!(countDraws && DrawnItemByItem(static_cast<size_t>(pass)))) glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
  countedPass = static_cast<size_t>(pass) + 1;
  if (countedPass < fragmentQueries.size()) return;
  countedPass = 0;
  for (size_t p = 0; p < fragmentQueries.size(); ++p) {
    if (countDraws && DrawnItemByItem(p)) continue;  // summed from its draws
    GLuint64 n = 0;
    // Blocks until the result is there. Reading them all after the last pass keeps these waits
    // from falling between the passes.
    glGetQueryObjectui64v(fragmentQueries[p], GL_QUERY_RESULT, &n);
    stats.fragments[p] = n;
  }
}

// One query object serves the draws in turn, which works because EndDrawCount reads its result
// before the next draw begins.
void GLRenderer::Impl::BeginDrawCount() {
  if (!countDraws || !fragmentQueries[0]) return;
  if (!drawQuery) glGenQueries(1, &drawQuery);
  glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, drawQuery);
}

// Waits for this draw's result and adds it to the sum of `drawPass`, which Render sets before the
// pass. Gather zeroed that sum, and EndCount does not overwrite it for a pass counted this way.
void GLRenderer::Impl::EndDrawCount(const Item& it, int submesh) {
  if (!countDraws || !fragmentQueries[0]) return;
  glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
  GLuint64 n = 0;
  glGetQueryObjectui64v(drawQuery, GL_QUERY_RESULT, &n);
  stats.fragments[static_cast<size_t>(drawPass)] += n;
  stats.draws.push_back({drawPass, it.r->gameObject->name, submesh, n});
}

// For a draw that belongs to no single item. The caller names the pass, as Render does not set
// `drawPass` for the shadow pass.
void GLRenderer::Impl::EndDrawCount(RenderPass pass, const char* what) {
  if (!countDraws || !fragmentQueries[0]) return;
  glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
  GLuint64 n = 0;
  glGetQueryObjectui64v(drawQuery, GL_QUERY_RESULT, &n);
  stats.fragments[static_cast<size_t>(pass)] += n;
  stats.draws.push_back({pass, what, kWholePass, n});
}
#endif

// Returns false for an empty window or when the base shader variant is missing, after clearing the
// last frame's stats and items. Poses made here stay valid until the next call sets posedCount to
// 0 and their slots are used again.
bool GLRenderer::Impl::Gather(const Scene& scene, int width, int height) {
  // Moved out and back so the vector keeps its storage when the stats are reset, rather than
  // allocating again each frame that draws are counted.
  std::vector<DrawFragments> draws = std::move(stats.draws);
  draws.clear();
  stats = {};
  stats.draws = std::move(draws);
  ++frame;
  posedCount = 0;
  opaque.clear();
  transparent.clear();
  if (width <= 0 || height <= 0 || !variants[0].id) return false;

  RefreshLists(scene);
  // The main camera as Camera::Main picks it: the deepest enabled one, the first of equals.
  view.cam = nullptr;
  for (const Camera* c : lists.cameras)
    if (!c->gameObject->destroyed() && c->gameObject->activeInHierarchy() && c->enabled() &&
        (!view.cam || c->depth > view.cam->depth))
      view.cam = c;
  // Only the first active, enabled light counts; without one the defaults further down apply.
  view.light = nullptr;
  for (const Light* l : lists.lights)
    if (!l->gameObject->destroyed() && l->gameObject->activeInHierarchy() && l->enabled()) {
      view.light = l;
      break;
    }
  view.view = view.proj = Mat4(1.f);
  view.camPos = Vec3(0.f, 10.f, -30.f);
  view.background = Vec4(0.4f, 0.6f, 0.9f, 1.f);
  if (view.cam) {
    view.view = view.cam->ViewMatrix();
    view.proj = view.cam->ProjectionMatrix(static_cast<float>(width) / height);
    view.camPos = view.cam->transform->position();
    view.background = view.cam->backgroundColor;
  } else {
    // With no usable camera the scene is seen from (0, 10, -30) towards the origin, with a
    // vertical field of view of 60 degrees.
    view.view = glm::lookAt(view.camPos, Vec3(0.f), Vec3(0, 1, 0));
    view.proj = glm::perspective(glm::radians(60.f), static_cast<float>(width) / height, 0.3f, 1000.f);
  }
  view.viewProj = view.proj * view.view;

  // Gather what is visible this frame.
  for (const MeshRenderer* r : lists.renderers) {
    const GameObject* obj = r->gameObject;
    if (obj->destroyed() || !obj->activeInHierarchy()) continue;
    if (!r->enabled() || !r->mesh) continue;
    // Both radii start at -1 and stay there for a mesh whose bounds have no extent, so a real
    // radius can be told from an unknown one.
    Item item{r, Mat4(1.f), nullptr, 0.f, Vec3(0.f), -1.f, Vec3(0.f), -1.f, nullptr};
    const Posed* posed = nullptr;
    const GameObject* placeAt = obj;
    // The pose comes from poseSource, or else from the nearest Animator on the object or its
    // parents. The bones are relative to that Animator's object, so the model matrix is taken from
    // there too. When PoseFor has no slot left, the item keeps null bones and its own object's
    // transform.
    if (r->mesh->skinned) {
      const Animator* a = r->poseSource;
      for (const GameObject* g = obj; !a && g; g = g->parent()) a = g->GetComponent<Animator>();
      if (a && (posed = PoseFor(a)) != nullptr) {
        item.bones = posed->bones.data();
        placeAt = a->gameObject;
      }
    }
    item.model = placeAt->transform.localToWorldMatrix();
    // glm::translate multiplies on the right, so the offset is in local space and turns and scales
    // with the object.
    if (r->localOffset != Vec3(0.f)) item.model = glm::translate(item.model, r->localOffset);
    Vec3 at = Vec3(item.model[3]);
    // The squared distance sorts the same as the distance and needs no root: an item 3 across and
    // 4 away gets 25.
    item.depth = glm::dot(at - view.camPos, at - view.camPos);
    const Bounds& bb = r->mesh->bounds();
    if (bb.extents() != Vec3(0.f)) {
      // The longest axis scale keeps the sphere around the mesh under uneven scaling: axis scales
      // of 1, 2 and 1 double the radius. The mesh bounds do not follow a pose, hence the extra
      // kPoseReach when there are bones.
      float sc = std::max({glm::length(Vec3(item.model[0])), glm::length(Vec3(item.model[1])), glm::length(Vec3(item.model[2]))});
      item.centre = Vec3(item.model * Vec4(bb.center(), 1.f));
      item.radius = glm::length(bb.extents()) * sc + (item.bones ? kPoseReach : 0.f);
      item.shadowCentre = item.centre;
      item.shadowRadius = item.radius;
      // The shadow's sphere is fitted to this frame's pose instead, so it needs no kPoseReach.
      if (posed) {
        item.shadowCentre = Vec3(item.model * Vec4(posed->bodyCentre, 1.f));
        item.shadowRadius = posed->bodyRadius * sc;
        item.posed = posed;
      }
    }
    // The first material alone picks the list for the whole renderer, whatever its other submeshes
    // use. A null one counts as opaque.
    const MaterialPtr& mat0 = r->MaterialFor(0);
    if (mat0 && (mat0->shading == Material::Shading::Transparent || mat0->shading == Material::Shading::Additive))
      transparent.push_back(item);
    else
      opaque.push_back(item);
  }
  // Near to far so hidden pixels are rejected before shading; the sky (negative order)
  // goes last, behind everything.
  std::sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) {
    // Sorting orders -1, 0 and 2 come out as 0, 2, -1. Distance only decides between equal orders.
    bool skyA = a.r->sortingOrder < 0, skyB = b.r->sortingOrder < 0;
    if (skyA != skyB) return skyB;
    if (a.r->sortingOrder != b.r->sortingOrder) return a.r->sortingOrder < b.r->sortingOrder;
    return a.depth < b.depth;
  });
  // Far to near, as blending needs what lies behind to be there already. sortingOrder plays no
  // part here.
  std::sort(transparent.begin(), transparent.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });

  glEnable(GL_DEPTH_TEST);
  // LEQUAL lets a fragment at exactly the cleared depth of 1 pass, where LESS would drop it.
  glDepthFunc(GL_LEQUAL);
  view.lightDir = view.light ? view.light->direction() : glm::normalize(Vec3(-0.3f, -1.f, 0.2f));
  view.lightColor = view.light ? view.light->color * view.light->intensity : Vec3(1.f);
  view.ambient = view.light ? view.light->ambient : Vec3(0.4f);
  // Only what the camera sees: a figure behind it costs a software rasteriser a whole draw.
  view.frustum = glr::Frustum(view.viewProj);
  worldBonesOf = nullptr;
  return true;

}

// Needs the `view` from Gather, and must run before the first Use() of the frame because it fills
// `pass`. Scales from 0.999 up count as full size and draw straight into the window.
void GLRenderer::Impl::BeginTarget(int width, int height, float renderScale) {
  // Draw at a reduced size into the scene target when asked, then scale up at the end.
  float scale = std::clamp(renderScale, 0.5f, 1.f);
  view.drawW = width;
  view.drawH = height;
  view.scaled = false;
  if (scale < 0.999f) {
    // A 1280x720 window at 0.75 is drawn at 960x540. The lower limit of 1 keeps a tiny window from
    // asking for an empty target.
    view.drawW = std::max(1, static_cast<int>(width * scale));
    view.drawH = std::max(1, static_cast<int>(height * scale));
    view.scaled = SceneTarget(view.drawW, view.drawH);
    if (!view.scaled) view.drawW = width, view.drawH = height;
  } else if (sceneFbo) {
    // Back at full size: the reduced target's pixels (megabytes) are given back until the
    // governor next tries a smaller size.
    glDeleteFramebuffers(1, &sceneFbo);
    glDeleteRenderbuffers(1, &sceneColor);
    glDeleteRenderbuffers(1, &sceneDepth);
    sceneFbo = sceneColor = sceneDepth = 0;
    sceneW = sceneH = 0;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, view.scaled ? sceneFbo : 0);
  glViewport(0, 0, view.drawW, view.drawH);
  glClearColor(view.background.x, view.background.y, view.background.z, 1.f);
  glClearStencil(0);
  // glClear obeys the depth mask, so with depth writes off the old depths would stay.
  glDepthMask(GL_TRUE);
  // The reduced-size target is drawn over whole, so it is always cleared: what lies past
  // a backdrop's edges there would be scaled up into view.
  const bool backdrop = view.cam && view.cam->clear == Camera::Clear::DepthOnly && !view.scaled;
  // With a backdrop the colour already in the window's framebuffer is kept and the scene is drawn
  // over it.
  glClear((backdrop ? 0 : GL_COLOR_BUFFER_BIT) | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  // A new stamp makes each program take the `pass` values again at its next Use(). Changing `pass`
  // later without a new stamp would leave programs already used this frame with the old values.
  ++stamp;
  pass.viewProj = view.viewProj;
  pass.lightDir = view.lightDir;
  pass.lightColor = view.lightColor;
  pass.ambient = view.ambient;
  pass.camPos = view.camPos;
  // TextureId binds to whichever unit is active, and the surface programs sample unit 0.
  glActiveTexture(GL_TEXTURE0);
}

// Only colour is copied, as GL refuses a linear blit of depth or stencil. Without a reduced target
// the picture is already in place.
void GLRenderer::Impl::EndTarget(int width, int height) {
  if (view.scaled) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, view.drawW, view.drawH, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
}

// Reads the framebuffer currently bound for reading, so call it after Render and before the
// buffers are swapped. For an empty size it returns false and leaves `rgba` as it was.
bool GLRenderer::ReadPixels(int width, int height, std::vector<uint8_t>& rgba) const {
  if (width <= 0 || height <= 0) return false;
  rgba.resize(static_cast<size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL rows start at the bottom.
  size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> tmp(row);
  // Swaps rows from the outside in: with 5 rows, 0 and 4 then 1 and 3, and row 2 stays where it
  // is.
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = rgba.data() + static_cast<size_t>(y) * row;
    uint8_t* b = rgba.data() + static_cast<size_t>(height - 1 - y) * row;
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
  // Blending and the clear can leave other alpha values behind, which would show as holes in a
  // saved image.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return true;
}

// The size is checked first because the PNG writer is given only a pointer and would read past a
// short buffer.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  if (rgba.size() < static_cast<size_t>(width) * height * 4) return false;
  return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace engine
