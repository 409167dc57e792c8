// The physics-step schedule, balance and posture: the spawn-facing correction, the ground
// check and its rest test, going limp and standing up, the jump and its landing.
#include <gtest/gtest.h>

#include "RagdollTestWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/DebugDraw.h"
#include "game/ragdoll/APRController.h"
#include "game/ragdoll/FeetContact.h"

using eng::Quaternion;
using eng::Vector3;
using game::APRController;
using game::PartIndex;
using ragdoll_test::ContactWith;
using ragdoll_test::RagdollTestWorld;
using ragdoll_test::WorldOptions;

namespace {

// Gives each test a new world with a mover that has settled and stands balanced. A failed
// assertion in SetUp keeps the test body from running, so tests may use the mover without checking
// it again.
struct BalanceTest : ::testing::Test {
    RagdollTestWorld w;
    APRController* m = nullptr;
    void SetUp() override {
        m = w.SpawnMover();
        ASSERT_NE(m, nullptr);
        // 25 steps of 0.02 s make 0.5 s, beyond the 0.3 s in which the correction overwrites the
        // hips' target.
        w.Steps(25);  // settled, and past the spawn-facing correction
        ASSERT_TRUE(m->balanced);
    }
    eng::Rigidbody* Hips() { return m->PartBody(PartIndex::Root); }
    game::FeetContact* Foot() { return m->APR_Parts[PartIndex::RightFoot]->GetComponent<game::FeetContact>(); }
};

}  // namespace

// The hips' target is overwritten with a marker value before each step. If the marker is gone
// afterwards and the expected facing stands there, the correction ran in that step; if it
// survived, nothing wrote the target.
TEST(SpawnFacingCorrection, RunsOnlyInTheFirstThreeTenthsOfASecondEvenWhenStunned) {
    WorldOptions o;
    o.spawnYaw = 90.0f;
    RagdollTestWorld w(o);
    APRController* m = w.SpawnMover();
    ASSERT_NE(m, nullptr);
    m->useControls = false;  // nothing else then writes the hips' target
    // The stun of 5 s outlasts the 40 steps, which take 0.8 s, so the whole test runs stunned.
    m->Stunned(5.0f, true);
    // A spawn yaw of 90 degrees faces +x, and the joint target is the inverse of that rotation.
    // The marker's yaw of -40 is far from it, so the two cannot be confused.
    const Quaternion facing = Quaternion::Inverse(Quaternion::LookRotation(Vector3::Right()));
    const Quaternion sentinel = Quaternion::Euler(0, -40, 0);
    for (int step = 1; step <= 40; ++step) {
        m->PartJoint(PartIndex::Root)->targetRotation = sentinel;
        w.Steps(1);
        const bool corrected = m->PartJoint(PartIndex::Root)->targetRotation == facing;
        // Steps that start before 0.3 s are corrected; from the one after the switch-off on, none.
        if (step <= 15) {
            EXPECT_TRUE(corrected) << "step " << step;
        }
        // Step 15 starts at 0.28 s and step 17 at 0.32 s. Step 16 starts right at the 0.3 s limit
        // and is left unchecked.
        if (step >= 17) {
            EXPECT_FALSE(corrected) << "step " << step;
        }
    }
    EXPECT_FALSE(m->correctingRotation);
    EXPECT_TRUE(m->isStunned);
}

TEST_F(BalanceTest, WithoutControlsTheMoverStillBalancesAndStepsButIgnoresInput) {
    m->useControls = false;
    // The joystick is pushed forward on purpose: the speed limit and moveAxisUsed below show that
    // it has no effect.
    w.Stick(0, 1);
    bool stepped = false;
    for (int i = 0; i < 30; ++i) {
        // The centre of mass well ahead of both feet: step prediction must walk forward.
        m->COMP->transform()->SetPosition(w.HipsPosition() + Vector3(0, 0, 2.0f));
        w.Steps(1);
        // Collected over the whole loop, since a single step need not fall within a stride.
        stepped = stepped || m->StepLeft || m->StepRight;
        EXPECT_TRUE(m->WalkForward);
        EXPECT_LT(Hips()->velocity().z, 0.6f * m->moveSpeed) << "the joystick must not drive the hips";
    }
    EXPECT_TRUE(stepped);
    EXPECT_FALSE(m->moveAxisUsed);
    w.floor->SetActive(false);  // the ground ray finds nothing
    w.Steps(1);
    EXPECT_TRUE(m->isRagdoll);
    EXPECT_FALSE(m->balanced);
}

// Fixes the order within one step: ground check, test stun, walking. The missing floor makes the
// ground check visible through isRagdoll, and the step timer would show any walking.
TEST_F(BalanceTest, TheTestStunActsAfterTheGroundCheckAndBeforeWalking) {
    m->useControls = false;
    // Step prediction sets the walking flags itself, so it is switched off to keep the values
    // given below.
    m->useStepPrediction = false;
    m->WalkForward = true;
    m->StepRight = true;
    // A nonzero start value, so that both counting on and resetting to 0 would be noticed.
    m->Step_R_timer = 0.04f;
    m->TestStun = true;
    w.floor->SetActive(false);
    w.ControlStep();
    EXPECT_TRUE(m->isStunned);
    EXPECT_FALSE(m->TestStun);
    EXPECT_TRUE(m->isRagdoll) << "the ground check ran in the same step";
    EXPECT_FLOAT_EQ(m->Step_R_timer, 0.04f) << "walking did not";
    w.Seconds(1.1f);
    EXPECT_FALSE(m->isStunned) << "the test stun lasts 1 s";
}

// Here the stun is already set when the step begins, so even the ground check is skipped and the
// mover stays balanced without a floor. A test stun, raised inside the step, comes too late for
// that.
TEST_F(BalanceTest, AStunGivenBetweenStepsSkipsTheWholeNextStep) {
    m->Stunned(1.0f, true);
    w.floor->SetActive(false);
    w.ControlStep();
    EXPECT_TRUE(m->balanced) << "no ground check while stunned";
    EXPECT_FALSE(m->isRagdoll);
}

TEST_F(BalanceTest, ExactlyOneMetrePerSecondDoesNotCountAsAtRest) {
    m->useControls = false;
    m->ActivateRagdoll();
    struct Case {
        float speed;
        bool getsUp;
    } cases[] = {{1.0f, false}, {0.999f, true}};
    // The rest test is a strict "less than 1": 1.0 must never get up within 60 steps, while 0.999
    // must.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        // Every case starts limp, whatever state the one before left.
        m->ActivateRagdoll();
        bool up = false;
        for (int i = 0; i < 60 && !up; ++i) {
            // The speed is set again before each step, because the physics would otherwise change
            // it and blur the limit.
            Hips()->SetVelocity(Vector3(c.speed, 0, 0));
            w.ControlStep();
            up = m->balanced;
        }
        EXPECT_EQ(up, c.getsUp);
    }
}

TEST_F(BalanceTest, AKnockedOutMoverStaysLimpUntilItHasComeToRest) {
    m->ActivateRagdoll();
    // Steered at full speed it keeps moving and so stays limp, joystick mode included.
    w.Stick(1, 0);
    w.Seconds(2.0f);
    EXPECT_TRUE(m->isRagdoll);
    // Once the joystick is released the hips can slow to below 1 m/s, which standing up requires.
    w.Stick(0, 0);
    w.Seconds(3.0f);
    EXPECT_TRUE(m->balanced);
    EXPECT_FALSE(m->isRagdoll);
}

TEST_F(BalanceTest, ALimpMoverReachingWithAHandDoesNotGetUp) {
    m->useControls = false;  // the reach stays as set
    m->ReachWithLeftHand(true);
    m->ActivateRagdoll();
    // Going limp leaves the reaching arm stiff and drops the other one.
    EXPECT_EQ(m->PartJoint(PartIndex::UpperLeftArm)->angularXDrive, m->ReachStiffness);
    EXPECT_EQ(m->PartJoint(PartIndex::LowerLeftArm)->angularYZDrive, m->ReachStiffness);
    EXPECT_EQ(m->PartJoint(PartIndex::UpperRightArm)->angularXDrive, m->DriveOff);
    // The same wait is enough to stand up further down, once the arm is lowered, so here it is the
    // reach that prevents it.
    w.Seconds(3.0f);
    EXPECT_FALSE(m->balanced);
    m->ReachWithLeftHand(false);
    // Lowering the arm while limp switches its drive off and does not restore the pose stiffness,
    // which would leave one stiff arm on a limp body.
    EXPECT_EQ(m->PartJoint(PartIndex::UpperLeftArm)->angularXDrive, m->DriveOff);
    EXPECT_TRUE(m->ResetPose);
    w.Seconds(3.0f);
    EXPECT_TRUE(m->balanced);
}

TEST_F(BalanceTest, WithoutAutoGetUpOnlyTheJumpButtonStandsTheMoverUp) {
    m->autoGetUpWhenPossible = false;
    m->ActivateRagdoll();
    // Long enough for a resting mover to get up by itself, had that been left on.
    w.Seconds(3.0f);
    EXPECT_TRUE(m->isRagdoll);
    w.Key("space", true);
    w.Steps(1);
    EXPECT_TRUE(m->balanced);
    EXPECT_FALSE(m->isRagdoll);
    EXPECT_FALSE(m->jumping) << "a press while limp stands up, it does not jump";
}

TEST_F(BalanceTest, TheJumpButtonStandsALimpMoverUpEvenInMidAir) {
    m->ActivateRagdoll();
    w.floor->SetActive(false);
    w.Key("space", true);
    w.Steps(1);  // the ground check misses first, then the press stands it up
    EXPECT_TRUE(m->balanced);
    EXPECT_FALSE(m->isRagdoll);
    // The key is still down, but a held key is no new press, so nothing stands the mover up again
    // after the ground check fails.
    w.ControlStep();  // the ground ray still misses
    EXPECT_TRUE(m->isRagdoll);
}

TEST_F(BalanceTest, HoldingTheJumpButtonJumpsOnce) {
    w.Key("space", true);
    int takeOffs = 0;
    bool wasJumping = false, wasInAir = false, landed = false;
    for (int i = 0; i < 150; ++i) {
        w.Steps(1);
        // Counts changes from not jumping to jumping, not the steps spent jumping. Landing is
        // likewise the change of inAir from true to false.
        if (m->jumping && !wasJumping) ++takeOffs;
        if (wasInAir && !m->inAir) landed = true;
        wasJumping = m->jumping;
        wasInAir = m->inAir;
    }
    EXPECT_EQ(takeOffs, 1);
    EXPECT_TRUE(landed) << "a foot on the ground ends the airborne phase";
    w.Key("space", false);
    w.Steps(30);  // the smoothed axis falls back to 0
    w.Key("space", true);
    w.Steps(2);
    EXPECT_TRUE(m->jumping) << "a new press jumps again";
}

TEST_F(BalanceTest, TakeOffLastsUntilTheTimerPassesTwoTenths) {
    w.Key("space", true);
    int takeOffSteps = 0;
    // The bound of 40 ends the loop if the mover never gets airborne.
    while (!m->inAir && takeOffSteps < 40) {
        w.Steps(1);
        // Steps before the press takes effect are not counted, but the step that switches to inAir
        // is. After ten steps the timer is about 0.2, which is not yet above the limit; the
        // eleventh brings it to 0.22.
        if (m->isJumping || m->inAir) ++takeOffSteps;
    }
    EXPECT_EQ(takeOffSteps, 11) << "timer > 0.2 s after eleven steps of 0.02 s";
    EXPECT_FALSE(m->jumping);
    EXPECT_FALSE(m->isJumping);
}

TEST_F(BalanceTest, OnlyTheGroundEndsTheAirbornePhase) {
    eng::GameObject* prop = w.AddProp({3, 0.3f, 0}, {0.5f, 0.6f, 0.5f}, 5.0f);
    // The flags are set and the contacts delivered by hand, so each condition is tested without a
    // real jump.
    m->inAir = true;
    m->ResetPose = false;
    Foot()->OnCollisionEnter(ContactWith(prop));
    EXPECT_TRUE(m->inAir) << "a prop is not the ground";
    // A foot may still touch the floor during take-off. Without this condition such a contact
    // would end the jump at once.
    m->isJumping = true;
    Foot()->OnCollisionEnter(ContactWith(w.floor));
    EXPECT_TRUE(m->inAir) << "still taking off";
    m->isJumping = false;
    Foot()->OnCollisionEnter(ContactWith(w.floor));
    EXPECT_FALSE(m->inAir);
    EXPECT_TRUE(m->ResetPose) << "landing requests a pose reset";
}

TEST_F(BalanceTest, APendingPoseResetWaitsWhileJumping) {
    const Quaternion bent(0.4f, 0, 0, 1);
    m->PartJoint(PartIndex::Body)->targetRotation = bent;
    m->ResetPose = true;
    m->jumping = true;
    m->ResetPlayerPose();
    EXPECT_TRUE(m->PartJoint(PartIndex::Body)->targetRotation.ExactlyEquals(bent));
    // The blocked call left ResetPose set, so the same call now carries out the waiting request.
    m->jumping = false;
    m->ResetPlayerPose();
    EXPECT_TRUE(m->PartJoint(PartIndex::Body)->targetRotation.ExactlyEquals(m->BodyTarget));
    EXPECT_FALSE(m->ResetPose);
}

TEST_F(BalanceTest, GoingLimpAndStandingUpSwitchEveryDriveButTheTorsos) {
    // Kept from before the first switch, so it can be compared after going limp and again after
    // standing up.
    const eng::JointDrive torso = m->PartJoint(PartIndex::Body)->angularXDrive;
    m->ActivateRagdoll();
    for (int i = 0; i < PartIndex::Count; ++i)
        if (i != PartIndex::Body) {
            EXPECT_EQ(m->PartJoint(i)->angularXDrive, m->DriveOff) << game::APRPartName(i);
        }
    EXPECT_EQ(m->PartJoint(PartIndex::Body)->angularXDrive, torso);
    m->DeactivateRagdoll();
    // The hips get the balance stiffness, the parts from the head on the pose stiffness.
    EXPECT_EQ(m->PartJoint(PartIndex::Root)->angularYZDrive, m->BalanceOn);
    for (int i = PartIndex::Head; i < PartIndex::Count; ++i) EXPECT_EQ(m->PartJoint(i)->angularYZDrive, m->PoseOn);
    EXPECT_EQ(m->PartJoint(PartIndex::Body)->angularXDrive, torso);
    EXPECT_TRUE(m->ResetPose);
}

// Recomputes the mean of the part positions weighted by mass. For example, masses 1 and 3 at x = 0
// and x = 4 give 12 / 4 = 3, not the midpoint 2.
TEST_F(BalanceTest, TheMarkerFollowsTheCentreOfMass) {
    m->CenterOfMass();
    Vector3 sum;
    float mass = 0;
    for (int i = 0; i < PartIndex::Count; ++i) {
        sum += m->PartTransform(i)->position() * m->PartBody(i)->mass;
        mass += m->PartBody(i)->mass;
    }
    EXPECT_LT(Vector3::Distance(m->CenterOfMassPoint, sum / mass), 1e-4f);
    EXPECT_LT(Vector3::Distance(m->COMP->transform()->position(), m->CenterOfMassPoint), 1e-4f);
}

TEST_F(BalanceTest, TheEditorAidDrawsTheGroundRayAndTheMarkerOnlyWhenAsked) {
    eng::DebugDraw::SetEnabled(true);
    w.Steps(1);
    EXPECT_TRUE(eng::DebugDraw::Lines().empty()) << "off by default";
    m->editorDebugMode = true;
    w.Steps(1);
    const auto& lines = eng::DebugDraw::Lines();
    ASSERT_EQ(lines.size(), 1u + 48u) << "the ray and three circles of 16 segments";
    // The ray is drawn first: it starts at the hips and is as long as the ground check reaches.
    EXPECT_NEAR(Vector3::Distance(lines[0].start, lines[0].end), m->balanceHeight, 1e-3f);
    EXPECT_LT(Vector3::Distance(lines[0].start, w.HipsPosition()), 1e-3f);
    // The switch is static and would otherwise stay on for the tests that follow.
    eng::DebugDraw::SetEnabled(false);
}
