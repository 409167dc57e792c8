#pragma once
/// The animated player: a figure whose motion is an animation state machine, carried by one
/// rigid body with a configurable joint (`ragdollPlayer`, the physics root). The root is
/// moved by velocity, turned by the joint's target rotation and held upright by the joint's
/// slerp drive, whose strength stands for standing (`DriveOn`), airborne (`DriveUp`) and
/// knocked down (`DriveOff`). Runs in the physics step; put it on the physics root itself, so
/// that the root's contacts reach it.
///
/// Every physics step: the throw test switch; then, with `useControls`: the ground ray (a
/// landing applies DriveOn, leaving the ground DriveUp), the input (joystick or axes) into
/// "BlendVertical", walking along the root's forward, turning towards the input, the jump on a
/// new press while grounded, the locomotion state when nothing else plays, and the jump
/// timing. A contact beginning while airborne applies DriveUp.
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/physics/ConfigurableJoint.h"

namespace eng {
class Animator;
class Joystick;
}  // namespace eng

namespace game {

class PlayerController : public eng::Component {
  public:
    // ---- authored ----
    eng::Handle<eng::Animator> animatorPlayer;   ///< the figure's animation
    eng::Handle<eng::GameObject> ragdollPlayer;  ///< the physics root: rigid body and configurable joint
    bool useControls = true;                     ///< input drives the player
    std::string jump = "Jump";                   ///< input axis of the jump
    float moveSpeed = 6.0f;                      ///< m/s at full input
    float turnSpeed = 6.0f;                      ///< 1/s, turning rate
    float jumpForce = 6.0f;                      ///< m/s, upward jump speed scale
    float HeightCheck = 1.1f;                    ///< m, length of the ground ray
    int32_t animLayer = 0;                       ///< animation layer the state test reads
    bool testThrowAnimation = false;             ///< one-shot switch: the next physics step throws

    // ---- found and built at creation ----
    eng::Handle<eng::Joystick> joystick;
    bool joystickEnabled = false;
    eng::JointDrive DriveOn, DriveUp, DriveOff;

    // ---- state of the last physics step ----
    eng::Vector3 InputDirection;
    float InputMagnitude = 0.0f;
    eng::Vector3 Direction;
    bool jumping = false, isJumping = false, inAir = false, jumpAxisUsed = false;
    float timer = 0.0f;  ///< s into the jump push
    bool throwAnimation = false;

    /// Applies DriveOff (the knock-down sensor calls it); only the next landing restores DriveOn.
    void KnockDown();
    /// Starts the throw pose; it ends 0.5 s after the last call.
    void Throw();
    void clearThrowAnimation();
    /// True if the current state of layer `animLayer` is `state` and its normalised time is below 1.
    bool isPlaying(const eng::Animator* animator, std::string_view state) const;

    void Awake() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const eng::Collision& collision) override;

  private:
    void ApplyDrive(const eng::JointDrive& drive);
    void GroundTest();
};

}  // namespace game
