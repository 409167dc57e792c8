/*
 * Reduces collider contacts to whole objects entering and leaving, then turns those into event
 * calls, effects on the mover and removal. Each contact is resolved to the object it stands for
 * and counted; only the first and last contact of an object go on to the tag filter and from there
 * to Act. Act applies the mover's effect before it fires the event list, and schedules removal
 * last. The mover is looked up until found, so it may appear after the volume has started.
 */
#include "game/world/UniversalTriggerActivation.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/props/LarkspinCharacterController.h"
#include "game/ragdoll/APRController.h"

namespace game {

namespace {
constexpr const char* kUntagged = "Untagged";

// Starts with g itself, so a tagged collider object wins over its parents. An untagged hand under
// a root tagged \"Player\" gives that root; null, or a chain with no tag, gives null.
eng::GameObject* TaggedAncestor(eng::GameObject* g) {
    for (eng::Transform* t = g ? g->transform() : nullptr; t; t = t->parent())
        if (!t->gameObject()->CompareTag(kUntagged)) return t->gameObject();
    return nullptr;
}

/// The object a collider stands for: the nearest tagged object up from the collider (or from
/// its body); else its body's object; else its own.
eng::GameObject* StandsFor(eng::Collider* c) {
    // Enter and exit each resolve the collider anew, and the count in inside_ pairs up only if
    // both give the same object. Tags and parents on this path should therefore not change while
    // the object is inside.
    if (eng::GameObject* g = TaggedAncestor(c->gameObject())) return g;
    eng::Rigidbody* body = c->attachedRigidbody();
    if (body) {
        if (eng::GameObject* g = TaggedAncestor(body->gameObject())) return g;
        return body->gameObject();
    }
    return c->gameObject();
}
}  // namespace

bool UniversalTriggerActivation::Check(std::string* why) const {
    for (const auto& c : gameObject()->Components())
        if (auto* col = dynamic_cast<eng::Collider*>(c.get()); col && col->isTrigger) return true;
    if (why) *why = "no trigger collider on its object, so nothing can enter it";
    return false;
}

void UniversalTriggerActivation::Start() {
    std::string why;
    if (!Check(&why)) {
        eng::Log::Errorf("UniversalTriggerActivation on '{}': {}; it stays inert", gameObject()->name(), why);
        inert_ = true;
    }
}

void UniversalTriggerActivation::FindPlayer() {
    if (Player.Get()) return;
    if (eng::GameObject* p = eng::GameObject::FindWithTag(kPlayerTag)) {
        Player = p;
        playerAPR = eng::FindObjectOfType<APRController>();
        // The carrier is searched for only when there is no ragdoll, so CallPlayer tries them in
        // the same order.
        if (!playerAPR) playerCarrier = eng::FindObjectOfType<LarkspinCharacterController>();
    }
}

void UniversalTriggerActivation::Update() {
    if (TriggerPlayer && !Player.Get()) FindPlayer();
}

void UniversalTriggerActivation::CallPlayer() {
    switch (PlayerEffects) {
        case playerEffects::ChildPlayerToObject: {
            eng::GameObject* p = Player.Get();
            if (!p) return;
            eng::Transform* pt = p->transform();
            // The current parent decides, not enter or exit: the first call attaches the mover,
            // the next one releases it to the scene root, not to a parent it had before.
            if (pt->parent() == transform()) {
                pt->SetParent(nullptr, /*worldPositionStays=*/true);
            } else {
                pt->SetParent(transform(), /*worldPositionStays=*/true);
            }
            break;
        }
        case playerEffects::stunPlayer:
            if (APRController* apr = playerAPR.Get()) {
                eng::Log::Infof("{}: stuns the mover for {} s", gameObject()->name(), PlayerEffectTime);
                apr->Stunned(PlayerEffectTime, dontPlayStunEffect);
            } else if (LarkspinCharacterController* carrier = playerCarrier.Get()) {
                eng::Log::Infof("{}: stuns the carrier for {} s", gameObject()->name(), PlayerEffectTime);
                carrier->Stunned(PlayerEffectTime);
            } else
                eng::Log::Error("NO PLAYER APR SET");
            break;
        case playerEffects::none: break;
    }
}

void UniversalTriggerActivation::Act(bool enter) {
    if (TriggerPlayer) CallPlayer();
    if (enter) {
        m_Enter.Invoke();
        if (DestroyType == destroyType::DestroyOnEnter) eng::Object::Destroy(gameObject(), DestroyDelay);
    } else {
        m_Exit.Invoke();
        // Allows one pending removal. Another exit during the delay still fires m_Exit but does
        // not schedule m_Destroy a second time.
        if (DestroyType == destroyType::DestroyOnExit && !removing_) {
            removing_ = true;
            Invoke(&UniversalTriggerActivation::RemoveAfterExit, DestroyDelay);
        }
    }
}

void UniversalTriggerActivation::RemoveAfterExit() {
    m_Destroy.Invoke();
    eng::Object::Destroy(gameObject());
}

void UniversalTriggerActivation::ObjectEntered(const std::string& tag) {
    if (RequireMultiObjectsExit) ++InTrigger;
    if (TagFilterArray.empty()) {
        Act(true);
        return;
    }
    for (const std::string& accepted : TagFilterArray)
        if (accepted == tag) Act(true);
}

void UniversalTriggerActivation::ObjectLeft(const std::string& tag) {
    if (RequireMultiObjectsExit) --InTrigger;
    if (TagFilterArray.empty()) {
        Act(false);
        return;
    }
    for (const std::string& accepted : TagFilterArray)
        if (accepted == tag && (!RequireMultiObjectsExit || InTrigger == 0)) Act(false);
}

void UniversalTriggerActivation::OnTriggerEnter(eng::Collider* other) {
    if (inert_ || !other) return;
    eng::GameObject* object = StandsFor(other);
    // The test sees the count before the increment: three limbs read 0, 1 and 2, so only the first
    // goes on.
    if (inside_[object->InstanceId()]++ > 0) return;  // another collider of one already inside
    if (TriggerPlayer && !Player.Get()) FindPlayer();
    ObjectEntered(object->tag());
}

void UniversalTriggerActivation::OnTriggerExit(eng::Collider* other) {
    if (inert_ || !other) return;
    eng::GameObject* object = StandsFor(other);
    auto it = inside_.find(object->InstanceId());
    // An exit without a counted enter is dropped, so a count cannot fall below zero.
    if (it == inside_.end()) return;
    if (--it->second > 0) return;
    inside_.erase(it);
    ObjectLeft(object->tag());
}

}  // namespace game
