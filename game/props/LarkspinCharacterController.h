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
///
/// Step offset: a capsule walked that way slides back off any edge it meets (the fall presses
/// its round bottom against the edge harder than the walk pushes it on), so a 5 cm seam or a
/// 10 cm lift deck would stop it. Walking against a steep face no higher than `StepOffset` with
/// walkable floor on top, it rises at `kStepClimbSpeed` instead of falling until its feet are
/// just above that floor, and holds that height until they are over it. Slopes (a ramp) are
/// walked as before.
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
struct RaycastHit;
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
    float StepOffset = 0.15f;                  ///< m, highest edge it walks up onto (0: none)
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
    static constexpr float kStepClimbSpeed = 2.0f;      ///< m/s upwards while stepping up
    static constexpr float kStepTime = 0.5f;            ///< s a step-up may take at most
    static constexpr float kStepClearance = 0.01f;      ///< m the feet rise above the edge
    static constexpr float kWalkable = 0.7f;            ///< normal.y from which a surface is floor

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
    /// Whether it is stepping up onto an edge now.
    bool SteppingUp() const { return stepLeft_ > 0.0f; }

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
    /// The bottom of the capsule, world.
    eng::Vector3 Feet() const;
    /// Height of the floor on top of an edge no higher than `StepOffset` just ahead of the feet
    /// in the walking direction; false when there is none (a slope, a wall, open floor).
    bool EdgeAhead(eng::Vector3 feet, float& top) const;
    /// Nearest hit along a ray of something the capsule stands on or bumps into: not a trigger,
    /// not part of the carrier, not the held prop.
    bool SolidHit(eng::Vector3 from, eng::Vector3 direction, float length, eng::RaycastHit& out) const;
    float stunLeft_ = 0.0f;  ///< s of stun left
    float stepLeft_ = 0.0f;  ///< s the step-up under way may still take
    float stepTop_ = 0.0f;   ///< m, height of the floor it steps up onto
};

}  // namespace game
