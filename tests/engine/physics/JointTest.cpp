/*
 * Drives simulated joints through small one- or two-body scenes and checks where the bodies
 * settle, how fast they move and when a joint breaks or vanishes. Most scenes follow one path:
 * build bodies, add a joint, set its fields, step the world, then compare transforms and
 * velocities with values worked out by hand. Drive targets are written as the inverse of the
 * rotation the body should reach, because the joint's rotation runs opposite to the body's turn.
 * The chain tests at the end build their own runtime and world, since they compare two sets of
 * solver settings.
 */
#include "tests/engine/physics/PhysicsFixture.h"

#include <cmath>

using namespace eng;
using physics_test::kStep;
using physics_test::PhysicsFixture;

namespace {

class JointTest : public PhysicsFixture {
protected:
    // A 1 m rod hanging from a world pivot at the origin (its top end).
    GameObject* Rod(float mass, ConfigurableJoint*& joint) {
        // The centre sits half a length below the origin, so the local anchor (0, 0.5, 0) lands
        // exactly on the world origin. No connected body is set, which ties that point to the
        // world. Changing the length means changing the centre and the anchor together, or the
        // pivot moves away from the origin.
        auto* g = Box("rod", {0, -0.5f, 0}, {0.1f, 1.0f, 0.1f}, mass);
        joint = g->AddComponent<ConfigurableJoint>();
        joint->anchor = {0, 0.5f, 0};
        joint->xMotion = joint->yMotion = joint->zMotion = ConfigurableJointMotion::Locked;
        return g;
    }
    // Fills the slerp drive and both angular drives with the same values, so a test can switch the
    // mode without the result depending on which drive that mode reads. The infinite maximum force
    // keeps the torque proportional to the error, which the T / k checks rely on.
    static void SetDrive(ConfigurableJoint* j, bool slerp, float spring, float damper = 0.0f) {
        JointDrive d;
        d.positionSpring = spring;
        d.positionDamper = damper;
        d.maximumForce = Mathf::Infinity;
        j->rotationDriveMode = slerp ? RotationDriveMode::Slerp : RotationDriveMode::XYAndZ;
        j->slerpDrive = d;
        j->angularXDrive = d;
        j->angularYZDrive = d;
    }
};

/// Applies a constant torque every physics step.
class TorqueApplier : public Component {
public:
    Vector3 torque;
    // Torque is added again in each fixed step, so it acts as a steady load until the field is
    // changed. The object must already have a Rigidbody, because the result of GetComponent is
    // used without a null check.
    void FixedUpdate() override { GetComponent<Rigidbody>()->AddTorque(torque); }
};

class BreakListener : public Component, public JointBreakListener {
public:
    int breaks = 0;
    // Starts negative so that a reported force of 0, as in the ZeroForce case, can be told apart
    // from no report at all.
    float force = -1;
    void OnJointBreak(float breakForce) override {
        ++breaks;
        force = breakForce;
    }
};

float AngleDeg(Quaternion a, Quaternion b) { return Quaternion::Angle(a, b); }

class DriveHoldTest : public JointTest, public ::testing::WithParamInterface<bool> {};

// The first step lets the joint start from the hanging pose, where its rotation must read as
// identity, before a target is set. After 3 s for the swing, the worst error over the next 2 s is
// kept, so a rod that only passes through the target fails. Expected sag is 1 × 9.81 × 0.5 / 500 =
// 0.0098 rad, or about 0.56°.
TEST_P(DriveHoldTest, SpringFiveHundredReachesTargetWithinTwoDegreesAndHoldsAgainstGravity) {
    ConfigurableJoint* joint = nullptr;
    GameObject* rod = Rod(1.0f, joint);
    SetDrive(joint, GetParam(), 500.0f);
    Steps(1);
    EXPECT_LT(AngleDeg(joint->CurrentJointRotation(), Quaternion::Identity()), 1e-3f);
    const Quaternion wanted = Quaternion::AngleAxis(90, Vector3::Forward());  // rod swung out to +x
    joint->targetRotation = Quaternion::Inverse(wanted);
    Steps(150);
    float worst = 0;
    for (int i = 0; i < 100; ++i) {
        Steps(1);
        worst = std::max(worst, AngleDeg(rod->transform()->rotation(), wanted));
    }
    EXPECT_LT(worst, 2.0f);
    // Gravity pulls the horizontal rod with m·g·L/2; the spring gives way by T / k.
    EXPECT_NEAR(worst, 1.0f * 9.81f * 0.5f / 500.0f * Mathf::Rad2Deg, 0.4f);
    // A quarter turn about z carries the rod's lower end from (0, -1, 0) to (1, 0, 0), so the tip
    // check catches a swing to the wrong side as well as a stretched joint.
    Vector3 tip = rod->transform()->TransformPoint({0, -0.5f, 0});
    EXPECT_NEAR(tip.x, 1.0f, 0.02f);
    Vector3 top = rod->transform()->TransformPoint({0, 0.5f, 0});
    EXPECT_LT(top.Magnitude(), 0.01f);  // the locked anchor stays on the pivot
}

INSTANTIATE_TEST_SUITE_P(Modes, DriveHoldTest, ::testing::Values(true, false),
                         [](const auto& tp) { return tp.param ? "Slerp" : "XYAndZ"; });

struct SettleCase {
    const char* name;
    float spring, damper, torque;
    bool slerp;
};

class DriveSettleTest : public JointTest, public ::testing::WithParamInterface<SettleCase> {};

// With gravity off, the spring torque k × angle has to balance the applied torque, so the ball
// rests at torque / spring. Each case works out to 0.02 rad, for example 10 / 500 or 100 / 5000,
// with 2 % allowed. The final speed check makes sure this is a resting angle and not a moment in
// an oscillation, even for the cases with a damper of 0.
TEST_P(DriveSettleTest, ConstantTorqueSettlesAtTorqueOverSpring) {
    const SettleCase& c = GetParam();
    world.SetGravity(Vector3::Zero());
    auto* g = Ball("ball", {0, 0, 0}, 0.5f, 1.0f);
    auto* joint = g->AddComponent<ConfigurableJoint>();
    joint->xMotion = joint->yMotion = joint->zMotion = ConfigurableJointMotion::Locked;
    SetDrive(joint, c.slerp, c.spring, c.damper);
    g->AddComponent<TorqueApplier>()->torque = {0, c.torque, 0};
    Steps(200);
    const float angle = AngleDeg(g->transform()->rotation(), Quaternion::Identity()) * Mathf::Deg2Rad;
    EXPECT_NEAR(angle, c.torque / c.spring, 0.02f * c.torque / c.spring);
    EXPECT_LT(Body(g)->angularVelocity().Magnitude(), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Cases, DriveSettleTest,
                         ::testing::Values(SettleCase{"Pose500", 500, 0, 10, true},
                                           SettleCase{"Balance5000", 5000, 0, 100, false},
                                           SettleCase{"Core1500Damped", 1500, 50, 30, true},
                                           SettleCase{"Reach2000XYAndZ", 2000, 0, 40, false}),
                         [](const auto& tp) { return std::string(tp.param.name); });

struct SagCase {
    const char* name;
    float mass;
    Vector3 size;
    // A range is used because a heavy part's sag is not simply T / k: the lever arm of gravity
    // shrinks as the part drops. For 10 kg and 1 m, 49.05 × cos(sag) = 25 × sag gives roughly 59°,
    // inside 45 to 95.
    float minSag, maxSag;  // degrees below the target
};

class LimpDriveTest : public JointTest, public ::testing::WithParamInterface<SagCase> {};

// The anchor and start position follow from the part's size, so each part hangs with its top on
// the origin. The test tracks the fastest spin over 10 s, then checks that the part has nearly
// stopped, that its top is still on the pivot and that the sag fits the case.
TEST_P(LimpDriveTest, SpringTwentyFiveSagsWithoutBlowingUp) {
    const SagCase& c = GetParam();
    auto* g = Box("part", {0, -c.size.y / 2, 0}, c.size, c.mass);
    auto* joint = g->AddComponent<ConfigurableJoint>();
    joint->anchor = {0, c.size.y / 2, 0};
    joint->xMotion = joint->yMotion = joint->zMotion = ConfigurableJointMotion::Locked;
    SetDrive(joint, true, 25.0f);
    const Quaternion wanted = Quaternion::AngleAxis(90, Vector3::Forward());
    joint->targetRotation = Quaternion::Inverse(wanted);
    float fastest = 0;
    for (int i = 0; i < 500; ++i) {
        Steps(1);
        fastest = std::max(fastest, Body(g)->angularVelocity().Magnitude());
        // Checked inside the loop because std::max(fastest, NaN) returns fastest, so a simulation
        // that blew up to NaN would leave no trace in the peak speed.
        ASSERT_TRUE(std::isfinite(g->transform()->position().x));
    }
    // The part keeps its default maxAngularVelocity, so the bound of 7 must hold in every step,
    // including the first fall.
    EXPECT_LE(fastest, 7.0f + 1e-3f);
    EXPECT_LT(Body(g)->angularVelocity().Magnitude(), 0.5f);
    Vector3 top = g->transform()->TransformPoint({0, c.size.y / 2, 0});
    EXPECT_LT(top.Magnitude(), 0.02f);
    // The weak spring holds a light part near T / k below the target and lets a heavy one hang.
    const float sag = AngleDeg(g->transform()->rotation(), wanted);
    EXPECT_GE(sag, c.minSag);
    EXPECT_LE(sag, c.maxSag);
}

INSTANTIATE_TEST_SUITE_P(Parts, LimpDriveTest,
                         ::testing::Values(SagCase{"HeavyThigh", 10.0f, {0.2f, 1.0f, 0.2f}, 45.0f, 95.0f},
                                           // 0.3 kg · g · 0.1 m / 25 = 0.67°
                                           SagCase{"LightHand", 0.3f, {0.1f, 0.2f, 0.1f}, 0.45f, 0.9f}),
                         [](const auto& tp) { return std::string(tp.param.name); });

// No linear axis is locked and gravity is off, so only the angular drives act on the body. The up
// vector is checked in each step: a dot product above 0.999 means less than about 2.6° of tilt,
// which a turn taken over the wrong axis would exceed at once.
TEST_F(JointTest, YawTargetsTurnTheBodyAllTheWayRoundWithoutAFlip) {
    world.SetGravity(Vector3::Zero());
    auto* hips = Box("hips", {0, 1, 0}, {0.5f, 0.3f, 0.3f}, 10.0f);
    auto* joint = hips->AddComponent<ConfigurableJoint>();
    SetDrive(joint, false, 5000.0f);
    // Raised so that the speed cap does not hold back the half turn or make the body lag behind
    // the moving target.
    Body(hips)->maxAngularVelocity = 50;
    Steps(1);
    // A direct half turn.
    joint->targetRotation = Quaternion::Inverse(Quaternion::AngleAxis(180, Vector3::Up()));
    for (int i = 0; i < 100; ++i) {
        Steps(1);
        ASSERT_GT(Vector3::Dot(hips->transform()->up(), Vector3::Up()), 0.999f) << "step " << i;
    }
    EXPECT_LT(AngleDeg(hips->transform()->rotation(), Quaternion::AngleAxis(180, Vector3::Up())), 2.0f);
    // Then steered round a full turn, as the mover's turning does.
    for (int i = 0; i <= 150; ++i) {
        // Yaw runs from 180° to 540° in steps of 2.4°, one per physics step. Past 360° the half
        // angle exceeds 180°, so the target quaternion ends as the negative of the one it started
        // from. Both describe the same rotation, and the drive must not answer the sign change
        // with a turn the long way round. The 10° limit allows a lag of about four steps.
        const float yaw = 180.0f + 360.0f * static_cast<float>(i) / 150.0f;
        joint->targetRotation = Quaternion::Inverse(Quaternion::AngleAxis(yaw, Vector3::Up()));
        Steps(1);
        ASSERT_GT(Vector3::Dot(hips->transform()->up(), Vector3::Up()), 0.999f) << "yaw " << yaw;
        ASSERT_LT(AngleDeg(hips->transform()->rotation(), Quaternion::AngleAxis(yaw, Vector3::Up())), 10.0f);
    }
    Steps(50);
    EXPECT_LT(AngleDeg(hips->transform()->rotation(), Quaternion::AngleAxis(180, Vector3::Up())), 2.0f);
}

TEST_F(JointTest, UnnormalisedTargetsAreReadAsTheirRotation) {
    world.SetGravity(Vector3::Zero());
    auto* g = Ball("ball", {0, 0, 0}, 0.5f, 1.0f);
    auto* joint = g->AddComponent<ConfigurableJoint>();
    SetDrive(joint, true, 2000.0f);
    // The squared length is 0.3364 + 0.7744 + 0.64 + 1 = 2.7508, so the length is about 1.66. The
    // drive has to work with the normalised value, and the check below normalises before inverting
    // for the same reason.
    joint->targetRotation = Quaternion(0.58f, -0.88f, -0.8f, 1.0f);  // as written by a pose table
    Steps(100);
    EXPECT_LT(AngleDeg(g->transform()->rotation(), Quaternion::Inverse(Quaternion::Normalize(joint->targetRotation))), 1.0f);
}

// No drive is set, so only the limits can stop the ball under a steady torque. The x axis has
// separate low and high limits, y has one limit for both directions, and z is locked, which is why
// its expected angle is 0.
TEST_F(JointTest, AngularLimitsBoundTwistAndSwing) {
    world.SetGravity(Vector3::Zero());
    auto* g = Ball("ball", {0, 0, 0}, 0.5f, 1.0f);
    auto* joint = g->AddComponent<ConfigurableJoint>();
    joint->xMotion = joint->yMotion = joint->zMotion = ConfigurableJointMotion::Locked;
    joint->angularXMotion = ConfigurableJointMotion::Limited;
    joint->angularYMotion = ConfigurableJointMotion::Limited;
    joint->angularZMotion = ConfigurableJointMotion::Locked;
    joint->lowAngularXLimit.limit = -20;
    joint->highAngularXLimit.limit = 45;
    joint->angularYLimit.limit = 30;
    auto* push = g->AddComponent<TorqueApplier>();
    struct Case {
        Vector3 torque;
        float maxAngle;
    };
    // Body turning +x gives a joint x angle of -x: the low limit bounds it (20°); -x meets 45°.
    for (Case c : {Case{{5, 0, 0}, 20}, Case{{-5, 0, 0}, 45}, Case{{0, 5, 0}, 30}, Case{{0, 0, 5}, 0}}) {
        push->torque = c.torque;
        Steps(100);
        const float angle = AngleDeg(g->transform()->rotation(), Quaternion::Identity());
        EXPECT_NEAR(angle, c.maxAngle, 1.5f) << c.torque.x << " " << c.torque.y << " " << c.torque.z;
        // The reversed torque first pulls the ball off its limit. Then torque, spin and rotation
        // are cleared before one more step, so the next case starts from rest at identity and
        // carries nothing over from this one.
        push->torque = -c.torque;
        Steps(20);
        push->torque = Vector3::Zero();
        Body(g)->SetAngularVelocity(Vector3::Zero());
        g->transform()->SetRotation(Quaternion::Identity());
        Steps(1);
    }
}

// Raising the spring starts a smoothstep, s²(3 − 2s), that takes 50 steps or 1 s. One step in, s =
// 0.02 adds about 0.0012 × 4975 = 6 to the starting 25, well below the bound of 100. Lowering it
// shows in full after a single step, and with rampStiffness off a rise does too.
TEST_F(JointTest, StiffnessRampRaisesSpringsSmoothlyAndLowersThemAtOnce) {
    ConfigurableJoint* joint = nullptr;
    Rod(2.0f, joint);
    SetDrive(joint, true, 25.0f);
    Steps(5);
    EXPECT_FLOAT_EQ(joint->EffectiveSpring(JointDriveSlot::Slerp), 25.0f);
    joint->slerpDrive.positionSpring = 5000.0f;
    Steps(1);
    EXPECT_LT(joint->EffectiveSpring(JointDriveSlot::Slerp), 100.0f);
    Steps(24);  // 0.5 s into the ramp: half way along the smoothstep
    EXPECT_NEAR(joint->EffectiveSpring(JointDriveSlot::Slerp), 25.0f + 4975.0f * 0.5f, 0.03f * 5000.0f);
    Steps(25);
    EXPECT_FLOAT_EQ(joint->EffectiveSpring(JointDriveSlot::Slerp), 5000.0f);
    joint->slerpDrive.positionSpring = 25.0f;
    Steps(1);
    EXPECT_FLOAT_EQ(joint->EffectiveSpring(JointDriveSlot::Slerp), 25.0f);
    joint->rampStiffness = false;
    joint->slerpDrive.positionSpring = 5000.0f;
    Steps(1);
    EXPECT_FLOAT_EQ(joint->EffectiveSpring(JointDriveSlot::Slerp), 5000.0f);
}

TEST_F(JointTest, RampedStrengthLiftsALimpPartWithoutAJolt) {
    // Runs the same scene with or without the ramp and returns the peak spin after the spring is
    // stiffened. The target of 120° lies 30° above the horizontal, so the rod must be lifted
    // against gravity all the way.
    auto peakSpeed = [this](bool ramp) {
        ConfigurableJoint* joint = nullptr;
        GameObject* rod = Rod(3.0f, joint);
        rod->name();
        joint->rampStiffness = ramp;
        SetDrive(joint, true, 25.0f);
        joint->targetRotation = Quaternion::Inverse(Quaternion::AngleAxis(120, Vector3::Forward()));
        // A high cap keeps the sudden run from being clipped, which would hide the difference
        // between the two peaks.
        Body(rod)->maxAngularVelocity = 100;
        Steps(100);  // hangs limp
        joint->slerpDrive.positionSpring = 5000.0f;
        float peak = 0;
        for (int i = 0; i < 100; ++i) {
            Steps(1);
            peak = std::max(peak, Body(rod)->angularVelocity().Magnitude());
        }
        EXPECT_LT(AngleDeg(rod->transform()->rotation(), Quaternion::AngleAxis(120, Vector3::Forward())), 2.0f);
        // The rod is destroyed and a step is run so that the second call does not build its rod on
        // top of the first one at the same pivot.
        Object::Destroy(rod);
        Steps(1);
        return peak;
    };
    const float sudden = peakSpeed(false);
    const float ramped = peakSpeed(true);
    EXPECT_LT(ramped * 2.0f, sudden);
}

// The prop weighs 1 kg, so holding it takes about 9.81 N: more than the limit of 5 and far less
// than 1000. Held 0.5 m to the side it also loads the joint with about 4.9 N·m, above the torque
// limit of 1.
struct BreakCase {
    const char* name;
    float breakForce, breakTorque;
    Vector3 propOffset;  // from the hand
    bool breaks;
};

class FixedJointBreakTest : public JointTest, public ::testing::WithParamInterface<BreakCase> {};

// The joint and the listener sit on the kinematic hand, which stays put, so the joint carries just
// the prop's weight. The thresholds are set only after ten steps of holding, which lets the test
// demand that the break comes in the very next step.
TEST_P(FixedJointBreakTest, BreaksOnTheNextStepAndNotifiesOnce) {
    const BreakCase& c = GetParam();
    auto* hand = Ball("hand", {0, 2, 0}, 0.1f);
    Body(hand)->isKinematic = true;
    auto* listener = hand->AddComponent<BreakListener>();
    auto* prop = Box("prop", Vector3(0, 2, 0) + c.propOffset, {0.3f, 0.3f, 0.3f}, 1.0f);
    auto* joint = hand->AddComponent<FixedJoint>();
    joint->connectedBody = Body(prop);
    Steps(10);
    EXPECT_TRUE(joint->IsSimulated());
    EXPECT_NEAR(prop->transform()->position().y, 2.0f + c.propOffset.y, 0.01f);  // held
    joint->breakForce = c.breakForce;
    joint->breakTorque = c.breakTorque;
    Steps(1);
    if (!c.breaks) {
        Steps(20);
        EXPECT_EQ(listener->breaks, 0);
        EXPECT_EQ(hand->GetComponent<FixedJoint>(), joint);
        EXPECT_NEAR(prop->transform()->position().y, 2.0f + c.propOffset.y, 0.01f);
        return;
    }
    EXPECT_EQ(listener->breaks, 1);
    // The listener receives the joint's breakForce threshold, not the load that was measured. In
    // LeverExceedsTorque it therefore gets infinity, although it was the torque that broke the
    // joint.
    EXPECT_EQ(listener->force, c.breakForce);
    EXPECT_EQ(hand->GetComponent<FixedJoint>(), nullptr);
    EXPECT_EQ(world.jointCount(), 0);
    Steps(20);
    EXPECT_EQ(listener->breaks, 1);
    // Twenty steps are 0.4 s, enough to fall about 0.78 m, so a drop of more than 0.2 m is a clear
    // sign of release.
    EXPECT_LT(prop->transform()->position().y, 1.8f + c.propOffset.y);  // dropped
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FixedJointBreakTest,
    ::testing::Values(BreakCase{"ZeroForce", 0.0f, Mathf::Infinity, {0, -0.3f, 0}, true},
                      BreakCase{"StrongEnough", 1000.0f, Mathf::Infinity, {0, -0.3f, 0}, false},
                      BreakCase{"WeightExceedsForce", 5.0f, Mathf::Infinity, {0, -0.3f, 0}, true},
                      BreakCase{"LeverExceedsTorque", Mathf::Infinity, 1.0f, {0.5f, 0, 0}, true}),
    [](const auto& tp) { return std::string(tp.param.name); });

// The joint lives on the hand, so destroying the hand must take the joint out of the world by the
// next step. The prop survives and has to fall freely, which shows that no constraint is left
// acting on it.
TEST_F(JointTest, DestroyingTheJointsObjectRemovesTheJoint) {
    auto* hand = Ball("hand", {0, 2, 0}, 0.1f);
    Body(hand)->isKinematic = true;
    auto* prop = Box("prop", {0, 1.7f, 0}, {0.3f, 0.3f, 0.3f});
    hand->AddComponent<FixedJoint>()->connectedBody = Body(prop);
    Steps(5);
    ASSERT_EQ(world.jointCount(), 1);
    Object::Destroy(hand);
    Steps(1);
    EXPECT_EQ(world.jointCount(), 0);
    Steps(20);
    EXPECT_LT(prop->transform()->position().y, 1.5f);
}

// Here the joint sits on the prop and the hand is the connected body. The prop's centre (0.5, 1.5)
// seen from the hand at (0, 2) is (0.5, -0.5), and the first step must write that into
// connectedAnchor. The hand then moves 0.02 m per step, or 1 m/s, and the offset is measured after
// 20 further steps so the prop can catch up.
TEST_F(JointTest, ConnectedBodyFollowsAndAutoAnchorIsWrittenBack) {
    auto* hand = Ball("hand", {0, 2, 0}, 0.1f);
    Body(hand)->isKinematic = true;
    auto* prop = Box("prop", {0.5f, 1.5f, 0}, {0.3f, 0.3f, 0.3f});
    auto* joint = prop->AddComponent<ConfigurableJoint>();
    joint->connectedBody = Body(hand);
    joint->xMotion = joint->yMotion = joint->zMotion = ConfigurableJointMotion::Locked;
    joint->angularXMotion = joint->angularYMotion = joint->angularZMotion = ConfigurableJointMotion::Locked;
    Steps(1);
    EXPECT_NEAR(joint->connectedAnchor.x, 0.5f, 1e-4f);
    EXPECT_NEAR(joint->connectedAnchor.y, -0.5f, 1e-4f);
    for (int i = 0; i < 50; ++i) {
        Body(hand)->MovePosition(Vector3(0, 2, 0) + Vector3(0.02f, 0, 0) * static_cast<float>(i));
        Steps(1);
    }
    Steps(20);
    Vector3 offset = prop->transform()->position() - hand->transform()->position();
    EXPECT_NEAR(offset.x, 0.5f, 0.02f);
    EXPECT_NEAR(offset.y, -0.5f, 0.02f);
}

// The capture is opened before the object exists so that it misses no message. Three steps with a
// count of exactly 1 show that the complaint is not repeated in each step, and no joint may be
// registered.
TEST_F(JointTest, AJointWithoutABodyOnItsObjectReportsIt) {
    Log::Capture capture;
    auto* g = GameObject::Create("lonely");
    g->AddComponent<FixedJoint>();
    Steps(3);
    EXPECT_TRUE(capture.Contains("Joint on \"lonely\" needs a Rigidbody on the same object"));
    EXPECT_EQ(capture.Count("Joint on \"lonely\" needs a Rigidbody on the same object"), 1);
    EXPECT_EQ(world.jointCount(), 0);
}

}  // namespace

namespace {

/// How much longer than its links a chain hanging from a world pivot is after two seconds, m,
/// with a heavier weight at its end: an arm carrying a box.
float ChainStretch(const PhysicsSettings& settings, int links, float linkMass, float endMass) {
    // Each call gets its own runtime and world, so the settings apply from the first step and two
    // chains never share a scene. The world holds on to the runtime's services, so the runtime is
    // declared first and destroyed last.
    Runtime runtime(std::make_unique<SyntheticClock>(static_cast<double>(kStep)));
    PhysicsWorld world(runtime, settings);
    constexpr float kLink = 0.25f;
    Rigidbody* previous = nullptr;
    GameObject* last = nullptr;
    for (int i = 0; i < links; ++i) {
        auto* g = GameObject::Create("link");
        // Link centres lie at -0.125, -0.375 and so on, which puts each link's top on the bottom
        // of the one above. The chain therefore starts unstretched.
        g->transform()->SetPosition({0, -kLink * (static_cast<float>(i) + 0.5f), 0});
        g->AddComponent<BoxCollider>()->size = {0.06f, kLink, 0.06f};
        auto* body = g->AddComponent<Rigidbody>();
        body->mass = i == links - 1 ? endMass : linkMass;
        auto* joint = g->AddComponent<ConfigurableJoint>();
        joint->anchor = {0, kLink / 2, 0};
        // Null for the first link, which hangs it from the world; each later link hangs from the
        // body made just before it.
        joint->connectedBody = previous;
        joint->xMotion = joint->yMotion = joint->zMotion = ConfigurableJointMotion::Locked;
        joint->enableCollision = false;
        previous = body;
        last = g;
    }
    runtime.Frames(100);
    const float bottom = last->transform()->TransformPoint({0, -kLink / 2, 0}).y;
    // The bottom has a negative y, so it is negated before the rest length is taken off. Three
    // links measure 0.75 m, and a bottom at -0.76 gives a stretch of 0.01 m.
    return -bottom - kLink * static_cast<float>(links);
}

struct ChainCase {
    int links;
    float linkMass, endMass;
};

class JointWarmStart : public ::testing::TestWithParam<ChainCase> {};

}  // namespace

// Both runs use the same iteration count, so the starting impulses are the only setting that
// differs. The assertion on the default guards the comparison: with warm starting off by default,
// both chains would be the same.
TEST_P(JointWarmStart, ChainsStartedFromTheirLastImpulsesStretchFarLessAtTheSameIterations) {
    const ChainCase c = GetParam();
    PhysicsSettings cold;
    cold.jointWarmStart = 0.0f;
    PhysicsSettings warm;  // the defaults: warm-started, at the default iterations
    ASSERT_GT(warm.jointWarmStart, 0.0f);
    cold.solverIterations = warm.solverIterations;
    const float coldStretch = ChainStretch(cold, c.links, c.linkMass, c.endMass);
    const float warmStretch = ChainStretch(warm, c.links, c.linkMass, c.endMass);
    EXPECT_GT(warmStretch, -1e-4f) << "the chain hangs straight down, it does not swing";
    EXPECT_LT(warmStretch, 0.4f * coldStretch) << "cold " << coldStretch << " m, warm " << warmStretch << " m";
}

// The end weight is about 3.6, 14 or 10 times a link's mass. Heavy loads below light links are
// hard for an iterative solver, so these cases make the stretch large enough to compare.
INSTANTIATE_TEST_SUITE_P(Chains, JointWarmStart,
                         ::testing::Values(ChainCase{3, 1.4f, 5.0f}, ChainCase{5, 1.4f, 5.0f},
                                           ChainCase{5, 1.4f, 20.0f}, ChainCase{5, 0.5f, 5.0f}));
