/*
 * Turns authored collider geometry into Bullet shapes and answers closest-point and bounds queries
 * on it. BuildShape is the centre: it scales the description, clamps sizes, and returns the shape
 * with its offset, volume and thinnest half size. ShapeBounds and the hull case of
 * ClosestPointOnShape call it and place the result at the pose times that offset, while boxes,
 * spheres and capsules are solved in closed form in the collider's frame. Nothing is kept between
 * calls, and the caller owns what BuildShape returns.
 */
#include "engine/physics/internal/Shapes.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <LinearMath/btConvexHullComputer.h>

#include "engine/math/Mathf.h"
#include "engine/physics/internal/BulletConvert.h"

namespace eng::detail {
namespace {

constexpr float kMinDimension = 1e-3f;  // m; degenerate authored sizes are clamped to this
constexpr float kDefaultMargin = 0.04f;

// A mirroring scale is negative but a size must not be, so dimensions use these magnitudes while
// centres and hull points keep the signed scale.
Vector3 AbsScale(Vector3 s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }

// Takes the larger of the two scales across the axis, since a capsule's cross-section has to stay
// round: scale (2, 1, 3) on the y axis gives 3.
float CapsuleRadiusScale(Vector3 s, int dir) {
    switch (dir) {
        case 0: return std::max(s.y, s.z);
        case 2: return std::max(s.x, s.y);
        default: return std::max(s.x, s.z);
    }
}

// Volume of a hull from its faces, as a fan of tetrahedra around the first vertex.
float HullVolume(const btConvexHullComputer& hull) {
    if (hull.vertices.size() < 4) return 0.0f;
    const btVector3 origin = hull.vertices[0];
    btScalar volume = 0;
    for (int f = 0; f < hull.faces.size(); ++f) {
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
        const btConvexHullComputer::Edge* e = first->getNextEdgeOfFace();
        const btVector3 a = hull.vertices[first->getSourceVertex()];
        // The fan joins the first edge's source to the later edges that do not touch it: a quad v0
        // v1 v2 v3 gives (v0, v1, v2) and (v0, v2, v3), and the loop stops before the edge that
        // returns to v0.
        while (e->getNextEdgeOfFace() != first) {
            const btVector3 b = hull.vertices[e->getSourceVertex()];
            const btVector3 c = hull.vertices[e->getTargetVertex()];
            volume += (a - origin).dot((b - origin).cross(c - origin)) / 6.0f;
            e = e->getNextEdgeOfFace();
        }
    }
    // The terms are signed by the winding of the faces, so the sign is dropped only once they are
    // summed.
    return static_cast<float>(std::fabs(volume));
}

}  // namespace

BuiltShape BuildShape(const ShapeDesc& desc, Vector3 rawScale) {
    const Vector3 scale = AbsScale(rawScale);
    BuiltShape out;
    out.offset.setIdentity();
    // The signed scale moves the centre to the mirrored side: centre (1, 0, 0) under scale (-2, 1,
    // 1) lands at (-2, 0, 0).
    out.offset.setOrigin(ToBt(Vector3::Scale(desc.center, rawScale)));
    switch (desc.kind) {
        case ShapeDesc::Kind::Box: {
            Vector3 half = Vector3::Scale(AbsScale(desc.size), scale) * 0.5f;
            half = Vector3::Max(half, Vector3(kMinDimension, kMinDimension, kMinDimension));
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            // The margin rounds the corners inside the box; keep it small against thin boxes.
            float minHalf = std::min({half.x, half.y, half.z});
            // A thinnest half extent of 0.05 gives a margin of 0.01; from 0.2 up the default of
            // 0.04 applies.
            box->setMargin(std::min(kDefaultMargin, minHalf * 0.2f));
            out.volume = 8.0f * half.x * half.y * half.z;
            out.minHalfExtent = minHalf;
            out.shape = std::move(box);
            break;
        }
        case ShapeDesc::Kind::Sphere: {
            // The largest axis scale wins, because a Bullet sphere has one radius and cannot
            // become an ellipsoid.
            float r = std::max(kMinDimension, std::fabs(desc.radius) * std::max({scale.x, scale.y, scale.z}));
            out.shape = std::make_unique<btSphereShape>(r);
            out.volume = 4.0f / 3.0f * Mathf::PI * r * r * r;
            out.minHalfExtent = r;
            break;
        }
        case ShapeDesc::Kind::Capsule: {
            // An out-of-range direction is pulled to the nearest valid axis before it indexes the
            // scale.
            int dir = std::clamp(desc.direction, 0, 2);
            float r = std::max(kMinDimension, std::fabs(desc.radius) * CapsuleRadiusScale(scale, dir));
            float h = std::fabs(desc.height) * scale[dir];
            // Bullet's capsule height excludes the caps, so both radii come off: height 2 with
            // radius 0.5 leaves 1, and height 0.6 with radius 0.5 leaves 0, a plain sphere.
            float cyl = std::max(0.0f, h - 2.0f * r);
            if (dir == 0) out.shape = std::make_unique<btCapsuleShapeX>(r, cyl);
            else if (dir == 2) out.shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
            else out.shape = std::make_unique<btCapsuleShape>(r, cyl);
            out.volume = Mathf::PI * r * r * cyl + 4.0f / 3.0f * Mathf::PI * r * r * r;
            out.minHalfExtent = r;
            break;
        }
        case ShapeDesc::Kind::Hull: {
            std::vector<btScalar> coords;
            coords.reserve(desc.points.size() * 3);
            for (Vector3 p : desc.points) {
                Vector3 s = Vector3::Scale(p, rawScale);
                coords.insert(coords.end(), {s.x, s.y, s.z});
            }
            btConvexHullComputer hull;
            // Shrink by the margin so that the margin Bullet adds back lands on the true hull.
            btScalar shrink = 0;
            // The last argument limits the shrink to a quarter of the hull's inner radius, so a
            // small hull is not eaten away. The amount really applied comes back and becomes the
            // margin below.
            if (desc.points.size() >= 4)
                shrink = hull.compute(coords.data(), 3 * sizeof(btScalar), static_cast<int>(desc.points.size()),
                                      kDefaultMargin, 0.25f);
            if (hull.vertices.size() < 4) {
                // Too few or coplanar points: a small box stands in rather than a broken hull.
                ShapeDesc box;
                box.center = desc.center;
                box.size = Vector3(0.01f, 0.01f, 0.01f);
                return BuildShape(box, rawScale);
            }
            auto shape = std::make_unique<btConvexHullShape>();
            // Passing false puts off the bounds update until all the points are in;
            // recalcLocalAabb then does it once.
            for (int i = 0; i < hull.vertices.size(); ++i) shape->addPoint(hull.vertices[i], false);
            shape->recalcLocalAabb();
            shape->setMargin(std::max<btScalar>(shrink, 0.0f));
            out.volume = HullVolume(hull);
            btVector3 mn, mx;
            btTransform id;
            id.setIdentity();
            shape->getAabb(id, mn, mx);
            btVector3 half = (mx - mn) * 0.5f;
            out.minHalfExtent = std::max<float>(kMinDimension, std::min({half.x(), half.y(), half.z()}));
            // A hull that measures zero takes the volume of its bounding box instead, so the mass
            // properties have something to work with.
            if (out.volume <= 0.0f) out.volume = 8.0f * half.x() * half.y() * half.z();
            out.shape = std::move(shape);
            break;
        }
    }
    return out;
}

// Solves in the collider's own frame, then rotates the answer back. The closed forms do not raise
// sizes to kMinDimension, so a box of zero size answers with its centre.
Vector3 ClosestPointOnShape(const ShapeDesc& desc, Vector3 scale, Vector3 position, Quaternion rotation,
                            Vector3 point) {
    const Quaternion rot = Quaternion::Normalize(rotation);
    const Vector3 centerWorld = position + rot * Vector3::Scale(desc.center, scale);
    const Vector3 local = Quaternion::Inverse(rot) * (point - centerWorld);
    const Vector3 abs = AbsScale(scale);
    switch (desc.kind) {
        case ShapeDesc::Kind::Box: {
            Vector3 half = Vector3::Scale(AbsScale(desc.size), abs) * 0.5f;
            // With half extents (1, 1, 1), local (3, 0.5, 0) clamps to (1, 0.5, 0); a point inside
            // comes through unchanged.
            Vector3 c(Mathf::Clamp(local.x, -half.x, half.x), Mathf::Clamp(local.y, -half.y, half.y),
                      Mathf::Clamp(local.z, -half.z, half.z));
            return centerWorld + rot * c;
        }
        case ShapeDesc::Kind::Sphere: {
            float r = std::fabs(desc.radius) * std::max({abs.x, abs.y, abs.z});
            float d = local.Magnitude();
            // Past this test d exceeds r, which is not negative, so the division below cannot meet
            // zero.
            if (d <= r) return point;
            return centerWorld + rot * (local * (r / d));
        }
        case ShapeDesc::Kind::Capsule: {
            int dir = std::clamp(desc.direction, 0, 2);
            float r = std::fabs(desc.radius) * CapsuleRadiusScale(abs, dir);
            // Half the distance between the cap centres: height 2 and radius 0.5 give 0.5. It is 0
            // when the caps take up the whole height, which leaves a sphere.
            float halfSeg = std::max(0.0f, std::fabs(desc.height) * abs[dir] * 0.5f - r);
            Vector3 axisPoint;
            axisPoint[dir] = Mathf::Clamp(local[dir], -halfSeg, halfSeg);
            Vector3 d = local - axisPoint;
            float m = d.Magnitude();
            if (m <= r) return point;
            return centerWorld + rot * (axisPoint + d * (r / m));
        }
        case ShapeDesc::Kind::Hull: {
            BuiltShape built = BuildShape(desc, scale);
            auto* convex = static_cast<btConvexShape*>(built.shape.get());
            btSphereShape probe(0.0f);
            btVoronoiSimplexSolver simplex;
            btGjkEpaPenetrationDepthSolver epa;
            // The zero-radius probe stands for the point. It goes in as the second shape, so the
            // reported normal runs from it towards the hull, and the final step of this case
            // depends on that.
            btGjkPairDetector gjk(convex, &probe, &simplex, &epa);
            btGjkPairDetector::ClosestPointInput input;
            input.m_transformA = ToBt(position, rotation) * built.offset;
            input.m_transformB.setIdentity();
            input.m_transformB.setOrigin(ToBt(point));
            btPointCollector result;
            gjk.getClosestPoints(input, result, nullptr);
            if (!result.m_hasResult || result.m_distance <= 0) return point;
            // The collector reports the point on the probe; step back along the normal to the hull.
            return FromBt(result.m_pointInWorld + result.m_normalOnBInWorld * result.m_distance);
        }
    }
    return point;
}

// Measured on a freshly built Bullet shape, so the minimum sizes set by BuildShape are included.
Bounds ShapeBounds(const ShapeDesc& desc, Vector3 scale, Vector3 position, Quaternion rotation) {
    BuiltShape built = BuildShape(desc, scale);
    btVector3 mn, mx;
    built.shape->getAabb(ToBt(position, rotation) * built.offset, mn, mx);
    Bounds b;
    b.SetMinMax(FromBt(mn), FromBt(mx));
    return b;
}

}  // namespace eng::detail
