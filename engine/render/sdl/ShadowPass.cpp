#include <epoxy/gl.h>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/sdl/RendererState.h"

namespace engine {

using namespace glr;

// The sun's depth map of the casters whose shadows are in view, and a ground quad for
// each over where its shadow can land.
void GLRenderer::Impl::FitShadows() {
  view.shadowQuads = 0;
  if (view.light && view.light->shadows && view.lightDir.y < -0.05f && !shadowMapFailed && ShadowMap()) {
    const float rise = -view.lightDir.y;
    // A sphere's shadow on the ground: an ellipse as wide as the sphere, longer along the
    // light's way across the ground by 1 / rise.
    Vec3 across(view.lightDir.x, 0.f, view.lightDir.z);
    across = glm::length(across) > 1e-4f ? glm::normalize(across) : Vec3(1.f, 0.f, 0.f);
    const Vec3 side(-across.z, 0.f, across.x);
    // Where a point's shadow falls: down the light onto the ground.
    const auto onGround = [&](const Vec3& w) { return w - view.lightDir * ((w.y - kShadowGroundY) / view.lightDir.y); };
    const Mat4 lightView = glm::lookAt(Vec3(0.f), view.lightDir, Vec3(0.f, 0.f, 1.f));
    // Near to far (the opaque list's order): when there are more casters than tiles, the
    // farthest go without.
    int casters = 0;
    for (const Item& it : opaque) {
      if (!it.r->castShadows || it.shadowRadius < 0.f) continue;
      const MaterialPtr& mat = it.r->MaterialFor(0);
      if (mat && !mat->castShadows) continue;
      if (it.shadowCentre.y + it.shadowRadius < kShadowGroundY) continue;  // wholly under the grass
      // The shadow lies on the ground beside the caster: cull by where it lands.
      const Vec3 at = onGround(it.shadowCentre);
      if (!view.frustum.Sees(at, it.shadowRadius / rise)) continue;
      Caster* k = nullptr;
      if (it.bones)
        for (int i = 0; i < casters && !k; ++i) {
          Caster& c = casterTiles[static_cast<size_t>(i)];
          if (c.parts[0]->bones == it.bones && c.partCount < kCasterParts) k = &c;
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
        Caster& c = casterTiles[static_cast<size_t>(casters++)];
        c.parts[0] = &it;
        c.partCount = 1;
        c.centre = it.shadowCentre;
        c.radius = it.shadowRadius;
      }
    }
    int bigTiles = 0, smallTiles = 0;
    for (int i = 0; i < casters; ++i) {
      Caster& k = casterTiles[static_cast<size_t>(i)];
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
      // The tile's view: the sphere between its near and far planes (widened below to
      // the ground under the shadow). A texel of each tile's edge stays empty, so filtering
      // never reads a neighbour's depth.
      const Vec3 at = onGround(k.centre);
      const Vec3 lc = Vec3(lightView * Vec4(k.centre, 1.f));
      const float half = k.radius * k.size / (k.size - 2.f);
      // Where the shadow can land, as a convex outline on the ground round every part's
      // shadow: a figure's limbs as capsules round their bones (as thick as the surface
      // bound to them reaches), anything else its sphere. Filtering softens the edge by a
      // texel of the tile beyond that.
      const float soft = 1.5f * 2.f * half / static_cast<float>(k.size);
      ShadowOutline outline(across, side, rise);
      for (int p = 0; p < k.partCount; ++p) {
        const Item& it = *k.parts[static_cast<size_t>(p)];
        const MeshPtr& mesh = MeshAt(it.r->mesh, it.depth);
        const GpuMesh* g = Upload(mesh);
        if (!g) continue;  // nothing drawn into the tile
        if (!it.bones && !mesh->skinned) {
          // A fixed shape lies inside the hull of its vertices.
          for (const Vertex& v : mesh->vertices) {
            const Vec3 w(it.model * Vec4(v.position, 1.f));
            outline.Add(onGround(w) - at, soft);
          }
          continue;
        }
        if (!it.bones || g->unbound) {
          outline.Add(onGround(it.shadowCentre) - at, it.shadowRadius + soft);
          continue;
        }
        const Skeleton& sk = Skeleton::Humanoid();
        for (int b = 0; b < kBoneCount; ++b) {
          const Mat4 m = it.model * it.bones[b];
          const float stretch = std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
          const float reach = g->boneReach[static_cast<size_t>(b)] * stretch + soft;
          for (const Vec3& w : {Vec3(m[3]), Vec3(m * Vec4(sk.tipOffset(b), 1.f))})
            outline.Add(onGround(w) - at, reach);
        }
      }
      std::array<Vec3, kShadowSides> corner;
      outline.Corners(corner);
      float zLo = lc.z - k.radius, zHi = lc.z + k.radius;
      for (Vec3& c : corner) {
        c += at;
        const float z = (lightView * Vec4(c, 1.f)).z;
        zLo = std::min(zLo, z);
        zHi = std::max(zHi, z);
      }
      const float zNear = -zHi - 0.1f, zFar = -zLo + 0.1f;  // the view looks down -z
      k.viewProj = glm::ortho(lc.x - half, lc.x + half, lc.y - half, lc.y + half, zNear, zFar) * lightView;
      const float bias = kShadowMapBias / (zFar - zNear);
      Vertex* q = &shadowQuads[static_cast<size_t>(view.shadowQuads) * kShadowPolygonVertices];
      int n = 0;
      for (int t = 1; t + 1 < kShadowSides; ++t)
        for (int c : {0, t, t + 1}) {
          const Vec4 ndc = k.viewProj * Vec4(corner[static_cast<size_t>(c)], 1.f);
          q[n].position = corner[static_cast<size_t>(c)];
          q[n].normal = Vec3((k.x + (ndc.x * 0.5f + 0.5f) * k.size) / kShadowMapW,
                             (k.y + (ndc.y * 0.5f + 0.5f) * k.size) / kShadowMapH, ndc.z * 0.5f + 0.5f - bias);
          ++n;
        }
      if (i != view.shadowQuads) casterTiles[static_cast<size_t>(view.shadowQuads)] = k;
      ++view.shadowQuads;
    }
  }
}

void GLRenderer::Impl::ShadowPass() {
  // The casters' depth tiles, drawn while the rasteriser's threads work on the scene: the
  // ground quads below are the first to need them.
  if (view.shadowQuads) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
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
    const PassUniforms scenePass = pass;
    ++stamp;
    pass = {};
    BeginDrawCount();
    for (int i = 0; i < view.shadowQuads; ++i) {
      const Caster& k = casterTiles[static_cast<size_t>(i)];
      glViewport(k.x, k.y, k.size, k.size);
      for (int p = 0; p < k.partCount; ++p) {
        const Item& it = *k.parts[static_cast<size_t>(p)];
        const MeshPtr& mesh = MeshAt(it.r->mesh, it.depth);
        GpuMesh* g = Upload(mesh);
        if (!g) continue;
        Program& q = it.bones ? shadowDepthSkinned : shadowDepth;
        Use(q);
        glUniformMatrix4fv(q.viewProj, 1, GL_FALSE, glm::value_ptr(k.viewProj));
        Place(q, it);
        glBindVertexArray(g->vao);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh->indices.size()), GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
      }
    }
    EndDrawCount(RenderPass::Shadow, "depth tiles");
    pass = scenePass;
    ++stamp;
    glBindFramebuffer(GL_FRAMEBUFFER, view.scaled ? sceneFbo : 0);
    glViewport(0, 0, view.drawW, view.drawH);
    glEnable(GL_DEPTH_TEST);
    glFrontFace(view.cam ? GL_CW : GL_CCW);

    // The ground quads, after the opaque scene so the depth test hides them under anything
    // standing on the grass, before the transparent nets.
    // What the sun adds to a flat patch of grass, taken away in proportion to the
    // shadow's strength: the lit surfaces' own formula, as a factor on what is drawn.
    const Vec3 sun = view.lightColor * std::max(-view.lightDir.y, 0.f);
    const float strength = std::clamp(view.light->shadowStrength, 0.f, 1.f);
    Vec3 tint;
    for (int c = 0; c < 3; ++c) tint[c] = (view.ambient[c] + sun[c] * (1.f - strength)) / std::max(view.ambient[c] + sun[c], 1e-4f);
    glBindBuffer(GL_ARRAY_BUFFER, shadowQuadVbo);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(static_cast<size_t>(view.shadowQuads) * kShadowPolygonVertices * sizeof(Vertex)),
                    shadowQuads.data());
    glEnable(GL_BLEND);
    glBlendFunc(GL_ZERO, GL_SRC_COLOR);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, 0, 0xff);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    Program& q = shadowReceive;
    Use(q);
    glUniform1f(q.depthBias, kShadowDepthBias);
    glUniform3fv(q.shadowTint, 1, glm::value_ptr(tint));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glBindVertexArray(shadowQuadVao);
    BeginDrawCount();
    glDrawArrays(GL_TRIANGLES, 0, view.shadowQuads * kShadowPolygonVertices);
    EndDrawCount(RenderPass::Shadow, "ground polygons");
    ++stats.drawCalls;
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_STENCIL_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
}

}  // namespace engine
