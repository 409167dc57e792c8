#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Quaternion.h"

using eng::Quaternion;
using eng::Vector3;

namespace {
// Quaternions q and -q are the same rotation; compare up to sign.
void ExpectQuat(Quaternion a, Quaternion b, float tol = 1e-5f) {
    float s = (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w) < 0 ? -1.0f : 1.0f;
    EXPECT_NEAR(a.x, s * b.x, tol);
    EXPECT_NEAR(a.y, s * b.y, tol);
    EXPECT_NEAR(a.z, s * b.z, tol);
    EXPECT_NEAR(a.w, s * b.w, tol);
}
void ExpectVec(Vector3 a, Vector3 b, float tol = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
}  // namespace

TEST(Quaternion, EulerAppliesZThenXThenY) {
    // Reference values computed independently as qy * qx * qz with half-angle products:
    // x=30, y=45, z=60 degrees.
    ExpectQuat(Quaternion::Euler(30, 45, 60), {0.39190384f, 0.20056212f, 0.36042341f, 0.82236317f});
    // A rotation about one axis matches AngleAxis.
    ExpectQuat(Quaternion::Euler(0, 90, 0), Quaternion::AngleAxis(90, Vector3::Up()));
    // Yaw 90 turns forward onto right.
    ExpectVec(Quaternion::Euler(0, 90, 0) * Vector3::Forward(), Vector3::Right());
}

TEST(Quaternion, EulerAnglesReadBack) {
    struct Case {
        Vector3 in;
        Vector3 out;
    };
    for (Case c : {Case{{30, 45, 60}, {30, 45, 60}}, {{-10, 0, 0}, {350, 0, 0}}, {{0, 270, 0}, {0, 270, 0}},
                   {{10, 200, 350}, {10, 200, 350}}}) {
        Vector3 e = Quaternion::Euler(c.in).EulerAngles();
        ExpectVec(e, c.out, 1e-3f);
    }
    // Gimbal lock: the rotation must survive the round trip even if the angles differ.
    Quaternion q = Quaternion::Euler(90, 30, 20);
    ExpectQuat(Quaternion::Euler(q.EulerAngles()), q, 1e-4f);
}

TEST(Quaternion, LookRotation) {
    ExpectQuat(Quaternion::LookRotation(Vector3::Forward()), Quaternion::Identity());
    ExpectQuat(Quaternion::LookRotation(Vector3::Right()), {0, 0.70710678f, 0, 0.70710678f});
    // Looking straight down with up = forward: forward maps to -y.
    Quaternion down = Quaternion::LookRotation(Vector3::Down(), Vector3::Forward());
    ExpectVec(down * Vector3::Forward(), Vector3::Down());
    ExpectVec(down * Vector3::Up(), Vector3::Forward());
    ExpectQuat(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
    // Arbitrary direction: forward lands on it and up stays in the vertical plane.
    Vector3 dir = Vector3(1, 2, 3).Normalized();
    Quaternion q = Quaternion::LookRotation(dir);
    ExpectVec(q * Vector3::Forward(), dir);
    EXPECT_NEAR(Vector3::Dot(q * Vector3::Right(), Vector3::Up()), 0, 1e-5);
}

TEST(Quaternion, SlerpAndLerpAtHalf) {
    Quaternion a = Quaternion::Identity();
    Quaternion b = Quaternion::AngleAxis(90, Vector3::Up());
    ExpectQuat(Quaternion::Slerp(a, b, 0.5f), {0, 0.38268343f, 0, 0.92387953f});
    ExpectQuat(Quaternion::Lerp(a, b, 0.5f), {0, 0.38268343f, 0, 0.92387953f});
    ExpectQuat(Quaternion::Slerp(a, b, 2), b);
    // Shorter arc: -b is the same rotation.
    ExpectQuat(Quaternion::Slerp(a, {-b.x, -b.y, -b.z, -b.w}, 0.5f), {0, 0.38268343f, 0, 0.92387953f});
    EXPECT_NEAR(Quaternion::Angle(a, b), 90, 1e-3);
}

TEST(Quaternion, FromToRotation) {
    ExpectVec(Quaternion::FromToRotation(Vector3::Forward(), Vector3::Right()) * Vector3::Forward(), Vector3::Right());
    // Opposite directions: a half turn that maps the vector onto its opposite.
    Quaternion q = Quaternion::FromToRotation(Vector3::Forward(), Vector3::Back());
    ExpectVec(q * Vector3::Forward(), Vector3::Back());
    EXPECT_NEAR(Quaternion::Angle(q, Quaternion::Identity()), 180, 1e-3);
    Quaternion up = Quaternion::FromToRotation(Vector3::Up(), Vector3::Down());
    ExpectVec(up * Vector3::Up(), Vector3::Down());
}

TEST(Quaternion, InverseOfAnUnnormalisedQuaternion) {
    Quaternion q{1, 2, 3, 4};  // kept as written
    EXPECT_EQ(q.x, 1);
    EXPECT_EQ(q.w, 4);
    Quaternion inv = Quaternion::Inverse(q);
    // Conjugate over the squared norm (30).
    ExpectQuat(inv, {-1.0f / 30, -2.0f / 30, -3.0f / 30, 4.0f / 30});
    Quaternion id = q * inv;
    EXPECT_NEAR(id.w, 1, 1e-6);
    EXPECT_NEAR(id.x, 0, 1e-6);
}

TEST(Quaternion, RotationComposesRightToLeft) {
    Quaternion yaw = Quaternion::AngleAxis(90, Vector3::Up());
    Quaternion pitch = Quaternion::AngleAxis(90, Vector3::Right());
    // (yaw * pitch) applies pitch first: forward -> down -> down.
    ExpectVec((yaw * pitch) * Vector3::Forward(), Vector3::Down());
    ExpectVec((pitch * yaw) * Vector3::Forward(), Vector3::Right());
    float angle;
    Vector3 axis;
    yaw.ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 90, 1e-4);
    ExpectVec(axis, Vector3::Up());
}
