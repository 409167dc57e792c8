/*
 * Checks collider geometry and how colliders act on bodies in a running simulation. Closest-point
 * and bounds tests query a collider straight after setting it up, without stepping. The others
 * build a scene from the fixture's helpers, advance it with Steps, then read transforms and
 * velocities. Many change a material, a size, a flag or a transform part way, so the order of
 * edits and steps is part of what is tested. One step is 0.02 s: 50 steps at 1 m/s move a body 1
 * m.
 */
#include "tests/engine/physics/PhysicsFixture.h"

using namespace eng;
using physics_test::PhysicsFixture;

namespace {

class ColliderTest : public PhysicsFixture {};

// One query point and its expected answer, both in world space. The name becomes part of the
// generated test name, so it must be unique and made of letters and digits.
struct ClosestCase {
    const char* name;
    Vector3 query;
    Vector3 expected;
};

class BoxClosestPointTest : public PhysicsFixture, public ::testing::WithParamInterface<ClosestCase> {};

// A 2 × 1 × 4 box centred at (10, 0, 0) on an object turned 90° about y: its local x runs
// along world -z, so in the world it spans x 8..12 and z -1..1.
TEST_P(BoxClosestPointTest, NearestPointOfATurnedBox) {
    auto* g = GameObject::Create("box");
    g->transform()->SetPositionAndRotation({10, 0, 0}, Quaternion::Euler(0, 90, 0));
    auto* box = g->AddComponent<BoxCollider>();
    box->size = {2, 1, 4};
    Vector3 p = box->ClosestPoint(GetParam().query);
    EXPECT_NEAR(p.x, GetParam().expected.x, 1e-4f);
    EXPECT_NEAR(p.y, GetParam().expected.y, 1e-4f);
    EXPECT_NEAR(p.z, GetParam().expected.z, 1e-4f);
}

// Each world axis clamps on its own to the turned box. For PastEnd, x = 20 is cut to 12 while z =
// 0.5 is already within -1..1 and stays. An inside point comes back unchanged, not pushed to the
// surface.
INSTANTIATE_TEST_SUITE_P(Points, BoxClosestPointTest,
                         ::testing::Values(ClosestCase{"AboveFace", {10, 5, 0}, {10, 0.5f, 0}},
                                           ClosestCase{"BesideLongSide", {9, 0, 7}, {9, 0, 1}},
                                           ClosestCase{"PastEnd", {20, 0, 0.5f}, {12, 0, 0.5f}},
                                           ClosestCase{"Corner", {20, 3, -9}, {12, 0.5f, -1}},
                                           ClosestCase{"InsideIsItself", {10.5f, 0.1f, 0.2f}, {10.5f, 0.1f, 0.2f}}),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(ColliderTest, ClosestPointOnRoundAndHullShapes) {
    auto* s = GameObject::Create("sphere");
    s->transform()->SetLocalScale({2, 2, 2});
    auto* sphere = s->AddComponent<SphereCollider>();  // radius 0.5 scaled to 1
    Vector3 ps = sphere->ClosestPoint({0, 3, 0});
    EXPECT_NEAR(ps.y, 1.0f, 1e-4f);
    // The point lies inside the sphere, so it is returned as it is.
    EXPECT_NEAR(sphere->ClosestPoint({0.2f, 0, 0}).x, 0.2f, 1e-6f);

    auto* c = GameObject::Create("capsule");
    auto* capsule = c->AddComponent<CapsuleCollider>();
    capsule->direction = 0;  // along x: segment -0.5..0.5, radius 0.5
    Vector3 pc = capsule->ClosestPoint({3, 0, 0});
    EXPECT_NEAR(pc.x, 1.0f, 1e-4f);
    // x = 0.25 lies within the segment, so the nearest point is straight up from it at the radius,
    // 0.5.
    Vector3 side = capsule->ClosestPoint({0.25f, 4, 0});
    EXPECT_NEAR(side.x, 0.25f, 1e-4f);
    EXPECT_NEAR(side.y, 0.5f, 1e-4f);

    auto* h = GameObject::Create("hull");
    h->transform()->SetPosition({0, 0, 10});
    auto* hull = h->AddComponent<MeshCollider>();
    hull->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // corner tetrahedron
    // Seen from the hull's own origin the query is (-2, 0.2, 0.2). It projects onto the x = 0 face
    // inside the triangle, since 0.2 + 0.2 is below 1.
    Vector3 ph = hull->ClosestPoint({-2, 0.2f, 10.2f});
    EXPECT_NEAR(ph.x, 0.0f, 2e-3f);
    EXPECT_NEAR(ph.y, 0.2f, 2e-3f);
    EXPECT_NEAR(ph.z, 10.2f, 2e-3f);
}

TEST_F(ColliderTest, BoundsAreWorldAlignedAndScaled) {
    auto* g = GameObject::Create("box");
    g->transform()->SetPositionAndRotation({1, 2, 3}, Quaternion::Euler(0, 90, 0));
    g->transform()->SetLocalScale({2, 1, 1});
    auto* box = g->AddComponent<BoxCollider>();
    box->size = {1, 1, 3};
    box->center = {0.5f, 0, 0};  // local x scaled by 2 -> 1 m, turned onto world -z
    Bounds b = box->bounds();
    EXPECT_NEAR(b.center.x, 1.0f, 1e-4f);
    EXPECT_NEAR(b.center.z, 2.0f, 1e-4f);
    // The quarter turn swaps the extents: local z, 3 long, lies along world x, and local x, 1
    // scaled by 2, lies along world z.
    EXPECT_NEAR(b.Size().x, 3.0f, 1e-3f);
    EXPECT_NEAR(b.Size().z, 2.0f, 1e-3f);
    EXPECT_NEAR(b.Size().y, 1.0f, 1e-3f);
}

TEST_F(ColliderTest, ChildCollidersMoveWithTheirBodyAsOneShape) {
    world.SetGravity(Vector3::Zero());
    auto* body = GameObject::Create("body");
    Rigidbody* rb = body->AddComponent<Rigidbody>();
    auto* arm = GameObject::Create("arm");
    arm->transform()->SetParent(body->transform());
    arm->transform()->SetLocalPosition({2, 0, 0});
    auto* armBox = arm->AddComponent<BoxCollider>();
    auto* core = body->AddComponent<SphereCollider>();
    EXPECT_EQ(armBox->attachedRigidbody(), rb);
    EXPECT_EQ(core->attachedRigidbody(), rb);
    Steps(1);
    rb->SetVelocity({0, 0, 1});
    Steps(50);
    EXPECT_NEAR(arm->transform()->position().z, 1.0f, 1e-3f);
    RaycastHit hit;
    // The ray comes down over the arm's new place, so it hits only if the child's shape moved with
    // the body.
    ASSERT_TRUE(Physics::Raycast({2, 5, 1}, Vector3::Down(), hit));
    EXPECT_EQ(hit.collider, armBox);
    EXPECT_EQ(hit.rigidbody(), rb);
    // The collider sits on the arm, yet the hit reports the transform of the body that owns it.
    EXPECT_EQ(hit.transform(), body->transform());
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
}

TEST_F(ColliderTest, StaticCollidersStopBodiesAndFollowTheirTransform) {
    auto* ground = Ground();
    auto* box = Box("box", {0, 2, 0}, {1, 1, 1});
    Steps(100);
    EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.02f);
    ground->transform()->SetPosition({0, -10.5f, 0});  // the floor goes away
    // 1.2 s of free fall is about 7 m, so the limit of -2 leaves a wide margin.
    Steps(60);
    EXPECT_LT(box->transform()->position().y, -2.0f);
}

TEST_F(ColliderTest, FrictionOfTwoCollidersIsTheirAverage) {
    // Ice (0) under rubber (0.8): averaged 0.4 stops a 4 m/s slide after v² / (2·0.4·g) = 2.04 m.
    // Multiplied frictions would give 0 and the box would never stop.
    auto* ground = Ground();
    ground->GetComponent<BoxCollider>()->material.dynamicFriction = 0.0f;
    auto* box = Box("box", {0, 0.5f, 0}, {1, 1, 1});
    box->GetComponent<BoxCollider>()->material.dynamicFriction = 0.8f;
    // Let the box settle on the ground first, so that the slide starts in steady contact.
    Steps(10);
    Body(box)->SetVelocity({4, 0, 0});
    // At 0.4·g the slide lasts about 1 s, so the box is at rest well before these 2 s are over.
    Steps(100);
    EXPECT_NEAR(box->transform()->position().x, 16.0f / (2 * 0.4f * 9.81f), 0.15f);
    EXPECT_NEAR(Body(box)->velocity().x, 0.0f, 0.01f);
}

TEST_F(ColliderTest, BouncinessIsAveragedToo) {
    auto* ground = Ground();
    ground->GetComponent<BoxCollider>()->material.bounciness = 1.0f;
    auto* ball = Ball("ball", {0, 3, 0}, 0.25f);
    ball->GetComponent<SphereCollider>()->material.bounciness = 0.0f;  // averaged 0.5
    float peakAfterBounce = 0;
    bool bounced = false;
    for (int i = 0; i < 150; ++i) {
        // Single steps are needed to catch the highest point of the rebound.
        Steps(1);
        float vy = Body(ball)->velocity().y;
        // Upward speed marks the bounce. Without this check the starting height of 3 would be
        // taken as the peak.
        if (vy > 0.5f) bounced = true;
        if (bounced) peakAfterBounce = std::max(peakAfterBounce, ball->transform()->position().y);
    }
    ASSERT_TRUE(bounced);
    // Restitution 0.5 returns a quarter of the drop height (2.75 m above the contact).
    EXPECT_NEAR(peakAfterBounce - 0.25f, 0.25f * 2.75f, 0.2f);
}

TEST_F(ColliderTest, TriggerAndEnabledSwitchesAtRunTime) {
    auto* ground = Ground();
    auto* box = Box("box", {0, 0.5f, 0}, {1, 1, 1});
    Steps(20);
    EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.02f);
    ground->GetComponent<BoxCollider>()->isTrigger = true;
    // Half a second of fall is about 1.2 m, which takes the centre from 0.5 to about -0.7.
    Steps(25);
    EXPECT_LT(box->transform()->position().y, -0.5f);  // falls through a trigger
    ground->GetComponent<BoxCollider>()->isTrigger = false;
    auto* floor = Box("floor", {0, -20, 0}, {50, 1, 50}, 0, false);
    floor->GetComponent<BoxCollider>()->SetEnabled(false);
    // An enabled floor has its top at -19.5 and would hold the box near -19, so a centre below -21
    // shows that it passed through.
    Steps(150);
    EXPECT_LT(box->transform()->position().y, -21.0f);  // a disabled collider stops nothing
}

TEST_F(ColliderTest, GeometryChangedAtRunTimeTakesEffect) {
    Ground();
    auto* box = Box("box", {0, 0.5f, 0}, {1, 1, 1});
    Steps(20);
    // The height grows about the centre, so the box now spans -1..2. The solver has to lift it
    // until its centre is at 1.5, half the new height.
    box->GetComponent<BoxCollider>()->size = {1, 3, 1};  // now sunk 1 m into the ground
    Steps(60);
    EXPECT_NEAR(box->transform()->position().y, 1.5f, 0.05f);
}

}  // namespace
