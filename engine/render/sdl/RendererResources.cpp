/*
 * Makes the GL objects the passes draw with, on first use, and keeps them for later frames. Meshes
 * and textures are cached by address, with a weak reference to spot an address used again and a
 * version number to spot changed contents. Shader variants are cached by key, rendered text by its
 * string and style, and poses by Animator for one frame. The calls work on GL's current bindings
 * and often change them, so a caller binds its own framebuffer, vertex array or texture
 * afterwards.
 */
#include <epoxy/gl.h>
// epoxy before SDL so SDL never pulls its own GL headers in.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/TextMesh.h"
#include "engine/render/sdl/GlProgram.h"
#include "engine/render/sdl/RendererState.h"

namespace engine {

using namespace glr;

namespace {

// Uploads an RGBA8 image with its whole mip chain, each level the 2x2 average of the one
// above, made here: a software driver's glGenerateMipmap draws every level with a blit
// shader it compiles on first use, which held up the first frame.
void UploadMipmapped(int w, int h, const uint8_t* rgba, std::vector<uint8_t>& scratch) {
  // The scratch rows are tightly packed; the caller's image has to be as well.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  // Level above and level below, both in the scratch buffer (the first level read is the caller's).
  const size_t first = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
  // The two halves take turns as source and target. A level is at most half the size of the one
  // above, when one side is already 1: an 8x1 image has 32 bytes, its first level 16, and `other`
  // starts at byte 20. Later levels are smaller still, so the halves never overlap.
  scratch.resize(first + first / 2 + 8);
  const uint8_t* src = rgba;
  uint8_t* dst = scratch.data();
  uint8_t* other = scratch.data() + first / 2 + 4;
  for (int level = 1; w > 1 || h > 1; ++level) {
    const int dw = std::max(1, w / 2), dh = std::max(1, h / 2);
    for (int y = 0; y < dh; ++y) {
      // The clamp matters once a side is down to 1, where both samples fall on the same row or
      // column. On an odd side the last row or column is left out: 5 texels make 2, from 0-1 and
      // 2-3.
      const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
      for (int x = 0; x < dw; ++x) {
        const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
        const uint8_t* a = src + (static_cast<size_t>(y0) * w + x0) * 4;
        const uint8_t* b = src + (static_cast<size_t>(y0) * w + x1) * 4;
        const uint8_t* c = src + (static_cast<size_t>(y1) * w + x0) * 4;
        const uint8_t* d = src + (static_cast<size_t>(y1) * w + x1) * 4;
        uint8_t* o = dst + (static_cast<size_t>(y) * dw + x) * 4;
        // Adding 2 rounds to nearest instead of down: 255, 255, 0 and 0 give 512 / 4 = 128.
        for (int k = 0; k < 4; ++k) o[k] = static_cast<uint8_t>((a[k] + b[k] + c[k] + d[k] + 2) / 4);
      }
    }
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, dw, dh, 0, GL_RGBA, GL_UNSIGNED_BYTE, dst);
    // The level just written becomes the source of the next one, and the half it was read from is
    // free to be overwritten. In the first round that is the unused half, so the caller's image is
    // never written.
    w = dw;
    h = dh;
    src = dst;
    std::swap(dst, other);
  }
  // Back to GL's default, which other uploads may count on.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

}  // namespace

// Creates the depth texture and its framebuffer once. On failure both are deleted and
// shadowMapFailed is set, but this function does not test that flag, so a caller that must not try
// again has to. A first call leaves framebuffer 0 bound, so the caller binds its own target after
// it.
bool GLRenderer::Impl::ShadowMap() {
  if (shadowFbo) return true;
  glGenTextures(1, &shadowTex);
  glBindTexture(GL_TEXTURE_2D, shadowTex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, kShadowMapW, kShadowMapH, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // With compare mode on, sampling gives the result of testing a reference depth against the
  // stored one, and linear filtering blends those results into softer edges. OpenGL ES also needs
  // it before a depth texture may be filtered linearly.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &shadowFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
  // There is no colour attachment, and desktop GL calls a framebuffer incomplete when its draw or
  // read buffer names a missing one.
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

// Creates the reduced-size target on first use and gives the same names new storage when the size
// changes. Making it leaves framebuffer 0 bound; BeginTarget binds the target itself afterwards.
bool GLRenderer::Impl::SceneTarget(int w, int h) {
  if (sceneFbo && sceneW == w && sceneH == h) return true;
  if (!sceneFbo) {
    glGenFramebuffers(1, &sceneFbo);
    glGenRenderbuffers(1, &sceneColor);
    glGenRenderbuffers(1, &sceneDepth);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, sceneColor);
  // Renderbuffers are enough, since EndTarget copies the picture with a blit and nothing samples
  // it.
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

// The key is a set of kKey bits and also the index into `variants`; it is not range checked. A
// variant that fails to link is marked and logged once, and from then on returns null without
// another compile.
Program* GLRenderer::Impl::Variant(unsigned key, std::string* error) {
  Program& p = variants[key];
  if (!p.id && !failed[key]) {
    // The header stays in front, as #version has to precede the defines. kKeyTex | kKeySkinned,
    // for instance, adds the TEX and SKINNED lines.
    std::string defs = header;
    if (key & kKeyTex) defs += "#define TEX 1\n";
    if (key & kKeyTwoSided) defs += "#define TWO_SIDED 1\n";
    if (key & kKeySpecular) defs += "#define SPECULAR 1\n";
    if (key & kKeyAlphaTest) defs += "#define ALPHA_TEST 1\n";
    if (key & kKeySkinned) defs += "#define SKINNED 1\n";
    std::string log;
    p.id = gl::LinkProgram(defs, surfaceVertex.c_str(), surfaceFragment.c_str(), log);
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

// Binds the program, and sets the per-frame uniforms once for each stamp. `current` mirrors the
// bound program, so code that calls glUseProgram directly has to bring it back in line, or the
// bind here is wrongly skipped.
void GLRenderer::Impl::Use(Program& p) {
  if (current != p.id) {
    glUseProgram(p.id);
    current = p.id;
  }
  // Uniform values stay with their program when another is bound, so one set for this stamp still
  // holds.
  if (p.frameSet == stamp) return;
  p.frameSet = stamp;
  // Forgetting the last item makes the next draw set its per-item uniforms again.
  p.lastItem = nullptr;
  glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(pass.viewProj));
  glUniform3fv(p.lightDir, 1, glm::value_ptr(pass.lightDir));
  glUniform3fv(p.lightColor, 1, glm::value_ptr(pass.lightColor));
  glUniform3fv(p.ambient, 1, glm::value_ptr(pass.ambient));
  glUniform3fv(p.camPos, 1, glm::value_ptr(pass.camPos));
  glUniform1f(p.depthBias, 0.f);
  glUniform1i(p.tex, 0);
}

// Returns null for a missing mesh or one without indices. A call that uploads leaves the mesh's
// vertex array bound.
GpuMesh* GLRenderer::Impl::Upload(const MeshPtr& mesh) {
  if (!mesh || mesh->indices.empty()) return nullptr;
  GpuMesh& g = meshes[mesh.get()];
  auto held = g.source.lock();
  // The weak reference does not keep the mesh alive. The GL names are kept and refilled, and
  // version 0 forces the upload as long as a mesh's own version is not 0.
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
    // The vertex array comes first because it records the index buffer binding. The vertex buffer
    // is recorded only through SetupAttribs, so it must be bound by then.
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
      // The lines share the vertices but need their own vertex array, as each holds just one index
      // buffer.
      glBindVertexArray(g.lineVao);
      glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.lineIbo);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->lineIndices.size() * sizeof(uint32_t)),
                   mesh->lineIndices.data(), GL_STATIC_DRAW);
      SetupAttribs();
    }
    g.version = mesh->version;
    // The reach depends on the vertices, so it is measured again with each upload.
    BoneReach(*mesh, g);
  }
  return &g;
}

// Finds for each bone how far its vertices stand out from the joint-to-tip segment. `unbound` is
// set for a mesh that is not skinned, or as soon as a vertex names no valid bone; the reaches are
// then incomplete and not to be used.
void GLRenderer::Impl::BoneReach(const Mesh& mesh, GpuMesh& g) {
  g.boneReach.fill(0.f);
  g.unbound = !mesh.skinned;
  if (g.unbound) return;
  const Skeleton& sk = Skeleton::Humanoid();
  for (const Vertex& v : mesh.vertices) {
    // Bone numbers are stored as floats, so they are rounded rather than cut off.
    const int b = static_cast<int>(std::lround(v.bone));
    if (b < 0 || b >= kBoneCount) {
      g.unbound = true;
      return;
    }
    // Distance from the segment from the joint (the bone's origin) to its tip.
    const Vec3 tip = sk.tipOffset(b);
    const float len2 = glm::dot(tip, tip);
    // The nearest point on the segment, as a fraction clamped to its ends. For a tip at (0, 2, 0)
    // and a vertex at (1, 3, 0), 6 / 4 clamps to 1 and the distance is that from the tip, about
    // 1.41. A bone of no length measures from its joint.
    const float t = len2 > 0.f ? std::clamp(glm::dot(v.position, tip) / len2, 0.f, 1.f) : 0.f;
    float& reach = g.boneReach[static_cast<size_t>(b)];
    reach = std::max(reach, glm::length(v.position - tip * t));
  }
}

// Records the Vertex layout in the bound vertex array, reading from the bound GL_ARRAY_BUFFER, so
// both must be bound first. Locations 0 to 4 have to match the inputs of the shaders.
void GLRenderer::Impl::SetupAttribs() {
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
  // Passed as a float like the rest, so the shader input must be a float and not an int.
  glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, bone)));
}

// Only makes sure the texture is up to date: the caller still binds the returned id. An upload
// changes the active unit's binding on the way.
GLuint GLRenderer::Impl::TextureId(const TexturePtr& tex) {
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
    const auto* rgba = reinterpret_cast<const uint8_t*>(tex->pixels().data());
    if (tex->mipmaps) UploadMipmapped(tex->width(), tex->height(), rgba, mipScratch);
    else glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width(), tex->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // These settings are stored in the texture object, so they are set with an upload and not on
    // every bind. Changing only the wrap or filter takes effect once the version changes too.
    GLint wrap = tex->wrap == Texture::Wrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // A mipmap filter on a texture without its mip levels would make it incomplete, so the choice
    // follows `mipmaps`. Magnifying has no mip levels to choose from.
    bool nearest = tex->filter == Texture::Filter::Nearest;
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

// Samples each Animator once a frame, however many meshes share it, by looking through the slots
// already filled. Returns null when kMaxPosed slots are taken. The pointer is good until the next
// Gather starts filling the slots again.
const GLRenderer::Impl::Posed* GLRenderer::Impl::PoseFor(const Animator* a) {
  for (int i = 0; i < posedCount; ++i)
    if (posed[static_cast<size_t>(i)].animator == a) return &posed[static_cast<size_t>(i)];
  if (posedCount >= kMaxPosed) return nullptr;
  Posed& p = posed[static_cast<size_t>(posedCount++)];
  p.animator = a;
  // Starting from the rest pose clears what the last Animator left in the shared scratch pose, and
  // is what an Animator without a controller shows.
  scratchPose.SetRest();
  if (a->hasController()) a->SamplePose(scratchPose);
  const Skeleton& sk = Skeleton::Humanoid();
  sk.ComputeBoneMatrices(scratchPose, p.bones.data());
  // Every joint and segment tip of the pose, padded by a limb's thickness and the hair.
  Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (int b = 0; b < kBoneCount; ++b) {
    const Mat4& bm = p.bones[static_cast<size_t>(b)];
    const Vec3 joint(bm[3]), tip(bm * Vec4(sk.tipOffset(b), 1.f));
    // Bone b fills two neighbouring points, the joint at 2b and the tip at 2b + 1: bone 3 has 6
    // and 7.
    p.points[static_cast<size_t>(2 * b)] = joint;
    p.points[static_cast<size_t>(2 * b + 1)] = tip;
    lo = glm::min(lo, glm::min(joint, tip));
    hi = glm::max(hi, glm::max(joint, tip));
  }
  // A sphere around the box of all the points: a box of 3 by 4 by 0 has a diagonal of 5, so the
  // radius is 2.5 plus the padding.
  p.bodyCentre = (lo + hi) * 0.5f;
  p.bodyRadius = glm::length(hi - lo) * 0.5f + kLimbPadding;
  return &p;
}

const TextTexture* GLRenderer::Impl::TextFor(const TextMesh& t) { return TextFor(t.text, t.bold, 0); }

// Returns null without a font, for empty text, or when rendering fails; a failure is not cached,
// so the next call tries again. The pointer is into the cache, which a later miss may clear.
const TextTexture* GLRenderer::Impl::TextFor(const std::string& text, bool bold, int wrapPx) {
  if (!font || text.empty()) return nullptr;
  keyScratch.assign(text);
  // The style byte also parts the text from the wrap width. Without it "A1" at 0 and "A" at 10
  // would both become "A10".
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
    // Drawn in white so the vertex colour can tint it, which lets the letters and their dark copy
    // share one texture.
    SDL_Color white{255, 255, 255, 255};
    TTF_SetFontStyle(font, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
    // The single-line call does not break at newlines, so text that has one goes through the
    // wrapping call; a width of 0 there breaks at newlines only.
    bool multiLine = wrapPx > 0 || text.find('\n') != std::string::npos;
    SDL_Surface* s = multiLine ? TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, static_cast<Uint32>(std::max(0, wrapPx)))
                               : TTF_RenderUTF8_Blended(font, text.c_str(), white);
    if (!s) return nullptr;
    // On a little-endian machine this packed format lies in memory as R, G, B, A, the byte order
    // GL_RGBA with unsigned bytes reads.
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
    UploadMipmapped(tt.w, tt.h, rows.data(), mipScratch);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    it = texts.emplace(keyScratch, tt).first;
  }
  it->second.lastUsed = frame;
  return &it->second;
}

}  // namespace engine
