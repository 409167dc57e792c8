/*
 * Builds transform and projection matrices, multiplies them with each other and with points, and
 * inverts them. Vectors are columns, so in a product the right-hand matrix acts first. View builds
 * a placement with TRS and inverts it, and Inverse hands the arithmetic to the file-local Invert.
 * A new Matrix4x4 starts as the identity, so each builder either relies on those ones or clears
 * them through Zero.
 */
#include "engine/math/Matrix4x4.h"

#include <cmath>

namespace eng {

Matrix4x4 Matrix4x4::Zero() {
    Matrix4x4 r;
    for (float& v : r.m) v = 0.0f;
    return r;
}

// Each column is a rotated axis times its scale, so scaling acts before rotation, and the
// translation fills the last column. q must have unit length, as it is not normalised here. For 90
// degrees about z, zz and wz are both 0.5, so column 0 becomes (0, 1, 0): x turns to y.
Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion q, Vector3 s) {
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4x4 r;
    r(0, 0) = (1 - 2 * (yy + zz)) * s.x;
    r(1, 0) = 2 * (xy + wz) * s.x;
    r(2, 0) = 2 * (xz - wy) * s.x;
    r(3, 0) = 0;
    r(0, 1) = 2 * (xy - wz) * s.y;
    r(1, 1) = (1 - 2 * (xx + zz)) * s.y;
    r(2, 1) = 2 * (yz + wx) * s.y;
    r(3, 1) = 0;
    r(0, 2) = 2 * (xz + wy) * s.z;
    r(1, 2) = 2 * (yz - wx) * s.z;
    r(2, 2) = (1 - 2 * (xx + yy)) * s.z;
    r(3, 2) = 0;
    r(0, 3) = t.x;
    r(1, 3) = t.y;
    r(2, 3) = t.z;
    r(3, 3) = 1;
    return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovDegrees, float aspect, float zNear, float zFar) {
    // Cotangent of half the field of view: 90 degrees gives 1, and a narrower view gives a larger
    // scale.
    float f = 1.0f / std::tan(fovDegrees * Mathf::Deg2Rad * 0.5f);
    // Starts from zero rather than identity because element (3, 3) must be 0 for w to depend on
    // depth alone.
    Matrix4x4 r = Zero();
    r(0, 0) = f / aspect;
    r(1, 1) = f;
    r(2, 2) = (zFar + zNear) / (zNear - zFar);
    r(2, 3) = 2.0f * zFar * zNear / (zNear - zFar);
    // Makes clip w equal to -z, so the later divide shrinks distant points. At z = -zNear, clip z
    // is -zNear and w is zNear, which gives depth -1.
    r(3, 2) = -1.0f;
    return r;
}

Matrix4x4 Matrix4x4::Ortho(float l, float rgt, float b, float t, float n, float f) {
    // The identity's bottom row stays, so w remains 1 and no perspective divide takes effect.
    Matrix4x4 r;
    r(0, 0) = 2.0f / (rgt - l);
    r(1, 1) = 2.0f / (t - b);
    r(2, 2) = -2.0f / (f - n);
    // Shifts the range's middle to 0. With l = 0 and rgt = 800, x = 0 maps to -1 and x = 800 to 1.
    // Opposite bounds must differ, as their difference is the divisor here and above.
    r(0, 3) = -(rgt + l) / (rgt - l);
    r(1, 3) = -(t + b) / (t - b);
    r(2, 3) = -(f + n) / (f - n);
    return r;
}

Matrix4x4 Matrix4x4::View(Vector3 eye, Quaternion rotation) {
    // Camera space looks down -z (OpenGL); our cameras look down +z, so mirror z.
    Matrix4x4 world = TRS(eye, rotation, Vector3(1, 1, -1));
    // The inverse takes world points into the eye's space: a point 5 units ahead of the eye ends
    // up at z = -5.
    return world.Inverse();
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int rr = 0; rr < 4; ++rr) {
            float s = 0.0f;
            // Row rr of this matrix times column c of o. The result goes into a separate matrix,
            // so multiplying a matrix by itself works.
            for (int k = 0; k < 4; ++k) s += (*this)(rr, k) * o(k, c);
            r(rr, c) = s;
        }
    return r;
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w, m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w, m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    Vector4 r = (*this) * Vector4{p.x, p.y, p.z, 1.0f};
    // With w = 0 there is no finite point to return, so the result is the zero vector instead of
    // infinities.
    float iw = r.w != 0.0f ? 1.0f / r.w : 0.0f;
    return {r.x * iw, r.y * iw, r.z * iw};
}

// Matches MultiplyPoint for matrices whose bottom row is 0, 0, 0, 1, such as those from TRS,
// without the divide.
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// Leaves out the translation in m[12] to m[14], as suits directions and offsets. Scale still
// applies, so the length can change.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Matrix4x4 Matrix4x4::Transposed() const {
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r(i, j) = (*this)(j, i);
    return r;
}

// Cofactor expansion (the classic MESA gluInvertMatrix layout), in double for stability.
static bool Invert(const float* a, float* out) {
    double inv[16];
    double m[16];
    // Widen the input first so that the products and their differences below are computed in
    // double.
    for (int i = 0; i < 16; ++i) m[i] = a[i];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    // Reuses the cofactors just computed, so the determinant costs only four more products.
    double det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    // Only an exact zero is refused, as when TRS was given a zero scale on one axis. A nearly
    // singular matrix is still inverted and can give very large values. On failure out is left
    // unwritten.
    if (det == 0.0) return false;
    det = 1.0 / det;
    for (int i = 0; i < 16; ++i) out[i] = static_cast<float>(inv[i] * det);
    return true;
}

Matrix4x4 Matrix4x4::Inverse() const {
    Matrix4x4 r;
    // Callers get no error flag. Points sent through the zero matrix all land on the origin.
    if (!Invert(m, r.m)) return Zero();
    return r;
}

// Pairs the 2x2 determinants of the top two rows (s) with those of the bottom two rows over the
// remaining columns (c). Scale (2, 3, 4) gives s0 = 6 and c5 = 4, so 24. This works in float while
// Invert uses double, so the two can disagree about a matrix close to singular.
float Matrix4x4::Determinant() const {
    const Matrix4x4& a = *this;
    float s0 = a(0, 0) * a(1, 1) - a(1, 0) * a(0, 1), s1 = a(0, 0) * a(1, 2) - a(1, 0) * a(0, 2);
    float s2 = a(0, 0) * a(1, 3) - a(1, 0) * a(0, 3), s3 = a(0, 1) * a(1, 2) - a(1, 1) * a(0, 2);
    float s4 = a(0, 1) * a(1, 3) - a(1, 1) * a(0, 3), s5 = a(0, 2) * a(1, 3) - a(1, 2) * a(0, 3);
    float c5 = a(2, 2) * a(3, 3) - a(3, 2) * a(2, 3), c4 = a(2, 1) * a(3, 3) - a(3, 1) * a(2, 3);
    float c3 = a(2, 1) * a(3, 2) - a(3, 1) * a(2, 2), c2 = a(2, 0) * a(3, 3) - a(3, 0) * a(2, 3);
    float c1 = a(2, 0) * a(3, 2) - a(3, 0) * a(2, 2), c0 = a(2, 0) * a(3, 1) - a(3, 0) * a(2, 1);
    return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
}

}  // namespace eng
