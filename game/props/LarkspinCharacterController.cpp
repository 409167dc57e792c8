/*
 * Walks a capsule body by joystick, holds one prop at a time and keeps the model, arms and sounds
 * in step with it. Update turns input into MovementDirection and drives the animation; FixedUpdate
 * uses that direction to look for an edge to climb and to set the body's velocity, and moves the
 * held prop. A grab fills the target fields, and target alone tells FixedUpdate whether a prop is
 * held. Release ends the grab for both LetGo and Throw, and throwAnimation then keeps Update away
 * from the animator until a delayed call clears it.
 */
#include "game/props/LarkspinCharacterController.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/anim/TenticalArm.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Joystick.h"
#include "game/audio/SoundManager.h"
#include "game/props/CarrierSensor.h"
#include "game/ragdoll/SceneJoystick.h"
#include "game/ragdoll/UIButtonThrown.h"

namespace game {

using eng::Quaternion;
using eng::Vector3;

namespace {
void PlayCarrierSound(Sound sound) {
    if (SoundManager* s = SoundManager::Instance.Get()) s->PlaySound(sound);
}
}  // namespace

void LarkspinCharacterController::Awake() {
    myCapsule = GetComponent<eng::CapsuleCollider>();
    body = GetComponent<eng::Rigidbody>();
    touchJoystick = FindSceneJoystick();
    if (!touchJoystick)
        eng::Log::Errorf(
            "LarkspinCharacterController on \"{}\": no on-screen joystick in the scene; the carrier "
            "stands still",
            gameObject()->name());
    if (eng::Transform* mesh = AnimatedMesh.Get()) animator = mesh->gameObject()->GetComponent<eng::Animator>();
    if (!animator)
        eng::Log::Errorf("LarkspinCharacterController on \"{}\": no Animator on the animated model",
                         gameObject()->name());
    if (!body || !myCapsule)
        eng::Log::Errorf("LarkspinCharacterController on \"{}\": needs a rigid body and a capsule collider",
                         gameObject()->name());
    camera_ = eng::Camera::main();
    if (eng::Camera* cam = camera_.Get()) cam->nearClipPlane = 0.01f;
}

void LarkspinCharacterController::Start() {
    // The carrier throws by walking into a throw zone: the ragdoll's throw button would be a
    // control that does nothing, so the level's button goes while a carrier plays.
    if (UIButtonThrown* button = eng::FindObjectOfType<UIButtonThrown>()) button->gameObject()->SetActive(false);
    // The chains' target transforms are kept because PlaceHandTargets moves them; the arms stay
    // off until a prop is held.
    if (eng::TenticalArm* ik = LeftHandIK.Get()) {
        LeftHandGrabObject = ik->Target;
        ik->SetEnabled(false);
    }
    if (eng::TenticalArm* ik = RightHandIK.Get()) {
        RightHandGrabObject = ik->Target;
        ik->SetEnabled(false);
    }
}

void LarkspinCharacterController::SetIK(bool on) {
    for (eng::TenticalArm* ik : {LeftHandIK.Get(), RightHandIK.Get()})
        if (ik && ik->enabled() != on) ik->SetEnabled(on);
}

void LarkspinCharacterController::PlaceHandTargets() {
    // The hands cross over: standing at a side and facing the prop, the left hand takes the
    // corner that is on the right looking outward from the prop.
    if (eng::Transform* left = LeftHandGrabObject.Get(); left && refPoint.RightGrabPoint)
        left->SetPosition(refPoint.RightGrabPoint->position());
    if (eng::Transform* right = RightHandGrabObject.Get(); right && refPoint.LeftGrabPoint)
        right->SetPosition(refPoint.LeftGrabPoint->position());
}

void LarkspinCharacterController::Update() {
    const float dt = eng::Time::DeltaTime();
    InputValue = touchJoystick ? touchJoystick->Direction() : eng::Vector2();
    // The stick is also ignored in the frame the stun runs out: with 0.01 s left and a 0.02 s
    // frame, the timer goes to -0.01 and the input is still cleared. Clearing it before the
    // magnitude is taken stops the walking sound, dust and turning too.
    if (stunLeft_ > 0.0f) {
        stunLeft_ -= dt;
        InputValue = eng::Vector2();
    }
    InputMagnitude = InputValue.Magnitude();

    if (eng::Camera* cam = camera_ ? camera_.Get() : eng::Camera::main()) {
        const eng::Transform* ct = cam->transform();
        Vector3 dir = (ct->forward() * InputValue.y + ct->right() * InputValue.x).Normalized();
        // Flattening shortens the vector when the camera looks down, so it is normalised again.
        // How far the stick is pushed therefore affects the animation but not the walking speed.
        dir.y = 0.0f;
        MovementDirection = dir.Normalized();
    } else {
        MovementDirection = Vector3(InputValue.x, 0.0f, InputValue.y).Normalized();
    }

    // The animator is left alone during a throw, or the walking state would replace "Throw In" at
    // once.
    if (eng::Animator* a = animator.Get(); a && !throwAnimation) {
        if (HeavyObject) {
            if (!a->GetCurrentAnimatorStateInfo(0).IsName("Pull Heavy Object")) a->Play("Pull Heavy Object", 0);
            // A full push of 1 with HeavyObjectSpeed 0.5 gives 1 × 2 × 0.5 = 1; half a push gives
            // 0.5.
            if (InputMagnitude > 0.0f) a->speed = PullAnimationSpeed(InputMagnitude);
        } else {
            a->SetFloat("BlendVertical", InputMagnitude);
            if (!a->GetCurrentAnimatorStateInfo(0).IsName("DirectionMotion")) a->Play("DirectionMotion", 0);
            a->speed = 1.0f;
        }
    }

    eng::ParticleSystem* dust = walkingParticle.Get();
    if (InputMagnitude > 0.0f) {
        if (SoundManager* s = SoundManager::Instance.Get()) s->PlaySound(Sound::PlayerWalk, transform()->position());
        TurnModel(dt);
        if (dust && !dust->IsPlaying()) dust->Play();
    } else if (dust && dust->IsPlaying()) {
        dust->Stop();
    }
}

CarrierSensor* LarkspinCharacterController::Sensor() const {
    return gameObject()->GetComponentInChildren<CarrierSensor>();
}

void LarkspinCharacterController::Stunned(float seconds) {
    // The longer stun wins and they don't add up: 2 s arriving with 3 s left leaves 3 s.
    if (seconds > stunLeft_) stunLeft_ = seconds;
}

void LarkspinCharacterController::TurnModel(float dt) {
    eng::Transform* mesh = AnimatedMesh.Get();
    if (!mesh) return;
    Vector3 look = MovementDirection;
    if (HeavyObject) {
        eng::Transform* drag = targetDragPoint.Get();
        if (!drag) return;
        look = (drag->position() - transform()->position()).Normalized();
        look.y = 0.0f;
    }
    // A zero direction gives no rotation, for example when the drag point is straight above the
    // carrier.
    if (look.SqrMagnitude() < 1e-8f) return;
    // The blend covers a share of the remaining turn: 0.2 of it at a 0.02 s frame and LookSpeed
    // 10.
    mesh->SetRotation(
        Quaternion::Slerp(mesh->rotation(), Quaternion::LookRotation(look, Vector3::Up()), dt * LookSpeed));
}

void LarkspinCharacterController::FixedUpdate() {
    const float dt = eng::Time::FixedDeltaTime();
    const Vector3 here = transform()->position();
    liftToPoint = here + Vector3(0.0f, LiftHeight, 0.0f);

    if (eng::Transform* held = target.Get()) {
        SetIK(true);
        ObjectThrowing* prop = objectThrowing_.Get();
        if (eng::Transform* drag = targetDragPoint.Get()) {
            if (HeavyObject) {
                const Vector3 gap = liftToPoint - drag->position();
                // The pull grows with the gap: 0.2 m asks for 0.2 × 10 = 2 m/s. It acts at the
                // carrier's position rather than at the drag point, so it can turn the prop as
                // well.
                if (eng::Rigidbody* b = targetBody.Get())
                    b->AddForceAtPosition(gap.Normalized() * (gap.Magnitude() * kPullGain), here,
                                          eng::ForceMode::VelocityChange);
            } else {
                const float height = myCapsule ? myCapsule->height : 2.0f;
                const eng::Transform* mesh = AnimatedMesh ? AnimatedMesh.Get() : transform();
                // With a height of 2 the prop is held 1 up and 1 ahead, about 1.41 from the
                // carrier's position; HandController's limit of 1.5 has to leave room for that.
                held->SetPosition(here + Vector3(0.0f, height * 0.5f, 0.0f) + mesh->forward());
                held->SetRotation(mesh->rotation() * Quaternion::AngleAxis(180.0f, Vector3::Up()));
            }
            if (prop) refPoint = prop->FindClosestGrabPoint(here);
            PlaceHandTargets();
        }
        // Emptying target makes the next step take the other branch and switch the arms off.
        if (prop && prop->ArchCompleted) target.Reset();
    } else {
        SetIK(false);
    }

    // Stepping up: started against an edge, it lasts until the feet are over the floor on top
    // (where they are set down on it), the walk stops, or it took too long (something held it
    // back).
    const bool walking = MovementDirection.SqrMagnitude() > 0.5f;
    const Vector3 feet = Feet();
    bool landing = false;
    if (stepLeft_ > 0.0f) {
        stepLeft_ -= dt;
        eng::RaycastHit under;
        // The ray starts 0.02 above the feet and is 0.06 long, so floor counts down to 0.04 below
        // them. The height test keeps the floor in front of the edge from counting as the landing.
        landing = feet.y >= stepTop_ - 0.005f &&
                  SolidHit(feet + Vector3(0.0f, 0.02f, 0.0f), Vector3::Down(), 0.06f, under) &&
                  under.normal.y >= kWalkable;
        if (!walking) stepLeft_ = 0.0f;
    }
    // No search is made during a climb, so stepTop_ keeps the height the climb started with.
    if (stepLeft_ <= 0.0f && walking && StepOffset > 0.0f && EdgeAhead(feet, stepTop_)) stepLeft_ = kStepTime;

    if (eng::Rigidbody* b = body.Get()) {
        // The step length is a factor of the speed, so changing the physics rate changes the pace:
        // 12 × 0.02 × 20 = 4.8 m/s at a 0.02 s step, 2.4 while dragging.
        Vector3 v = MovementDirection * (CurrentSpeed() * dt * 20.0f) - Vector3(0.0f, Gravity, 0.0f);
        if (landing) {
            // Covers the remaining height in one step: 0.01 m above the floor at 0.02 s gives -0.5
            // m/s, where the full fall would press the capsule into it.
            v.y = std::clamp((stepTop_ - feet.y) / dt, -Gravity, 0.0f);
            stepLeft_ = 0.0f;
        } else if (stepLeft_ > 0.0f) {
            // Well below the edge the clamp sets the rate, 2 m/s or 0.04 m per 0.02 s step. Close
            // to it the speed drops so that one step ends at the clearance height, where it
            // becomes 0 and holds.
            v.y = std::clamp((stepTop_ + kStepClearance - feet.y) / dt, 0.0f, kStepClimbSpeed);
        }
        b->SetVelocity(v);
    }
}

Vector3 LarkspinCharacterController::Feet() const {
    const eng::CapsuleCollider* capsule = myCapsule.Get();
    if (!capsule) return transform()->position();
    // The half height is taken along world up and is not scaled, so this holds for an upright body
    // at scale 1.
    return transform()->TransformPoint(capsule->center) - Vector3(0.0f, capsule->height * 0.5f, 0.0f);
}

bool LarkspinCharacterController::SolidHit(Vector3 from, Vector3 direction, float length, eng::RaycastHit& out) const {
    const eng::Transform* held = target.Get();
    // Every hit may be needed, because the carrier's own capsule or the held prop can come first
    // and must not hide what lies behind.
    for (const eng::RaycastHit& h :
         eng::Physics::RaycastAll(from, direction, length, eng::LayerMask(eng::Physics::DefaultRaycastLayers),
                                  eng::QueryTriggerInteraction::Ignore)) {
        const eng::Collider* c = h.collider;
        if (!c || c->isTrigger) continue;
        const eng::Transform* t = c->transform();
        if (t->IsChildOf(transform()) || (held && t->IsChildOf(held))) continue;
        if (eng::Physics::GetIgnoreLayerCollision(gameObject()->layer(), c->gameObject()->layer())) continue;
        out = h;
        return true;
    }
    return false;
}

bool LarkspinCharacterController::EdgeAhead(Vector3 feet, float& top) const {
    const eng::CapsuleCollider* capsule = myCapsule.Get();
    if (!capsule) return false;
    constexpr float kProbeLift = 0.01f;  // m above the feet: what the round bottom runs into
    constexpr float kLookAhead = 0.12f;  // m past the capsule's side
    const Vector3 dir = MovementDirection;
    const float reach = capsule->radius + kLookAhead;
    // Heights count from the floor it stands on: the constant fall sinks the capsule into the
    // floor for a moment after each landing, and a face below the floor is no edge.
    eng::RaycastHit ground;
    // The ray spans 0.2 above to 0.2 below the feet, and its hit can only raise the base, so feet
    // in the air over lower ground keep their own height.
    const Vector3 base = SolidHit(feet + Vector3(0.0f, 0.2f, 0.0f), Vector3::Down(), 0.4f, ground) &&
                                 ground.normal.y >= kWalkable && ground.point.y > feet.y
                             ? Vector3(feet.x, ground.point.y, feet.z)
                             : feet;
    // A steep face just above the floor...
    eng::RaycastHit face;
    // A normal.y of 0.7 or more means a slope of up to about 45 degrees, which is walked as a
    // ramp.
    if (!SolidHit(base + Vector3(0.0f, kProbeLift, 0.0f), dir, reach, face) || face.normal.y >= kWalkable) return false;
    // ...that ends below the step height...
    eng::RaycastHit over;
    const Vector3 high = base + Vector3(0.0f, StepOffset + kProbeLift, 0.0f);
    if (SolidHit(high, dir, reach, over)) return false;
    // ...with walkable floor on top of it, just past the face.
    eng::RaycastHit floor;
    // Example with StepOffset 0.15 and a 0.10 deck: the low ray at 0.01 meets the face, the high
    // one at 0.16 passes over it, and the ray down from there finds the floor after 0.06.
    const Vector3 above = Vector3(face.point.x, high.y, face.point.z) + dir * 0.05f;
    if (!SolidHit(above, Vector3::Down(), StepOffset + kProbeLift, floor) || floor.normal.y < kWalkable) return false;
    top = floor.point.y;
    return top > base.y + 0.005f && top <= base.y + StepOffset;
}

void LarkspinCharacterController::LateUpdate() {
    if (!throwAnimation) return;
    // Only the sideways and forward offsets are removed; the animated height stays.
    if (eng::Transform* hip = Hip.Get()) hip->SetLocalPosition(Vector3(0.0f, hip->localPosition().y, 0.0f));
}

void LarkspinCharacterController::GrabbedObject(eng::Transform* target_, eng::Transform* aimPoint) {
    if (!target_) return;
    targetDragPoint = aimPoint;
    objectThrowing_ = target_->gameObject()->GetComponent<ObjectThrowing>();
    targetBody = target_->gameObject()->GetComponent<eng::Rigidbody>();
    PlayCarrierSound(Sound::PlayerPickUpProp);
    eng::Rigidbody* b = targetBody.Get();
    // A prop without a rigid body, or of mass exactly 2, counts as light.
    if (b && b->mass > kHeavyMass) {
        HeavyObject = true;
        targetShape = target_->gameObject()->GetComponentInChildren<eng::Collider>();
    } else {
        if (b) b->isKinematic = true;
        HeavyObject = false;
        targetShape = target_->gameObject()->GetComponent<eng::Collider>();
        // As a trigger the carried collider does not push against the carrier or the walls.
        if (eng::Collider* c = targetShape.Get()) c->isTrigger = true;
    }
    target = target_;
    if (ObjectThrowing* prop = objectThrowing_.Get()) {
        refPoint = prop->FindClosestGrabPoint(transform()->position());
        if (prop->grabPointBaseReferences.empty())
            eng::Log::Errorf(
                "LarkspinCharacterController: the prop \"{}\" has no grab points; the hands stay where "
                "they are",
                target_->gameObject()->name());
    } else {
        refPoint = {};
        eng::Log::Errorf("LarkspinCharacterController: \"{}\" is not a throwable prop", target_->gameObject()->name());
    }
    PlaceHandTargets();
    SetIK(true);
}

void LarkspinCharacterController::Release(bool clearDragPoint) {
    // After one call HeavyObject is false and the handles are empty, so a second call leaves the
    // prop's physics alone. For a throw or drop, a light prop's body is made dynamic by SetValues
    // or SetDropValues before they call Throw.
    if (HeavyObject) {
        if (eng::Rigidbody* b = targetBody.Get()) b->isKinematic = false;
        HeavyObject = false;
    } else if (eng::Collider* c = targetShape.Get()) {
        c->isTrigger = false;
    }
    targetBody.Reset();
    targetShape.Reset();
    target.Reset();
    // The sensor makes the drag point, but the carrier destroys it on release.
    if (eng::Transform* drag = targetDragPoint.Get()) eng::Object::Destroy(drag->gameObject());
    if (clearDragPoint) targetDragPoint.Reset();
}

void LarkspinCharacterController::LetGo() {
    SetIK(false);
    Release(true);
}

void LarkspinCharacterController::Throw(int animation) {
    Release(false);
    // One throw can arrive here twice, since ObjectThrowing::Update calls Throw through SetValues
    // and then again itself; the flag keeps the animation from starting over. A drop sets the flag
    // too, but lets the current state run on.
    if (!throwAnimation) {
        throwAnimation = true;
        if (eng::Animator* a = animator.Get()) {
            if (animation == 0) a->Play("Throw In", 0);
            a->speed = 1.0f;
        }
    }
    Invoke(&LarkspinCharacterController::clearThrowAnimation, kThrowAnimationTime);
}

void LarkspinCharacterController::clearThrowAnimation() {
    throwAnimation = false;
    if (eng::Animator* a = animator.Get()) a->speed = 1.0f;
}

}  // namespace game
