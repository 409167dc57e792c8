// Reaching, holding, punching and the hands' grab sensors.
#include <algorithm>
#include <gtest/gtest.h>

#include "RagdollTestWorld.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/Rigidbody.h"
#include "game/ragdoll/APRController.h"
#include "game/ragdoll/HandContact.h"

using eng::Quaternion;
using eng::Vector3;
using game::APRController;
using game::HandContact;
using game::PartIndex;
using ragdoll_test::ContactWith;
using ragdoll_test::RagdollTestWorld;
using ragdoll_test::RecordingArc;

namespace {

// Every test starts with a mover at the origin, a loose prop in front of it and a tagged throw
// point beyond. Most tests then call the hands' contact handlers directly, so a grab does not
// depend on the simulation bringing hand and prop together.
struct ReachTest : ::testing::Test {
    RagdollTestWorld w;
    APRController* m = nullptr;
    eng::GameObject* prop = nullptr;
    RecordingArc* arc = nullptr;
    eng::GameObject* throwPoint = nullptr;
    void SetUp() override {
        throwPoint = eng::GameObject::Create("Throw Point");
        throwPoint->SetTag("ThrowPoint");
        throwPoint->transform()->SetPosition({0, 4, 10});
        m = w.SpawnMover();
        ASSERT_NE(m, nullptr);
        // The box is 0.9 high and centred at 0.45, so it stands on the floor. Its near face is at
        // z = 0.8 - 0.2 = 0.6.
        prop = w.AddProp({0, 0.45f, 0.8f}, {0.5f, 0.9f, 0.4f}, 4.0f);
        arc = prop->AddComponent<RecordingArc>();
        // 25 steps of 0.02 s give mover and prop half a second to settle before the test body
        // runs.
        w.Steps(25);
    }
    HandContact* Left() { return m->GrabLeft.Get(); }
    HandContact* Right() { return m->GrabRight.Get(); }
    // Reads the pose the controller asks of the joint, not the pose the limb has reached, so a
    // change shows before the physics has moved anything.
    Quaternion Target(int part) { return m->PartJoint(part)->targetRotation; }
    // The zone stays where it is created. Tests pass its collider to a hand's trigger handlers
    // themselves.
    eng::GameObject* ThrowZone() {
        eng::GameObject* z = eng::GameObject::Create("Throw Zone");
        z->SetTag("ThrowTrigger");
        auto* box = z->AddComponent<eng::BoxCollider>();
        box->isTrigger = true;
        return z;
    }
};

}  // namespace

// With one walk flag set, a single PlayerReach call both starts and ends the reach. What remains
// is a mixture: the drives are back to PoseOn, while the arm's target is still the raised one
// until a pose reset replaces it.
TEST_F(ReachTest, WalkingOneWayRaisesAndLowersTheArmsInTheSameStep) {
    m->useControls = false;
    m->WalkForward = true;
    // Cleared first, so that finding it true afterwards shows that the ended reach asked for the
    // reset.
    m->ResetPose = false;
    m->PlayerReach();
    EXPECT_FALSE(m->reachLeftAxisUsed);
    EXPECT_FALSE(m->reachRightAxisUsed);
    EXPECT_EQ(m->PartJoint(PartIndex::UpperLeftArm)->angularXDrive, m->PoseOn);
    EXPECT_EQ(m->PartJoint(PartIndex::Body)->angularYZDrive, m->PoseOn);
    EXPECT_TRUE(m->ResetPose);
    // This quaternion is not of unit length (about 1.66), so the exact comparison also shows that
    // the target is stored as written, without normalising.
    EXPECT_TRUE(Target(PartIndex::UpperLeftArm).ExactlyEquals(Quaternion(-0.58f, -0.88f, -0.8f, 1)));
}

// With both flags set nothing ends the reach within the call, so the stiff drives and the raised
// targets can be seen. The second half then clears the flags and makes the mover limp, which takes
// the other branch of the ending.
TEST_F(ReachTest, BothWalkFlagsKeepTheArmsRaisedAndStiff) {
    m->WalkForward = m->WalkBackward = true;
    m->PlayerReach();
    EXPECT_TRUE(m->reachLeftAxisUsed && m->reachRightAxisUsed);
    EXPECT_EQ(m->PartJoint(PartIndex::UpperRightArm)->angularXDrive, m->ReachStiffness);
    EXPECT_EQ(m->PartJoint(PartIndex::LowerRightArm)->angularYZDrive, m->ReachStiffness);
    EXPECT_EQ(m->PartJoint(PartIndex::Body)->angularXDrive, m->CoreStiffness);
    EXPECT_TRUE(Target(PartIndex::UpperRightArm).ExactlyEquals(Quaternion(0.58f, -0.88f, 0.8f, 1)));
    // An ended reach while limp drops the arm instead of stiffening it.
    m->balanced = false;
    m->WalkBackward = false;
    m->WalkForward = false;
    m->PlayerReach();
    // A balanced mover would get PoseOn here, as in the test above; a limp one gets DriveOff.
    EXPECT_EQ(m->PartJoint(PartIndex::UpperRightArm)->angularXDrive, m->DriveOff);
    EXPECT_EQ(m->PartJoint(PartIndex::Body)->angularXDrive, m->CoreStiffness) << "the torso keeps its drive";
}

TEST_F(ReachTest, TapToHoldTogglesOnEveryStepWithExactlyOneFinger) {
    m->tapToHold = true;
    w.runtime.input().TouchBegin(1, {100, 100});
    // One step per sample, because the flag flips on each step: two steps between samples would
    // bring it back to the same value.
    w.Steps(1);
    const bool first = m->isPlayerReachingWithHands;
    w.Steps(1);
    EXPECT_NE(m->isPlayerReachingWithHands, first) << "a resting finger toggles again";
    w.runtime.input().TouchBegin(2, {200, 100});
    w.Steps(1);
    const bool held = m->isPlayerReachingWithHands;
    w.Steps(2);
    EXPECT_EQ(m->isPlayerReachingWithHands, held) << "two fingers do nothing";
    w.runtime.input().TouchEnd(1, {100, 100});
    w.runtime.input().TouchEnd(2, {200, 100});
}

TEST_F(ReachTest, APunchWindsUpOnPressAndStrikesOnRelease) {
    // Step prediction can reset the arms' targets, and the exact comparisons below would then see
    // the rest pose.
    m->useStepPrediction = false;  // no step may reset the arms meanwhile
    // Out of the fist's reach: a fist that lands on the prop takes it, and holding bends the
    // torso, which this test does not watch.
    prop->transform()->SetPosition({0, 0.45f, 3.0f});
    // Measured from the hips, so that a lean or drift of the whole mover does not count as a
    // punch.
    auto fistAhead = [&] {
        return (m->RightHand->position() - w.HipsPosition()).z;
    };
    w.Key("e", true);
    w.Steps(1);
    EXPECT_TRUE(m->punchingRight);
    EXPECT_TRUE(Target(PartIndex::LowerRightArm).ExactlyEquals(Quaternion(1.31f, 0.5f, -0.5f, 1)));
    // 30 steps are 0.6 s, twice the recovery time, so the wind-up does not run out by itself while
    // the key is down.
    w.Steps(30);
    EXPECT_TRUE(m->punchingRight) << "a held key keeps the wind-up";
    const float cocked = fistAhead();
    w.Key("e", false);
    w.Steps(1);
    EXPECT_FALSE(m->punchingRight);
    EXPECT_TRUE(Target(PartIndex::UpperRightArm).ExactlyEquals(Quaternion(0.74f, 0.04f, 0, 1)));
    EXPECT_TRUE(Target(PartIndex::Body).ExactlyEquals(Quaternion(-0.15f, 0.15f, 0, 1)));
    // With the release step this is 9 steps, or 0.18 s after the strike began, still before the
    // 0.3 s recovery pulls the arm back.
    w.Steps(8);
    EXPECT_GT(fistAhead(), cocked + 0.25f) << "the fist shoots ahead";
    // 15 more steps bring the time since the release to 24 steps, or 0.48 s, well past the
    // recovery.
    w.Seconds(0.3f);
    EXPECT_TRUE(Target(PartIndex::UpperRightArm).ExactlyEquals(m->UpperRightArmTarget)) << "recovered after 0.3 s";
    EXPECT_TRUE(Target(PartIndex::LowerRightArm).ExactlyEquals(m->LowerRightArmTarget));
    EXPECT_TRUE(Target(PartIndex::Body).ExactlyEquals(Quaternion(-0.15f, 0.15f, 0, 1))) << "the torso waits for a pose reset";
}

TEST_F(ReachTest, APunchedFistStaysOnItsSideOfAThinWall) {
    // A fist at full swing crosses more than a wall's thickness in a step; left beyond the wall
    // it would hold the mover there. Punch after punch at a 0.1 m wall just within reach: no
    // fist may come out on the far side.
    m->useStepPrediction = false;
    // The prop goes far beyond the wall, where it can neither stop a fist nor be grabbed.
    prop->transform()->SetPosition({0, 0.45f, 3.0f});
    constexpr float kNearFace = 0.3f, kThickness = 0.1f;
    // The centre lies half a thickness behind the near face, so the wall fills z = 0.3 to 0.4 and
    // stands on the floor, 2.4 high.
    w.AddGroundBox({0, 1.2f, kNearFace + kThickness * 0.5f}, {3.0f, 2.4f, kThickness}, "Thin Wall");
    // Starts below any position a hand can have, so the first sample replaces it.
    float deepest = -1e9f;
    for (int punch = 0; punch < 6; ++punch) {
        // Even punches use the right fist and odd ones the left, three each.
        const char* key = punch % 2 == 0 ? "e" : "q";
        w.Key(key, true);
        w.Steps(15);
        w.Key(key, false);
        // Sampled after every step, since a fist that passes through and comes back would be
        // missed by one look at the end.
        for (int s = 0; s < 15; ++s) {
            w.Steps(1);
            deepest = std::max({deepest, m->RightHand->position().z, m->LeftHand->position().z});
        }
    }
    // The limit is the far face at 0.3 + 0.1 = 0.4, compared with the position of the hand's body
    // and not with its surface.
    EXPECT_LT(deepest, kNearFace + kThickness) << "a fist went through the wall";
}

// The first punch's recovery is still pending when the second wind-up starts. The test would see
// the rest pose if that old recovery were still carried out.
TEST_F(ReachTest, PressingAgainWithinTheRecoveryKeepsTheNewWindUp) {
    m->useStepPrediction = false;
    w.Key("q", true);
    w.Steps(2);
    w.Key("q", false);
    // 5 steps put the second press 0.1 s after the release.
    w.Steps(5);
    w.Key("q", true);  // again before the 0.3 s recovery
    // 25 steps carry the time to 0.6 s after the first release, past the moment at which its
    // recovery would have fallen due.
    w.Seconds(0.5f);
    EXPECT_TRUE(m->balanced) << "a punch must not knock its own mover out";
    EXPECT_TRUE(m->punchingLeft);
    EXPECT_TRUE(Target(PartIndex::UpperLeftArm).ExactlyEquals(Quaternion(0.62f, -0.51f, 0.02f, 1)));
    w.Key("q", false);
}

// Both hands take the same prop, each with a joint of its own. The loop checks what they have in
// common, and the lines after it check where the left hand differs.
TEST_F(ReachTest, AGrabWeldsThePropAndBendsTheTorso) {
    Left()->OnCollisionEnter(ContactWith(prop));
    Right()->OnCollisionEnter(ContactWith(prop));
    for (HandContact* h : {Left(), Right()}) {
        EXPECT_TRUE(h->hasJoint);
        auto* joint = h->GetComponent<eng::FixedJoint>();
        ASSERT_NE(joint, nullptr);
        // Infinite, so the load of the prop cannot break the weld; the hand has to end it.
        EXPECT_TRUE(std::isinf(joint->breakForce));
        EXPECT_EQ(joint->connectedBody.Get(), prop->GetComponent<eng::Rigidbody>());
        EXPECT_EQ(h->connectedObject.Get(), prop->GetComponent<eng::Rigidbody>());
        EXPECT_EQ(h->throwArc(), arc);
    }
    EXPECT_TRUE(Left()->fixedJoint);
    EXPECT_FALSE(Right()->fixedJoint) << "only the left hand keeps its joint";
    // Only the x component comes from the setting, which bends the torso about a single axis.
    EXPECT_TRUE(Target(PartIndex::Body).ExactlyEquals(Quaternion(m->BodyBendWhenLiftingBox, 0, 0, 1)));
    // A second contact while holding adds nothing.
    Left()->OnCollisionEnter(ContactWith(prop));
    EXPECT_EQ(Left()->gameObject()->GetComponents<eng::FixedJoint>().size(), 1u);
}

TEST_F(ReachTest, WhatAHandMayNotGrab) {
    struct Case {
        const char* what;
        std::function<eng::GameObject*()> make;
        std::function<void()> prepare;
    } cases[] = {
        {"an untagged body", [&] { return w.AddProp({2, 0.5f, 0}, {0.3f, 0.3f, 0.3f}, 1.0f, "Untagged"); }, [] {}},
        {"a part of the mover tagged Prop",
         [&] {
             eng::GameObject* head = m->APR_Parts[PartIndex::Head].Get();
             head->SetTag("Prop");
             return head;
         },
         [] {}},
        {"a prop while this hand winds up a punch", [&] { return prop; }, [&] { m->punchingLeft = true; }},
    };
    // The cases share one mover and their changes add up: the head keeps its new tag and
    // `punchingLeft` stays set. The check after the loop relies on that last flag, so the punch
    // case has to stay last.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The flags must be set before the contact is delivered, because the hand decides within
        // that call. No step runs in between that could change them.
        c.prepare();
        Left()->OnCollisionEnter(ContactWith(c.make()));
        EXPECT_FALSE(Left()->hasJoint);
        EXPECT_EQ(Left()->GetComponent<eng::FixedJoint>(), nullptr);
    }
    // The other hand still can while the left one winds up.
    Right()->OnCollisionEnter(ContactWith(prop));
    EXPECT_TRUE(Right()->hasJoint);
}

TEST_F(ReachTest, NoRegrabWithinOneSecondOfAThrow) {
    Right()->OnCollisionEnter(ContactWith(prop));
    Right()->ThrowObject(false);
    // The joint is looked for only after stepping, not straight after the call.
    w.Steps(2);
    EXPECT_EQ(Right()->GetComponent<eng::FixedJoint>(), nullptr) << "the joint broke";
    EXPECT_EQ(Right()->connectedObject.Get(), prop->GetComponent<eng::Rigidbody>()) << "the last body stays named";
    Right()->OnCollisionEnter(ContactWith(prop));
    EXPECT_FALSE(Right()->hasJoint);
    w.Seconds(0.9f);
    Right()->OnCollisionEnter(ContactWith(prop));
    EXPECT_FALSE(Right()->hasJoint) << "still within the second";
    w.Seconds(0.1f);
    Right()->OnCollisionEnter(ContactWith(prop));
    EXPECT_TRUE(Right()->hasJoint);
}

// Neither hand has entered a zone, so releasing must leave the arc component untouched and give
// the prop no throwing speed.
TEST_F(ReachTest, OutsideAThrowZoneTheThrowButtonDropsWithoutAnArc) {
    Left()->OnCollisionEnter(ContactWith(prop));
    Right()->OnCollisionEnter(ContactWith(prop));
    w.Steps(1);
    for (HandContact* h : {Left(), Right()}) h->ThrowObject(false);
    w.Steps(2);
    EXPECT_EQ(Left()->GetComponent<eng::FixedJoint>(), nullptr);
    EXPECT_EQ(Right()->GetComponent<eng::FixedJoint>(), nullptr);
    EXPECT_EQ(arc->calls, 0);
    EXPECT_LT(prop->GetComponent<eng::Rigidbody>()->velocity().Magnitude(), 10.0f) << "dropped, not thrown";
}

// Two different directions are involved. The arc is told to fly to the throw point, while the
// body's own velocity points from the hips through the prop.
TEST_F(ReachTest, TheLeftHandInAThrowZoneThrowsTowardsTheThrowPoint) {
    eng::GameObject* zone = ThrowZone();
    Left()->OnCollisionEnter(ContactWith(prop));
    // Entering the zone only arms the hand through `thrown`; the prop leaves on the ThrowObject
    // call.
    Left()->OnTriggerEnter(zone->GetComponent<eng::Collider>());
    EXPECT_TRUE(Left()->thrown);
    w.Steps(1);
    Left()->ThrowObject(false);
    // No step runs between the throw and these checks, so the body is still at the position the
    // arc was given as its start.
    EXPECT_EQ(arc->calls, 1);
    auto* body = prop->GetComponent<eng::Rigidbody>();
    EXPECT_EQ(arc->start, body->position());
    EXPECT_EQ(arc->target, throwPoint->transform()->position());
    const Vector3 away = (body->position() - w.HipsPosition()).Normalized();
    EXPECT_LT(Vector3::Distance(body->velocity(), away * HandContact::kThrowSpeed), 1e-3f);
    EXPECT_FALSE(Left()->thrown);
    EXPECT_FALSE(Left()->fixedJoint);
    // Leaving after the throw must not arm the hand again.
    Left()->OnTriggerExit(zone->GetComponent<eng::Collider>());
    EXPECT_FALSE(Left()->thrown);
}

// The same steps as for the left hand, but a right hand in a zone never reaches the arc.
TEST_F(ReachTest, ARightHandAloneInAThrowZoneOnlyDrops) {
    eng::GameObject* zone = ThrowZone();
    Right()->OnCollisionEnter(ContactWith(prop));
    Right()->OnTriggerEnter(zone->GetComponent<eng::Collider>());
    Right()->ThrowObject(false);
    EXPECT_EQ(arc->calls, 0);
}

TEST_F(ReachTest, ThrowingWithNothingHeldOnlyPausesGrabbing) {
    Left()->ThrowObject(false);
    EXPECT_FALSE(Left()->canPickUp);
    // 51 steps, one more than the 50 that make up the pause of one second.
    w.Seconds(1.02f);
    EXPECT_TRUE(Left()->canPickUp);
}

TEST_F(ReachTest, ABrokenJointIsNoticedOnTheNextStep) {
    Left()->OnCollisionEnter(ContactWith(prop));
    // With a break force of zero the slightest load breaks the joint, without the hand having
    // asked for it. The steps that follow let the hand find out.
    Left()->GetComponent<eng::FixedJoint>()->breakForce = 0.0f;
    w.Steps(2);
    EXPECT_FALSE(Left()->hasJoint);
}
