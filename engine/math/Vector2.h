/*
 * Provides two-float vector arithmetic, passed and returned by value, with helpers for
 * interpolation, stepping, clamping and angles. Lengths derive from SqrMagnitude, which the
 * comparisons use directly to avoid a square root. Equality is tolerant, so it is unsuitable for
 * hashing or exact checks.
 */
#pragma once
/// A 2D vector (screen positions, joystick deflection, UI sizes).
#include <cmath>

#include "engine/math/Mathf.h"

namespace eng {

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 Zero() { return {0, 0}; }
    static constexpr Vector2 One() { return {1, 1}; }
    static constexpr Vector2 Up() { return {0, 1}; }
    static constexpr Vector2 Right() { return {1, 0}; }

    float SqrMagnitude() const { return x * x + y * y; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    /// Unit vector; vectors shorter than 1e-5 normalise to zero.
    Vector2 Normalized() const {
        float m = Magnitude();
        return m > 1e-5f ? Vector2(x / m, y / m) : Zero();
    }
    // Index 0 is x and every other index yields y; there is no range check.
    float operator[](int i) const { return i == 0 ? x : y; }
    float& operator[](int i) { return i == 0 ? x : y; }

    Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    Vector2 operator-() const { return {-x, -y}; }
    Vector2 operator*(float s) const { return {x * s, y * s}; }
    Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    /// Equal when closer than 1e-5 (squared distance under 1e-10).
    bool operator==(Vector2 o) const { return (*this - o).SqrMagnitude() < 1e-10f; }
    bool operator!=(Vector2 o) const { return !(*this == o); }

    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
    // A t outside 0..1 extrapolates along the line: t = 2 lands as far beyond b as b is from a.
    static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
    static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    // A negative maxDelta moves away from the target, unless the two points already coincide.
    static Vector2 MoveTowards(Vector2 cur, Vector2 target, float maxDelta) {
        Vector2 d = target - cur;
        float m = d.Magnitude();
        // Returning the target itself prevents overshoot and avoids dividing by a zero distance.
        // From (0, 0) to (3, 4) with maxDelta 2, the distance is 5 and the result is (1.2, 1.6).
        if (m <= maxDelta || m == 0.0f) return target;
        return cur + d / m * maxDelta;
    }
    static Vector2 ClampMagnitude(Vector2 v, float maxLength) {
        float sq = v.SqrMagnitude();
        // The root is taken only when the vector is too long; (3, 4) limited to 2 becomes (1.2,
        // 1.6).
        if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
        return v;
    }
    /// Unsigned angle in degrees.
    static float Angle(Vector2 from, Vector2 to) {
        float denom = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
        // A zero-length input has no direction and would divide by zero below.
        if (denom < 1e-15f) return 0.0f;
        // Rounding can push the ratio slightly past 1, where acos returns NaN, hence the clamp.
        return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }
    /// Angle in degrees, positive counter-clockwise.
    static float SignedAngle(Vector2 from, Vector2 to) {
        // This is the z of the 3D cross product: from (1, 0) to (0, 1) it is +1, giving +90
        // degrees.
        float sign = Mathf::Sign(from.x * to.y - from.y * to.x);
        return Angle(from, to) * sign;
    }
};

inline Vector2 operator*(float s, Vector2 v) { return v * s; }

}  // namespace eng
