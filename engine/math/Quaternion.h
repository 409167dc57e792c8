#pragma once
/// Rotation as (x, y, z, w). A quaternion built from four numbers is kept exactly as written;
/// only the operations that say so normalise.
#include "engine/math/Vector3.h"

namespace eng {

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }

    /// Rotation of angle degrees about axis; identity when the axis is (nearly) zero.
    static Quaternion AngleAxis(float angleDegrees, Vector3 axis);
    /// Rotation by z degrees about forward, then x about right, then y about up.
    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    /// Shortest rotation that turns direction `from` onto direction `to` (180 degrees for opposites).
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    /// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
    /// A zero forward gives the identity.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    /// Angle in degrees between two rotations (0 for q and -q).
    static float Angle(Quaternion a, Quaternion b);
    /// True inverse: the conjugate divided by the squared norm, so q * Inverse(q) is the identity.
    static Quaternion Inverse(Quaternion q);
    /// Unit quaternion in the same direction; the identity for a (nearly) zero quaternion.
    static Quaternion Normalize(Quaternion q);
    /// Normalised linear interpolation along the shorter arc, t clamped to [0, 1].
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t);
    /// Spherical interpolation along the shorter arc, t clamped to [0, 1].
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    /// Turns `from` towards `to` by at most maxDegrees.
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);

    Quaternion Normalized() const { return Normalize(*this); }
    float Norm() const;
    /// Euler angles in degrees, each in [0, 360), such that Euler(EulerAngles()) is this rotation.
    Vector3 EulerAngles() const;
    /// Angle in degrees (0..360) and unit axis of this rotation.
    void ToAngleAxis(float& angleDegrees, Vector3& axis) const;

    Quaternion operator*(Quaternion o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
                w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    /// Rotates a vector.
    Vector3 operator*(Vector3 v) const;
    /// Same rotation: |dot| of the unit forms above 0.999999.
    bool operator==(Quaternion o) const { return Dot(*this, o) > 0.999999f; }
    bool operator!=(Quaternion o) const { return !(*this == o); }
    bool ExactlyEquals(Quaternion o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
};

}  // namespace eng
