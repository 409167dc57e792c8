/*
 * Provides three-float vector arithmetic, passed and returned by value, plus projection,
 * reflection, angles and interpolation. Most helpers reduce to Dot, Cross and SqrMagnitude, and
 * those that divide by a length first handle the degenerate case with a fallback value. Slerp
 * clamps t and hands over to SlerpUnclamped, which is defined after the struct and separates
 * direction from length. The == operator is tolerant, while ExactlyEquals compares the components
 * without tolerance.
 */
#pragma once
/// A 3D vector. World axes: +y up, +z forward, +x right.
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"

namespace eng {

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // Explicit, so a 2D value does not silently become a 3D point with z = 0.
    constexpr explicit Vector3(Vector2 v) : x(v.x), y(v.y), z(0.0f) {}

    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    static constexpr Vector3 Up() { return {0, 1, 0}; }
    static constexpr Vector3 Down() { return {0, -1, 0}; }
    static constexpr Vector3 Right() { return {1, 0, 0}; }
    static constexpr Vector3 Left() { return {-1, 0, 0}; }
    static constexpr Vector3 Forward() { return {0, 0, 1}; }
    static constexpr Vector3 Back() { return {0, 0, -1}; }

    float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    /// Unit vector; vectors shorter than 1e-5 normalise to zero.
    Vector3 Normalized() const {
        float m = Magnitude();
        return m > 1e-5f ? Vector3(x / m, y / m, z / m) : Zero();
    }
    void Normalize() { *this = Normalized(); }
    // Index 0 is x, 1 is y and every other index yields z; there is no range check.
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    // Explicit because the conversion drops z.
    explicit operator Vector2() const { return {x, y}; }

    Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vector3 operator-() const { return {-x, -y, -z}; }
    Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    /// Equal when closer than 1e-5 (squared distance under 1e-10).
    bool operator==(Vector3 o) const { return (*this - o).SqrMagnitude() < 1e-10f; }
    bool operator!=(Vector3 o) const { return !(*this == o); }
    /// Bitwise-exact comparison, for determinism checks.
    bool ExactlyEquals(Vector3 o) const { return x == o.x && y == o.y && z == o.z; }

    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The result is perpendicular to both inputs and its sign flips when they are swapped:
    // Cross(Right(), Up()) is Forward(). Parallel inputs give zero.
    static Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    // When one component is NaN, fmin returns the other one, so a NaN does not spread from a
    // single input.
    static Vector3 Min(Vector3 a, Vector3 b) { return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)}; }
    static Vector3 Max(Vector3 a, Vector3 b) { return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)}; }
    /// Interpolates with t clamped to [0, 1].
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static Vector3 MoveTowards(Vector3 cur, Vector3 target, float maxDelta) {
        Vector3 d = target - cur;
        float m = d.Magnitude();
        // Covers arrival without overshoot and also a zero distance, which could not be divided by
        // below.
        if (m <= maxDelta || m == 0.0f) return target;
        return cur + d / m * maxDelta;
    }
    static Vector3 ClampMagnitude(Vector3 v, float maxLength) {
        float sq = v.SqrMagnitude();
        // Comparing squares leaves vectors within the limit untouched, bit for bit, and spares
        // them the root.
        if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
        return v;
    }
    static Vector3 Project(Vector3 v, Vector3 onNormal) {
        float sq = onNormal.SqrMagnitude();
        if (sq < Mathf::Epsilon) return Zero();
        // Dividing by the squared length means onNormal need not be unit: (3, 4, 0) on (0, 2, 0)
        // gives 8 / 4 = 2, hence (0, 4, 0).
        return onNormal * (Dot(v, onNormal) / sq);
    }
    /// v with its component along the plane normal removed.
    static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) {
        float sq = planeNormal.SqrMagnitude();
        // A near-zero normal defines no plane, so there is nothing to remove and v is returned as
        // it is.
        if (sq < Mathf::Epsilon) return v;
        return v - planeNormal * (Dot(v, planeNormal) / sq);
    }
    // The normal must be unit length, as nothing here divides by its length. For dir (1, -1, 0)
    // and normal (0, 1, 0) the dot is -1, giving (1, 1, 0).
    static Vector3 Reflect(Vector3 dir, Vector3 normal) { return dir - normal * (2.0f * Dot(normal, dir)); }
    /// Unsigned angle in degrees; 0 when either vector is (nearly) zero.
    static float Angle(Vector3 from, Vector3 to) {
        float denom = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
        if (denom < 1e-15f) return 0.0f;
        // The clamp keeps rounding from taking the cosine outside acos's domain, which would give
        // NaN.
        return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }
    /// Angle in degrees, signed by the turn's sense about axis.
    static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
        // The cross product points along axis for a positive turn: Right() to Up() about Forward()
        // is +90 degrees.
        return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
    }
    /// Spherical interpolation of directions, magnitudes interpolated linearly; t clamped to [0, 1].
    static Vector3 Slerp(Vector3 a, Vector3 b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static Vector3 SlerpUnclamped(Vector3 a, Vector3 b, float t);
};

inline Vector3 operator*(float s, Vector3 v) { return v * s; }

// Turns a's direction towards b's by the fraction t of the angle between them, then applies the
// blended length. For (2, 0, 0) to (0, 4, 0) at t = 0.5, the angle is 45 degrees and the length 3,
// giving about (2.12, 2.12, 0).
inline Vector3 Vector3::SlerpUnclamped(Vector3 a, Vector3 b, float t) {
    float ma = a.Magnitude(), mb = b.Magnitude();
    // A vector this short has no usable direction, so the blend is linear.
    if (ma < 1e-6f || mb < 1e-6f) return LerpUnclamped(a, b, t);
    Vector3 na = a / ma, nb = b / mb;
    float len = ma + (mb - ma) * t;
    float d = Mathf::Clamp(Dot(na, nb), -1.0f, 1.0f);
    float theta = std::acos(d);
    // For almost parallel inputs the perpendicular part computed further down vanishes, so the
    // unit vectors are blended linearly and renormalised.
    if (theta < 1e-5f) return LerpUnclamped(na, nb, t).Normalized() * len;
    Vector3 axisVec;
    // Within about 0.08 degrees of opposite, the inputs no longer determine a plane to turn in.
    if (d < -0.999999f) {
        // Opposite directions: turn about any axis perpendicular to a.
        Vector3 perp = Cross(na, Right());
        // When a lies along the x axis its cross product with Right() vanishes, so Up() supplies
        // the perpendicular.
        if (perp.SqrMagnitude() < 1e-6f) perp = Cross(na, Up());
        perp = perp.Normalized();
        float ang = theta * t;
        return (na * std::cos(ang) + perp * std::sin(ang)) * len;
    }
    // Removing na's share of nb leaves a unit direction at right angles to na, so the cosine and
    // sine mix below stays unit length.
    axisVec = (nb - na * d).Normalized();
    float ang = theta * t;
    return (na * std::cos(ang) + axisVec * std::sin(ang)) * len;
}

}  // namespace eng
