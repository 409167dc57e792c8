/*
 * Takes a prop when the sensor touches it and starts its throw once the thrown flag is set. A
 * contact stores the prop and hands it, with a drag point, to the carrier; Update later turns the
 * flag into a flight started on the prop itself. The prop's SetValues calls back into the carrier,
 * which lets go, so the sensor forgets its own reference last.
 */
#include "game/props/HandController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/props/LarkspinCharacterController.h"
#include "game/props/ObjectThrowing.h"

namespace game {

void HandController::Start() {
    if (!FindCarrierAndThrowPoint("HandController"))
        eng::Log::Error("HandController: the level has no object tagged \"ThrowPoint\"; props cannot be thrown");
}

void HandController::OnCollisionEnter(const eng::Collision& collision) {
    LarkspinCharacterController* carrier = Player_Controller.Get();
    if (!carrier) return;
    eng::GameObject* other = collision.collider ? collision.collider->gameObject() : collision.gameObject;
    if (Grabbable(other) && !holding()) {
        objectThrowing = other->GetComponent<ObjectThrowing>();
        if (ObjectThrowing* prop = objectThrowing.Get()) {
            prop->grabbed = true;
            thrown = false;
            if (!AimPoint) {
                eng::GameObject* aim = eng::GameObject::Create("DragAimPoint", gameObject()->scene());
                const eng::Collider* own = GetComponent<eng::Collider>();
                // The drag point sits on the sensor's surface nearest the prop's position, or at
                // the sensor itself without a collider, and keeps that world place when parented
                // to the prop.
                aim->transform()->SetPosition(own ? own->ClosestPoint(other->transform()->position())
                                                  : transform()->position());
                aim->transform()->SetParent(other->transform(), true);
                AimPoint = aim->transform();
            }
            carrier->GrabbedObject(other->transform(), AimPoint.Get());
            return;
        }
        NotCarriable(other, "HandController");
    }
    Bump();
}

void HandController::Update() {
    ReleaseDelivered();
    TestThrowZones();
    if (thrown) ThrowObject();
    DrawDragLine();
}

void HandController::FixedUpdate() {
    const ObjectThrowing* prop = objectThrowing.Get();
    LarkspinCharacterController* carrier = Player_Controller.Get();
    // Testing target keeps LetGo from running every step: it empties target, while objectThrowing
    // stays set here.
    if (!prop || !carrier || !carrier->target) return;
    // The sensor keeps its prop: it is thrown from wherever the carrier walks into a zone.
    if (eng::Vector3::Distance(transform()->position(), prop->transform()->position()) > kPropLimit) carrier->LetGo();
}

void HandController::ThrowObject() {
    ObjectThrowing* prop = objectThrowing.Get();
    // Without a throw target nothing changes here, the thrown flag included.
    if (!prop || !throwToPoint) return;
    eng::Log::Info("THROW TRIGGERED ENTERED");
    prop->canBeThrown = true;
    prop->SetValues(prop->transform()->position(), throwToPoint->position());
    canThrow = false;
    thrown = false;
    ForgetProp();
}

}  // namespace game
