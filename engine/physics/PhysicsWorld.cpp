// The world on Bullet. Every live collider is one Bullet collision object kept in a slot
// table; the slot's role (static solid, trigger, kinematic body, dynamic body) is worked out
// again before each step from the collider and its object's Rigidbody, so flags and shape
// values set by the game take effect on the next step without any explicit refresh. What a
// slot was worked out from is kept, so a collider whose transforms are at the versions seen
// last step and whose values are bit for bit unchanged costs a comparison, and its Bullet
// bounds are left alone.
//
// Solid contacts are read from Bullet's manifolds after the step: a solid pair touches when
// it has a contact point. Trigger volumes never pair in Bullet: after the step the world
// sweeps their bounds itself and tests the pairs that meet directly (ShapeOverlap), on the
// poses the step leaves; a trigger pair touches when its volumes interpenetrate. Bullet keeps
// a trigger's pose and bounds only for the ray casts that see triggers. The touching pairs of
// each step are kept sorted by a pair key, and the difference to the previous step gives the
// begin / lasting / end events, dispatched in key order (deterministic for a given scene).
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BulletMemory.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeOverlap.h"

namespace engine {
namespace {

constexpr float kDefaultMargin = 0.04f;    // Bullet's convex margin
constexpr float kMinExtent = 0.0001f;      // smallest radius or half-size a shape is built with
constexpr float kHugeBounds = 1.0e6f;      // reported bounds of an infinite plane
constexpr int kSolverIterations = 10;
// The broadphase stretches a moving object's bounds this many half-sizes ahead along its
// motion, so a running footballer is re-filed in the tree every few steps, not every step.
constexpr float kBoundsPrediction = 4.f;
// Solid bodies count as touching within this gap: a resting ball hovers around zero, and
// the swept-collision step leaves a predicted contact further out that is not a touch yet.
constexpr float kTouchSlop = 0.01f;
constexpr size_t kPairsReserved = 1024;
// Trigger volumes longer than this along x are left out of the sweep for trigger pairs.
constexpr float kLongVolume = 8.f;

btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const Quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

enum class Role : uint8_t { Static, Trigger, Kinematic, Dynamic };

// Everything that decides the Bullet shape of a collider, after scaling.
struct ShapeKey {
  ColliderShape type = ColliderShape::Sphere;
  Vec3 dims{0.f};     // sphere: r; box: half sizes; capsule/cylinder: r, half height
  Vec3 offset{0.f};   // scaled center, in the object's rotated frame
  int axis = 1;
  bool operator==(const ShapeKey&) const = default;
};

// A collider's own values that decide its shape, compared bit for bit between steps (no
// padding: every member is four bytes).
struct ShapeInputs {
  ColliderShape type = ColliderShape::Sphere;
  Vec3 center{0.f};
  Vec3 size{0.f};
  float radius = 0.f;
  float height = 0.f;
  int direction = 0;
};

ShapeInputs InputsOf(const Collider& c) {
  ShapeInputs in;
  in.type = c.shape();
  in.center = c.center;
  switch (in.type) {
    case ColliderShape::Sphere: in.radius = static_cast<const SphereCollider&>(c).radius; break;
    case ColliderShape::Box: in.size = static_cast<const BoxCollider&>(c).size; break;
    case ColliderShape::Capsule: {
      const auto& cc = static_cast<const CapsuleCollider&>(c);
      in.radius = cc.radius, in.height = cc.height, in.direction = cc.direction;
      break;
    }
    case ColliderShape::Cylinder: {
      const auto& cc = static_cast<const CylinderCollider&>(c);
      in.radius = cc.radius, in.height = cc.height, in.direction = cc.direction;
      break;
    }
    case ColliderShape::Plane: break;
  }
  return in;
}

// SameBits(InputsOf(c), recorded), read straight from the collider's own shape values (the
// others are zero in both): a record built on the stack and read back at once in wider
// words would wait for its stores every step.
bool SameInputs(const Collider& c, const ShapeInputs& recorded) {
  const ColliderShape type = c.shape();
  if (type != recorded.type || !SameBits(c.center, recorded.center)) return false;
  switch (type) {
    case ColliderShape::Sphere: return SameBits(static_cast<const SphereCollider&>(c).radius, recorded.radius);
    case ColliderShape::Box: return SameBits(static_cast<const BoxCollider&>(c).size, recorded.size);
    case ColliderShape::Capsule: {
      const auto& cc = static_cast<const CapsuleCollider&>(c);
      return SameBits(cc.radius, recorded.radius) && SameBits(cc.height, recorded.height) &&
             cc.direction == recorded.direction;
    }
    case ColliderShape::Cylinder: {
      const auto& cc = static_cast<const CylinderCollider&>(c);
      return SameBits(cc.radius, recorded.radius) && SameBits(cc.height, recorded.height) &&
             cc.direction == recorded.direction;
    }
    case ColliderShape::Plane: return true;
  }
  return false;
}

// One level of a transform chain as a collider's shape and pose were last worked out from.
// The same transform at the same version has the same values and parent: nothing to read.
// A new version with the same scale moved the pose only (perhaps back where it was: then
// the pose read again is the one kept, and nothing moves).
struct ChainLink {
  const Transform* transform = nullptr;
  uint64_t version = 0;
  Vec3 scale{1.f};
};
// Deeper hierarchies are simply worked out every step.
constexpr int kChainDepth = 6;

// Contact materials are mixed per contact point by the colliders' own rules; Bullet's
// product rule would make a 0.6-bouncy ball on a 0.6-bouncy pitch bounce at 0.36.
bool MixMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                  const btCollisionObjectWrapper* w1, int, int) {
  auto* c0 = static_cast<const Collider*>(w0->getCollisionObject()->getUserPointer());
  auto* c1 = static_cast<const Collider*>(w1->getCollisionObject()->getUserPointer());
  if (!c0 || !c1) return false;
  const PhysicMaterial& a = c0->material;
  const PhysicMaterial& b = c1->material;
  cp.m_combinedRestitution =
      std::clamp(CombinePhysic(a.bounciness, a.bounceCombine, b.bounciness, b.bounceCombine), 0.f, 1.f);
  cp.m_combinedFriction = std::max(
      0.f, CombinePhysic(a.dynamicFriction, a.frictionCombine, b.dynamicFriction, b.frictionCombine));
  cp.m_combinedRollingFriction = std::max(
      0.f, CombinePhysic(a.rollingFriction, a.frictionCombine, b.rollingFriction, b.frictionCombine));
  cp.m_combinedSpinningFriction = cp.m_combinedRollingFriction;
  return true;
}

// Bullet's narrow phase for the solid pairs inside the step (trigger volumes never pair in
// Bullet: the world judges their overlaps itself after the step).
class PairDispatcher : public btCollisionDispatcher {
 public:
  explicit PairDispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {
    m_manifoldsPtr.reserve(static_cast<int>(kPairsReserved));  // never grown in play
  }
};

// Bullet empties its list of swept-contact manifolds with clear(), which frees the array, so
// every step with a swept contact allocated anew. This keeps the array's storage.
//
// Bullet also recomputes the bounds of every object at each collision pass. Here only the
// objects flagged stale (user index 3 set by the world's sync when a pose changed; always set
// on simulated bodies, which move inside the step) are refreshed, in Bullet's own object
// order: scenery that never moves costs nothing after it joins. An object on a layer that
// collides with nothing is seen by ray casts alone: its bounds wait for the next ray cast.
// Trigger volumes never pair in Bullet either: theirs wait for the next ray that sees them.
class SteadyDynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  static constexpr int kBoundsStale = 1;     // refresh at the next pass, then clear
  static constexpr int kBoundsMoving = 2;    // refresh at every pass
  static constexpr int kBoundsForRays = 3;   // refresh before the next ray cast, then clear
  static constexpr int kBoundsForTriggerRays = 4;  // the same, before a ray that sees triggers
  bool boundsForRays = false;                // some object is flagged kBoundsForRays
  bool boundsForTriggerRays = false;         // some object is flagged kBoundsForTriggerRays

  void updateAabbs() override {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
      btCollisionObject* o = m_collisionObjects[i];
      const int flag = o->getUserIndex3();
      if (flag == 0 || flag == kBoundsForRays || flag == kBoundsForTriggerRays) continue;
      updateSingleAabb(o);
      if (flag == kBoundsStale) o->setUserIndex3(0);
    }
  }

 protected:
  void createPredictiveContacts(btScalar timeStep) override {
    for (int i = 0; i < m_predictiveManifolds.size(); ++i)
      m_dispatcher1->releaseManifold(m_predictiveManifolds[i]);
    m_predictiveManifolds.resize(0);
    if (m_nonStaticRigidBodies.size() > 0)
      createPredictiveContactsInternal(&m_nonStaticRigidBodies[0], m_nonStaticRigidBodies.size(), timeStep);
  }
};

}  // namespace

struct PhysicsWorld::Impl {
  struct Body {
    // What every step reads comes first (about three cache lines with the first links of
    // the chain); what only a rebuild or a teleport needs follows.
    Collider* collider = nullptr;
    Rigidbody* rb = nullptr;  // the body this collider moves with (kinematic or dynamic)
    std::unique_ptr<btCollisionShape> shape;    // before the object, which is destroyed first
    std::unique_ptr<btCollisionObject> object;  // a btRigidBody for kinematic and dynamic
    uint32_t id = 0;          // unique for the life of the world; 0 = free slot
    Role role = Role::Static;
    bool dirty = true;        // role and shape to be worked out again before the next step
    bool fresh = true;        // added since the last step: its fields may still be being set
    bool poseForRays = false; // seen by rays alone: its Bullet pose waits for the next ray cast
    bool inserted = false;
    bool forRaysOnly = false;  // inserted in the world of ray casts alone
    int layer = 0;
    int chainDepth = -1;      // -1: nothing recorded
    Vec3 lastPos{0.f};        // transform pose last synced or written back
    Quat lastRot = Identity();
    Vec3 preStepVelocity{0.f};
    // What the shape and pose were last worked out from: the collider's own values and the
    // object's transform chain up to the root. A collider whose inputs are bit for bit the
    // same skips the work (most of the scenery, every step). Any Build forgets them.
    ShapeInputs inputs{};
    std::array<ChainLink, kChainDepth> chain{};
    ShapeKey key;
    float appliedMass = -1.f;
    // The drags and step the damping was last worked out for (Build forgets them).
    bool dampingStale = true;
    float dampedDrag = 0.f, dampedAngularDrag = 0.f, dampedDt = 0.f;
    float linearDamping = 0.f, angularDamping = 0.f;
    bool warned = false;
    // Its volume as trigger pairs were last looked for (Build forgets it).
    bool volumeKnown = false;
    bool inSweep = false;     // among `volumeSlots` (while the sweep is listed)
    long sweptAt = -1;        // the listing that last placed it in `sweep` or `longOnes`
    int longAt = -1;          // its place in `longOnes`, or -1
    Vec3 volumePos{0.f};
    Quat volumeRot = Identity();
    btVector3 volumeExtent{0, 0, 0};
    ShapeVolume volume{};
    btRigidBody* rigid() const { return role >= Role::Kinematic ? static_cast<btRigidBody*>(object.get()) : nullptr; }
  };

  struct Pair {
    uint64_t key;
    int slotA, slotB;
    uint32_t idA, idB;
    bool trigger;
    float depth;
    Vec3 point, normalOnB;
  };

  enum class EventKind : uint8_t { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };
  struct Event {
    EventKind kind;
    Pair pair;
  };

  struct Filter : btOverlapFilterCallback {
    Impl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      return impl->ShouldPair(static_cast<const btCollisionObject*>(p0->m_clientObject),
                              static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
  };

  Filter filter;  // outlives the Bullet world that points at it
  // Bullet's side, made afresh whenever the world runs empty (a scene rebuild), so a rebuilt
  // scene replays exactly like the first one.
  struct Sim {
    btDefaultCollisionConfiguration config;
    PairDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    SteadyDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    // Trigger volumes and the scenery on layers that collide with nothing live apart, in a
    // world that is never stepped and only answers ray casts: the step, its islands and the
    // ball's swept tests never walk past them.
    btDbvtBroadphase rayBroadphase;
    btCollisionWorld rays{&dispatcher, &rayBroadphase, &config};
  };
  std::unique_ptr<Sim> sim;
  uint32_t layerMatrix[kLayerCount];
  bool matrixDirty = false;
  Vec3 gravity{0.f, -9.81f, 0.f};
  std::vector<Body> bodies;
  std::vector<int> freeSlots;
  std::vector<Rigidbody*> rigidbodies;  // live Rigidbody components, in registration order
  uint32_t nextId = 1;
  bool anyFresh = false;
  int live = 0;
  long steps = 0;
  std::vector<Pair> previous, current;
  std::vector<Event> events;
  // The bodies trigger pairs are looked for among, listed again when one joins, leaves or
  // changes (volumesChanged): all of them, by layer, and split into the ones swept (by the low
  // x of their bounds) and the ones longer than kLongVolume along x.
  bool volumesChanged = true;
  bool anyTriggerVolume = false;
  uint32_t layersUsed = 0;
  std::vector<int> volumeSlots;
  std::array<std::vector<int>, kLayerCount> byLayer;
  std::vector<int> sweep;
  std::vector<int> longOnes;
  long sweepPass = 0;

  Impl() {
    for (uint32_t& row : layerMatrix) row = ~0u;
    filter.impl = this;
    MakeSim();
    gContactAddedCallback = &MixMaterials;
    // Room for a match (a goalmouth crowd touches a few hundred pairs in one step).
    bodies.reserve(64);
    rigidbodies.reserve(32);
    previous.reserve(kPairsReserved);
    current.reserve(kPairsReserved);
    events.reserve(kPairsReserved);
    sweep.reserve(128);
    volumeSlots.reserve(128);
    longOnes.reserve(128);
    for (std::vector<int>& l : byLayer) l.reserve(64);
  }

  ~Impl() {
    for (Body& b : bodies) {
      if (!b.id) continue;
      Withdraw(b);
      if (b.collider) b.collider->link_.Reset();
      if (b.rb) b.rb->link_.Reset();
    }
    for (Rigidbody* rb : rigidbodies) {
      rb->registry_.Reset();
      rb->link_.Reset();
    }
  }

  void MakeSim() {
    sim.reset();  // bodies are all out of it by now
    sim = std::make_unique<Sim>();
    PresizePairCache(*sim->world.getPairCache(), sim->dispatcher);
    sim->world.getPairCache()->setOverlapFilterCallback(&filter);
    sim->world.setGravity(ToBt(gravity));
    sim->world.getSolverInfo().m_numIterations = kSolverIterations;
    // Nothing pairs there: its bounds tree is kept up as they move and never collided.
    sim->rayBroadphase.m_deferedcollide = true;
    sim->rays.getPairCache()->setOverlapFilterCallback(&filter);
    sim->broadphase.setVelocityPrediction(kBoundsPrediction);
  }

  // Bullet grows its table of broadphase pairs (and the hash over it) by doubling at each
  // new peak of pairs. Grown here once, with stand-in proxies added and taken out again
  // before the world's filter is set, to a match's worth of pairs, play never allocates for
  // it. The order of pairs, which decides the order of contacts, does not depend on it.
  static void PresizePairCache(btOverlappingPairCache& cache, btDispatcher& dispatcher) {
    constexpr int kSide = 40;  // 40 x 40 = 1600 pairs (a match peaks at a few hundred)
    std::vector<btBroadphaseProxy> proxies(2 * kSide);
    for (size_t i = 0; i < proxies.size(); ++i) {
      proxies[i].m_uniqueId = static_cast<int>(i) + 1;
      proxies[i].m_collisionFilterGroup = btBroadphaseProxy::AllFilter;
      proxies[i].m_collisionFilterMask = btBroadphaseProxy::AllFilter;
    }
    for (int a = 0; a < kSide; ++a)
      for (int b = kSide; b < 2 * kSide; ++b) cache.addOverlappingPair(&proxies[a], &proxies[b]);
    for (int a = kSide - 1; a >= 0; --a)
      for (int b = 2 * kSide - 1; b >= kSide; --b) cache.removeOverlappingPair(&proxies[a], &proxies[b], &dispatcher);
  }

  // Called before a collider joins: an empty world starts from scratch.
  void ResetIfEmpty() {
    if (live != 0 || bodies.empty()) return;
    bodies.clear();
    freeSlots.clear();
    previous.clear();
    current.clear();
    events.clear();
    sweep.clear();
    volumesChanged = true;
    nextId = 1;
    MakeSim();
  }

  static int SlotOf(const btCollisionObject* o) { return o->getUserIndex(); }

  // Bullet pairs solids only, and only where a dynamic body is in the pair.
  bool ShouldPair(const btCollisionObject* a, const btCollisionObject* b) const {
    const Body& A = bodies[static_cast<size_t>(SlotOf(a))];
    const Body& B = bodies[static_cast<size_t>(SlotOf(b))];
    if (A.role == Role::Trigger || B.role == Role::Trigger) return false;
    if (!SeeEachOther(A, B)) return false;
    return A.role == Role::Dynamic || B.role == Role::Dynamic;
  }

  bool SeeEachOther(const Body& A, const Body& B) const {
    if (!(layerMatrix[A.layer] & (1u << B.layer))) return false;
    if (A.collider->gameObject == B.collider->gameObject) return false;
    return !(A.rb && A.rb == B.rb);
  }

  // ---- slot table ----

  Body* Find(const Collider& c) {
    int s = c.link_.slot;
    if (c.link_.world == nullptr || s < 0 || s >= static_cast<int>(bodies.size())) return nullptr;
    Body& b = bodies[static_cast<size_t>(s)];
    return b.id && b.collider == &c ? &b : nullptr;
  }
  const Body* Find(const Collider& c) const { return const_cast<Impl*>(this)->Find(c); }

  bool Alive(int slot, uint32_t id) const {
    return slot >= 0 && slot < static_cast<int>(bodies.size()) && bodies[static_cast<size_t>(slot)].id == id;
  }

  void Withdraw(Body& b) {
    volumesChanged = true;
    if (!b.inserted) return;
    if (btRigidBody* r = b.rigid())
      sim->world.removeRigidBody(r);
    else if (b.forRaysOnly)
      sim->rays.removeCollisionObject(b.object.get());
    else
      sim->world.removeCollisionObject(b.object.get());
    b.inserted = false;
  }

  void Insert(Body& b) {
    volumesChanged = true;
    if (b.inserted || !b.object) return;
    constexpr int kGroup = btBroadphaseProxy::AllFilter;
    b.forRaysOnly = false;
    if (btRigidBody* r = b.rigid()) {
      sim->world.addRigidBody(r, kGroup, kGroup);
    } else if (b.role == Role::Trigger || layerMatrix[b.layer] == 0) {
      b.forRaysOnly = true;
      sim->rays.addCollisionObject(b.object.get(), kGroup, kGroup);
    } else {
      sim->world.addCollisionObject(b.object.get(), kGroup, kGroup);
    }
    b.inserted = true;
  }

  void Unlink(Body& b) {
    if (b.rb && b.rb->link_.slot == static_cast<int>(&b - bodies.data())) b.rb->link_.Reset();
    b.rb = nullptr;
  }

  // ---- working out a collider's body ----

  // Collider::attachedRigidbody with its cache read here, without a call: every collider
  // asks every step, and the answer almost never changes. A stale cache takes the call.
  static Rigidbody* AttachedBody(const Collider& c) {
    const auto& cache = c.bodyCache_;
    if (!c.gameObject || cache.components != c.gameObject->components().size()) return c.attachedRigidbody();
    Rigidbody* rb = cache.body;
    return rb && rb->isLive() ? rb : nullptr;
  }

  Role DesiredRole(const Collider& c, Rigidbody*& rb, int slot) const {
    rb = nullptr;
    if (c.isTrigger) return Role::Trigger;
    if (c.shape() == ColliderShape::Plane) return Role::Static;
    Rigidbody* body = AttachedBody(c);
    if (!body) return Role::Static;
    rb = body;
    if (body->isKinematic) return Role::Kinematic;
    // One simulated shape per body: a second solid collider on the object rides along.
    if (body->link_.world && body->link_.slot != slot) return Role::Kinematic;
    return Role::Dynamic;
  }

  ShapeKey DesiredShape(Body& b) {
    const Collider& c = *b.collider;
    const Transform& t = c.gameObject->transform;
    Vec3 scale = glm::abs(t.lossyScale());
    if (!Finite(scale)) scale = Vec3(1.f);
    ShapeKey k;
    k.type = c.shape();
    Vec3 center = Finite(c.center) ? c.center : Vec3(0.f);
    k.offset = center * scale;
    auto positive = [&](float v, float fallback) {
      if (std::isfinite(v) && v >= 0.f) return std::max(v, kMinExtent);
      Warn(b, "has a negative or non-finite size; using a default");
      return fallback;
    };
    auto axisOf = [&](int d) {
      if (d >= 0 && d <= 2) return d;
      Warn(b, "has an axis direction outside 0..2; using y");
      return 1;
    };
    switch (k.type) {
      case ColliderShape::Sphere: {
        float r = positive(static_cast<const SphereCollider&>(c).radius, 0.5f);
        k.dims = Vec3(std::max(kMinExtent, r * std::max({scale.x, scale.y, scale.z})));
        break;
      }
      case ColliderShape::Box: {
        const Vec3 s = static_cast<const BoxCollider&>(c).size;
        Vec3 half(positive(s.x, 1.f), positive(s.y, 1.f), positive(s.z, 1.f));
        k.dims = glm::max(Vec3(kMinExtent), half * scale * 0.5f);
        break;
      }
      case ColliderShape::Capsule:
      case ColliderShape::Cylinder: {
        float radius, height;
        int dir;
        if (k.type == ColliderShape::Capsule) {
          const auto& cc = static_cast<const CapsuleCollider&>(c);
          radius = cc.radius, height = cc.height, dir = cc.direction;
        } else {
          const auto& cc = static_cast<const CylinderCollider&>(c);
          radius = cc.radius, height = cc.height, dir = cc.direction;
        }
        k.axis = axisOf(dir);
        float along = scale[k.axis];
        float across = std::max(scale[(k.axis + 1) % 3], scale[(k.axis + 2) % 3]);
        float r = std::max(kMinExtent, positive(radius, 0.5f) * across);
        float half = std::max(kMinExtent, 0.5f * positive(height, 2.f) * along);
        if (k.type == ColliderShape::Capsule) half = std::max(half, r);
        k.dims = Vec3(r, half, 0.f);
        break;
      }
      case ColliderShape::Plane: break;
    }
    return k;
  }

  void Warn(Body& b, const char* what) {
    if (b.warned) return;
    b.warned = true;
    Log::Write("physics: collider on '" + b.collider->gameObject->name + "' " + what);
  }

  static std::unique_ptr<btCollisionShape> MakeShape(const ShapeKey& k) {
    auto thinMargin = [](btConvexInternalShape* s, float smallest) {
      s->setMargin(std::min(kDefaultMargin, 0.25f * smallest));
    };
    switch (k.type) {
      case ColliderShape::Sphere: return std::make_unique<btSphereShape>(k.dims.x);
      case ColliderShape::Box: {
        auto s = std::make_unique<btBoxShape>(ToBt(k.dims));
        thinMargin(s.get(), std::min({k.dims.x, k.dims.y, k.dims.z}));
        return s;
      }
      case ColliderShape::Capsule: {
        float r = k.dims.x, cyl = 2.f * (k.dims.y - r);
        if (k.axis == 0) return std::make_unique<btCapsuleShapeX>(r, cyl);
        if (k.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cyl);
        return std::make_unique<btCapsuleShape>(r, cyl);
      }
      case ColliderShape::Cylinder: {
        float r = k.dims.x, h = k.dims.y;
        std::unique_ptr<btCylinderShape> s;
        if (k.axis == 0)
          s = std::make_unique<btCylinderShapeX>(btVector3(h, r, r));
        else if (k.axis == 2)
          s = std::make_unique<btCylinderShapeZ>(btVector3(r, r, h));
        else
          s = std::make_unique<btCylinderShape>(btVector3(r, h, r));
        thinMargin(s.get(), std::min(r, h));
        return s;
      }
      case ColliderShape::Plane: return std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0.f);
    }
    return nullptr;
  }

  // Bullet pose of the collider from its object's transform.
  static btTransform PoseOf(const Body& b, const Vec3& pos, const Quat& rot) {
    return btTransform(ToBt(rot), ToBt(pos + rot * b.key.offset));
  }

  void ReadTransform(const Body& b, Vec3& pos, Quat& rot) const {
    const Transform& t = b.collider->gameObject->transform;
    pos = t.position();
    rot = t.rotation();
    if (!Finite(pos)) pos = Vec3(0.f);
    if (!Finite(rot)) rot = Identity();
  }

  // (Re)make the Bullet object of a slot for its current role and shape.
  void Build(Body& b, Role role, Rigidbody* rb, const ShapeKey& key) {
    Vec3 keepVel(0.f), keepAng(0.f);
    bool wasDynamic = b.role == Role::Dynamic && b.object;
    if (wasDynamic) {
      keepVel = FromBt(b.rigid()->getLinearVelocity());
      keepAng = FromBt(b.rigid()->getAngularVelocity());
    }
    Withdraw(b);
    Unlink(b);
    b.object.reset();
    b.chainDepth = -1;
    b.poseForRays = false;
    b.volumeKnown = false;
    b.dampingStale = true;
    b.role = role;
    b.rb = rb;
    b.key = key;
    b.shape = MakeShape(key);
    b.layer = std::clamp(b.collider->gameObject->layer, 0, kLayerCount - 1);

    Vec3 pos;
    Quat rot;
    ReadTransform(b, pos, rot);
    btTransform pose = PoseOf(b, pos, rot);
    b.lastPos = pos;
    b.lastRot = rot;

    int flags = 0;
    if (role == Role::Kinematic || role == Role::Dynamic) {
      float mass = role == Role::Dynamic ? BodyMass(*rb) : 0.f;
      btVector3 inertia(0, 0, 0);
      if (mass > 0.f) b.shape->calculateLocalInertia(mass, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b.shape.get(), inertia);
      info.m_startWorldTransform = pose;
      auto body = std::make_unique<btRigidBody>(info);
      body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
      if (role == Role::Kinematic) {
        flags = btCollisionObject::CF_KINEMATIC_OBJECT;
      } else {
        // Bounces keep their energy only when nothing short of real penetration is solved.
        body->setContactProcessingThreshold(0.f);
        b.appliedMass = mass;
      }
      b.object = std::move(body);
    } else {
      b.object = std::make_unique<btCollisionObject>();
      b.object->setCollisionShape(b.shape.get());
      b.object->setWorldTransform(pose);
      flags = role == Role::Trigger
                  ? btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT
                  : btCollisionObject::CF_STATIC_OBJECT;
    }
    b.object->setCollisionFlags(b.object->getCollisionFlags() | flags |
                                btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    b.object->setActivationState(DISABLE_DEACTIVATION);
    b.object->setUserPointer(b.collider);
    b.object->setUserIndex(static_cast<int>(&b - bodies.data()));
    b.object->setUserIndex2(static_cast<int>(b.id));
    b.object->setUserIndex3(role == Role::Dynamic ? SteadyDynamicsWorld::kBoundsMoving : 0);
    b.object->setInterpolationWorldTransform(pose);

    if (role == Role::Dynamic) {
      rb->link_.world = b.collider->link_.world;
      rb->link_.slot = static_cast<int>(&b - bodies.data());
      ApplyBodySettings(b, Time::fixedDeltaTime);
      // A body that was already moving keeps moving; otherwise it starts with what the game set.
      b.rigid()->setLinearVelocity(ToBt(wasDynamic ? keepVel : rb->velocity_));
      b.rigid()->setAngularVelocity(ToBt(wasDynamic ? keepAng : rb->angularVelocity_));
    }
    Insert(b);
    b.dirty = false;
  }

  static float BodyMass(const Rigidbody& rb) {
    return std::isfinite(rb.mass) && rb.mass > 0.f ? rb.mass : 1.f;
  }

  // Damping that divides the velocity by (1 + drag·dt) per step, in Bullet's per-second form.
  static float DampingFor(float drag, float dt) {
    if (!(drag > 0.f) || !(dt > 0.f) || !std::isfinite(drag)) return 0.f;
    double keep = std::pow(1.0 / (1.0 + static_cast<double>(drag) * dt), 1.0 / dt);
    return static_cast<float>(std::clamp(1.0 - keep, 0.0, 1.0));
  }

  void ApplyBodySettings(Body& b, float dt) {
    btRigidBody* r = b.rigid();
    Rigidbody& rb = *b.rb;
    float mass = BodyMass(rb);
    if (mass != b.appliedMass) {
      btVector3 inertia(0, 0, 0);
      b.shape->calculateLocalInertia(mass, inertia);
      r->setMassProps(mass, inertia);
      r->updateInertiaTensor();
      b.appliedMass = mass;
    }
    r->setGravity(rb.useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
    // The damping is worked out again only when the drags or the step change (two pow calls).
    if (!SameBits(rb.drag, b.dampedDrag) || !SameBits(rb.angularDrag, b.dampedAngularDrag) ||
        !SameBits(dt, b.dampedDt) || b.dampingStale) {
      b.linearDamping = DampingFor(rb.drag, dt);
      b.angularDamping = DampingFor(rb.angularDrag, dt);
      b.dampedDrag = rb.drag;
      b.dampedAngularDrag = rb.angularDrag;
      b.dampedDt = dt;
      b.dampingStale = false;
    }
    r->setDamping(b.linearDamping, b.angularDamping);
    if (rb.continuousCollision) {
      // Sweep whenever the body moves more than a third of its size in one step.
      float size = ShapeRadius(b.key);
      r->setCcdMotionThreshold(size * 0.33f);
      r->setCcdSweptSphereRadius(size * 0.9f);
    } else {
      r->setCcdMotionThreshold(0.f);
    }
  }

  static float ShapeRadius(const ShapeKey& k) {
    switch (k.type) {
      case ColliderShape::Sphere:
      case ColliderShape::Capsule:
      case ColliderShape::Cylinder: return k.dims.x;
      case ColliderShape::Box: return std::min({k.dims.x, k.dims.y, k.dims.z});
      case ColliderShape::Plane: break;
    }
    return 1.f;
  }

  // Whether a world point lies strictly inside a collider (rays starting there ignore it).
  static bool Contains(const Body& b, const Vec3& p) {
    if (!b.object) return false;
    const btVector3 l = b.object->getWorldTransform().invXform(ToBt(p));
    const ShapeKey& k = b.key;
    switch (k.type) {
      case ColliderShape::Sphere: return l.length2() < k.dims.x * k.dims.x;
      case ColliderShape::Box:
        return std::abs(l.x()) < k.dims.x && std::abs(l.y()) < k.dims.y && std::abs(l.z()) < k.dims.z;
      case ColliderShape::Capsule:
      case ColliderShape::Cylinder: {
        float along = l[k.axis];
        float r = k.dims.x, half = k.dims.y;
        float across2 = l.length2() - along * along;
        if (k.type == ColliderShape::Cylinder) return std::abs(along) < half && across2 < r * r;
        float excess = std::max(0.f, std::abs(along) - (half - r));
        return across2 + excess * excess < r * r;
      }
      case ColliderShape::Plane: return l.y() < 0.f;
    }
    return false;
  }

  struct RayFilter : btCollisionWorld::ClosestRayResultCallback {
    RayFilter(const Impl& w, const btVector3& from, const btVector3& to, uint32_t m, bool t)
        : ClosestRayResultCallback(from, to), impl(w), mask(m), triggers(t) {}
    const Impl& impl;
    uint32_t mask;
    bool triggers;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      const Body& b = impl.bodies[static_cast<size_t>(SlotOf(o))];
      if (!b.id || !((mask >> b.layer) & 1u)) return false;
      if (b.role == Role::Trigger && !triggers) return false;
      return !Contains(b, FromBt(m_rayFromWorld));
    }
  };

  // Colliders added since the last step are looked at again before a query, so a shape set
  // up right after AddComponent is what a ray cast made in the same frame sees.
  void RefreshFresh() {
    if (!anyFresh) return;  // stays set until the step: they may be changed again meanwhile
    for (size_t i = 0; i < bodies.size(); ++i) {
      Body& b = bodies[i];
      if (!b.id || !b.fresh) continue;
      Rigidbody* rb = nullptr;
      Role role = DesiredRole(*b.collider, rb, static_cast<int>(i));
      ShapeKey key = DesiredShape(b);
      Vec3 pos;
      Quat rot;
      ReadTransform(b, pos, rot);
      if (role != b.role || rb != b.rb || !(key == b.key) ||
          std::clamp(b.collider->gameObject->layer, 0, kLayerCount - 1) != b.layer ||
          pos != b.lastPos || rot != b.lastRot)
        Build(b, role, rb, key);
    }
  }

  // Before a ray cast or a bounds query: the ray-only colliders moved since the last one,
  // in Bullet's object order (trigger volumes only for a query that sees them).
  void RefreshForRays(bool triggers = true) {
    SteadyDynamicsWorld& w = sim->world;
    const bool withTriggers = triggers && w.boundsForTriggerRays;
    if (!w.boundsForRays && !withTriggers) return;
    w.boundsForRays = false;
    if (withTriggers) w.boundsForTriggerRays = false;
    for (btCollisionWorld* world : {static_cast<btCollisionWorld*>(&w), &sim->rays}) {
      btCollisionObjectArray& objects = world->getCollisionObjectArray();
      for (int i = 0; i < objects.size(); ++i) {
        btCollisionObject* o = objects[i];
        const int flag = o->getUserIndex3();
        if (flag != SteadyDynamicsWorld::kBoundsForRays &&
            !(withTriggers && flag == SteadyDynamicsWorld::kBoundsForTriggerRays))
          continue;
        ResolvePose(bodies[static_cast<size_t>(SlotOf(o))]);
        world->updateSingleAabb(o);
        o->setUserIndex3(0);
      }
    }
  }

  void ResolvePose(Body& b) {
    if (!b.poseForRays) return;
    b.poseForRays = false;
    b.object->setWorldTransform(PoseOf(b, b.lastPos, b.lastRot));
  }

  // ---- the step ----

  enum class ChainChange : uint8_t { None, Pose, Structure };

  // Compares the collider's transform chain with the one recorded, and records the new one.
  // Structure: a parent or a scale changed (or nothing was recorded); Pose: a position or
  // rotation may have.
  static ChainChange CheckChain(Body& b) {
    bool scalesSame = b.chainDepth >= 0, posesSame = true;
    int depth = 0;
    for (const Transform* t = &b.collider->gameObject->transform; t; t = t->parent(), ++depth) {
      if (depth == kChainDepth) {
        b.chainDepth = -1;
        return ChainChange::Structure;
      }
      ChainLink& l = b.chain[static_cast<size_t>(depth)];
      const bool known = depth < b.chainDepth && l.transform == t;
      if (known && l.version == t->version()) continue;
      scalesSame = scalesSame && known && SameBits(l.scale, t->localScale());
      posesSame = false;
      l.transform = t;
      l.version = t->version();
      l.scale = t->localScale();
    }
    if (depth != b.chainDepth) scalesSame = false;
    b.chainDepth = depth;
    if (!scalesSame) return ChainChange::Structure;
    return posesSame ? ChainChange::None : ChainChange::Pose;
  }

  void Sync(float dt) {
    anyFresh = false;
    if (matrixDirty) {
      RefreshForRays();  // re-inserting reads the Bullet poses
      for (Body& b : bodies)
        if (b.id && b.inserted) {
          Withdraw(b);
          Insert(b);
        }
      matrixDirty = false;
    }
    for (size_t i = 0; i < bodies.size(); ++i) {
      Body& b = bodies[i];
      if (!b.id) continue;
      b.fresh = false;
      Rigidbody* rb = nullptr;
      Role role = DesiredRole(*b.collider, rb, static_cast<int>(i));
      const bool inputsSame = b.chainDepth >= 0 && SameInputs(*b.collider, b.inputs);
      const ChainChange change = CheckChain(b);
      if (change == ChainChange::None && inputsSame && !b.dirty && b.object && role == b.role && rb == b.rb &&
          role != Role::Dynamic && b.collider->gameObject->layer == b.layer) {
        // Nothing about it changed (most of the scenery, every step): it stays where it is.
        b.preStepVelocity = Vec3(0.f);
        continue;
      }
      if (!inputsSame) b.inputs = InputsOf(*b.collider);
      // Unchanged inputs give the shape last worked out, which is the one built.
      const bool shapeSame = inputsSame && change != ChainChange::Structure;
      ShapeKey key;
      if (!shapeSame) key = DesiredShape(b);
      bool rebuilt = false;
      if (b.dirty || role != b.role || rb != b.rb || (!shapeSame && !(key == b.key)) || !b.object) {
        Build(b, role, rb, shapeSame ? b.key : key);
        rebuilt = true;
      } else if (int layer = std::clamp(b.collider->gameObject->layer, 0, kLayerCount - 1); layer != b.layer) {
        ResolvePose(b);
        Withdraw(b);
        b.layer = layer;
        Insert(b);
      }
      if (b.collider->gameObject->layer != b.layer) Warn(b, "is on a layer outside 0..31; using the nearest layer");

      Vec3 pos = b.lastPos;
      Quat rot = b.lastRot;
      // The last pose came from this same chain (Build and WriteBack both forget or change it).
      if (rebuilt || change != ChainChange::None) ReadTransform(b, pos, rot);
      if (rebuilt) {
        b.inputs = InputsOf(*b.collider);
        CheckChain(b);
      }
      bool moved = pos != b.lastPos || rot != b.lastRot;
      if (b.role == Role::Dynamic) {
        btRigidBody* r = b.rigid();
        ApplyBodySettings(b, dt);
        if (moved) {
          // Teleported by the game (kick-off, held ball): continue from the new pose.
          btTransform pose = PoseOf(b, pos, rot);
          r->setWorldTransform(pose);
          r->setInterpolationWorldTransform(pose);
          r->setCenterOfMassTransform(pose);
        }
        b.preStepVelocity = FromBt(r->getLinearVelocity());
      } else if (moved) {
        if (layerMatrix[b.layer] == 0 || b.role == Role::Trigger) {
          // Nothing pairs with it in Bullet: only a ray cast looks at its pose and bounds.
          if (b.role == Role::Kinematic)
            b.object->setWorldTransform(PoseOf(b, pos, rot));  // Bullet measures its motion
          else
            b.poseForRays = true;
          if (b.role == Role::Trigger) {
            b.object->setUserIndex3(SteadyDynamicsWorld::kBoundsForTriggerRays);
            sim->world.boundsForTriggerRays = true;
          } else {
            b.object->setUserIndex3(SteadyDynamicsWorld::kBoundsForRays);
            sim->world.boundsForRays = true;
          }
        } else if (!b.poseForRays && SameBits(rot, b.lastRot)) {
          // Moved without turning (a footballer runs, his root never turns): the Bullet pose
          // keeps the basis worked out from this same rotation, and takes the new origin.
          btTransform pose = b.object->getWorldTransform();
          pose.setOrigin(ToBt(pos + rot * b.key.offset));
          b.object->setWorldTransform(pose);
          b.object->setUserIndex3(SteadyDynamicsWorld::kBoundsStale);
        } else {
          b.object->setWorldTransform(PoseOf(b, pos, rot));
          b.object->setUserIndex3(SteadyDynamicsWorld::kBoundsStale);
        }
        b.preStepVelocity = Vec3(0.f);
      } else {
        b.preStepVelocity = Vec3(0.f);
      }
      if (b.role == Role::Kinematic && dt > 0.f && moved)
        b.preStepVelocity = (pos - b.lastPos) / dt;
      b.lastPos = pos;
      b.lastRot = rot;
    }
    MeasureKinematic(dt);
  }

  // Bodies the world does not simulate report the movement of their transform.
  void MeasureKinematic(float dt) {
    for (Rigidbody* rb : rigidbodies) {
      const Transform& t = rb->gameObject->transform;
      Vec3 pos = t.position();
      Quat rot = t.rotation();
      if (!rb->link_.world && dt > 0.f && Finite(pos) && Finite(rot)) {
        rb->velocity_ = (pos - rb->lastPosition_) / dt;
        const bool unturned = SameBits(rot, rb->lastRotation_);
        // An unturned body measured over the same step gives the same (near-zero) turn.
        if (!(unturned && rb->stillMeasured_ && dt == rb->stillDt_)) {
          Quat delta = rot * glm::inverse(rb->lastRotation_);
          if (delta.w < 0.f) delta = -delta;
          float angle = 2.f * std::acos(std::clamp(delta.w, -1.f, 1.f));
          Vec3 axis = SafeNormalize(Vec3(delta.x, delta.y, delta.z));
          rb->angularVelocity_ = axis * (angle / dt);
          rb->stillMeasured_ = unturned;
          rb->stillDt_ = dt;
        }
      } else {
        rb->stillMeasured_ = false;
      }
      rb->lastPosition_ = pos;
      rb->lastRotation_ = rot;
    }
  }

  void WriteBack() {
    for (Body& b : bodies) {
      if (!b.id || b.role != Role::Dynamic || !b.rb) continue;
      btRigidBody* r = b.rigid();
      const btTransform& pose = r->getWorldTransform();
      Quat rot = FromBt(pose.getRotation());
      Vec3 pos = FromBt(pose.getOrigin()) - rot * b.key.offset;
      if (!Finite(pos) || !Finite(rot) || !Finite(FromBt(r->getLinearVelocity()))) {
        // Never hand a broken pose to the game: put the body back where it was, at rest.
        Log::Write("physics: body on '" + b.collider->gameObject->name + "' blew up; reset to its last pose");
        btTransform back = PoseOf(b, b.lastPos, b.lastRot);
        r->setWorldTransform(back);
        r->setInterpolationWorldTransform(back);
        r->setLinearVelocity(btVector3(0, 0, 0));
        r->setAngularVelocity(btVector3(0, 0, 0));
        pos = b.lastPos;
        rot = b.lastRot;
      }
      Transform& t = b.collider->gameObject->transform;
      t.SetRotation(rot);
      t.SetPosition(pos);
      // Compare against what the transform reports, so the next step sees no false teleport.
      b.lastPos = t.position();
      b.lastRot = t.rotation();
      CheckChain(b);  // the recorded chain is the one lastPos was read from
      b.rb->velocity_ = FromBt(r->getLinearVelocity());
      b.rb->angularVelocity_ = FromBt(r->getAngularVelocity());
      b.rb->stillMeasured_ = false;
      b.rb->lastPosition_ = b.lastPos;
      b.rb->lastRotation_ = b.lastRot;
      // Bullet refreshes bounds at the start of a step; ray casts until then need them now.
      sim->world.updateSingleAabb(r);
    }
  }

  // Touching solid pairs from Bullet's manifolds, into `current`.
  void GatherPairs() {
    current.clear();
    int n = sim->dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
      btPersistentManifold* m = sim->dispatcher.getManifoldByIndexInternal(i);
      if (m->getNumContacts() == 0) continue;
      int sa = SlotOf(m->getBody0()), sb = SlotOf(m->getBody1());
      int best = -1;
      float deepest = kTouchSlop;
      for (int p = 0; p < m->getNumContacts(); ++p) {
        float d = m->getContactPoint(p).getDistance();
        if (d < deepest) deepest = d, best = p;
      }
      if (best < 0) continue;
      const btManifoldPoint& cp = m->getContactPoint(best);
      Pair pr = OrderedPair(sa, sb, false);
      pr.depth = deepest;
      pr.point = FromBt(0.5f * (cp.getPositionWorldOnA() + cp.getPositionWorldOnB()));
      const bool swapped = pr.slotA != sa;  // Bullet's B is the pair's A: the normal turns round
      pr.normalOnB = FromBt(swapped ? -cp.m_normalWorldOnB : cp.m_normalWorldOnB);
      current.push_back(pr);
    }
  }

  // A pair of touching bodies, ordered by id so its key does not depend on Bullet's body
  // order or the sweep's (the slots of A and B change places when B's id is the lower).
  Pair OrderedPair(int sa, int sb, bool trigger) const {
    Pair pr{};
    const bool swap = bodies[static_cast<size_t>(sa)].id > bodies[static_cast<size_t>(sb)].id;
    pr.slotA = swap ? sb : sa;
    pr.slotB = swap ? sa : sb;
    pr.idA = bodies[static_cast<size_t>(pr.slotA)].id;
    pr.idB = bodies[static_cast<size_t>(pr.slotB)].id;
    pr.key = (static_cast<uint64_t>(pr.idA) << 32) | pr.idB;
    pr.trigger = trigger;
    return pr;
  }

  // ---- trigger overlaps ----

  // The volume of a body on the poses the step leaves. A trigger's comes from its synced pose
  // and is worked out again only when that moved (its axes only when it turned); a body Bullet
  // moves or measures holds its pose there.
  void UpdateVolume(Body& b) {
    ShapeVolume& v = b.volume;
    if (b.role == Role::Trigger) {
      if (b.volumeKnown && SameBits(b.lastPos, b.volumePos) && SameBits(b.lastRot, b.volumeRot)) return;
      if (b.volumeKnown && SameBits(b.lastRot, b.volumeRot)) {
        v.pose.setOrigin(ToBt(b.lastPos + b.lastRot * b.key.offset));
      } else {
        v.pose = PoseOf(b, b.lastPos, b.lastRot);
        b.volumeExtent = Extent(v);
      }
      b.volumePos = b.lastPos;
      b.volumeRot = b.lastRot;
    } else {
      v.pose = b.object->getWorldTransform();
      if (!b.volumeKnown || v.type != ColliderShape::Sphere) b.volumeExtent = Extent(v);
    }
    b.volumeKnown = true;
    Bounds(v, b.volumeExtent);
  }

  // Every trigger pair whose volumes interpenetrate on the poses the step leaves, appended to
  // `current`. Bounds are swept along x in the order kept from the last step (nearly sorted
  // already), and only pairs whose bounds meet are tested exactly. A volume long along x (a
  // touchline) would meet every other one in the sweep: it is tested instead against the
  // volumes on the layers it sees.
  void FindTriggerPairs() {
    if (volumesChanged) ListVolumes();
    if (!anyTriggerVolume) return;
    bool longChanged = false;
    for (int slot : volumeSlots) {
      Body& b = bodies[static_cast<size_t>(slot)];
      UpdateVolume(b);
      longChanged = longChanged || Long(b) != (b.longAt >= 0);
    }
    if (longChanged) ListSweep();
    auto lowX = [&](int slot) { return bodies[static_cast<size_t>(slot)].volume.lo.x(); };
    for (size_t i = 1; i < sweep.size(); ++i) {
      const int slot = sweep[i];
      const btScalar x = lowX(slot);
      size_t j = i;
      for (; j > 0 && lowX(sweep[j - 1]) > x; --j) sweep[j] = sweep[j - 1];
      sweep[j] = slot;
    }
    for (size_t i = 0; i < sweep.size(); ++i) {
      const btScalar hiX = bodies[static_cast<size_t>(sweep[i])].volume.hi.x();
      for (size_t j = i + 1; j < sweep.size() && !(lowX(sweep[j]) > hiX); ++j) TestTriggerPair(sweep[i], sweep[j]);
    }
    for (size_t i = 0; i < longOnes.size(); ++i) {
      const int slot = longOnes[i];
      uint32_t sees = layerMatrix[bodies[static_cast<size_t>(slot)].layer] & layersUsed;
      for (int layer = 0; sees; ++layer, sees >>= 1) {
        if (!(sees & 1u)) continue;
        for (int other : byLayer[static_cast<size_t>(layer)]) {
          // A pair of long ones is tested once, from the first of them.
          const int otherLong = bodies[static_cast<size_t>(other)].longAt;
          if (otherLong < 0 || otherLong > static_cast<int>(i)) TestTriggerPair(slot, other);
        }
      }
    }
  }

  // The bodies trigger pairs are looked for among, after a body joined, left or changed its
  // role or layer: every one that is not fixed scenery and whose layer sees some layer.
  void ListVolumes() {
    volumesChanged = false;
    volumeSlots.clear();
    for (std::vector<int>& l : byLayer) l.clear();
    layersUsed = 0;
    anyTriggerVolume = false;
    for (size_t i = 0; i < bodies.size(); ++i) {
      Body& b = bodies[i];
      if (!b.id || !b.object || !b.inserted || b.role == Role::Static || layerMatrix[b.layer] == 0) continue;
      volumeSlots.push_back(static_cast<int>(i));
      byLayer[static_cast<size_t>(b.layer)].push_back(static_cast<int>(i));
      layersUsed |= 1u << b.layer;
      anyTriggerVolume = anyTriggerVolume || b.role == Role::Trigger;
      if (!b.volumeKnown) {
        b.volume.type = b.key.type;
        b.volume.dims = b.key.dims;
        b.volume.axis = b.key.axis;
        b.volume.shape = b.shape.get();
      }
    }
    if (!anyTriggerVolume) return;
    for (int slot : volumeSlots) UpdateVolume(bodies[static_cast<size_t>(slot)]);
    ListSweep();
  }

  // The volumes split into the swept and the long ones, the swept in the order of the last
  // step (each slot once) and then the newcomers.
  void ListSweep() {
    ++sweepPass;
    for (int slot : volumeSlots) bodies[static_cast<size_t>(slot)].inSweep = true;
    size_t kept = 0;
    for (int slot : sweep) {
      if (slot >= static_cast<int>(bodies.size())) continue;
      Body& b = bodies[static_cast<size_t>(slot)];
      if (!b.inSweep || b.sweptAt == sweepPass || Long(b)) continue;
      b.sweptAt = sweepPass;
      sweep[kept++] = slot;
    }
    sweep.resize(kept);
    longOnes.clear();
    for (int slot : volumeSlots) {
      Body& b = bodies[static_cast<size_t>(slot)];
      b.inSweep = false;
      b.longAt = -1;
      if (b.sweptAt == sweepPass) continue;
      b.sweptAt = sweepPass;
      if (Long(b)) {
        b.longAt = static_cast<int>(longOnes.size());
        longOnes.push_back(slot);
      } else {
        sweep.push_back(slot);
      }
    }
  }

  static bool Long(const Body& b) { return b.volume.hi.x() - b.volume.lo.x() > kLongVolume; }

  void TestTriggerPair(int sa, int sb) {
    const Body& A = bodies[static_cast<size_t>(sa)];
    const Body& B = bodies[static_cast<size_t>(sb)];
    // The layers first and the bounds next, both cheap; the rest of SeeEachOther and the
    // exact test only for the pairs whose bounds meet.
    if ((A.role != Role::Trigger && B.role != Role::Trigger) || !(layerMatrix[A.layer] & (1u << B.layer))) return;
    const ShapeVolume& a = A.volume;
    const ShapeVolume& b = B.volume;
    if (b.lo.x() > a.hi.x() || a.lo.x() > b.hi.x() || b.lo.y() > a.hi.y() || a.lo.y() > b.hi.y() ||
        b.lo.z() > a.hi.z() || a.lo.z() > b.hi.z())
      return;
    if (!SeeEachOther(A, B) || !Overlap(a, b)) return;
    current.push_back(OrderedPair(sa, sb, true));
  }

  void SortPairs() {
    // A pair may have two manifolds (a swept one beside the ordinary one): keep the deepest.
    std::sort(current.begin(), current.end(),
              [](const Pair& x, const Pair& y) { return x.key != y.key ? x.key < y.key : x.depth < y.depth; });
    current.erase(std::unique(current.begin(), current.end(),
                              [](const Pair& x, const Pair& y) { return x.key == y.key; }),
                  current.end());
  }

  void MakeEvents() {
    events.clear();
    size_t i = 0, j = 0;
    while (i < previous.size() || j < current.size()) {
      if (j == current.size() || (i < previous.size() && previous[i].key < current[j].key)) {
        const Pair& p = previous[i++];
        if (p.trigger && Alive(p.slotA, p.idA) && Alive(p.slotB, p.idB))
          events.push_back({EventKind::TriggerExit, p});
      } else if (i == previous.size() || current[j].key < previous[i].key) {
        const Pair& c = current[j++];
        events.push_back({c.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, c});
      } else {
        const Pair& c = current[j++];
        // A pair that turned from trigger to solid (or back) counts as new.
        if (c.trigger != previous[i].trigger)
          events.push_back({c.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, c});
        else if (c.trigger)
          events.push_back({EventKind::TriggerStay, c});
        ++i;
      }
    }
    std::swap(previous, current);
  }

  void Deliver(EventKind kind, int selfSlot, uint32_t selfId, int otherSlot, uint32_t otherId,
               const Collision* hit) {
    // Each callback may remove either collider; check before every call.
    if (!Alive(selfSlot, selfId) || !Alive(otherSlot, otherId)) return;
    GameObject* self = bodies[static_cast<size_t>(selfSlot)].collider->gameObject;
    for (size_t k = 0; k < self->components().size(); ++k) {
      if (!Alive(selfSlot, selfId) || !Alive(otherSlot, otherId)) return;
      Component* c = self->components()[k].get();
      if (!c->isLive()) continue;
      Collider& other = *bodies[static_cast<size_t>(otherSlot)].collider;
      switch (kind) {
        case EventKind::TriggerEnter: c->OnTriggerEnter(other); break;
        case EventKind::TriggerStay: c->OnTriggerStay(other); break;
        case EventKind::TriggerExit: c->OnTriggerExit(other); break;
        case EventKind::CollisionEnter: c->OnCollisionEnter(*hit); break;
      }
    }
  }

  void Dispatch() {
    for (size_t e = 0; e < events.size(); ++e) {
      const Event ev = events[e];
      const Pair& p = ev.pair;
      if (!Alive(p.slotA, p.idA) || !Alive(p.slotB, p.idB)) continue;
      Collision forA, forB;
      if (ev.kind == EventKind::CollisionEnter) {
        const Body& A = bodies[static_cast<size_t>(p.slotA)];
        const Body& B = bodies[static_cast<size_t>(p.slotB)];
        forA = {B.collider, B.collider->gameObject, p.point, p.normalOnB, A.preStepVelocity - B.preStepVelocity};
        forB = {A.collider, A.collider->gameObject, p.point, -p.normalOnB, B.preStepVelocity - A.preStepVelocity};
      }
      Deliver(ev.kind, p.slotA, p.idA, p.slotB, p.idB, &forA);
      Deliver(ev.kind, p.slotB, p.idB, p.slotA, p.idA, &forB);
    }
    events.clear();
  }

  void Step(float dt) {
    Sync(dt);
    sim->world.stepSimulation(dt, 0, dt);
    ++steps;
    WriteBack();
    // Bullet finds contacts before it moves the bodies. Solid touches are the ones it just
    // resolved; trigger overlaps are judged on the poses the game is about to see, so a
    // report names the step on which the overlap is visible.
    GatherPairs();
    FindTriggerPairs();
    SortPairs();
    MakeEvents();
    Dispatch();
  }
};

// ---- PhysicsWorld ----

// Bullet's memory is pooled before the first Bullet object is made.
PhysicsWorld::PhysicsWorld(Scene&) : impl_((InstallBulletMemory(), std::make_unique<Impl>())) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::FixedStep(float dt) {
  if (!(dt > 0.f) || !std::isfinite(dt)) return;
  impl_->Step(dt);
}

void PhysicsWorld::AddCollider(Collider& c) {
  if (c.link_.world == this) return;
  if (c.link_.world) c.link_.world->RemoveCollider(c);
  Impl& m = *impl_;
  m.ResetIfEmpty();
  int slot;
  if (!m.freeSlots.empty()) {
    slot = m.freeSlots.back();
    m.freeSlots.pop_back();
  } else {
    slot = static_cast<int>(m.bodies.size());
    m.bodies.emplace_back();
  }
  Impl::Body& b = m.bodies[static_cast<size_t>(slot)];
  b = Impl::Body{};
  b.collider = &c;
  b.id = m.nextId++;
  c.link_.world = this;
  c.link_.slot = slot;
  Rigidbody* rb = nullptr;
  Role role = m.DesiredRole(c, rb, slot);
  m.Build(b, role, rb, m.DesiredShape(b));
  m.anyFresh = true;
  ++m.live;
}

void PhysicsWorld::RemoveCollider(Collider& c) {
  Impl& m = *impl_;
  Impl::Body* b = m.Find(c);
  c.link_.Reset();
  if (!b) return;
  m.Withdraw(*b);
  m.Unlink(*b);
  int slot = static_cast<int>(b - m.bodies.data());
  *b = Impl::Body{};
  m.freeSlots.push_back(slot);
  --m.live;
}

void PhysicsWorld::AddRigidbody(Rigidbody& rb) {
  if (rb.registry_.world == this) return;
  if (rb.registry_.world) rb.registry_.world->RemoveRigidbody(rb);
  Impl& m = *impl_;
  rb.registry_.world = this;
  m.rigidbodies.push_back(&rb);
  rb.lastPosition_ = rb.transform->position();
  rb.lastRotation_ = rb.transform->rotation();
  rb.stillMeasured_ = false;
  // Colliders already on the object start moving with the body now, so a ray cast made
  // before the next step sees them as they will be.
  for (size_t i = 0; i < m.bodies.size(); ++i) {
    Impl::Body& b = m.bodies[i];
    if (b.id && b.collider->gameObject == rb.gameObject) {
      Rigidbody* want = nullptr;
      Role role = m.DesiredRole(*b.collider, want, static_cast<int>(i));
      m.Build(b, role, want, m.DesiredShape(b));
    }
  }
}

void PhysicsWorld::RemoveRigidbody(Rigidbody& rb) {
  Impl& m = *impl_;
  // Never touch the Rigidbody's object here: this may run from its destructor. Its colliders
  // become static solids at the next step.
  for (Impl::Body& b : m.bodies) {
    if (!b.id || b.rb != &rb) continue;
    if (b.role == Role::Dynamic) {
      rb.velocity_ = FromBt(b.rigid()->getLinearVelocity());
      rb.angularVelocity_ = FromBt(b.rigid()->getAngularVelocity());
      rb.stillMeasured_ = false;
    }
    m.Unlink(b);
    b.dirty = true;
  }
  rb.link_.Reset();
  rb.registry_.Reset();
  std::erase(m.rigidbodies, &rb);
}

void PhysicsWorld::PushVelocity(Rigidbody& rb) {
  Impl& m = *impl_;
  int s = rb.link_.slot;
  if (s < 0 || s >= static_cast<int>(m.bodies.size())) return;
  Impl::Body& b = m.bodies[static_cast<size_t>(s)];
  if (!b.id || b.rb != &rb || b.role != Role::Dynamic) return;
  b.rigid()->setLinearVelocity(ToBt(rb.velocity_));
  b.rigid()->setAngularVelocity(ToBt(rb.angularVelocity_));
  b.rigid()->activate(true);
}

void PhysicsWorld::ColliderBounds(const Collider& c, Vec3& min, Vec3& max) const {
  impl_->RefreshFresh();
  impl_->RefreshForRays();
  const Impl::Body* b = impl_->Find(c);
  if (!b || !b->object) return;
  if (b->key.type == ColliderShape::Plane) {
    min = Vec3(-kHugeBounds);
    max = Vec3(kHugeBounds);
    return;
  }
  btVector3 lo, hi;
  b->shape->getAabb(b->object->getWorldTransform(), lo, hi);
  min = FromBt(lo);
  max = FromBt(hi);
}

bool PhysicsWorld::RayCast(Vec3 origin, Vec3 dir, float maxDistance, uint32_t layerMask,
                           RaycastHit& hit, bool hitTriggers) const {
  if (!Finite(origin) || !Finite(dir) || std::isnan(maxDistance) || !(maxDistance > 0.f)) return false;
  Vec3 unit = SafeNormalize(dir);
  if (IsZero(unit)) return false;
  float length = std::min(maxDistance, kMaxRayLength);
  impl_->RefreshFresh();
  impl_->RefreshForRays(hitTriggers);
  btVector3 from = ToBt(origin), to = ToBt(origin + unit * length);
  Impl::RayFilter cb(*impl_, from, to, layerMask, hitTriggers);
  // One result over both worlds: the second pass keeps a hit only nearer than the first's.
  impl_->sim->world.rayTest(from, to, cb);
  impl_->sim->rays.rayTest(from, to, cb);
  if (!cb.hasHit()) return false;
  const auto& body = impl_->bodies[static_cast<size_t>(Impl::SlotOf(cb.m_collisionObject))];
  hit.collider = body.collider;
  hit.gameObject = body.collider->gameObject;
  hit.layer = body.layer;
  hit.distance = cb.m_closestHitFraction * length;
  hit.point = FromBt(cb.m_hitPointWorld);
  hit.normal = SafeNormalize(FromBt(cb.m_hitNormalWorld));
  return true;
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
    Log::Write("physics: SetLayerCollision(" + std::to_string(a) + ", " + std::to_string(b) +
               ") ignored: layers are 0..31");
    return;
  }
  Impl& m = *impl_;
  uint32_t before = m.layerMatrix[a];
  if (collide) {
    m.layerMatrix[a] |= 1u << b;
    m.layerMatrix[b] |= 1u << a;
  } else {
    m.layerMatrix[a] &= ~(1u << b);
    m.layerMatrix[b] &= ~(1u << a);
  }
  // Pairs already found by the broadphase are filtered again only when their objects are
  // re-inserted; do that before the next step.
  if (m.layerMatrix[a] != before) m.matrixDirty = true;
}

bool PhysicsWorld::GetLayerCollision(int a, int b) const {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
  return (impl_->layerMatrix[a] >> b) & 1u;
}

void PhysicsWorld::SetGravity(const Vec3& g) {
  if (!Finite(g)) {
    Log::Write("physics: SetGravity ignored a non-finite vector");
    return;
  }
  impl_->gravity = g;
  impl_->sim->world.setGravity(ToBt(g));
}

Vec3 PhysicsWorld::gravity() const { return impl_->gravity; }
int PhysicsWorld::colliderCount() const { return impl_->live; }
long PhysicsWorld::stepCount() const { return impl_->steps; }

}  // namespace engine
