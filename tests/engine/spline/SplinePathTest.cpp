/*
 * Checks SplinePath with control points simple enough to work out by hand: cubic Bezier segments
 * share their end anchors, and one parameter from 0 to 1 covers the whole path.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/spline/SplinePath.h"

using namespace eng;

TEST(SplinePath, PointsFollowTheBezierSegmentsInWorldSpace) {
    Runtime rt;
    GameObject* g = GameObject::Create("path");
    g->transform()->SetPosition({10, 0, 0});
    auto* p = g->AddComponent<SplinePath>();
    // Seven points make (7 - 1) / 3 = 2 segments. Even spacing along z makes z = 6t, so the length
    // is 6.
    p->points = {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}, {0, 0, 4}, {0, 0, 5}, {0, 0, 6}};
    EXPECT_EQ(p->SegmentCount(), 2);
    EXPECT_NEAR(p->GetPoint(0).x, 10, 1e-5);
    EXPECT_NEAR(p->GetPoint(0.5f).z, 3, 1e-5);  // the shared anchor
    EXPECT_NEAR(p->GetPoint(1).z, 6, 1e-5);
    EXPECT_NEAR(p->GetPoint(1.7f).z, 6, 1e-5);  // clamped past the end
    EXPECT_NEAR(p->Length(), 6, 1e-3);
    EXPECT_NEAR(p->GetDirection(0.25f).z, 1, 1e-5);
}

TEST(SplinePath, CurvedSegmentPassesThroughItsMidpoint) {
    Runtime rt;
    auto* p = GameObject::Create("path")->AddComponent<SplinePath>();
    p->points = {{0, 0, 0}, {0, 4, 0}, {4, 4, 0}, {4, 0, 0}};
    Vector3 mid = p->GetPoint(0.5f);
    EXPECT_NEAR(mid.x, 2, 1e-5);
    EXPECT_NEAR(mid.y, 3, 1e-5);  // (0 + 3*4 + 3*4 + 0) / 8
    // Without points there are no segments, yet GetPoint must still return a value.
    auto* empty = GameObject::Create("none")->AddComponent<SplinePath>();
    EXPECT_EQ(empty->SegmentCount(), 0);
    EXPECT_NEAR(empty->GetPoint(0.5f).x, 0, 1e-6);
}
