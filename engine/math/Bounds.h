#pragma once
/// Axis-aligned box given by its centre and half extents.
#include <cmath>

#include "engine/math/Vector3.h"

namespace eng {

struct Bounds {
    Vector3 center;
    Vector3 extents;  ///< half the size on each axis

    Bounds() = default;
    Bounds(Vector3 c, Vector3 size) : center(c), extents(size * 0.5f) {}

    Vector3 Size() const { return extents * 2.0f; }
    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
    void SetMinMax(Vector3 mn, Vector3 mx) {
        extents = (mx - mn) * 0.5f;
        center = mn + extents;
    }
    void Encapsulate(Vector3 p) { SetMinMax(Vector3::Min(Min(), p), Vector3::Max(Max(), p)); }
    void Encapsulate(const Bounds& b) {
        Encapsulate(b.Min());
        Encapsulate(b.Max());
    }
    void Expand(float amount) { extents += Vector3(amount, amount, amount) * 0.5f; }
    bool Contains(Vector3 p) const {
        Vector3 mn = Min(), mx = Max();
        return p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y && p.z >= mn.z && p.z <= mx.z;
    }
    bool Intersects(const Bounds& b) const {
        Vector3 a0 = Min(), a1 = Max(), b0 = b.Min(), b1 = b.Max();
        return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
    }
    /// The point of the box nearest to p (p itself when inside).
    Vector3 ClosestPoint(Vector3 p) const { return Vector3::Max(Min(), Vector3::Min(Max(), p)); }
    float SqrDistance(Vector3 p) const { return (ClosestPoint(p) - p).SqrMagnitude(); }
};

}  // namespace eng
