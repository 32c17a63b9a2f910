#include <epoxy/gl.h>

#include "engine/core/Scene.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/render/sdl/RendererState.h"

namespace engine {

using namespace glr;

namespace {

constexpr int kMaxQuadDraws = 64;  // text labels and particle bursts uploaded together

}  // namespace

void GLRenderer::Impl::LabelsAndParticlesPass() {
  // Camera-facing quads: 3D text, then particles, built into the shared dynamic buffer.
  Program* flat = Variant(kKeyTex);  // unlit, textured (white for plain quads)
  Use(*flat);
  flat->Light(false);
  const Program& p = *flat;
  Vec3 camRight = Vec3(glm::inverse(view.view)[0]);
  Vec3 camUp = Vec3(glm::inverse(view.view)[1]);
  Mat4 identity(1.f);
  glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(identity));
  Vec4 st(1, 1, 0, 0);
  glUniform4fv(p.uvST, 1, glm::value_ptr(st));
  glDisable(GL_CULL_FACE);
  glBindVertexArray(dynVao);
  glBindBuffer(GL_ARRAY_BUFFER, dynVbo);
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
  const int capacity = static_cast<int>(dynVerts.size());
  auto flushQuads = [&]() {
    if (!drawCount) return;
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(static_cast<size_t>(used) * sizeof(Vertex)), dynVerts.data());
    Vec4 white(1.f);
    glUniform4fv(p.color, 1, glm::value_ptr(white));
    for (int i = 0; i < drawCount; ++i) {
      const QuadDraw& d = quadDraws[static_cast<size_t>(i)];
      if (d.additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      glBindTexture(GL_TEXTURE_2D, d.texture);
      glDrawArrays(GL_TRIANGLES, d.first, d.count);
      if (d.additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      ++stats.drawCalls;
    }
    drawCount = used = 0;
  };
  // Room for `verts` more vertices and one more draw, uploading what is queued if need be.
  auto reserve = [&](int verts) {
    if (drawCount == kMaxQuadDraws || used + verts > capacity) flushQuads();
    return used + verts <= capacity;
  };
  for (const TextMesh* t : lists.labels) {
    const GameObject* obj = t->gameObject;
    if (obj->destroyed() || !obj->activeInHierarchy()) continue;
    if (!t->enabled() || t->text.empty()) continue;
    const TextTexture* tt = TextFor(*t);
    if (!tt || !reserve(12)) continue;
    Vec3 scale = obj->transform.lossyScale();
    float h = t->characterSize * std::abs(scale.y) * 0.5f;
    float w = h * static_cast<float>(tt->w) / std::max(1, tt->h);
    Vec3 right = t->billboard ? camRight : obj->transform.right();
    Vec3 up = t->billboard ? camUp : obj->transform.up();
    Vec3 c = obj->transform.position();
    Vertex* v = dynVerts.data() + used;
    // A dark copy behind the letters, a little offset, keeps them readable on grass.
    Vec3 shift = (right * 0.04f - up * 0.04f) * t->characterSize;
    quad(v, c + shift, right * w, up * h, Vec4(t->outlineColor), {0, 0}, {1, 1});
    quad(v + 6, c, right * w, up * h, t->color, {0, 0}, {1, 1});
    quadDraws[static_cast<size_t>(drawCount++)] = {used, 12, tt->id, false};
    used += 12;
  }

  for (const ParticleSystem* ps : lists.particles) {
    const GameObject* obj = ps->gameObject;
    if (obj->destroyed() || !obj->activeInHierarchy()) continue;
    if (!ps->enabled()) continue;
    int live = 0;
    for (const ParticleSystem::Particle& pt : ps->particles()) live += pt.life > 0.f;
    if (!live || !reserve(std::min(live * 6, capacity))) continue;
    int n = 0;
    Vertex* v = dynVerts.data() + used;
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
    quadDraws[static_cast<size_t>(drawCount++)] = {used, n * 6, sparks ? TextureId(glow) : white, sparks};
    used += n * 6;
  }
  flushQuads();
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace engine
