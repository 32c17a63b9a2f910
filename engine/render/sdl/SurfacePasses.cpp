#include <epoxy/gl.h>

#include "engine/render/Camera.h"
#include "engine/render/sdl/RendererState.h"

namespace engine {

using namespace glr;

// Bones go up already multiplied by the placement: one matrix product per bone here
// instead of one per vertex in the vertex shader.
void GLRenderer::Impl::Place(Program& q, const Item& it) {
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
}

void GLRenderer::Impl::DrawItem(const Item& it) {
  const MeshPtr& mesh = MeshAt(it.r->mesh, it.depth);
  GpuMesh* g = Upload(mesh);
  if (!g) return;
  glBindVertexArray(g->vao);
  int subs = mesh->subMeshCount();
  for (int s = 0; s < subs; ++s) {
    SubMesh sm = mesh->GetSubMesh(s);
    if (sm.indexCount == 0) continue;
    if (sm.detail && it.depth > kDetailDistance * kDetailDistance) continue;
    const MaterialPtr& mat = it.r->MaterialFor(s);
    bool lit = !mat || mat->shading == Material::Shading::Lit || mat->shading == Material::Shading::Transparent;
    unsigned key = it.bones ? kKeySkinned : 0u;
    if (mat && mat->mainTexture) key |= kKeyTex;
    if (mat && mat->mainTexture && mat->alphaCutoff > 0.f) key |= kKeyAlphaTest;
    if (lit && mat && mat->doubleSided) key |= kKeyTwoSided;
    if (lit && mat && mat->specular > 0.f) key |= kKeySpecular;
    Program* q = Variant(key);
    if (!q) continue;
    Use(*q);
    q->Light(lit);
    Place(*q, it);
    Vec4 color = mat ? mat->color : Vec4(1.f, 0.f, 1.f, 1.f);  // magenta: a missing material
    glUniform4fv(q->color, 1, glm::value_ptr(color));
    if (key & kKeyTex) {
      glBindTexture(GL_TEXTURE_2D, TextureId(mat->mainTexture));
      Vec4 st(mat->mainTextureScale, mat->mainTextureOffset);
      glUniform4fv(q->uvST, 1, glm::value_ptr(st));
    }
    if (key & kKeyAlphaTest) glUniform1f(q->alphaCut, mat->alphaCutoff);
    if (key & kKeySpecular) {
      Vec3 highlight = pass.lightColor * mat->specular;
      glUniform3fv(q->specColor, 1, glm::value_ptr(highlight));
    }
    if (mat && mat->doubleSided) glDisable(GL_CULL_FACE);
    else glEnable(GL_CULL_FACE);
    BeginDrawCount();
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(sm.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(sm.firstIndex) * sizeof(uint32_t)));
    EndDrawCount(it, s);
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(sm.indexCount / 3);
    if (s == 0 && g->lineVao && !mesh->lineIndices.empty()) {
      // Pulled a little towards the camera: a line's depth is interpolated differently
      // from the strip it lies on, and would fail against the grass at a glancing view.
      glUniform1f(q->depthBias, kLineDepthBias);
      glBindVertexArray(g->lineVao);
      BeginDrawCount();
      glDrawElements(GL_LINES, static_cast<GLsizei>(mesh->lineIndices.size()), GL_UNSIGNED_INT, nullptr);
      EndDrawCount(it, -1);
      glUniform1f(q->depthBias, 0.f);
      glBindVertexArray(g->vao);
      ++stats.drawCalls;
    }
  }
}

void GLRenderer::Impl::OpaquePass() {
  glCullFace(GL_BACK);
  // The camera's mirror (left-handed world) turns front faces clockwise on screen.
  glFrontFace(view.cam ? GL_CW : GL_CCW);
  for (const Item& it : opaque)
    if (view.frustum.Sees(it.centre, it.radius)) DrawItem(it);
}

void GLRenderer::Impl::TransparentPass() {
  // Transparent and glowing surfaces, far to near, without depth writes.
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  for (const Item& it : transparent) {
    const MaterialPtr& mat = it.r->MaterialFor(0);
    if (mat && mat->shading == Material::Shading::Additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (view.frustum.Sees(it.centre, it.radius)) DrawItem(it);
  }
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace engine
