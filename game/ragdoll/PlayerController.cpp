/*
 * Drives the ragdoll from input once per physics step, by setting the root body's velocity and the
 * stiffness of its joint. The ground test comes first, then input, movement and turning, and last
 * the jump with its timer, so later stages work with a fresh inAir. Standing uses the stiffest
 * drive, jumping and falling a softer one, a knock-down the weakest. A knock-down keeps no flag:
 * it lasts until a landing, take-off, jump or airborne contact sets another drive.
 */
#include "game/ragdoll/PlayerController.h"

#include <limits>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Joystick.h"
#include "game/ragdoll/SceneJoystick.h"

namespace game {

namespace {
using eng::Quaternion;
using eng::Vector3;

// No damping and no force limit, so the three presets differ only in their spring.
eng::JointDrive Preset(float spring) {
    eng::JointDrive d;
    d.positionSpring = spring;
    d.positionDamper = 0.0f;
    d.maximumForce = std::numeric_limits<float>::infinity();
    return d;
}
}  // namespace

void PlayerController::Awake() {
    joystick = FindSceneJoystick();
    joystickEnabled = static_cast<bool>(joystick);
    DriveOn = Preset(15000.0f);
    DriveUp = Preset(1000.0f);
    DriveOff = Preset(50.0f);
    if (!ragdollPlayer)
        eng::Log::Errorf("PlayerController on \"{}\": no ragdoll root is set", gameObject()->name());
}

void PlayerController::ApplyDrive(const eng::JointDrive& drive) {
    eng::GameObject* root = ragdollPlayer.Get();
    if (!root) return;
    if (auto* joint = root->GetComponent<eng::ConfigurableJoint>()) joint->slerpDrive = drive;
}

void PlayerController::KnockDown() {
    eng::Log::Info("PLAYER KNOCKED DOWN");
    ApplyDrive(DriveOff);
}

void PlayerController::Throw() {
    if (!throwAnimation) {
        throwAnimation = true;
        if (eng::Animator* a = animatorPlayer.Get()) {
            a->Play("DirectionMotion");
            // FixedUpdate leaves BlendVertical alone while throwAnimation is set, so this -1 holds
            // until the delayed call clears the flag.
            a->SetFloat("BlendVertical", -1.0f);
        }
    }
    Invoke(&PlayerController::clearThrowAnimation, 0.5f);
}

void PlayerController::clearThrowAnimation() {
    throwAnimation = false;
    if (eng::Animator* a = animatorPlayer.Get()) a->speed = 1.0f;
}

bool PlayerController::isPlaying(const eng::Animator* animator, std::string_view state) const {
    if (!animator) return false;
    const eng::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(animLayer);
    // A state whose normalizedTime has reached 1 counts as finished, which lets FixedUpdate play
    // "DirectionMotion" again.
    return info.IsName(state) && info.normalizedTime < 1.0f;
}

void PlayerController::GroundTest() {
    eng::Transform* root = ragdollPlayer->transform();
    static const int groundLayer = eng::LayerMask::NameToLayer("Ground");
    const eng::LayerMask ground(groundLayer >= 0 ? 1u << groundLayer : 0u);
    const Vector3 down = -root->up();
    // Acts on changes only, so a drive set in between, for instance by KnockDown, is not
    // overwritten while the ground state stays the same.
    if (eng::Physics::Raycast(root->position(), down, HeightCheck, ground) && inAir) {
        inAir = false;
        eng::Log::Info("PLAYER LANDED");
        ApplyDrive(DriveOn);
    } else if (!eng::Physics::Raycast(root->position(), down, HeightCheck, ground) && !inAir) {
        inAir = true;
        ApplyDrive(DriveUp);
    }
}

void PlayerController::FixedUpdate() {
    if (testThrowAnimation) {
        testThrowAnimation = false;
        Throw();
    }
    if (!useControls) return;
    eng::GameObject* rootObject = ragdollPlayer.Get();
    if (!rootObject) return;
    eng::Transform* root = rootObject->transform();
    eng::Rigidbody* body = rootObject->GetComponent<eng::Rigidbody>();
    eng::ConfigurableJoint* joint = rootObject->GetComponent<eng::ConfigurableJoint>();
    eng::Animator* animator = animatorPlayer.Get();
    const float dt = eng::Time::FixedDeltaTime();

    GroundTest();

    if (eng::Joystick* stick = joystickEnabled ? joystick.Get() : nullptr)
        InputDirection = Vector3(stick->Vertical(), 0.0f, -stick->Horizontal());
    else
        InputDirection = Vector3(eng::Input::GetAxis("Horizontal"), 0.0f, eng::Input::GetAxis("Vertical"));
    InputMagnitude = InputDirection.Magnitude();
    if (animator) {
        if (!throwAnimation) animator->SetFloat("BlendVertical", InputMagnitude);
        animator->SetFloat("BlendHorizontal", 0.0f);
    }

    if (!inAir && body) {
        Direction = root->forward() * InputMagnitude;
        Direction.y = 0.0f;
        const Vector3 v = body->velocity();
        // Closes 80% of the gap each step: from rest towards 5 m/s along x gives 4, then 4.8, then
        // 4.96. The target repeats the current vertical speed, so falling is not slowed.
        body->SetVelocity(Vector3::Lerp(v, Direction * moveSpeed + Vector3(0.0f, v.y, 0.0f), 0.8f));
    }

    const Vector3 flat(InputDirection.x, 0.0f, InputDirection.z);
    // With no input there is no direction to look along, so the joint keeps its last target.
    if (flat.Magnitude() > 0.0f && joint)
        joint->targetRotation = Quaternion::Slerp(
            joint->targetRotation, Quaternion::Inverse(Quaternion::LookRotation(flat)), dt * turnSpeed);

    if (eng::Input::GetAxis(jump) > 0.0f) {
        // jumpAxisUsed makes a held axis count as one press; a press in the air is used up too and
        // must be released before the next jump.
        if (!jumpAxisUsed && !inAir) {
            jumping = true;
            eng::Log::Info("PLAYER JUMPED");
            if (animator) animator->Play("Jump");
            ApplyDrive(DriveUp);
        }
        jumpAxisUsed = true;
    } else {
        jumpAxisUsed = false;
    }

    if (!throwAnimation && !jumping && !inAir && !isPlaying(animator, "DirectionMotion") && animator)
        animator->Play("DirectionMotion");

    if (jumping && body) {
        isJumping = true;
        const Vector3 v = body->velocity();
        body->SetVelocity(Vector3(v.x, (root->up() * jumpForce).y, v.z));
    }
    // The upward speed is renewed each step until the timer passes 0.2 s: with 0.03 s steps it
    // reaches 0.21 on the seventh. Setting inAir then leaves the next GroundTest to detect the
    // landing.
    if (isJumping) {
        timer += dt;
        if (timer > 0.2f) {
            timer = 0.0f;
            jumping = false;
            isJumping = false;
            inAir = true;
        }
    }
}

void PlayerController::OnCollisionEnter(const eng::Collision& /*collision*/) {
    if (inAir) ApplyDrive(DriveUp);
}

}  // namespace game
