/*
 * Checks matrices, bounds, colour parsing and the random stream through their public calls. The
 * matrix tests go there and back or compare with known plane depths. The random tests compare
 * streams draw by draw, so the order and number of draws matter.
 */
#include <gtest/gtest.h>

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Random.h"

using namespace eng;

TEST(Matrix4x4, TrsInverseRoundTrip) {
    Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 2, 2});
    Vector3 p{0.5f, -1, 4};
    Vector3 back = m.Inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p));
    EXPECT_NEAR(back.x, p.x, 1e-5);
    EXPECT_NEAR(back.y, p.y, 1e-5);
    EXPECT_NEAR(back.z, p.z, 1e-5);
    Matrix4x4 id = m * m.Inverse();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(id(r, c), r == c ? 1 : 0, 1e-5);
    EXPECT_NEAR(Matrix4x4::Scale({2, 3, 4}).Determinant(), 24, 1e-5);
}

TEST(Matrix4x4, PerspectiveMapsNearAndFarPlanes) {
    Matrix4x4 p = Matrix4x4::Perspective(60, 1, 1, 100);
    EXPECT_NEAR(p.MultiplyPoint({0, 0, -1}).z, -1, 1e-5);
    // The divide by w matters here: z comes out as 100 with w = 100, which gives 1.
    EXPECT_NEAR(p.MultiplyPoint({0, 0, -100}).z, 1, 1e-4);
}

TEST(Bounds, ClosestPointAndContainment) {
    // The second argument is the full size, so x spans -1..1, y -0.5..0.5 and z -2..2.
    Bounds b({0, 0, 0}, {2, 1, 4});
    EXPECT_TRUE(b.Contains({0.9f, 0.4f, -1.9f}));
    EXPECT_FALSE(b.Contains({1.1f, 0, 0}));
    Vector3 c = b.ClosestPoint({0, 0, 5});
    EXPECT_FLOAT_EQ(c.z, 2);
    b.Encapsulate(Vector3{5, 0, 0});
    EXPECT_FLOAT_EQ(b.Max().x, 5);
    EXPECT_FLOAT_EQ(b.Min().x, -1);
}

TEST(Color, ParsesHexForms) {
    auto y = Color::FromHex("#ffff00ff");
    ASSERT_TRUE(y);
    EXPECT_FLOAT_EQ(y->r, 1);
    EXPECT_FLOAT_EQ(y->b, 0);
    EXPECT_FLOAT_EQ(y->a, 1);
    // The leading # is optional, and the fourth pair is alpha: hex 80 is 128.
    EXPECT_FLOAT_EQ(Color::FromHex("80808080")->a, 128 / 255.0f);
    EXPECT_FLOAT_EQ(Color::FromHex("#f00")->r, 1);
    EXPECT_FALSE(Color::FromHex("#ggg"));
    EXPECT_FALSE(Color::FromHex("#12345"));
}

TEST(Random, RangesAndSeeding) {
    RandomStream a(7), b(7), c(8);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        int x = a.Range(0, 3);
        EXPECT_EQ(x, b.Range(0, 3));
        // The |= operator does not short-circuit, so c is drawn on each pass and stays in step
        // with a and b.
        differs |= x != c.Range(0, 3);
        EXPECT_GE(x, 0);
        EXPECT_LT(x, 3);  // the maximum is excluded for integers
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(a.Range(5, 5), 5);
    int seen[2] = {0, 0};
    // The draw is used as an index, so a result of 2 would write past the array. An even split
    // gives about 500 each.
    for (int i = 0; i < 1000; ++i) seen[a.Range(0, 2)]++;
    EXPECT_GT(seen[0], 400);
    EXPECT_GT(seen[1], 400);
    for (int i = 0; i < 1000; ++i) {
        float f = a.Range(1.0f, 2.0f);
        EXPECT_GE(f, 1.0f);
        EXPECT_LE(f, 2.0f);  // the maximum is included for floats
    }
}
