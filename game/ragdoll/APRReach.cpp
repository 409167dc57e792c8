// Reaching, holding and punching of the ragdoll mover. The poses are written as four numbers
// and handed to the joints as they stand; the physics layer normalises targets itself.
#include "engine/core/Input.h"
#include "engine/core/Routine.h"
#include "engine/physics/Rigidbody.h"
#include "game/ragdoll/APRController.h"

namespace game {

namespace {
using eng::Quaternion;

// The four numbers are not of unit length: this one measures about 1.66, so they only describe a
// rotation once normalised. The right pose is the mirror image, with x and z negated and y kept,
// so change both together.
constexpr Quaternion kLeftReach(-0.58f, -0.88f, -0.8f, 1.0f);
constexpr Quaternion kRightReach(0.58f, -0.88f, 0.8f, 1.0f);

// One arm's punch in two stages: the wind-up poses are set when the key goes down, the strike
// poses when it is released.
struct PunchPoses {
    Quaternion bodyWindUp, upperWindUp, lowerWindUp;
    Quaternion bodyStrike, upperStrike, lowerStrike;
};
// Mirroring differs by part, so the left table cannot be made from this one with a single rule:
// the body flips y, the upper arm flips x, and the lower arm flips x and z.
constexpr PunchPoses kRightPunch{{-0.15f, -0.15f, 0.0f, 1.0f}, {-0.62f, -0.51f, 0.02f, 1.0f}, {1.31f, 0.5f, -0.5f, 1.0f},
                                 {-0.15f, 0.15f, 0.0f, 1.0f},  {0.74f, 0.04f, 0.0f, 1.0f},   {0.2f, 0.0f, 0.0f, 1.0f}};
constexpr PunchPoses kLeftPunch{{-0.15f, 0.15f, 0.0f, 1.0f},  {0.62f, -0.51f, 0.02f, 1.0f}, {-1.31f, 0.5f, 0.5f, 1.0f},
                                {-0.15f, -0.15f, 0.0f, 1.0f}, {-0.74f, 0.04f, 0.0f, 1.0f},  {-0.2f, 0.0f, 0.0f, 1.0f}};
}  // namespace

void APRController::PlayerReach() {
    if (tapToHold) {
        // The toggle runs on every physics step a single finger rests on the screen.
        if (eng::Input::touchCount() == 1) {
            // Both arms share this flag, and it flips even while an arm is punching. That arm
            // skips the change and follows whatever value the next toggle gives.
            isPlayerReachingWithHands = !isPlayerReachingWithHands;
            if (!punchingLeft) ReachWithLeftHand(isPlayerReachingWithHands);
            if (!punchingRight) ReachWithRightHand(isPlayerReachingWithHands);
        }
        return;
    }
    // Walking one way raises and lowers an arm within the same step; only both walk flags at
    // once keep it raised.
    if (!punchingLeft) {
        if (WalkForward || WalkBackward) ReachWithLeftHand(true);
        // With neither walk flag set only this call runs, and it returns early unless the arm had
        // been raised.
        if (!(WalkForward && WalkBackward)) ReachWithLeftHand(false);
    }
    if (!punchingRight) {
        if (WalkForward || WalkBackward) ReachWithRightHand(true);
        if (!(WalkForward && WalkBackward)) ReachWithRightHand(false);
    }
}

void APRController::ReachWithLeftHand(bool putLeftHandUp) {
    if (putLeftHandUp) {
        // The latch loads the stiffness presets once per raise, while the target below is written
        // on every call.
        if (!reachLeftAxisUsed) {
            ApplyPreset(PartIndex::UpperLeftArm, ReachStiffness);
            ApplyPreset(PartIndex::LowerLeftArm, ReachStiffness);
            ApplyPreset(PartIndex::Body, CoreStiffness);
            reachLeftAxisUsed = true;
        }
        SetTarget(PartIndex::UpperLeftArm, kLeftReach);
        return;
    }
    // Without this check, each lowering call would reload the presets and request a pose reset on
    // an arm that was never raised.
    if (!reachLeftAxisUsed) return;
    // A balanced mover gets its arm drives back to hold a pose; otherwise the arm goes limp.
    if (balanced) {
        ApplyPreset(PartIndex::UpperLeftArm, PoseOn);
        ApplyPreset(PartIndex::LowerLeftArm, PoseOn);
        ApplyPreset(PartIndex::Body, PoseOn);
    } else {
        ApplyPreset(PartIndex::UpperLeftArm, DriveOff);
        ApplyPreset(PartIndex::LowerLeftArm, DriveOff);
    }
    // The arm targets are not restored here; the flag leaves that to whatever handles ResetPose.
    ResetPose = true;
    reachLeftAxisUsed = false;
}

void APRController::ReachWithRightHand(bool putRightHandUp) {
    if (putRightHandUp) {
        if (!reachRightAxisUsed) {
            ApplyPreset(PartIndex::UpperRightArm, ReachStiffness);
            ApplyPreset(PartIndex::LowerRightArm, ReachStiffness);
            ApplyPreset(PartIndex::Body, CoreStiffness);
            reachRightAxisUsed = true;
        }
        SetTarget(PartIndex::UpperRightArm, kRightReach);
        return;
    }
    if (!reachRightAxisUsed) return;
    if (balanced) {
        ApplyPreset(PartIndex::UpperRightArm, PoseOn);
        ApplyPreset(PartIndex::LowerRightArm, PoseOn);
        ApplyPreset(PartIndex::Body, PoseOn);
    } else {
        ApplyPreset(PartIndex::UpperRightArm, DriveOff);
        ApplyPreset(PartIndex::LowerRightArm, DriveOff);
    }
    ResetPose = true;
    reachRightAxisUsed = false;
}

void APRController::PlayerHoldingBox() {
    // Before normalisation the bend about x is twice the arctangent of the value: 0.5 gives about
    // 53 degrees and 1 gives 90.
    SetTarget(PartIndex::Body, Quaternion(BodyBendWhenLiftingBox, 0.0f, 0.0f, 1.0f));
}

void APRController::PlayerPunch() {
    // The references make writes to punching reach the controller's own flags, and rebuilding the
    // array on each call fetches the hand handles afresh.
    struct Side {
        bool& punching;
        const std::string& key;
        const PunchPoses& poses;
        int upper, lower;
        eng::Rigidbody* hand;
        bool right;
    };
    Side sides[2] = {
        {punchingRight, punchRight, kRightPunch, PartIndex::UpperRightArm, PartIndex::LowerRightArm, RightHand.Get(), true},
        {punchingLeft, punchLeft, kLeftPunch, PartIndex::UpperLeftArm, PartIndex::LowerLeftArm, LeftHand.Get(), false}};
    // The right side goes first, so if both keys go down in the same call the torso ends in the
    // left wind-up.
    for (Side& s : sides) {
        const bool held = eng::Input::GetKey(s.key);
        // The key is read as a level, so the flag is what limits the wind-up to one run per press
        // and the strike to one per release.
        if (!s.punching && held) {
            s.punching = true;
            SetTarget(PartIndex::Body, s.poses.bodyWindUp);
            SetTarget(s.upper, s.poses.upperWindUp);
            SetTarget(s.lower, s.poses.lowerWindUp);
        }
        if (s.punching && !held) {
            s.punching = false;
            SetTarget(PartIndex::Body, s.poses.bodyStrike);
            SetTarget(s.upper, s.poses.upperStrike);
            SetTarget(s.lower, s.poses.lowerStrike);
            eng::Transform* root = PartTransform(PartIndex::Root);
            const eng::Vector3 impulse = (root ? root->forward() : eng::Vector3::Forward()) * punchForce;
            // Hand and torso receive the same impulse, so the lighter of the two gains more speed.
            if (s.hand) s.hand->AddForce(impulse, eng::ForceMode::Impulse);
            if (eng::Rigidbody* torso = PartBody(PartIndex::Body)) torso->AddForce(impulse, eng::ForceMode::Impulse);
            StartCoroutine(PunchRecovery(s.right));
        }
    }
}

eng::Routine APRController::PunchRecovery(bool right) {
    // Only the arm returns to its stored targets after the wait; the torso keeps its strike pose
    // until other code sets it.
    co_await eng::WaitForSeconds(0.3f);
    // A key pressed again meanwhile means a new wind-up owns the arm.
    if (right) {
        if (!eng::Input::GetKey(punchRight)) {
            SetTarget(PartIndex::UpperRightArm, UpperRightArmTarget);
            SetTarget(PartIndex::LowerRightArm, LowerRightArmTarget);
        }
    } else if (!eng::Input::GetKey(punchLeft)) {
        SetTarget(PartIndex::UpperLeftArm, UpperLeftArmTarget);
        SetTarget(PartIndex::LowerLeftArm, LowerLeftArmTarget);
    }
}

}  // namespace game
