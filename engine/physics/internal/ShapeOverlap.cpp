#include "engine/physics/internal/ShapeOverlap.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

namespace eng::detail {
namespace {

// Bullet's convex queries see a shape as a core grown by its margin: a box as a smaller box with
// rounded edges, a sphere as a point, a capsule as a segment. Two shapes overlap when their cores
// are no further apart than the sum of the margins, so every test here is a distance between
// cores.
struct Core {
    enum class Kind : uint8_t { Point, Segment, Box } kind = Kind::Point;
    btTransform pose;         ///< the core's frame in the world
    btVector3 half{0, 0, 0};  ///< box: core half extents; segment: half length on its axis
    int axis = 1;             ///< segment: the local axis it lies on
    btScalar margin = 0;
};

bool CoreOf(const btCollisionShape& shape, const btTransform& pose, Core& out) {
    out.pose = pose;
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            const auto& box = static_cast<const btBoxShape&>(shape);
            out.kind = Core::Kind::Box;
            out.half = box.getHalfExtentsWithoutMargin();
            out.margin = box.getMargin();
            return true;
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            const auto& sphere = static_cast<const btSphereShape&>(shape);
            out.kind = Core::Kind::Point;
            out.margin = sphere.getRadius();
            return true;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            out.kind = Core::Kind::Segment;
            out.axis = capsule.getUpAxis();
            out.half = btVector3(0, 0, 0);
            out.half[out.axis] = capsule.getHalfHeight();
            // The support mapping without margin is the bare segment, so the whole radius must
            // be margin for the segment to be the core.
            out.margin = capsule.getMargin();
            return capsule.getMargin() == capsule.getRadius();
        }
        default: return false;
    }
}

btScalar PointBoxDistance(const btVector3& local, const btVector3& half) {
    btScalar sq = 0;
    for (int i = 0; i < 3; ++i) {
        const btScalar d = std::fabs(local[i]) - half[i];
        if (d > 0) sq += d * d;
    }
    return std::sqrt(sq);
}

btScalar PointSegmentDistance(const btVector3& p, const btVector3& a, const btVector3& b) {
    const btVector3 ab = b - a;
    const btScalar len2 = ab.length2();
    const btScalar t = len2 > 0 ? std::clamp((p - a).dot(ab) / len2, btScalar(0), btScalar(1)) : btScalar(0);
    return (p - (a + ab * t)).length();
}

// Closest points of two segments (Ericson, Real-Time Collision Detection, 5.1.9).
btScalar SegmentSegmentDistance(const btVector3& p1, const btVector3& q1, const btVector3& p2, const btVector3& q2) {
    const btVector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const btScalar a = d1.length2(), e = d2.length2(), f = d2.dot(r);
    constexpr btScalar kTiny = btScalar(1e-12);
    btScalar s = 0, t = 0;
    if (a <= kTiny && e <= kTiny) return r.length();
    if (a <= kTiny) {
        t = std::clamp(f / e, btScalar(0), btScalar(1));
    } else {
        const btScalar c = d1.dot(r);
        if (e <= kTiny) {
            s = std::clamp(-c / a, btScalar(0), btScalar(1));
        } else {
            const btScalar b = d1.dot(d2), denom = a * e - b * b;
            s = denom > kTiny ? std::clamp((b * f - c * e) / denom, btScalar(0), btScalar(1)) : btScalar(0);
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, btScalar(0), btScalar(1));
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, btScalar(0), btScalar(1));
            }
        }
    }
    return ((p1 + d1 * s) - (p2 + d2 * t)).length();
}

// The squared distance from a moving point to a box is convex and piecewise quadratic in the
// parameter, with pieces that change where the point crosses a face plane; the minimum lies at
// the vertex of one piece or at an end.
btScalar SegmentBoxDistance(const btVector3& a, const btVector3& b, const btVector3& half) {
    const btVector3 d = b - a;
    std::array<btScalar, 8> cuts{};
    size_t n = 0;
    cuts[n++] = 0;
    cuts[n++] = 1;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) continue;
        for (btScalar plane : {-half[i], half[i]}) {
            const btScalar t = (plane - a[i]) / d[i];
            if (t > 0 && t < 1) cuts[n++] = t;
        }
    }
    for (size_t i = 1; i < n; ++i)  // at most eight: insertion sort
        for (size_t k = i; k > 0 && cuts[k] < cuts[k - 1]; --k) std::swap(cuts[k], cuts[k - 1]);
    btScalar best = std::min(PointBoxDistance(a, half), PointBoxDistance(b, half));
    for (size_t k = 0; k + 1 < n; ++k) {
        const btScalar t0 = cuts[k], t1 = cuts[k + 1];
        if (t1 <= t0) continue;
        const btVector3 mid = a + d * ((t0 + t1) * btScalar(0.5));
        btScalar qa = 0, qb = 0;
        for (int i = 0; i < 3; ++i) {
            if (std::fabs(mid[i]) <= half[i]) continue;
            const btScalar face = mid[i] > 0 ? half[i] : -half[i];
            qa += d[i] * d[i];
            qb += d[i] * (a[i] - face);
        }
        // Nothing outside the box changes along this piece (it runs inside, or parallel to the
        // faces it is beyond): any point of it will do.
        const btScalar t = qa > 0 ? std::clamp(-qb / qa, t0, t1) : (t0 + t1) * btScalar(0.5);
        best = std::min(best, PointBoxDistance(a + d * t, half));
    }
    return best;
}

void SegmentEnds(const Core& c, btVector3& a, btVector3& b) {
    const btVector3 offset = c.pose.getBasis() * c.half;
    a = c.pose.getOrigin() - offset;
    b = c.pose.getOrigin() + offset;
}

// Box against box: the separating-axis gaps give a lower bound on the distance of the cores and
// the corners of each against the other an upper bound; where the two disagree about the
// answer, the caller asks Bullet.
OverlapAnswer BoxBox(const Core& p, const Core& q, btScalar band) {
    const btScalar reach = p.margin + q.margin;
    const btMatrix3x3& ra = p.pose.getBasis();
    const btMatrix3x3& rb = q.pose.getBasis();
    const btVector3 t = q.pose.getOrigin() - p.pose.getOrigin();
    std::array<btVector3, 3> ax{}, bx{};
    for (int i = 0; i < 3; ++i) {
        ax[static_cast<size_t>(i)] = ra.getColumn(i);
        bx[static_cast<size_t>(i)] = rb.getColumn(i);
    }
    auto gapAlong = [&](const btVector3& l) {
        btScalar extent = 0;
        for (int i = 0; i < 3; ++i)
            extent += p.half[i] * std::fabs(ax[static_cast<size_t>(i)].dot(l)) +
                      q.half[i] * std::fabs(bx[static_cast<size_t>(i)].dot(l));
        return std::fabs(t.dot(l)) - extent;
    };
    btScalar gap = -BT_LARGE_FLOAT;
    for (size_t i = 0; i < 3; ++i) gap = std::max({gap, gapAlong(ax[i]), gapAlong(bx[i])});
    // Edge against edge; near-parallel edges are left to the face axes, which then separate
    // the two within rounding.
    for (size_t i = 0; i < 3; ++i)
        for (size_t k = 0; k < 3; ++k) {
            const btVector3 l = ax[i].cross(bx[k]);
            const btScalar len = l.length();
            if (len > btScalar(1e-4)) gap = std::max(gap, gapAlong(l / len));
        }
    // Cores apart by more than the margins along some axis: apart.
    if (gap - reach > band) return OverlapAnswer::No;
    // Cores that meet overlap by at least the margins.
    if (gap <= 0) return gap - reach < -band ? OverlapAnswer::Yes : OverlapAnswer::Unsure;
    btScalar upper = BT_LARGE_FLOAT;
    auto corners = [&upper](const Core& from, const Core& to) {
        const btTransform toLocal = to.pose.inverse() * from.pose;
        for (int c = 0; c < 8; ++c) {
            const btVector3 corner((c & 1) ? from.half.x() : -from.half.x(), (c & 2) ? from.half.y() : -from.half.y(),
                                   (c & 4) ? from.half.z() : -from.half.z());
            upper = std::min(upper, PointBoxDistance(toLocal(corner), to.half));
        }
    };
    corners(p, q);
    corners(q, p);
    if (upper - reach < -band) return OverlapAnswer::Yes;
    return OverlapAnswer::Unsure;
}

// Signed distance of the grown shapes for every pair but box against box.
btScalar Separation(const Core& p, const Core& q) {
    const Core& first = p.kind <= q.kind ? p : q;
    const Core& second = p.kind <= q.kind ? q : p;
    btScalar core = 0;
    if (second.kind == Core::Kind::Box) {
        const btTransform toBox = second.pose.inverse();
        if (first.kind == Core::Kind::Point) {
            core = PointBoxDistance(toBox(first.pose.getOrigin()), second.half);
        } else {
            btVector3 a, b;
            SegmentEnds(first, a, b);
            core = SegmentBoxDistance(toBox(a), toBox(b), second.half);
        }
    } else if (second.kind == Core::Kind::Segment) {
        btVector3 a, b;
        SegmentEnds(second, a, b);
        if (first.kind == Core::Kind::Point) {
            core = PointSegmentDistance(first.pose.getOrigin(), a, b);
        } else {
            btVector3 c, d;
            SegmentEnds(first, c, d);
            core = SegmentSegmentDistance(c, d, a, b);
        }
    } else {
        core = (first.pose.getOrigin() - second.pose.getOrigin()).length();
    }
    return core - p.margin - q.margin;
}

}  // namespace

OverlapAnswer QuickOverlap(const btCollisionShape& a, const btTransform& poseA, const btCollisionShape& b,
                           const btTransform& poseB, btScalar band) {
    Core p, q;
    if (!CoreOf(a, poseA, p) || !CoreOf(b, poseB, q)) return OverlapAnswer::Unsure;
    if (p.kind == Core::Kind::Box && q.kind == Core::Kind::Box) return BoxBox(p, q, band);
    const btScalar d = Separation(p, q);
    if (d > band) return OverlapAnswer::No;
    if (d < -band) return OverlapAnswer::Yes;
    return OverlapAnswer::Unsure;
}

}  // namespace eng::detail
