/*
 * Tells whether two posed volumes overlap and computes the axis-aligned boxes that enclose them.
 * Overlap orders a pair by shape type and answers sphere and capsule pairs, and sphere against
 * box, by direct geometry. Every other pair goes on to OverlapByGjk, which tests a plane against
 * the other volume's lowest point and leaves the rest to Bullet's GJK. Comparisons are strict, so
 * volumes that exactly touch do not overlap. Nothing is kept between calls; only Bounds writes to
 * a volume.
 */
#include "engine/physics/ShapeOverlap.h"

#include <btBulletCollisionCommon.h>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <utility>

#include "engine/physics/Collider.h"

namespace engine {
namespace {

// The capsule's core segment: its ends, each a radius in from the caps.
void Segment(const ShapeVolume& v, btVector3& p, btVector3& q) {
  const btVector3 up = v.pose.getBasis().getColumn(v.axis);
  // dims.y is the half height with the caps included: radius 0.5 and dims.y 1 put the ends 0.5
  // either side of the centre.
  const btScalar half = v.dims.y - v.dims.x;
  p = v.pose.getOrigin() - up * half;
  q = v.pose.getOrigin() + up * half;
}

btScalar PointSegmentDistance2(const btVector3& c, const btVector3& p, const btVector3& q) {
  const btVector3 d = q - p;
  const btScalar len2 = d.length2();
  // A segment of zero length has no direction to project on, so t stays 0 and p is measured.
  btScalar t = len2 > btScalar(0) ? (c - p).dot(d) / len2 : btScalar(0);
  t = std::clamp(t, btScalar(0), btScalar(1));
  return (c - (p + d * t)).length2();
}

// Closest distance between segments p1q1 and p2q2, squared.
btScalar SegmentSegmentDistance2(const btVector3& p1, const btVector3& q1, const btVector3& p2,
                                 const btVector3& q2) {
  const btVector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  const btScalar a = d1.length2(), e = d2.length2(), f = d2.dot(r);
  constexpr btScalar kTiny = btScalar(1e-12);
  btScalar s = 0, t = 0;
  if (a <= kTiny && e <= kTiny) return r.length2();
  if (a <= kTiny) {
    t = std::clamp(f / e, btScalar(0), btScalar(1));
  } else {
    const btScalar c = d1.dot(r);
    if (e <= kTiny) {
      s = std::clamp(-c / a, btScalar(0), btScalar(1));
    } else {
      const btScalar b = d1.dot(d2), denom = a * e - b * b;
      // Parallel segments make denom zero; any s will do to start, as t is solved from it next.
      s = denom > kTiny ? std::clamp((b * f - c * e) / denom, btScalar(0), btScalar(1)) : btScalar(0);
      t = (b * s + f) / e;
      // When t leaves its segment it is pinned to that end and s is solved again for it. With p1q1
      // from x = 0 to 2 and p2q2 from x = 3 to 5, one unit apart in y, s = 0 gives t = -1.5; t
      // becomes 0, s becomes 1, and the squared distance is 2.
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, btScalar(0), btScalar(1));
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, btScalar(0), btScalar(1));
      }
    }
  }
  return ((p1 + d1 * s) - (p2 + d2 * t)).length2();
}

// The box with its sharp edges, as Bullet's sphere-box test has it (not rounded by its margin).
bool SphereInBox(const ShapeVolume& sphere, const ShapeVolume& box) {
  const btVector3 l = box.pose.invXform(sphere.pose.getOrigin());
  const btVector3 h(box.dims.x, box.dims.y, box.dims.z);
  // The nearest point of the box; a centre inside the box is its own nearest point, at distance 0.
  const btVector3 clamped(std::clamp(l.x(), -h.x(), h.x()), std::clamp(l.y(), -h.y(), h.y()),
                          std::clamp(l.z(), -h.z(), h.z()));
  const btScalar r = sphere.dims.x;
  return (l - clamped).length2() < r * r;
}

// A plane (the shape's local y = 0, solid below) against a convex volume.
bool BelowPlane(const ShapeVolume& plane, const ShapeVolume& v) {
  if (v.type == ColliderShape::Plane) return false;
  const btVector3 n = plane.pose.getBasis().getColumn(1);
  const auto* convex = static_cast<const btConvexShape*>(v.shape);
  // The plane normal is turned into the volume's own frame to find its deepest point; if that is
  // not below the plane, nothing is.
  const btVector3 local = convex->localGetSupportingVertex(v.pose.getBasis().transpose() * -n);
  return n.dot(v.pose(local) - plane.pose.getOrigin()) < btScalar(0);
}

}  // namespace

// Half size of the world-aligned box around the volume. The absolute rotation adds up what each
// local axis contributes: a unit half-size box turned 45 degrees about y gives about 1.41 in x and
// z. A cylinder is treated as its enclosing box, so a tilted one comes out loose.
btVector3 Extent(const ShapeVolume& v) {
  const btMatrix3x3 a = v.pose.getBasis().absolute();
  const btScalar r = v.dims.x;
  switch (v.type) {
    case ColliderShape::Sphere: return btVector3(r, r, r);
    case ColliderShape::Box: return a * btVector3(v.dims.x, v.dims.y, v.dims.z);
    case ColliderShape::Capsule: return a.getColumn(v.axis) * (v.dims.y - r) + btVector3(r, r, r);
    case ColliderShape::Cylinder: {
      btVector3 local(r, r, r);
      local[v.axis] = v.dims.y;
      return a * local;
    }
    case ColliderShape::Plane: break;
  }
  return btVector3(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
}

void Bounds(ShapeVolume& v, const btVector3& extent) {
  // The slack keeps rounding from ever cutting a corner off a volume.
  const btVector3 e = extent * btScalar(1.0001) + btVector3(1e-4f, 1e-4f, 1e-4f);
  v.lo = v.pose.getOrigin() - e;
  v.hi = v.pose.getOrigin() + e;
}

bool OverlapByGjk(const ShapeVolume& a, const ShapeVolume& b) {
  if (a.type == ColliderShape::Plane) return BelowPlane(a, b);
  if (b.type == ColliderShape::Plane) return BelowPlane(b, a);
  return GjkDistance(a, b) < btScalar(0);
}

btScalar GjkDistance(const ShapeVolume& a, const ShapeVolume& b) {
  btVoronoiSimplexSolver simplex;
  btGjkEpaPenetrationDepthSolver depth;
  btGjkPairDetector gjk(static_cast<const btConvexShape*>(a.shape), static_cast<const btConvexShape*>(b.shape),
                        &simplex, &depth);
  btGjkPairDetector::ClosestPointInput in;
  in.m_transformA = a.pose;
  in.m_transformB = b.pose;
  btPointCollector out;
  gjk.getClosestPoints(in, out, nullptr);
  // Negative when the shapes penetrate; no result reads as far apart.
  return out.m_hasResult ? out.m_distance : BT_LARGE_FLOAT;
}

bool Overlap(const ShapeVolume& a, const ShapeVolume& b) {
  const ShapeVolume* x = &a;
  const ShapeVolume* y = &b;
  if (x->type > y->type) std::swap(x, y);  // Sphere < Box < Capsule < Cylinder < Plane
  // Only meaningful where dims.x is a radius on both sides, so the box case leaves it unused.
  const btScalar reach = x->dims.x + y->dims.x;
  if (x->type == ColliderShape::Sphere) {
    const btVector3& c = x->pose.getOrigin();
    switch (y->type) {
      case ColliderShape::Sphere: return (c - y->pose.getOrigin()).length2() < reach * reach;
      case ColliderShape::Box: return SphereInBox(*x, *y);
      case ColliderShape::Capsule: {
        btVector3 p, q;
        Segment(*y, p, q);
        return PointSegmentDistance2(c, p, q) < reach * reach;
      }
      default: break;
    }
  } else if (x->type == ColliderShape::Capsule && y->type == ColliderShape::Capsule) {
    btVector3 p1, q1, p2, q2;
    Segment(*x, p1, q1);
    Segment(*y, p2, q2);
    return SegmentSegmentDistance2(p1, q1, p2, q2) < reach * reach;
  }
  return OverlapByGjk(*x, *y);
}

}  // namespace engine
