// Walking and turning: the movement modes, the walk flags, the step state machine and turning.
#include <gtest/gtest.h>

#include <cmath>

#include "RagdollTestWorld.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "game/ragdoll/APRController.h"

using eng::Quaternion;
using eng::Vector3;
using game::APRController;
using game::PartIndex;
using ragdoll_test::RagdollTestWorld;

namespace {

// Starts each test with a standing mover. The 25 steps of 0.02 s give it half a second to settle,
// and the balanced check stops a test whose starting pose is already wrong.
struct WalkingTest : ::testing::Test {
    RagdollTestWorld w;
    APRController* m = nullptr;
    void SetUp() override {
        m = w.SpawnMover();
        ASSERT_NE(m, nullptr);
        w.Steps(25);
        ASSERT_TRUE(m->balanced);
    }
    eng::Rigidbody* Hips() { return m->PartBody(PartIndex::Root); }
    // Hands out a reference into the joint, so a test can overwrite the target as well as read it.
    // Copy the value first when a before-and-after comparison is needed.
    Quaternion& Target(int part) { return m->PartJoint(part)->targetRotation; }
    // Moves the feet along world z only and keeps their x and y, because z is what the choice of
    // foot depends on.
    void PlaceFeet(float rightZ, float leftZ) {
        for (auto [part, z] : {std::pair{PartIndex::RightFoot, rightZ}, std::pair{PartIndex::LeftFoot, leftZ}}) {
            eng::Transform* t = m->PartTransform(part);
            Vector3 p = t->position();
            t->SetPosition(Vector3(p.x, p.y, z));
        }
    }
    // Clears the alert flags along with the steps and timers. They latch the choice of foot, so
    // leaving them set would stop the next case from choosing at all.
    void ResetSteps() {
        m->StepRight = m->StepLeft = m->Alert_Leg_Right = m->Alert_Leg_Left = false;
        m->Step_R_timer = m->Step_L_timer = 0;
        m->WalkForward = m->WalkBackward = false;
    }
};

}  // namespace

// Trailing depends on the direction of the walk: forward it is the foot with the smaller z,
// backward the one with the larger. With the right foot at -0.1 and the left at 0.1, a forward
// walk starts on the right and a backward walk on the left.
TEST_F(WalkingTest, TheFirstStepIsTakenByTheTrailingFootByWorldZ) {
    struct Case {
        bool forward;
        float rightZ, leftZ;
        bool right;
    } cases[] = {
        {true, -0.1f, 0.1f, true}, {true, 0.1f, -0.1f, false}, {false, 0.1f, -0.1f, true}, {false, -0.1f, 0.1f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.forward ? "forward" : "backward") << " right z " << c.rightZ);
        ResetSteps();
        PlaceFeet(c.rightZ, c.leftZ);
        (c.forward ? m->WalkForward : m->WalkBackward) = true;
        m->Walking();
        EXPECT_EQ(m->StepRight, c.right);
        EXPECT_EQ(m->StepLeft, !c.right);
        EXPECT_TRUE(m->Alert_Leg_Right && m->Alert_Leg_Left);
        // The choice is latched: swapping the feet does not choose again.
        PlaceFeet(c.leftZ, c.rightZ);
        m->Walking();
        EXPECT_EQ(m->StepRight, c.right);
    }
}

// Ten calls of 0.02 s add up to the two tenths, and the step is still running then; the eleventh
// call ends it. A change of the physics step or of the comparison moves this count.
TEST_F(WalkingTest, AStepOfTwoTenthsEndsOnTheEleventhPhysicsStep) {
    ResetSteps();
    m->WalkForward = true;
    m->StepRight = true;
    // With both alerts already set, Walking keeps the right step given here and does not choose a
    // foot from the positions.
    m->Alert_Leg_Right = m->Alert_Leg_Left = true;
    int steps = 0;
    // The cap of 50 turns a step that never ends into a failed count instead of a hanging test.
    while (m->StepRight && steps < 50) {
        m->Walking();
        ++steps;
    }
    EXPECT_EQ(steps, 11);
    EXPECT_TRUE(m->StepLeft) << "the right step hands over to the left";
    EXPECT_EQ(m->Step_R_timer, 0.0f);
    EXPECT_GT(m->Step_L_timer, 0.0f) << "the left step already runs in the step that started it";
}

// Calls Walking directly, with no physics step in between, so the joint targets differ from the
// saved copies by exactly one call's change.
TEST_F(WalkingTest, ASwingStepAddsToTheXOfTheLegTargetsOnly) {
    ResetSteps();
    m->WalkForward = true;
    m->StepRight = true;
    m->Alert_Leg_Right = m->Alert_Leg_Left = true;
    const Quaternion upper = Target(PartIndex::UpperRightLeg), lower = Target(PartIndex::LowerRightLeg),
                     other = Target(PartIndex::UpperLeftLeg);
    m->Walking();
    const float sh = m->StepHeight;
    EXPECT_FLOAT_EQ(Target(PartIndex::UpperRightLeg).x, upper.x + sh * 0.09f);
    EXPECT_FLOAT_EQ(Target(PartIndex::LowerRightLeg).x, lower.x - sh * 0.18f);
    // The idle left leg then recovers towards its rest pose in the same step (weight dt * 7).
    Quaternion pushed = other;
    // The order matters to the expected value: the idle thigh is first pushed back by 0.06 of the
    // step height, and only then blended towards rest with weight 0.02 * 7 = 0.14.
    pushed.x -= sh * 0.06f;
    EXPECT_LT(
        Quaternion::Angle(Target(PartIndex::UpperLeftLeg), Quaternion::Lerp(pushed, m->UpperLeftLegTarget, 0.14f)),
        1e-3f);
    EXPECT_EQ(Target(PartIndex::UpperRightLeg).w, upper.w) << "not normalised";
    EXPECT_EQ(Target(PartIndex::UpperRightLeg).y, upper.y);
}

TEST_F(WalkingTest, AForwardThighTargetSwingsTheLegForward) {
    // The rig's frames make the control law's numbers read right.
    const float before = m->PartTransform(PartIndex::RightFoot)->position().z - w.HipsPosition().z;
    // Input and prediction are both switched off so that neither starts a walk, which would write
    // to the same leg targets.
    m->useControls = false;
    m->useStepPrediction = false;
    // The quaternion is not of unit length; normalised, it is a turn of about 53 degrees about x.
    // The rest pose is set to the same value because leg recovery blends the target towards it and
    // would otherwise undo the pose over the 20 steps.
    Target(PartIndex::UpperRightLeg) = Quaternion(0.5f, 0, 0, 1);
    m->UpperRightLegTarget = Target(PartIndex::UpperRightLeg);
    w.Steps(20);
    const float after = m->PartTransform(PartIndex::RightFoot)->position().z - w.HipsPosition().z;
    EXPECT_GT(after - before, 0.15f);
}

// Pulling the stick back moves the hips backward while the legs still use the forward walk.
// Prediction is off because it can set WalkBackward by itself. The flag is checked after each of
// the 60 steps, so even a brief setting fails.
TEST_F(WalkingTest, TheJoystickNeverSetsWalkBackward) {
    m->useStepPrediction = false;
    w.Stick(0, -1);
    for (int i = 0; i < 60; ++i) {
        w.Steps(1);
        ASSERT_FALSE(m->WalkBackward) << "step " << i;
    }
    EXPECT_TRUE(m->WalkForward);
    EXPECT_TRUE(m->moveAxisUsed);
    EXPECT_LT(Hips()->velocity().z, -0.8f * m->moveSpeed) << "pushed along the camera's back";
}

// The walk flag and the hip velocity are decided separately: while limp, only the sideways push
// sets WalkForward, yet both pushes give the hips the full moveSpeed along their axis.
TEST_F(WalkingTest, ASidewaysPushStartsTheWalkWhileLimpAForwardPushDoesNot) {
    struct Case {
        float h, v;
        bool walks;
    } cases[] = {{1, 0, true}, {0, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.h << "," << c.v);
        ResetSteps();
        m->moveAxisUsed = m->isKeyDown = false;
        // Without this the mover could get up during the steps below, and the case would no longer
        // test the limp state.
        m->autoGetUpWhenPossible = false;
        m->ActivateRagdoll();
        w.Stick(c.h, c.v);
        w.Steps(2);  // a moment with the push held
        // The two steps have already run the movement code, so the flags are cleared here and the
        // single call below is what decides the result.
        m->WalkForward = m->moveAxisUsed = m->isKeyDown = false;
        m->PlayerMovement();
        EXPECT_EQ(m->WalkForward, c.walks);
        EXPECT_NEAR(Hips()->velocity().x, c.h * m->moveSpeed, 1e-3f) << "the hips are steered regardless";
        EXPECT_NEAR(Hips()->velocity().z, c.v * m->moveSpeed, 1e-3f);
        w.Stick(0, 0);
        w.Steps(2);
    }
}

// The stick is at rest in both cases. What differs is the pair moveAxisUsed and isKeyDown: set,
// they mark the walk as started by input and it ends; clear, the walk is left running for
// prediction to manage.
TEST_F(WalkingTest, ReleasingTheStickStopsOnlyAWalkThatInputStarted) {
    struct Case {
        bool byInput;
        bool stillWalking;
    } cases[] = {{true, false}, {false, true}};
    for (const Case& c : cases) {
        m->WalkForward = true;
        m->moveAxisUsed = m->isKeyDown = c.byInput;
        m->PlayerMovement();
        EXPECT_EQ(m->WalkForward, c.stillWalking) << (c.byInput ? "input" : "prediction");
    }
}

TEST_F(WalkingTest, WithTheStickAtRestTheKeyboardVectorSteers) {
    // A starting velocity makes the zero result meaningful: the hips are actively set to the empty
    // keyboard vector, not merely left without a push.
    Hips()->SetVelocity(Vector3(3, 0, 3));
    m->PlayerMovement();
    EXPECT_NEAR(Hips()->velocity().x, 0.0f, 1e-4f) << "keyBoardInput is zero until filled";
    EXPECT_NEAR(Hips()->velocity().z, 0.0f, 1e-4f);
    w.Key("w", true);
    w.Key("d", true);
    m->GetKeyBoardInput();
    // The diagonal is not normalised, so each axis gets the full moveSpeed below and the mover
    // goes about 1.41 times as fast as along one axis.
    EXPECT_EQ(m->keyBoardInput, Vector3(1, 0, 1));
    // Held keys steer through the stick's reading of the move axes; once they are up, the stick
    // is at rest and the vector filled above takes over.
    w.Key("w", false);
    w.Key("d", false);
    m->PlayerMovement();
    EXPECT_NEAR(Hips()->velocity().z, m->moveSpeed, 1e-3f);
    EXPECT_NEAR(Hips()->velocity().x, m->moveSpeed, 1e-3f);
}

TEST_F(WalkingTest, JoystickTurningFollowsTheVelocityOnlyWhileWalkingForward) {
    const Quaternion start = Target(PartIndex::Root);
    Hips()->SetVelocity(Vector3(4, 0, 0));
    m->WalkForward = false;
    m->PlayerRotation();
    EXPECT_TRUE(Target(PartIndex::Root).ExactlyEquals(start)) << "standing still never turns";
    m->WalkForward = true;
    m->PlayerRotation();
    // The joint target is the inverse of the wanted facing, so a goal built without Inverse would
    // turn the mover the other way. One call covers 0.02 * turnSpeed of the way there.
    const Quaternion goal = Quaternion::Inverse(Quaternion::LookRotation(Vector3::Right()));
    const Quaternion expected = Quaternion::Slerp(start, goal, 0.02f * m->turnSpeed);
    EXPECT_LT(Quaternion::Angle(Target(PartIndex::Root), expected), 0.01f);
    // A velocity without a heading keeps the facing (a vertical one would pitch the hips over).
    const Quaternion held = Target(PartIndex::Root);
    Hips()->SetVelocity(Vector3(0, -0.5f, 0));
    m->PlayerRotation();
    EXPECT_TRUE(Target(PartIndex::Root).ExactlyEquals(held));
}

// The wrap applies strictly beyond the limit: 0.99 flips to -0.98, while 0.98 itself stays. Only y
// is rewritten; x and w keep their values, so the result is not normalised.
TEST_F(WalkingTest, ForwardAxisTurningWrapsTheTargetsYAtPlusMinus098) {
    m->forwardIsCameraDirection = false;
    struct Case {
        float y, expected;
    } cases[] = {{0.99f, -0.98f}, {-0.99f, 0.98f}, {0.98f, 0.98f}, {0.5f, 0.5f}};
    for (const Case& c : cases) {
        Target(PartIndex::Root) = Quaternion(0.1f, c.y, 0.05f, 0.2f);
        m->PlayerRotation();
        const Quaternion t = Target(PartIndex::Root);
        EXPECT_FLOAT_EQ(t.y, c.expected) << c.y;
        EXPECT_FLOAT_EQ(t.x, 0.1f);
        EXPECT_FLOAT_EQ(t.w, 0.2f);
    }
    // The left/right axis turns by blending towards y - l * turnSpeed with weight dt * 6.
    w.runtime.input().SetAnalogAxis("Horizontal", 1.0f);
    // One step lets the input system take in the axis value. It may turn the target too, which is
    // why the known start t0 is written after it.
    w.Steps(1);
    const Quaternion t0(0, 0.3f, 0, 0.95f);
    Target(PartIndex::Root) = t0;
    m->PlayerRotation();
    Quaternion expected = Quaternion::Lerp(t0, Quaternion(0, 0.3f - m->turnSpeed, 0, 0.95f), 0.12f);
    // The blend can carry y past the lower limit, depending on turnSpeed, so the expected value
    // goes through the same wrap.
    if (expected.y < -0.98f) expected.y = 0.98f;
    EXPECT_LT(Quaternion::Angle(Target(PartIndex::Root), expected), 0.01f);
    EXPECT_FALSE(Target(PartIndex::Root).ExactlyEquals(t0));
}

TEST_F(WalkingTest, RelativeAxisModeLogsTheLookDirectionEveryStep) {
    m->joystickEnabled = false;
    eng::Log::Capture log;
    w.Steps(3);
    int lines = 0;
    // A result of 0 from rfind with start 0 means the line begins with the text, so other log
    // lines are not counted. Three steps must give three lines.
    for (const eng::LogLine& l : log.Lines()) lines += l.text.rfind("LOOK POS = ", 0) == 0;
    EXPECT_EQ(lines, 3);
}

TEST_F(WalkingTest, StepPredictionWalksTowardsTheCentreOfMassByWorldZ) {
    ResetSteps();
    // With no key held, prediction may clear flags as well as set them. The second case relies on
    // that: WalkForward is still true from the first and has to become false.
    m->isKeyDown = false;
    const float z = w.HipsPosition().z;
    // Both feet stand level with the hips, so an offset of 0.3 puts the centre of mass clearly
    // ahead of them or behind them.
    PlaceFeet(z, z);
    struct Case {
        float comOffset;
        bool forward, backward;
    } cases[] = {{0.3f, true, false}, {-0.3f, false, true}};
    for (const Case& c : cases) {
        m->COMP->transform()->SetPosition(Vector3(0, 1, z + c.comOffset));
        m->StepPrediction();
        EXPECT_EQ(m->WalkForward, c.forward) << c.comOffset;
        EXPECT_EQ(m->WalkBackward, c.backward) << c.comOffset;
    }
    // While input holds the walk, prediction may add a flag but never clears one.
    m->isKeyDown = true;
    m->WalkForward = true;
    m->COMP->transform()->SetPosition(Vector3(0, 1, z - 0.3f));
    m->StepPrediction();
    EXPECT_TRUE(m->WalkForward && m->WalkBackward);
}
