/*
 * Checks the motion of single bodies against results worked out by hand: forces, gravity, drag,
 * spin, teleports, kinematic pushing, sleep and centre of mass. A typical test builds one or two
 * bodies through the fixture, turns off the influences it does not study, advances a known number
 * of steps of kStep seconds and compares velocity or pose. The expected values follow the discrete
 * step, not the continuous law, so they depend on both the step length and the order of
 * integration.
 */
#include "tests/engine/physics/PhysicsFixture.h"

#include <cmath>

using namespace eng;
using physics_test::kStep;
using physics_test::PhysicsFixture;

namespace {

class RigidbodyTest : public PhysicsFixture {};

struct ForceCase {
    const char* name;
    ForceMode mode;
    float expectedDeltaV;  // m/s after one step, for an argument of 10 on a 2 kg body
};

class ForceModeTest : public PhysicsFixture, public ::testing::WithParamInterface<ForceCase> {};

// With an argument of 10, a mass of 2 and a step of 0.02 s the gains are 10 · 0.02 / 2 = 0.1 for
// Force, 0.2 for Acceleration, 5 for Impulse and 10 for VelocityChange. The first two scale with
// the step length, and Force and Impulse divide by the mass.
TEST_P(ForceModeTest, ChangesVelocityByTheModesLaw) {
    world.SetGravity(Vector3::Zero());
    auto* g = Ball("ball", {0, 5, 0}, 0.5f, 2.0f);
    Rigidbody* rb = Body(g);
    rb->angularDrag = 0;
    Steps(1);
    // Takes effect in the next step, so the velocity is read only after one.
    rb->AddForce(Vector3(10, 0, 0), GetParam().mode);
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, GetParam().expectedDeltaV, 1e-4f);
    // Force and acceleration act for one step only.
    Steps(3);
    EXPECT_NEAR(rb->velocity().x, GetParam().expectedDeltaV, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, 10.0f / 2.0f * kStep},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, 10.0f * kStep},
                                           ForceCase{"Impulse", ForceMode::Impulse, 10.0f / 2.0f},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, 10.0f}),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(RigidbodyTest, TorqueModesAndForceAtPointSpinTheBody) {
    world.SetGravity(Vector3::Zero());
    Rigidbody* a = Body(Ball("a", {0, 0, 0}, 0.5f, 1.0f));
    Rigidbody* b = Body(Ball("b", {5, 0, 0}, 0.5f, 1.0f));
    Rigidbody* c = Body(Box("c", {10, 0, 0}, {1, 1, 1}, 1.0f));
    // Angular drag would eat part of the spin within the measured step.
    for (auto* rb : {a, b, c}) rb->angularDrag = 0;
    Steps(1);
    // VelocityChange ignores inertia, so the argument of 3 is itself the expected spin.
    a->AddTorque({0, 3, 0}, ForceMode::VelocityChange);
    b->AddTorque({0, 0.2f, 0}, ForceMode::Impulse);  // I = 0.4 m r² = 0.1 -> 2 rad/s
    // Acting off centre, one impulse gives both a push and a spin: 1 m/s along z for 1 kg, and
    // about 0.5 / (1/6) = 3 rad/s for a unit cube. The check on the spin is mainly about its sign.
    c->AddForceAtPosition({0, 0, 1}, c->worldCenterOfMass() + Vector3(0.5f, 0, 0), ForceMode::Impulse);
    Steps(1);
    EXPECT_NEAR(a->angularVelocity().y, 3.0f, 1e-4f);
    EXPECT_NEAR(b->angularVelocity().y, 2.0f, 1e-3f);
    EXPECT_NEAR(c->velocity().z, 1.0f, 1e-4f);
    EXPECT_LT(c->angularVelocity().y, -0.5f);  // r × F = (0.5,0,0) × (0,0,1) points along -y
}

TEST_F(RigidbodyTest, FallsUnderGravityAndWritesItsPoseBack) {
    auto* g = Ball("ball", {0, 10, 0}, 0.5f);
    Rigidbody* rb = Body(g);
    rb->angularDrag = 0;
    Steps(50);  // 1 s
    // Semi-implicit Euler: y = 10 - g·h²·n(n+1)/2.
    const float expected = 10.0f - 9.81f * kStep * kStep * 50 * 51 / 2;
    // The stepped fall is 9.81 · 0.02² · 1275 ≈ 5.003 m, against 4.905 m by ½·g·t². The tolerance
    // is tight enough to tell the two apart.
    EXPECT_NEAR(g->transform()->position().y, expected, 1e-3f);
    EXPECT_NEAR(rb->velocity().y, -9.81f, 1e-3f);
    EXPECT_NEAR(rb->speed(), 9.81f, 1e-3f);
}

TEST_F(RigidbodyTest, GravityCanBeSwitchedOffPerBody) {
    auto* g = Ball("ball", {0, 10, 0}, 0.5f);
    Body(g)->useGravity = false;
    Steps(30);
    EXPECT_FLOAT_EQ(g->transform()->position().y, 10.0f);
    Body(g)->useGravity = true;
    Steps(10);
    // Ten steps of fall add up to about 0.22 m, so 9.9 is passed with room to spare.
    EXPECT_LT(g->transform()->position().y, 9.9f);
}

TEST_F(RigidbodyTest, TransformMovedByGameCodeTeleportsTheBodyKeepingItsVelocity) {
    world.SetGravity(Vector3::Zero());
    auto* g = Ball("ball", {0, 0, 0}, 0.5f);
    Rigidbody* rb = Body(g);
    Steps(1);
    rb->SetVelocity({1, 0, 0});
    Steps(1);
    g->transform()->SetPosition({5, 5, 5});
    Steps(1);
    // The step after the teleport still integrates the old velocity: 5 + 1 · 0.02 = 5.02. A
    // teleport that cleared it would leave x at 5.
    EXPECT_NEAR(g->transform()->position().x, 5.0f + kStep, 1e-4f);
    EXPECT_NEAR(g->transform()->position().y, 5.0f, 1e-5f);
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-5f);
}

TEST_F(RigidbodyTest, ChildBodiesFollowWrittenParentsWithoutBeingTeleportedBack) {
    // A body whose Transform is the child of another body: writing the parent's pose must not
    // look like game code moving the child.
    world.SetGravity(Vector3::Zero());
    auto* parent = Ball("parent", {0, 0, 0}, 0.5f);
    auto* child = Ball("child", {0, 3, 0}, 0.5f);
    child->transform()->SetParent(parent->transform());
    Steps(1);
    Body(parent)->SetVelocity({1, 0, 0});
    Body(child)->SetVelocity({0, 0, 1});
    Steps(50);
    // The parent covers 1 m in one second, and its Transform would carry the child along by as
    // much. The child's x must stay 0 all the same, since its own body decides where it is in the
    // world.
    EXPECT_NEAR(parent->transform()->position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(child->transform()->position().x, 0.0f, 1e-3f);
    EXPECT_NEAR(child->transform()->position().z, 1.0f, 1e-3f);
}

TEST_F(RigidbodyTest, KinematicSwitchAtRunTime) {
    Ground();
    auto* g = Box("box", {0, 5, 0}, {1, 1, 1});
    Rigidbody* rb = Body(g);
    Steps(20);
    // About 4.18 after 20 steps of fall. The switch happens in full motion, so the body must also
    // stop, not only lose gravity.
    const float y = g->transform()->position().y;
    ASSERT_LT(y, 5.0f);
    rb->isKinematic = true;
    Steps(30);
    EXPECT_FLOAT_EQ(g->transform()->position().y, y);  // held where it was
    EXPECT_FALSE(rb->IsSleeping());
    // A kinematic body pushes dynamic bodies and is not pushed back.
    auto* pushed = Box("pushed", {1.2f, y, 0}, {1, 1, 1});
    Body(pushed)->useGravity = false;
    Steps(1);
    for (int i = 0; i < 25; ++i) {
        // The target is one step ahead of the current position, so it is set anew before each
        // step. 0.04 m per 0.02 s makes 2 m/s, and 25 steps make 1 m. The gap of 0.2 m closes
        // after five steps.
        rb->MovePosition(rb->position() + Vector3(0.04f, 0, 0));
        Steps(1);
    }
    EXPECT_NEAR(g->transform()->position().x, 1.0f, 1e-3f);
    EXPECT_GE(pushed->transform()->position().x, 1.99f);  // face to face with the pusher's new place
    EXPECT_NEAR(Body(pushed)->velocity().x, 2.0f, 0.2f);   // and moving at its speed
    // From about 4.18 down to 0.5 takes roughly 43 steps, so 50 are enough to land.
    rb->isKinematic = false;
    Steps(50);
    EXPECT_NEAR(g->transform()->position().y, 0.5f, 0.05f);  // fell onto the ground
}

struct CcdCase {
    const char* name;
    CollisionDetectionMode mode;
    bool stopped;
};

class ThrownPropTest : public PhysicsFixture, public ::testing::WithParamInterface<CcdCase> {};

// Prop and wall are small next to the 0.8 m the prop covers per step, so whether the wall holds
// depends on the detection mode alone.
TEST_P(ThrownPropTest, FortyMetresPerSecondAgainstATwentyCentimetreWall) {
    world.SetGravity(Vector3::Zero());
    Box("wall", {0, 0, 0}, {0.2f, 4, 4}, 0, false);
    auto* prop = Box("prop", {-3, 0, 0}, {0.3f, 0.3f, 0.3f}, 2.0f);
    Rigidbody* rb = Body(prop);
    rb->collisionDetectionMode = GetParam().mode;
    Steps(1);
    // From -3 the prop's centre goes to -2.2, -1.4, -0.6 and then 0.2, already past the middle of
    // the wall. No step ends with it in front of and touching the near face.
    rb->SetVelocity({40, 0, 0});
    Steps(50);
    const float x = prop->transform()->position().x;
    if (GetParam().stopped) EXPECT_LT(x, -0.1f) << "went through the wall";
    else EXPECT_GT(x, 0.1f) << "without sweeping, a step of 0.8 m skips a 0.2 m wall";
}

INSTANTIATE_TEST_SUITE_P(Modes, ThrownPropTest,
                         ::testing::Values(CcdCase{"Continuous", CollisionDetectionMode::Continuous, true},
                                           CcdCase{"Discrete", CollisionDetectionMode::Discrete, false}),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(RigidbodyTest, DragSlowsByTheLinearLaw) {
    world.SetGravity(Vector3::Zero());
    Rigidbody* rb = Body(Ball("ball", {0, 0, 0}, 0.5f));
    rb->drag = 2.0f;
    Steps(1);
    rb->SetVelocity({10, 0, 0});
    Steps(10);
    // Each step divides the velocity by 1 + 2 · 0.02 = 1.04, so ten steps leave about 6.76 m/s.
    // The exponential law would give 6.70, outside the tolerance.
    EXPECT_NEAR(rb->velocity().x, 10.0f * std::pow(1.0f / (1.0f + 2.0f * kStep), 10.0f), 1e-3f);
}

TEST_F(RigidbodyTest, RestingBodiesSleepUnlessToldNeverTo) {
    Ground();
    Rigidbody* sleeper = Body(Box("sleeper", {0, 0.5f, 0}, {1, 1, 1}));
    Rigidbody* awake = Body(Box("awake", {3, 0.5f, 0}, {1, 1, 1}));
    awake->neverSleep = true;
    Steps(200);
    EXPECT_TRUE(sleeper->IsSleeping());
    EXPECT_FALSE(awake->IsSleeping());
    sleeper->SetVelocity({0, 1, 0});  // setting a velocity wakes it
    EXPECT_FALSE(sleeper->IsSleeping());
    // At 1 m/s less one step of gravity the box rises about 0.016 m, enough to show that it moves
    // again.
    Steps(1);
    EXPECT_GT(sleeper->transform()->position().y, 0.5f);
}

TEST_F(RigidbodyTest, AngularVelocityIsCappedAtMaxAngularVelocity) {
    world.SetGravity(Vector3::Zero());
    Rigidbody* rb = Body(Ball("ball", {0, 0, 0}, 0.5f));
    rb->angularDrag = 0;
    Steps(1);
    rb->SetAngularVelocity({0, 50, 0});
    Steps(1);
    // 7 rad/s is the cap a body has when none is set.
    EXPECT_NEAR(rb->angularVelocity().Magnitude(), 7.0f, 1e-3f);
    rb->maxAngularVelocity = 100;
    // Set again because the cap already cut the first value down to 7; raising the limit does not
    // bring it back.
    rb->SetAngularVelocity({0, 50, 0});
    Steps(1);
    EXPECT_NEAR(rb->angularVelocity().Magnitude(), 50.0f, 1e-3f);
}

// Runs no step at all: the centre has to be right as soon as the body is asked for it.
TEST_F(RigidbodyTest, CentreOfMassFollowsTheCollidersAndCanBeOverridden) {
    auto* g = GameObject::Create("body");
    auto* a = g->AddComponent<BoxCollider>();
    a->center = {-1, 0, 0};
    auto* b = g->AddComponent<BoxCollider>();
    b->center = {2, 0, 0};
    b->size = {2, 2, 2};  // eight times the volume of a
    Rigidbody* rb = g->AddComponent<Rigidbody>();
    // The mean of the box centres weighted by volume: (-1 + 16) / 9 ≈ 1.67.
    EXPECT_NEAR(rb->centerOfMass().x, (-1.0f * 1 + 2.0f * 8) / 9, 1e-4f);
    rb->SetCenterOfMass({0, 1, 0});
    EXPECT_NEAR(rb->centerOfMass().y, 1.0f, 1e-5f);
    // The object stands unrotated at the origin, so local and world centre agree.
    EXPECT_NEAR(rb->worldCenterOfMass().y, 1.0f, 1e-5f);
    rb->ResetCenterOfMass();
    EXPECT_NEAR(rb->centerOfMass().y, 0.0f, 1e-5f);
}

TEST_F(RigidbodyTest, FrozenAxesDoNotMove) {
    Rigidbody* rb = Body(Ball("ball", {0, 5, 0}, 0.5f));
    rb->constraints = RigidbodyConstraints::FreezePositionY;
    // Gravity stays on, and without the constraint these 20 steps would drop the ball by about 0.8
    // m.
    Steps(20);
    EXPECT_FLOAT_EQ(rb->position().y, 5.0f);
}

}  // namespace
