/*
 * Runs a prop through taking, holding and release. A collision takes the prop and gives the
 * carrier a drag point on it; Update then ends the hold on delivery, in a throw zone, at too great
 * a distance or on a short tap, and FixedUpdate adds a distance limit for heavy objects. Each
 * release clears throwReleased and schedules releaseThrow, so no new prop is taken until
 * kReleaseDelay has passed. Start must run first, since it finds the targets and allows the first
 * grab.
 */
#include "game/props/GrabController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/audio/SoundManager.h"
#include "game/props/LarkspinCharacterController.h"
#include "game/props/ObjectThrowing.h"

namespace game {

void GrabController::Start() {
    // The drop zone is searched for only when there is no throw point, and an authored dropTrigger
    // is kept.
    if (!FindCarrierAndThrowPoint("GrabController")) {
        if (!dropTrigger)
            if (eng::GameObject* zone = eng::GameObject::FindWithTag("DropTrigger")) dropTrigger = zone->transform();
        UseThrowPoint = false;
        if (!dropTrigger)
            eng::Log::Error(
                "GrabController: the level has neither a throw point nor a drop zone; props are only "
                "dropped where the carrier stands");
    }
    throwReleased = true;
}

void GrabController::OnCollisionEnter(const eng::Collision& collision) {
    LarkspinCharacterController* carrier = Player_Controller.Get();
    if (!carrier) return;
    eng::GameObject* other = collision.collider ? collision.collider->gameObject() : collision.gameObject;
    // The throwReleased check stops a prop that was just let go from being taken again while it
    // still touches the sensor.
    if (Grabbable(other) && !holding() && throwReleased) {
        objectThrowing = other->GetComponent<ObjectThrowing>();
        if (ObjectThrowing* prop = objectThrowing.Get()) {
            prop->grabbed = true;
            if (SoundManager* s = SoundManager::Instance.Get()) s->PlaySound(Sound::PlayerPickUpProp);
            // Clears a flag left by an earlier trigger, which could otherwise throw the new prop
            // at the next Update.
            thrown = false;
            if (!AimPoint) {
                eng::GameObject* aim = eng::GameObject::Create("DragAimPoint", gameObject()->scene());
                const eng::Collider* own = GetComponent<eng::Collider>();
                // The drag point starts on the sensor's own surface, nearest to the prop's
                // position, and then moves with the prop as its child.
                const eng::Vector3 at =
                    own ? own->ClosestPoint(other->transform()->position()) : transform()->position();
                aim->transform()->SetPosition(at);
                aim->transform()->SetParent(other->transform(), true);
                AimPoint = aim->transform();
            }
            carrier->GrabbedObject(other->transform(), AimPoint.Get());
            return;
        }
        // Reached only without an ObjectThrowing; the handle stays empty, so the contact ends as a
        // plain bump.
        NotCarriable(other, "GrabController");
    }
    Bump();
}

void GrabController::OnTriggerEnter(eng::Collider* other) {
    // Entering any other trigger clears the flag again.
    thrown = other && other->gameObject()->CompareTag("DropTrigger");
}

// Sums the time of one touch and reports a tap on the frame the first finger lifts. Three frames
// of 0.02 s make 0.06, which counts if it is below kTapTime; a frame without touches resets the
// sum.
bool GrabController::TouchStep(bool touching, bool firstEnded, float dt) {
    if (!touching) {
        touchHoldCount = 0.0f;
        return false;
    }
    touchHoldCount += dt;
    return firstEnded && touchHoldCount < kTapTime;
}

void GrabController::Update() {
    // Comes first so that a delivered prop is already out of the hand when the throw and distance
    // checks run.
    if (ReleaseDelivered()) {
        throwReleased = false;
        Invoke(&GrabController::releaseThrow, kReleaseDelay);
    }
    if (UseThrowPoint) TestThrowZones();
    if (thrown) ThrowObject();
    if (holding())
        if (const eng::Transform* aim = AimPoint.Get();
            aim && eng::Vector3::Distance(transform()->position(), aim->position()) > ReleaseDistance * 1.25f)
            DropObject();
    const int touches = eng::Input::touchCount();
    const bool firstEnded = touches > 0 && eng::Input::GetTouch(0).phase == eng::TouchPhase::Ended;
    if (TouchStep(touches > 0, firstEnded, eng::Time::DeltaTime())) DropObject();
    DrawDragLine();
}

void GrabController::FixedUpdate() {
    const LarkspinCharacterController* carrier = Player_Controller.Get();
    if (!carrier || !carrier->HeavyObject || !holding()) return;
    const eng::Transform* drag = carrier->targetDragPoint.Get();
    // Measured to the carrier's drag point, not to AimPoint as in Update.
    if (drag && eng::Vector3::Distance(transform()->position(), drag->position()) > kHeavyDragLimit) DropObject();
}

// Runs after Update, so a drop made there is visible in dropped only until the end of that frame.
void GrabController::LateUpdate() { dropped = false; }

void GrabController::ThrowObject() {
    ObjectThrowing* prop = objectThrowing.Get();
    // Without a throw point props are only released by dropping.
    if (!prop || !thrown || !UseThrowPoint || !throwToPoint) return;
    prop->canBeThrown = true;
    prop->SetValues(prop->transform()->position(), throwToPoint->position());
    canThrow = false;
    thrown = false;
    ForgetProp();
    throwReleased = false;
    Invoke(&GrabController::releaseThrow, kReleaseDelay);
}

// Also runs with an empty hand, as after a tap: the prop steps are skipped, but the carrier still
// lets go and the grab delay still starts.
void GrabController::DropObject() {
    dropped = true;
    if (ObjectThrowing* prop = objectThrowing.Get()) {
        prop->canBeThrown = true;
        if (dropTrigger) eng::Log::Info("drop trigger found");
        eng::Log::Info("object trigger found");
        const eng::Vector3 at = prop->transform()->position();
        // Without a drop zone the prop is dropped where it is.
        prop->SetDropValues(at, dropTrigger ? dropTrigger->position() : at, false);
    }
    canThrow = false;
    thrown = false;
    ForgetProp();
    throwReleased = false;
    if (LarkspinCharacterController* carrier = Player_Controller.Get()) carrier->LetGo();
    Invoke(&GrabController::releaseThrow, kReleaseDelay);
}

void GrabController::releaseThrow() { throwReleased = true; }

}  // namespace game
