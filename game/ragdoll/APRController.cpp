// Creation, the physics-step schedule, drive presets and stuns of the ragdoll mover. The
// sub-steps live beside this file: balance and posture (APRBalance.cpp), walking and turning
// (APRWalking.cpp), reaching and punching (APRReach.cpp).
#include "game/ragdoll/APRController.h"

#include <cmath>
#include <limits>

#include "engine/core/Check.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugDraw.h"
#include "engine/ui/Joystick.h"
#include "game/ragdoll/SceneJoystick.h"
#include "game/ragdoll/EmojiManager.h"

namespace game {

namespace {
// Indexed by PartIndex, so the order must match its enumerators. The array is sized by Count: one
// name too many does not compile, but one too few leaves a null pointer at the end.
constexpr const char* kPartNames[PartIndex::Count] = {
    "Root",          "Body",         "Head",          "UpperRightArm", "LowerRightArm",
    "UpperLeftArm",  "LowerLeftArm", "UpperRightLeg", "LowerRightLeg", "UpperLeftLeg",
    "LowerLeftLeg",  "RightFoot",    "LeftFoot"};

// The presets differ in spring strength alone: no damping, and no cap on the force the drive may
// use.
eng::JointDrive MakePreset(float spring) {
    eng::JointDrive d;
    d.positionSpring = spring;
    d.positionDamper = 0.0f;
    d.maximumForce = std::numeric_limits<float>::infinity();
    return d;
}
}  // namespace

// An index out of range gives an empty string, never null, so the result can be printed without a
// test.
const char* APRPartName(int index) {
    return index >= 0 && index < PartIndex::Count ? kPartNames[index] : "";
}

// The spawn-facing correction is switched on here and off again by the call scheduled 0.3 s later.
// Objects not found yet are looked for again in Start.
void APRController::Awake() {
    correctingRotation = true;
    spawnPoint = eng::GameObject::FindWithTag("SpawnPoint");
    Invoke(&APRController::stopCorrectionRotation, 0.3f);
    PlayerSetup();
}

// Leaves the present joystick in place when the scene has none to offer.
void APRController::FindJoystick() {
    if (eng::Joystick* stick = FindSceneJoystick()) joystick = stick;
}

// Second chance for what Awake could not find, then one error for each thing still absent. A mover
// with an incomplete rig says nothing more here, as CheckRig has already reported it.
void APRController::Start() {
    if (!rigReady_) return;
    if (!spawnPoint) spawnPoint = eng::GameObject::FindWithTag("SpawnPoint");
    if (!joystick) FindJoystick();
    if (!cam) cam = eng::Camera::main();
    const std::string& who = gameObject()->name();
    if (!spawnPoint)
        eng::Log::Errorf("APRController on \"{}\": no object tagged \"SpawnPoint\"; the spawn-facing correction is skipped",
                         who);
    if (forwardIsCameraDirection && joystickEnabled && !joystick)
        eng::Log::Errorf(
            "APRController on \"{}\": no on-screen joystick on an object tagged \"Joystick\"; joystick input reads as zero",
            who);
    if (forwardIsCameraDirection && !cam)
        eng::Log::Errorf("APRController on \"{}\": no main camera; movement is taken along the world axes", who);
}

// The order matters: the part cache must be filled before CheckRig reads it, and the rest targets
// are read through the same cache once the rig has passed. The presets copy the strengths as they
// are now, so a later change to balanceStrength does not reach BalanceOn by itself.
void APRController::PlayerSetup() {
    FindJoystick();
    cam = eng::Camera::main();

    BalanceOn = MakePreset(balanceStrength);
    PoseOn = MakePreset(limbStrength);
    CoreStiffness = MakePreset(coreStrength);
    ReachStiffness = MakePreset(armReachStiffness);
    DriveOff = MakePreset(kDriveOffSpring);

    // Must follow the order of PartIndex. Two swapped entries would still pass CheckRig, yet each
    // part would receive the other's drives and targets.
    const eng::Handle<eng::GameObject>* refs[PartIndex::Count] = {
        &Root,         &Body,         &Head,          &UpperRightArm, &LowerRightArm, &UpperLeftArm, &LowerLeftArm,
        &UpperRightLeg, &LowerRightLeg, &UpperLeftLeg, &LowerLeftLeg, &RightFoot,     &LeftFoot};
    // Cleared first, so running the setup again does not append a second set of 13 parts.
    APR_Parts.clear();
    for (int i = 0; i < PartIndex::Count; ++i) {
        APR_Parts.push_back(*refs[i]);
        // An empty reference is cached with null body and joint, which CheckRig then reports.
        eng::GameObject* g = refs[i]->Get();
        parts_[static_cast<size_t>(i)] = {*refs[i], g ? g->GetComponent<eng::Rigidbody>() : nullptr,
                                          g ? g->GetComponent<eng::ConfigurableJoint>() : nullptr};
    }
    rigReady_ = CheckRig();

    if (rigReady_) {
        // The joints' targets before any step has changed them. ResetPlayerPose returns the body
        // and the arms to these values, so they must be taken before the first physics step.
        BodyTarget = Target(PartIndex::Body);
        HeadTarget = Target(PartIndex::Head);
        UpperRightArmTarget = Target(PartIndex::UpperRightArm);
        LowerRightArmTarget = Target(PartIndex::LowerRightArm);
        UpperLeftArmTarget = Target(PartIndex::UpperLeftArm);
        LowerLeftArmTarget = Target(PartIndex::LowerLeftArm);
        UpperRightLegTarget = Target(PartIndex::UpperRightLeg);
        LowerRightLegTarget = Target(PartIndex::LowerRightLeg);
        UpperLeftLegTarget = Target(PartIndex::UpperLeftLeg);
        LowerLeftLegTarget = Target(PartIndex::LowerLeftLeg);
    }
    // Says that setup has run, not that it succeeded; rigReady_ tells that.
    setupDone_ = true;
}

// Goes through all parts instead of stopping at the first fault, but reports one fault per part,
// in the order object, body, joint. A part lacking both body and joint is named for its body only.
bool APRController::CheckRig() {
    // A template with a hole in it must not crash the level: name every missing piece once and
    // leave the mover inert.
    bool ok = true;
    const std::string& who = gameObject()->name();
    for (int i = 0; i < PartIndex::Count; ++i) {
        const PartCache& p = parts_[static_cast<size_t>(i)];
        if (!p.object) {
            eng::Log::Errorf("APRController on \"{}\": body part {} is not set; the mover stays inert", who,
                             kPartNames[i]);
            ok = false;
        } else if (!p.body) {
            eng::Log::Errorf("APRController on \"{}\": body part {} (\"{}\") has no Rigidbody; the mover stays inert",
                             who, kPartNames[i], p.object->name());
            ok = false;
        } else if (!p.joint) {
            eng::Log::Errorf(
                "APRController on \"{}\": body part {} (\"{}\") has no ConfigurableJoint; the mover stays inert", who,
                kPartNames[i], p.object->name());
            ok = false;
        }
    }
    return ok;
}

// Runs the sub-steps in a fixed order: input and reach, step prediction, ground check, then
// walking, turning and jumping. GroundCheck may switch between limp and standing, so whatever
// follows it works with this step's state.
void APRController::FixedUpdate() {
    if (!rigReady_) return;
    // Movement overwrites the hips' velocity every step (zero with the stick released), so the
    // rest test of the ground check reads the speed the physics produced instead: a mover
    // knocked limp stays limp until it has really come to rest.
    if (eng::Rigidbody* hips = PartBody(PartIndex::Root)) restSpeed_ = hips->velocity().Magnitude();
    // Placed before the stun test, so a stunned mover is still turned to its spawn facing.
    if (correctingRotation) correctRotation();
    // A stun also skips GroundCheck, so the mover neither goes limp nor stands up through it until
    // released.
    if (isStunned) return;
    if (TestStun) {
        Stunned(1.0f, true);
        TestStun = false;
    }
    // Movement and punching need the mover out of the air state; reaching works there too.
    if (useControls) {
        if (!inAir) {
            PlayerMovement();
            if (canPunch) PlayerPunch();
        }
        PlayerReach();
    }
    if (balanced && useStepPrediction) {
        StepPrediction();
        CenterOfMass();
    }
    if (!useStepPrediction) ResetWalkCycle();
    GroundCheck();
    CenterOfMass();
    // Catches a stun that began during this step, such as one from TestStun, which is raised after
    // the first test.
    if (isStunned) return;
    Walking();
    // The pose reset comes after GroundCheck, so a mover that has just stood up is reset in the
    // same step, unless it is jumping. A reset requested by PlayerGetUpJumping waits for the next
    // step.
    if (useControls) {
        PlayerRotation();
        ResetPlayerPose();
        PlayerGetUpJumping();
    }
}

// Draws the tilted ray of GroundCheck, not the straight-down one used for a limp or rising mover.
void APRController::LateUpdate() {
    if (!editorDebugMode || !rigReady_ || !eng::DebugDraw::enabled()) return;
    eng::Transform* root = PartTransform(PartIndex::Root);
    eng::DebugDraw::DrawRay(root->position(), -root->up() * balanceHeight, eng::Color(0.2f, 1.0f, 0.3f, 1.0f));
    if (!useStepPrediction) return;
    // A wire sphere of radius 0.3 at the marker: three great circles.
    const eng::Vector3 c = COMP ? COMP->transform()->position() : CenterOfMassPoint;
    const eng::Color yellow(1.0f, 0.9f, 0.1f, 1.0f);
    constexpr int kSegments = 16;
    for (int axis = 0; axis < 3; ++axis)
        for (int i = 0; i < kSegments; ++i) {
            // Point k lies at k/16 of a turn: k = 4 is 90 degrees, so u is about 0 and v is 0.3.
            // Point 16 falls on point 0 and closes the circle. The axis picks the plane: YZ, XZ or
            // XY.
            auto point = [&](int k) {
                const float a = 2.0f * eng::Mathf::PI * static_cast<float>(k) / kSegments;
                const float u = 0.3f * std::cos(a), v = 0.3f * std::sin(a);
                return c + (axis == 0 ? eng::Vector3(0, u, v) : axis == 1 ? eng::Vector3(u, 0, v) : eng::Vector3(u, v, 0));
            };
            eng::DebugDraw::DrawLine(point(i), point(i + 1), yellow);
        }
}

void APRController::correctRotation() {
    // The Root joint is world-aligned, so the inverse of a world facing is its target.
    eng::GameObject* marker = spawnPoint.Get();
    if (!marker) return;
    eng::Vector3 forward = marker->transform()->forward();
    // A marker turned 90 degrees about the up axis gives a target of -90 degrees.
    SetTarget(PartIndex::Root, eng::Quaternion::Inverse(eng::Quaternion::LookRotation(forward, eng::Vector3::Up())));
}

// Only ends the rewriting; the Root target last set stays in place.
void APRController::stopCorrectionRotation() { correctingRotation = false; }

// Two stuns of 3 s begun at 0 s and 2 s both end at 3 s, so the second lasts 1 s. Its own release
// still fires at 5 s and would cut short a stun begun at 4 s.
void APRController::Stunned(float count, bool dontPlayStunEffect) {
    isStunned = true;
    // Each stun schedules its own release; an earlier one is not cancelled, so the first
    // release due ends every stun begun before it.
    Invoke(&APRController::releaseStun, count);
    if (!dontPlayStunEffect) {
        // Without a manager only the reaction is lost; the stun and its release are already set.
        if (EmojiManager* m = EmojiManager::Instance())
            m->PlayReaction(EmojiManager::Reaction::Stunned);
        else
            eng::Log::Error("EMOJI MANAGER NOT FOUND");
    }
}

void APRController::releaseStun() { isStunned = false; }

// Opposite keys cancel out. The result is not normalised: "d" with "w" gives (1, 0, 1), a length
// of about 1.41.
void APRController::GetKeyBoardInput() {
    auto key = [](const char* k) { return eng::Input::GetKey(k) ? 1.0f : 0.0f; };
    keyBoardInput = eng::Vector3(key("d") - key("a"), 0.0f, key("w") - key("s"));
}

const APRController::PartCache& APRController::Part(int index) const {
    // The unary plus turns Count into a plain value for the message's formatting.
    ENG_CHECK(index >= 0 && index < PartIndex::Count, "part index {} out of range [0, {})", index, +PartIndex::Count);
    return parts_[static_cast<size_t>(index)];
}

// May be null, as may the body and transform below, so callers test the result before using it.
eng::ConfigurableJoint* APRController::PartJoint(int index) const { return Part(index).joint.Get(); }

eng::Rigidbody* APRController::PartBody(int index) const { return Part(index).body.Get(); }

eng::Transform* APRController::PartTransform(int index) const {
    eng::GameObject* g = Part(index).object.Get();
    return g ? g->transform() : nullptr;
}

// Sets both angular drives, so the preset holds about all three axes. A part without a joint is
// skipped, which lets callers loop over parts without testing.
void APRController::ApplyPreset(int index, const eng::JointDrive& preset) {
    if (eng::ConfigurableJoint* j = PartJoint(index)) {
        j->angularXDrive = preset;
        j->angularYZDrive = preset;
    }
}

eng::Quaternion APRController::Target(int index) const {
    eng::ConfigurableJoint* j = PartJoint(index);
    return j ? j->targetRotation : eng::Quaternion::Identity();
}

void APRController::SetTarget(int index, eng::Quaternion q) {
    if (eng::ConfigurableJoint* j = PartJoint(index)) j->targetRotation = q;
}

// Adds to the quaternion's x component, not to an angle, and does not renormalise. From identity,
// dx = 0.1 gives (0.1, 0, 0, 1), which stands for a turn of 2 atan(0.1), about 11.4 degrees.
void APRController::AddTargetX(int index, float dx) {
    if (eng::ConfigurableJoint* j = PartJoint(index)) j->targetRotation.x += dx;
}

// The fixed step, because the rest, righting and jump timers advance once per physics step, not
// per frame.
float APRController::StepTime() const { return eng::Time::FixedDeltaTime(); }

}  // namespace game
