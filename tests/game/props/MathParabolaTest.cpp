// The throw arcs' curve.
#include "game/props/MathParabola.h"

#include <gtest/gtest.h>

using eng::Vector3;
using game::MathParabola;

namespace {

struct ParabolaCase {
    float t;
    Vector3 expected;
};

class Parabola : public ::testing::TestWithParam<ParabolaCase> {};

// From (0, 1, 0) to (0, 0, 23.33) with height 4: the arc of the throw example.
TEST_P(Parabola, PassesHeightAboveTheStraightLineAtTheMiddle) {
    const Vector3 s(0, 1, 0), e(0, 0, 70.0f / 3.0f);
    const Vector3 p = MathParabola::Parabola(s, e, 4.0f, GetParam().t);
    EXPECT_NEAR(p.x, GetParam().expected.x, 1e-4f);
    EXPECT_NEAR(p.y, GetParam().expected.y, 1e-4f);
    EXPECT_NEAR(p.z, GetParam().expected.z, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(MathParabola, Parabola,
                         ::testing::Values(ParabolaCase{0.0f, {0, 1, 0}}, ParabolaCase{1.0f, {0, 0, 23.3333f}},
                                           ParabolaCase{0.5f, {0, 4.5f, 11.6667f}},
                                           ParabolaCase{0.25f, {0, 3.75f, 5.8333f}},
                                           // the blends clamp t; the lift term alone does not
                                           ParabolaCase{1.5f, {0, -12.0f, 23.3333f}}));

TEST(MathParabola, Sideways) {
    const Vector3 p = MathParabola::Parabola({-2, 0, 0}, {2, 2, 0}, 1.0f, 0.5f);
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);
    EXPECT_NEAR(p.y, 2.0f, 1e-6f);
}

}  // namespace
