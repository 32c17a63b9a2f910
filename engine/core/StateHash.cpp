/*
 * Feeds scene objects one by one through a running FNV-1a hash, so object order and field order
 * both shape the result, and formats such a hash as fixed-width text.
 */
#include "engine/core/StateHash.h"

#include <cstdio>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Hash.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {

struct Fnv : Fnv1aHasher {
  void Float(float f) {
    if (f == 0.f) f = 0.f;  // -0 and +0 are the same state
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    Bytes(&bits, sizeof bits);
  }
};

}  // namespace

uint64_t StateHash(const Scene& scene) {
  Fnv f;
  for (const auto& o : scene.objects()) {
    if (o->destroyed()) continue;
    f.Bytes(o->name.data(), o->name.size());
    const unsigned char active = o->activeInHierarchy() ? 1 : 0;
    f.Bytes(&active, 1);
    const engine::Vec3 p = o->transform.position();
    const engine::Quat q = o->transform.rotation();
    // Floats are hashed by bit pattern, so even a last-bit difference counts.
    for (float v : {p.x, p.y, p.z, q.w, q.x, q.y, q.z}) f.Float(v);
  }
  return f.h;
}

std::string HashText(uint64_t hash) {
  // Sixteen digits plus the terminator; 255 becomes 00000000000000ff.
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash));
  return buf;
}

}  // namespace engine
