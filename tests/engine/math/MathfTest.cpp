/*
 * Checks scalar helpers for rounding, interpolation, wrapping and comparison against hand-worked
 * values. The tests share no state and call static functions directly. Most inputs sit on an edge,
 * such as a half, an empty range or an angle past a full turn.
 */
#include <gtest/gtest.h>

#include "engine/math/Mathf.h"

using eng::Mathf;

TEST(Mathf, RoundToIntRoundsHalvesToEven) {
    struct Case {
        float in;
        int out;
    };
    // Adding 0.5 and flooring would fail here: 2.5 would give 3 and 0.5 would give 1.
    for (Case c : {Case{2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {0.5f, 0}, {1.5f, 2}, {2.4f, 2}, {2.6f, 3}, {-0.6f, -1}})
        EXPECT_EQ(Mathf::RoundToInt(c.in), c.out) << c.in;
}

TEST(Mathf, CeilFloorAndSign) {
    EXPECT_EQ(Mathf::CeilToInt(1.01f), 2);
    EXPECT_EQ(Mathf::CeilToInt(-1.5f), -1);
    EXPECT_EQ(Mathf::FloorToInt(-1.5f), -2);
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.001f), -1.0f);
}

TEST(Mathf, InterpolationClampsAndHandlesDegenerateRanges) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 1.5f), 10);
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, -1), 0);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(0, 10, 1.5f), 15);
    // Both ends are equal, so plain division would be 3 / 0; the result must be 0.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 2, 5), 0);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(0, 10, 2.5f), 0.25f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(0, 10, 20), 1);
    EXPECT_FLOAT_EQ(Mathf::Clamp01(-3), 0);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, -10, 3), -3);
}

TEST(Mathf, PingPongAndRepeat) {
    EXPECT_FLOAT_EQ(Mathf::PingPong(0.5f, 1), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(1.5f, 1), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(2.25f, 1), 0.25f);
    // Unlike fmod, which keeps the sign and gives -0.5, the result wraps into the range from 0 to
    // 2.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-0.5f, 2), 1.5f);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
}

TEST(Mathf, ApproximatelyIsRelative) {
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
}
