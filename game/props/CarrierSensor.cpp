/*
 * Supplies the steps that a grab sensor builds its cycle from: finding the carrier and throw
 * targets, deciding whether a held prop has reached a zone, and letting go of it.
 * FindCarrierAndThrowPoint fills the handles that the other steps read, so it has to run first.
 * The zone test works through the thrown flag, which the sensor then acts on. Handles are checked
 * at each use because their objects may be gone by then.
 */
#include "game/props/CarrierSensor.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/DebugDraw.h"
#include "game/audio/SoundManager.h"
#include "game/props/LarkspinCharacterController.h"
#include "game/props/ObjectThrowing.h"

namespace game {

bool CarrierSensor::ZoneTest(bool thrown, float distance, eng::Vector3 scale, bool holding) {
    // Two radii apply: the x scale triggers a throw, the full length of the scale vector ends it.
    // With scale (3, 4, 0) the reach is 5: a holding sensor gets true at distance 2, keeps the
    // incoming flag at 4 and gets false at 6. An empty-handed one gets false at 2, 4 and 6.
    const float reach = scale.Magnitude();
    if (distance < scale.x && holding) return true;
    if (distance < reach && !holding) return false;
    if (distance > reach) return false;
    return thrown;
}

float CarrierSensor::ThrowReach(const eng::Transform& zone) { return zone.localScale().x; }

bool CarrierSensor::InThrowReach(const eng::Transform& zone) const {
    return eng::Vector3::Distance(transform()->position(), zone.position()) < ThrowReach(zone);
}

void CarrierSensor::NotCarriable(const eng::GameObject* other, const char* kind) {
    // The insert reports whether the id was new, which limits the error to the first contact.
    if (notCarriable_.insert(other->InstanceId()).second)
        eng::Log::Errorf("{}: \"{}\" has no ObjectThrowing and cannot be carried", kind, other->name());
}

void CarrierSensor::TestThrowZones() {
    const eng::Vector3 here = transform()->position();
    for (const auto& zone : throwTriggers) {
        const eng::GameObject* g = zone.Get();
        if (!g) continue;
        const eng::Transform* t = g->transform();
        thrown = ZoneTest(thrown, eng::Vector3::Distance(here, t->position()), t->localScale(), holding());
    }
}

bool CarrierSensor::Grabbable(const eng::GameObject* other) {
    if (!other || !(other->CompareTag("CanBeGrabbed") || other->CompareTag("Prop"))) return false;
    static const int ragdollLayer = eng::LayerMask::NameToLayer("RagdollLayer");
    return other->layer() != ragdollLayer;
}

bool CarrierSensor::FindCarrierAndThrowPoint(const char* kind) {
    Player_Controller = eng::FindObjectOfType<LarkspinCharacterController>();
    if (!Player_Controller)
        eng::Log::Errorf("{} on \"{}\": no carrier in the scene; contacts are ignored", kind, gameObject()->name());
    // Cleared before the early return, so a scene without a throw point leaves no zones to test.
    throwTriggers.clear();
    eng::GameObject* point = eng::GameObject::FindWithTag("ThrowPoint");
    if (!point) return false;
    throwToPoint = point->transform();
    for (eng::GameObject* g : eng::GameObject::FindGameObjectsWithTag("ThrowTrigger")) throwTriggers.emplace_back(g);
    return true;
}

// Does not tell the carrier; a caller that needs the carrier's grip opened calls LetGo itself.
void CarrierSensor::ForgetProp() {
    objectThrowing.Reset();
    if (eng::Transform* aim = AimPoint.Get()) eng::Object::Destroy(aim->gameObject());
    AimPoint.Reset();
}

bool CarrierSensor::ReleaseDelivered() {
    const ObjectThrowing* prop = objectThrowing.Get();
    // Losing both grabbable tags while held is the sign of delivery; a prop that keeps either one
    // stays in the hand.
    if (!prop || prop->gameObject()->CompareTag("Prop") || prop->gameObject()->CompareTag("CanBeGrabbed")) return false;
    ForgetProp();
    if (LarkspinCharacterController* carrier = Player_Controller.Get()) carrier->LetGo();
    return true;
}

void CarrierSensor::DrawDragLine() const {
    const eng::Transform* aim = AimPoint.Get();
    const eng::Transform* hand = DragHand.Get();
    if (aim && hand) eng::DebugDraw::DrawLine(aim->position(), hand->position(), eng::Color(1.0f, 0.92f, 0.016f, 1.0f));
}

void CarrierSensor::Bump() const {
    eng::Log::Info("PLAYING THUMP");
    if (SoundManager* s = SoundManager::Instance.Get()) s->PlaySound(Sound::PlayerBump);
}

}  // namespace game
