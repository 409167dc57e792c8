#pragma once
/// 4x4 matrix, column-major storage (m[column * 4 + row]) as OpenGL expects.
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace eng {

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
};

struct Matrix4x4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4x4 Identity() { return {}; }
    static Matrix4x4 Zero();
    /// Translation * rotation * scale.
    static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
    static Matrix4x4 Translate(Vector3 t) { return TRS(t, Quaternion::Identity(), Vector3::One()); }
    static Matrix4x4 Rotate(Quaternion r) { return TRS(Vector3::Zero(), r, Vector3::One()); }
    static Matrix4x4 Scale(Vector3 s) { return TRS(Vector3::Zero(), Quaternion::Identity(), s); }
    /// OpenGL-style projection (clip z in [-1, 1]); fov is the vertical field of view in degrees.
    static Matrix4x4 Perspective(float fovDegrees, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    /// View matrix of an eye at `eye` looking along +z of `rotation` (camera looks down its forward).
    static Matrix4x4 View(Vector3 eye, Quaternion rotation);

    float operator()(int row, int col) const { return m[col * 4 + row]; }
    float& operator()(int row, int col) { return m[col * 4 + row]; }
    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector4 operator*(Vector4 v) const;
    /// Full projective transform of a point (divides by w).
    Vector3 MultiplyPoint(Vector3 p) const;
    /// Affine transform of a point (ignores the bottom row).
    Vector3 MultiplyPoint3x4(Vector3 p) const;
    Vector3 MultiplyVector(Vector3 v) const;
    Matrix4x4 Transposed() const;
    /// General inverse; the zero matrix when singular.
    Matrix4x4 Inverse() const;
    float Determinant() const;
};

}  // namespace eng
