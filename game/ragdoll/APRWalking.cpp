// Walking and turning of the ragdoll mover. The hips glide at the commanded velocity while a
// procedural step cycle swings the leg joints' targets and presses the feet down, so the legs
// look as if they carry the figure.
#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Joystick.h"
#include "game/ragdoll/APRController.h"

namespace game {

namespace {
using eng::Quaternion;
using eng::Vector3;
}  // namespace

Vector3 APRController::JoystickInput() const {
    eng::Joystick* stick = joystick.Get();
    return stick ? Vector3(stick->Horizontal(), 0.0f, stick->Vertical()) : Vector3();
}

void APRController::PlayerMovement() {
    eng::Rigidbody* body = PartBody(PartIndex::Root);
    eng::Transform* root = PartTransform(PartIndex::Root);
    if (!body || !root) return;
    if (!cam) cam = eng::Camera::main();

    if (forwardIsCameraDirection && joystickEnabled) {
        const Vector3 stick = JoystickInput();
        Direction = stick;
        if (Direction.Magnitude() == 0.0f) Direction = keyBoardInput;
        // Only the horizontal part of the camera-relative push moves the hips: a camera looking
        // down gives a slower ground speed for the same deflection.
        eng::Camera* c = cam.Get();
        const Quaternion camRotation = c ? c->transform()->rotation() : Quaternion::Identity();
        const Vector3 v = (camRotation * Direction) * moveSpeed;
        body->SetVelocity(Vector3(v.x, body->velocity().y, v.z));

        const float h = stick.x, vert = stick.z;
        if (h != 0.0f || (vert != 0.0f && balanced)) {
            if (!WalkForward && !moveAxisUsed) {
                WalkForward = true;
                isKeyDown = true;
                moveAxisUsed = true;
            }
        } else if (h == 0.0f && vert == 0.0f && WalkForward && moveAxisUsed) {
            WalkForward = false;
            isKeyDown = false;
            moveAxisUsed = false;
        }
        return;
    }

    if (forwardIsCameraDirection) {
        // Relative axis mode: the axes turned by the hips, then the forward-axis rules below.
        Vector3 in(eng::Input::GetAxisRaw(leftRight), 0.0f, eng::Input::GetAxisRaw(forwardBackward));
        if (in.Magnitude() == 0.0f) in = keyBoardInput;
        Direction = root->rotation() * in;
        Direction.y = 0.0f;
        const Vector3 current = body->velocity();
        body->SetVelocity(Vector3::Lerp(current, Direction * moveSpeed + Vector3(0.0f, current.y, 0.0f), 0.8f));
        if (in.x != 0.0f || (in.z != 0.0f && balanced)) {
            if (!WalkForward && !moveAxisUsed) {
                WalkForward = true;
                isKeyDown = true;
                moveAxisUsed = true;
            }
        } else if (in.x == 0.0f && in.z == 0.0f && WalkForward && moveAxisUsed) {
            WalkForward = false;
            isKeyDown = false;
            moveAxisUsed = false;
        }
    }

    // Forward-axis rules.
    const float a = eng::Input::GetAxisRaw(forwardBackward);
    if (a != 0.0f) {
        const Vector3 f = root->forward();
        body->SetVelocity(Vector3(f.x * a * moveSpeed, body->velocity().y, f.z * a * moveSpeed));
    }
    if (a > 0.0f) {
        if (!WalkForward && !moveAxisUsed) {
            WalkForward = true;
            WalkBackward = false;
            isKeyDown = true;
            moveAxisUsed = true;
            if (isRagdoll)
                for (int i = PartIndex::UpperRightLeg; i <= PartIndex::LeftFoot; ++i) ApplyPreset(i, PoseOn);
        }
    } else if (a < 0.0f) {
        if (!WalkBackward && !moveAxisUsed) {
            WalkForward = false;
            WalkBackward = true;
            isKeyDown = true;
            moveAxisUsed = true;
            if (isRagdoll)
                for (int i = PartIndex::UpperRightLeg; i <= PartIndex::LeftFoot; ++i) ApplyPreset(i, PoseOn);
        }
    } else if (WalkForward || (WalkBackward && moveAxisUsed)) {
        WalkForward = false;
        WalkBackward = false;
        isKeyDown = false;
        moveAxisUsed = false;
        if (isRagdoll)
            for (int i = PartIndex::UpperRightLeg; i <= PartIndex::LeftFoot; ++i) ApplyPreset(i, DriveOff);
    }
}

void APRController::StepPrediction() {
    if (!WalkForward && !WalkBackward) {
        Step_L_timer = 0.0f;
        Step_R_timer = 0.0f;
        StepRight = StepLeft = Alert_Leg_Right = Alert_Leg_Left = false;
    }
    eng::Transform* rightFoot = PartTransform(PartIndex::RightFoot);
    eng::Transform* leftFoot = PartTransform(PartIndex::LeftFoot);
    if (!rightFoot || !leftFoot) return;
    // World z, whatever the mover's facing: the marker still holds the previous step's centre.
    eng::GameObject* marker = COMP.Get();
    const float com = marker ? marker->transform()->position().z : CenterOfMassPoint.z;
    const float rz = rightFoot->position().z, lz = leftFoot->position().z;

    if (com < rz && com < lz)
        WalkBackward = true;
    else if (!isKeyDown)
        WalkBackward = false;

    if (com > rz && com > lz)
        WalkForward = true;
    else if (!isKeyDown)
        WalkForward = false;
}

void APRController::ResetWalkCycle() {
    if (!WalkForward && !WalkBackward) {
        Step_L_timer = 0.0f;
        Step_R_timer = 0.0f;
        StepRight = StepLeft = Alert_Leg_Right = Alert_Leg_Left = false;
    }
}

void APRController::PressFoot(int index, float dt) {
    if (eng::Rigidbody* b = PartBody(index)) b->AddForce(Vector3::Down() * (FeetMountForce * dt), eng::ForceMode::Impulse);
}

void APRController::Walking() {
    if (inAir) return;
    eng::Transform* rightFoot = PartTransform(PartIndex::RightFoot);
    eng::Transform* leftFoot = PartTransform(PartIndex::LeftFoot);
    if (!rightFoot || !leftFoot) return;
    const float dt = StepTime();
    const float SH = StepHeight;

    // First-step choice: the trailing foot (by world z) steps first; the latches then stop the
    // feet from choosing again until the step state is reset.
    if (WalkForward) {
        if (rightFoot->position().z < leftFoot->position().z && !StepLeft && !Alert_Leg_Right) {
            StepRight = true;
            Alert_Leg_Right = Alert_Leg_Left = true;
        }
        if (rightFoot->position().z > leftFoot->position().z && !StepRight && !Alert_Leg_Left) {
            StepLeft = true;
            Alert_Leg_Right = Alert_Leg_Left = true;
        }
    }
    if (WalkBackward) {
        if (rightFoot->position().z > leftFoot->position().z && !StepLeft && !Alert_Leg_Right) {
            StepRight = true;
            Alert_Leg_Right = Alert_Leg_Left = true;
        }
        if (rightFoot->position().z < leftFoot->position().z && !StepRight && !Alert_Leg_Left) {
            StepLeft = true;
            Alert_Leg_Right = Alert_Leg_Left = true;
        }
    }

    // The swing increments act on every physics step of a step, so the swing grows with the
    // number of steps in StepDuration.
    if (StepRight) {
        Step_R_timer += dt;
        PressFoot(PartIndex::RightFoot, dt);
        if (WalkForward) {
            AddTargetX(PartIndex::UpperRightLeg, SH * 0.09f);
            AddTargetX(PartIndex::LowerRightLeg, SH * -0.09f * 2.0f);
            AddTargetX(PartIndex::UpperLeftLeg, SH * -0.12f * 0.5f);
        }
        if (WalkBackward) {
            AddTargetX(PartIndex::LowerRightLeg, SH * -0.07f * 2.0f);
            AddTargetX(PartIndex::UpperLeftLeg, SH * 0.02f * 0.5f);
        }
        if (Step_R_timer > StepDuration) {
            Step_R_timer = 0.0f;
            StepRight = false;
            if (WalkForward || WalkBackward) StepLeft = true;
        }
    } else {
        SetTarget(PartIndex::UpperRightLeg, Quaternion::Lerp(Target(PartIndex::UpperRightLeg), UpperRightLegTarget, dt * 8.0f));
        SetTarget(PartIndex::LowerRightLeg, Quaternion::Lerp(Target(PartIndex::LowerRightLeg), LowerRightLegTarget, dt * 17.0f));
        PressFoot(PartIndex::RightFoot, dt);
        PressFoot(PartIndex::LeftFoot, dt);
    }

    if (StepLeft) {
        Step_L_timer += dt;
        PressFoot(PartIndex::LeftFoot, dt);
        if (WalkForward) {
            AddTargetX(PartIndex::UpperLeftLeg, SH * 0.09f);
            AddTargetX(PartIndex::LowerLeftLeg, SH * -0.09f * 2.0f);
            AddTargetX(PartIndex::UpperRightLeg, SH * -0.12f * 0.5f);
        }
        if (WalkBackward) {
            AddTargetX(PartIndex::LowerLeftLeg, SH * -0.07f * 2.0f);
            AddTargetX(PartIndex::UpperRightLeg, SH * 0.02f * 0.5f);
        }
        if (Step_L_timer > StepDuration) {
            Step_L_timer = 0.0f;
            StepLeft = false;
            if (WalkForward || WalkBackward) StepRight = true;
        }
    } else {
        // The left leg recovers at 7 and 18, not the right leg's 8 and 17.
        SetTarget(PartIndex::UpperLeftLeg, Quaternion::Lerp(Target(PartIndex::UpperLeftLeg), UpperLeftLegTarget, dt * 7.0f));
        SetTarget(PartIndex::LowerLeftLeg, Quaternion::Lerp(Target(PartIndex::LowerLeftLeg), LowerLeftLegTarget, dt * 18.0f));
        PressFoot(PartIndex::RightFoot, dt);
        PressFoot(PartIndex::LeftFoot, dt);
    }
}

void APRController::PlayerRotation() {
    eng::Rigidbody* body = PartBody(PartIndex::Root);
    if (!body) return;
    const float dt = StepTime();

    if (forwardIsCameraDirection && joystickEnabled) {
        if (!WalkForward) return;
        const Vector3 v = body->velocity();
        // A velocity with (almost) no horizontal part has no heading: its look rotation would
        // pitch the hips by 90 degrees (or snap them to world forward when it is zero), so the
        // mover keeps its facing until it moves again.
        if (Vector3(v.x, 0.0f, v.z).Magnitude() < kMinTurnSpeed) return;
        const Quaternion goal = Quaternion::Inverse(Quaternion::LookRotation(v, Vector3::Up()));
        SetTarget(PartIndex::Root, Quaternion::Slerp(Target(PartIndex::Root), goal, dt * turnSpeed));
        return;
    }

    if (forwardIsCameraDirection) {
        if (!cam) cam = eng::Camera::main();
        eng::Camera* c = cam.Get();
        const Vector3 f = c ? c->transform()->forward() : Vector3::Forward();
        eng::Log::Info(fmt::format("LOOK POS = ({:.2f}, {:.2f}, {:.2f})", f.x, f.y, f.z));
        const Quaternion goal = Quaternion::Inverse(Quaternion::LookRotation(Vector3(f.x, 0.0f, f.z), Vector3::Up()));
        SetTarget(PartIndex::Root, Quaternion::Slerp(Target(PartIndex::Root), goal, dt * turnSpeed));
        return;
    }

    Quaternion t = Target(PartIndex::Root);
    const float l = eng::Input::GetAxisRaw(leftRight);
    if (l != 0.0f) {
        const Quaternion turned(t.x, t.y - l * turnSpeed, t.z, t.w);
        t = Quaternion::Lerp(t, turned, dt * 6.0f);
    }
    if (t.y < -0.98f)
        t.y = 0.98f;
    else if (t.y > 0.98f)
        t.y = -0.98f;
    SetTarget(PartIndex::Root, t);
}

}  // namespace game
