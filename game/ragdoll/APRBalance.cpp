// Balance and posture of the ragdoll mover: centre of mass, the ground ray, going limp and
// standing up, the upper-body pose reset, and the jump with its landing.
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/ragdoll/APRController.h"

namespace game {

void APRController::CenterOfMass() {
    // Weighted by the bodies' masses but taken at the parts' pivots, not their centres of
    // mass: the marker is a cheap balance estimate, not an exact one.
    eng::Vector3 sum;
    float mass = 0.0f;
    for (const PartCache& p : parts_) {
        eng::Rigidbody* b = p.body.Get();
        eng::GameObject* g = p.object.Get();
        if (!b || !g) continue;
        sum += g->transform()->position() * b->mass;
        mass += b->mass;
    }
    if (mass <= 0.0f) return;
    CenterOfMassPoint = sum / mass;
    if (eng::GameObject* marker = COMP.Get()) marker->transform()->SetPosition(CenterOfMassPoint);
}

void APRController::GroundCheck() {
    eng::Transform* root = PartTransform(PartIndex::Root);
    if (!root) return;
    static const int groundLayer = eng::LayerMask::NameToLayer("Ground");
    const eng::LayerMask groundMask(groundLayer >= 0 ? 1u << groundLayer : 0u);
    // The ray tilts with the hips, so a mover leaning far over loses its balance too. Trigger
    // volumes on the ground layer are not ground.
    bool hit = eng::Physics::Raycast(root->position(), -root->up(), balanceHeight, groundMask,
                                     eng::QueryTriggerInteraction::Ignore);
    // A limp mover lying on the floor has its hips' down axis along the floor, and one that has
    // just stood up needs the drives' ramp to turn its hips upright: for both, ground straight
    // below the hips counts too. Otherwise a figure lying flat would never get up again, or
    // would fall back limp the step after it started to rise.
    if (!hit && (isRagdoll || rightingTimer_ > 0.0f))
        hit = eng::Physics::Raycast(root->position(), eng::Vector3::Down(), balanceHeight, groundMask,
                                    eng::QueryTriggerInteraction::Ignore);
    if (rightingTimer_ > 0.0f) rightingTimer_ -= StepTime();
    if (hit && !inAir && !isJumping && !reachRightAxisUsed && !reachLeftAxisUsed) {
        // "At rest" means staying slow for a moment, not being slow in one step: a body that
        // has just been hit, or is at the top of a bounce, is not at rest yet.
        if (!balanced && restSpeed_ < 1.0f && autoGetUpWhenPossible) {
            restTimer_ += StepTime();
            if (restTimer_ >= getUpRestTime - 1e-4f) balanced = true;
        } else {
            restTimer_ = 0.0f;
        }
    } else {
        restTimer_ = 0.0f;
        // The same ray cast again in the same state gives the same answer; it is cast once.
        if (!hit) balanced = false;
    }
    if (balanced) restTimer_ = 0.0f;
    if (balanced && isRagdoll)
        DeactivateRagdoll();
    else if (!balanced && !isRagdoll)
        ActivateRagdoll();
}

void APRController::ActivateRagdoll() {
    isRagdoll = true;
    balanced = false;
    rightingTimer_ = 0.0f;
    ApplyPreset(PartIndex::Root, DriveOff);
    ApplyPreset(PartIndex::Head, DriveOff);
    if (!reachRightAxisUsed) {
        ApplyPreset(PartIndex::UpperRightArm, DriveOff);
        ApplyPreset(PartIndex::LowerRightArm, DriveOff);
    }
    if (!reachLeftAxisUsed) {
        ApplyPreset(PartIndex::UpperLeftArm, DriveOff);
        ApplyPreset(PartIndex::LowerLeftArm, DriveOff);
    }
    for (int i = PartIndex::UpperRightLeg; i <= PartIndex::LeftFoot; ++i) ApplyPreset(i, DriveOff);
}

void APRController::DeactivateRagdoll() {
    isRagdoll = false;
    balanced = true;
    rightingTimer_ = getUpRightingTime;
    // Raising the springs from limp to stiff is ramped inside the physics layer's drives, so
    // the figure rises over about a second instead of launching itself off the floor.
    ApplyPreset(PartIndex::Root, BalanceOn);
    ApplyPreset(PartIndex::Head, PoseOn);
    if (!reachRightAxisUsed) {
        ApplyPreset(PartIndex::UpperRightArm, PoseOn);
        ApplyPreset(PartIndex::LowerRightArm, PoseOn);
    }
    if (!reachLeftAxisUsed) {
        ApplyPreset(PartIndex::UpperLeftArm, PoseOn);
        ApplyPreset(PartIndex::LowerLeftArm, PoseOn);
    }
    for (int i = PartIndex::UpperRightLeg; i <= PartIndex::LeftFoot; ++i) ApplyPreset(i, PoseOn);
    ResetPose = true;
}

void APRController::ResetPlayerPose() {
    if (!ResetPose || jumping) return;
    SetTarget(PartIndex::Body, BodyTarget);
    SetTarget(PartIndex::UpperRightArm, UpperRightArmTarget);
    SetTarget(PartIndex::LowerRightArm, LowerRightArmTarget);
    SetTarget(PartIndex::UpperLeftArm, UpperLeftArmTarget);
    SetTarget(PartIndex::LowerLeftArm, LowerLeftArmTarget);
    ResetPose = false;
}

void APRController::PlayerGetUpJumping() {
    if (eng::Input::GetAxis(jump) > 0.0f) {
        if (!jumpAxisUsed) {
            if (balanced) {
                if (!inAir) jumping = true;
            } else {
                DeactivateRagdoll();
            }
        }
        jumpAxisUsed = true;
    } else {
        jumpAxisUsed = false;
    }

    eng::Rigidbody* body = PartBody(PartIndex::Root);
    if (jumping && body) {
        isJumping = true;
        eng::Vector3 v = body->velocity();
        eng::Transform* root = PartTransform(PartIndex::Root);
        body->SetVelocity(eng::Vector3(v.x, root->up().y * jumpForce, v.z));
    }
    if (isJumping) {
        timer += StepTime();
        if (timer > 0.2f) {
            timer = 0.0f;
            jumping = false;
            isJumping = false;
            inAir = true;
        }
    }
}

void APRController::PlayerLanded() {
    if (inAir && !isJumping && !jumping) {
        inAir = false;
        ResetPose = true;
    }
}

}  // namespace game
