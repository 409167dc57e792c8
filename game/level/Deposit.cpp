/*
 * Trigger entry and exit switch a flag, and while it is set each frame scales the cargo a little
 * further; leaving the zone keeps the size reached.
 */
#include "game/level/Deposit.h"

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/audio/VibrationManager.h"
#include "game/level/ColliderTags.h"

namespace game {

void Deposit::Start() { vibrationManager = eng::FindObjectOfType<VibrationManager>(); }

void Deposit::OnTriggerEnter(eng::Collider* other) {
    if (TaggedObjectOf(other, kPlayerTag)) playerDepositingCargo = true;
}

void Deposit::OnTriggerExit(eng::Collider* other) {
    if (TaggedObjectOf(other, kPlayerTag)) playerDepositingCargo = false;
}

void Deposit::Update() {
    if (!playerDepositingCargo) return;
    eng::GameObject* cargo = TruckCargo.Get();
    if (!cargo) return;
    eng::Transform* t = cargo->transform();
    // At the default rate a 0.02 s frame goes 0.02 * 5 = 0.1 of the remaining way, so growth slows
    // near the target.
    t->SetLocalScale(eng::Vector3::Slerp(t->localScale(), targetScale, eng::Time::DeltaTime() * timeToScale));
}

}  // namespace game
