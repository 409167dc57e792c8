#pragma once
/// The carrier: a second kind of mover, a capsule body walked by the on-screen joystick relative
/// to the camera, with a separately animated model (`AnimatedMesh`, turned instead of the body)
/// and two arm IK chains that put the hands on the held prop's grab points. A grab sensor on it
/// (GrabController or HandController) takes props on contact and hands them over here.
///
/// Light props (mass up to 2) are carried with their physics off, half the capsule's height up
/// and one unit in front of the model, turned to face it; heavy props stay physical and are
/// pulled towards the lift point above the carrier every physics step while the model plays
/// "Pull Heavy Object" and the carrier walks at `HeavyObjectSpeed`. Throws and drops come back
/// from the prop (Throw); "Throw In" plays for a second and the hip is pinned meanwhile, so the
/// animation cannot carry the model away from its body.
///
/// It throws by walking into a throw zone, so the level's throw button is hidden while it plays.
///
/// Every physics step the body's velocity is set (not added): the walking direction times
/// MoveSpeed × dt × 20, minus a constant fall of `Gravity`.
#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "game/props/ObjectThrowing.h"
#include "game/props/PropCarrier.h"

namespace eng {
class Animator;
class Camera;
class CapsuleCollider;
class Collider;
class Joystick;
class ParticleSystem;
class Rigidbody;
class TenticalArm;
}  // namespace eng

namespace game {

class CarrierSensor;

class LarkspinCharacterController : public eng::Component, public PropCarrier {
public:
    // ---- authored ----
    float Gravity = 8.0f;                      ///< m/s, constant falling speed (5..10)
    eng::Handle<eng::Transform> AnimatedMesh;  ///< the visible model with its Animator
    float MoveSpeed = 12.0f;                   ///< walking speed factor (0.1..30)
    float LookSpeed = 10.0f;                   ///< turning rate of the model, 1/s (0.1..30)
    float HeavyObjectSpeed = 0.5f;             ///< speed factor while dragging (0..1)
    float LiftHeight = 0.5f;                   ///< m, lift point above the carrier (0..1)
    eng::Handle<eng::TenticalArm> LeftHandIK, RightHandIK;
    eng::Handle<eng::Transform> Hip;  ///< the model's hip bone
    eng::Handle<eng::ParticleSystem> walkingParticle;

    // ---- found and computed ----
    eng::Vector3 MovementDirection;
    eng::Vector2 InputValue;
    float InputMagnitude = 0.0f;
    eng::Handle<eng::Animator> animator;
    eng::Handle<eng::Rigidbody> body;
    eng::Handle<eng::Joystick> touchJoystick;
    eng::Handle<eng::Transform> LeftHandGrabObject, RightHandGrabObject;
    bool throwAnimation = false;
    eng::Handle<ObjectThrowing> objectThrowing_;
    eng::Handle<eng::Transform> target;
    eng::Handle<eng::Transform> targetDragPoint;
    eng::Handle<eng::Rigidbody> targetBody;
    eng::Handle<eng::Collider> targetShape;
    bool HeavyObject = false;
    eng::Handle<eng::CapsuleCollider> myCapsule;
    eng::Vector3 liftToPoint;
    grabPointBaseReference refPoint;
    eng::Handle<eng::Camera> camera_;

    static constexpr float kHeavyMass = 2.0f;           ///< kg; heavier props are dragged
    static constexpr float kThrowAnimationTime = 1.0f;  ///< s
    static constexpr float kPullGain = 10.0f;           ///< 1/s, drag velocity per metre of gap

    /// Takes the prop `target_`; `aimPoint` is the drag point the sensor made on it.
    void GrabbedObject(eng::Transform* target_, eng::Transform* aimPoint);
    /// Releases the held prop without throwing it.
    void LetGo();
    /// Release for a throw (0: with the throw animation) or a drop (other values).
    void Throw(int animation) override;
    void clearThrowAnimation();
    /// Knocked silly for `seconds` of game time: the joystick is not heeded meanwhile (the held
    /// prop stays held). A later stun that lasts longer extends it.
    void Stunned(float seconds);
    bool IsStunned() const { return stunLeft_ > 0.0f; }

    /// The grab sensor on this carrier (a GrabController or a HandController), or none.
    CarrierSensor* Sensor() const;
    /// Playback speed of the pulling animation at an input length (the speed the frame step
    /// sets while dragging).
    float PullAnimationSpeed(float inputMagnitude) const { return inputMagnitude * 2.0f * HeavyObjectSpeed; }
    /// Walking speed factor of the moment.
    float CurrentSpeed() const { return HeavyObject ? MoveSpeed * HeavyObjectSpeed : MoveSpeed; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    void SetIK(bool on);
    void PlaceHandTargets();
    void TurnModel(float dt);
    void Release(bool clearDragPoint);
    float stunLeft_ = 0.0f;  ///< s of stun left
};

}  // namespace game
