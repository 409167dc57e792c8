/*
 * Builds rotations from angles, axes and directions, blends between them, applies them to vectors
 * and converts them back to angles. Products apply the right-hand rotation first, and Euler and
 * EulerAngles depend on the same axis order. q and -q mean the same rotation, so the blending and
 * angle code allows for either sign. Degenerate input, such as a zero axis or a zero quaternion,
 * mostly falls back to the identity.
 */
#include "engine/math/Quaternion.h"

#include <cmath>

namespace eng {

namespace {
// Brings an angle into [0, 360): fmod keeps the sign, so -90 stays -90 and then becomes 270.
float WrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d < 0.0f) d += 360.0f;
    // A tiny negative angle plus 360 can round to exactly 360, which must come out as 0.
    if (d >= 360.0f) d -= 360.0f;
    return d;
}

// Quaternion from the columns of an orthonormal basis (Shepperd's method: pick the largest
// diagonal term so the square root never sees a small or negative argument).
Quaternion FromBasis(Vector3 right, Vector3 up, Vector3 fwd) {
    float m00 = right.x, m01 = up.x, m02 = fwd.x;
    float m10 = right.y, m11 = up.y, m12 = fwd.y;
    float m20 = right.z, m21 = up.z, m22 = fwd.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0.0f) {
        // Here s is four times w. The identity has trace 3, so s = 4 and w = 1. The other branches
        // do the same with x, y or z as the largest part.
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return Quaternion::Normalize(q);
}
}  // namespace

float Quaternion::Norm() const { return std::sqrt(x * x + y * y + z * z + w * w); }

Quaternion Quaternion::AngleAxis(float angleDegrees, Vector3 axis) {
    Vector3 n = axis.Normalized();
    if (n.SqrMagnitude() == 0.0f) return Identity();
    // Quaternions store half the angle, so 180 degrees about up gives (0, 1, 0, 0) up to rounding.
    float half = angleDegrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

// Rotates about z first, then x, then y. EulerAngles undoes exactly this order, so change both
// together.
Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    return AngleAxis(yDeg, Vector3::Up()) * AngleAxis(xDeg, Vector3::Right()) * AngleAxis(zDeg, Vector3::Forward());
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.Normalized(), b = to.Normalized();
    if (a.SqrMagnitude() == 0.0f || b.SqrMagnitude() == 0.0f) return Identity();
    float d = Vector3::Dot(a, b);
    if (d >= 1.0f - 1e-6f) return Identity();
    // Opposite directions leave the cross product near zero, so any perpendicular axis serves for
    // the half turn. Right is tried first, and Up steps in when a lies along Right.
    if (d <= -1.0f + 1e-6f) {
        Vector3 axis = Vector3::Cross(Vector3::Right(), a);
        if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::Up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // The cross product has length sin and the last part is 1 + cos, whose ratio is the tangent of
    // the half angle, so normalising gives the rotation without trigonometry.
    return Normalize({c.x, c.y, c.z, 1.0f + d});
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0.0f) return Identity();
    Vector3 r = Vector3::Cross(up, f).Normalized();
    // forward is parallel to up, or up is zero, so no sideways axis exists. The result still faces
    // f, but its roll is arbitrary.
    if (r.SqrMagnitude() == 0.0f) return FromToRotation(Vector3::Forward(), f);
    Vector3 u = Vector3::Cross(f, r);
    return FromBasis(r, u, f);
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    float na = a.Norm(), nb = b.Norm();
    if (na == 0.0f || nb == 0.0f) return 0.0f;
    float d = std::fmin(std::fabs(Dot(a, b) / (na * nb)), 1.0f);
    // Close to 1, acos is dominated by rounding, so angles below about 0.16 degrees are reported
    // as 0.
    return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

// Dividing by the squared length makes this a true inverse for quaternions that are not of unit
// length too.
Quaternion Quaternion::Inverse(Quaternion q) {
    float n2 = Dot(q, q);
    if (n2 == 0.0f) return Identity();
    return {-q.x / n2, -q.y / n2, -q.z / n2, q.w / n2};
}

Quaternion Quaternion::Normalize(Quaternion q) {
    float n = q.Norm();
    if (n < 1e-6f) return Identity();
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) {
    // Flip b to the nearer of its two signs, or the blend would take the long way round.
    if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
    return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    a = Normalize(a);
    b = Normalize(b);
    float d = Dot(a, b);
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // sin(theta) is close to zero here and would be a poor divisor. Over so small an arc the
    // straight blend is almost the same.
    if (d > 0.9995f) return LerpUnclamped(a, b, t);
    float theta = std::acos(Mathf::Clamp(d, -1.0f, 1.0f));
    float s = std::sin(theta);
    // For a 90 degree turn theta is 45 degrees, so t = 0.5 weights both ends by about 0.541.
    float wa = std::sin((1.0f - t) * theta) / s;
    float wb = std::sin(t * theta) / s;
    return Normalize({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    float angle = Angle(from, to);
    // Avoids dividing by zero, and snaps to the target once Angle reports no difference.
    if (angle == 0.0f) return to;
    // With 90 degrees to go and maxDegrees 30, t is 1/3. The cap at 1 prevents overshooting.
    return SlerpUnclamped(from, to, std::fmin(1.0f, maxDegrees / angle));
}

Vector3 Quaternion::operator*(Vector3 v) const {
    // v' = v + 2w (u x v) + 2 u x (u x v), with u the vector part.
    Vector3 u{x, y, z};
    // The formula holds only for a unit quaternion, and nothing here normalises it.
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
}

Vector3 Quaternion::EulerAngles() const {
    Quaternion q = Normalize(*this);
    // Rows of the rotation matrix R = Ry * Rx * Rz that the decomposition needs.
    float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    float m10 = 2.0f * (q.x * q.y + q.w * q.z);
    float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    float m02 = 2.0f * (q.x * q.z + q.w * q.y);
    float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    // m12 is minus the sine of x. Rounding can push it just past 1, where asin would give NaN.
    float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
    float ex = std::asin(sx);
    float ey, ez;
    if (std::fabs(sx) < 0.99999f) {
        // Both arguments carry the same factor cos x, which cancels in atan2. It is positive here
        // because asin keeps x within 90 degrees of zero.
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Gimbal lock: x is +-90 degrees and only y + z (or y - z) is defined; put it all in y.
        float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
        float m20 = 2.0f * (q.x * q.z - q.w * q.y);
        // The angles read back can differ from those put in: Euler(90, 30, 10) returns about (90,
        // 20, 0), the same rotation.
        ey = std::atan2(-m20, m00);
        ez = 0.0f;
    }
    return {WrapDegrees(ex * Mathf::Rad2Deg), WrapDegrees(ey * Mathf::Rad2Deg), WrapDegrees(ez * Mathf::Rad2Deg)};
}

void Quaternion::ToAngleAxis(float& angleDegrees, Vector3& axis) const {
    Quaternion q = Normalize(*this);
    float w1 = Mathf::Clamp(q.w, -1.0f, 1.0f);
    // Ranges from 0 to 360 degrees, and a negative w gives more than 180.
    angleDegrees = 2.0f * std::acos(w1) * Mathf::Rad2Deg;
    float s = std::sqrt(std::fmax(0.0f, 1.0f - w1 * w1));
    // With almost no sine there is no axis to recover, so a fixed unit axis is returned instead of
    // dividing by nearly zero.
    if (s < 1e-6f) {
        axis = Vector3::Right();
    } else {
        axis = {q.x / s, q.y / s, q.z / s};
    }
}

}  // namespace eng
