/*
 * Checks vector arithmetic, angles, interpolation and tolerant equality on small inputs with known
 * answers. Vector3 results are mostly compared component by component with a tolerance, because
 * square roots and trigonometry leave rounding errors. Several cases pin what happens where a
 * direction is undefined or a blend factor runs past 1.
 */
#include <gtest/gtest.h>

#include "engine/math/Vector3.h"

using eng::Vector2;
using eng::Vector3;

namespace {
void ExpectVec(Vector3 a, Vector3 b, float tol = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
}  // namespace

TEST(Vector3, NormalizedGivesZeroBelowThreshold) {
    ExpectVec(Vector3(3, 0, 4).Normalized(), {0.6f, 0, 0.8f});
    // The cutoff lies between lengths 9e-6 and 2e-5: the first gives zero instead of a blown-up
    // direction, the second still becomes a unit vector.
    ExpectVec(Vector3(9e-6f, 0, 0).Normalized(), Vector3::Zero());
    ExpectVec(Vector3(2e-5f, 0, 0).Normalized(), {1, 0, 0});
}

TEST(Vector3, CrossFollowsTheWorldAxes) {
    // +x right, +y up, +z forward: right x up = forward.
    ExpectVec(Vector3::Cross(Vector3::Right(), Vector3::Up()), Vector3::Forward());
    ExpectVec(Vector3::Cross(Vector3::Up(), Vector3::Forward()), Vector3::Right());
    EXPECT_FLOAT_EQ(Vector3::Dot({1, 2, 3}, {4, 5, 6}), 32);
}

TEST(Vector3, AnglesAndProjections) {
    EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {0, 0, 1}), 90, 1e-4);
    EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {-1, 0, 0}), 180, 1e-3);
    // A zero vector has no direction, so the angle is defined as 0 and not NaN.
    EXPECT_EQ(Vector3::Angle({0, 0, 0}, {1, 0, 0}), 0);
    // Turning from forward to right is clockwise seen from above: positive about +y.
    EXPECT_NEAR(Vector3::SignedAngle({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), 90, 1e-4);
    EXPECT_NEAR(Vector3::SignedAngle({0, 0, 1}, {-1, 0, 0}, {0, 1, 0}), -90, 1e-4);
    // The normal has length 2 on purpose. The dot product 4 must be divided by the squared length
    // 4, which removes y = 2; without the division, 8 would be removed.
    ExpectVec(Vector3::ProjectOnPlane({1, 2, 3}, {0, 2, 0}), {1, 0, 3});
    ExpectVec(Vector3::Reflect({1, -1, 0}, {0, 1, 0}), {1, 1, 0});
    ExpectVec(Vector3::Scale({1, 2, 3}, {2, 3, 4}), {2, 6, 12});
}

TEST(Vector3, LerpClampsAndMoveTowardsStops) {
    ExpectVec(Vector3::Lerp({0, 0, 0}, {10, 0, 0}, 2), {10, 0, 0});
    ExpectVec(Vector3::LerpUnclamped({0, 0, 0}, {10, 0, 0}, 2), {20, 0, 0});
    ExpectVec(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 4), {4, 0, 0});
    // Only 1 unit remains, less than the step of 4, so the move ends on the target and does not
    // overshoot.
    ExpectVec(Vector3::MoveTowards({0, 0, 0}, {1, 0, 0}, 4), {1, 0, 0});
    EXPECT_FLOAT_EQ(Vector3::Distance({1, 1, 1}, {4, 5, 1}), 5);
}

TEST(Vector3, SlerpKeepsDirectionsOnTheSphere) {
    Vector3 mid = Vector3::Slerp({1, 0, 0}, {0, 0, 1}, 0.5f);
    ExpectVec(mid, {0.70710678f, 0, 0.70710678f});
    // Magnitudes interpolate linearly.
    EXPECT_NEAR(Vector3::Slerp({2, 0, 0}, {0, 0, 4}, 0.5f).Magnitude(), 3, 1e-5);
    // The factor 3 is clamped to 1, so the result is the end vector.
    ExpectVec(Vector3::Slerp({1, 0, 0}, {0, 0, 1}, 3), {0, 0, 1});
    // Opposite vectors still pass through a perpendicular.
    Vector3 half = Vector3::Slerp({1, 0, 0}, {-1, 0, 0}, 0.5f);
    EXPECT_NEAR(half.Magnitude(), 1, 1e-5);
    EXPECT_NEAR(half.x, 0, 1e-5);
}

TEST(Vector3, EqualityIsApproximate) {
    // The float 3.000001f is distinct from 3, so an exact comparison would fail here.
    EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1, 2, 3.000001f));
    EXPECT_FALSE(Vector3(1, 2, 3) == Vector3(1, 2, 3.001f));
}

TEST(Vector2, BasicsAndSignedAngle) {
    EXPECT_FLOAT_EQ(Vector2(3, 4).Magnitude(), 5);
    EXPECT_NEAR(Vector2::SignedAngle({1, 0}, {0, 1}), 90, 1e-4);
    EXPECT_NEAR(Vector2::SignedAngle({0, 1}, {1, 0}), -90, 1e-4);
    EXPECT_EQ(Vector2(1e-6f, 0).Normalized().x, 0);
}
