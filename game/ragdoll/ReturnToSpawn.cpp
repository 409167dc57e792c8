/*
 * Each physics step compares the owner's world height with a threshold and, once it is below,
 * moves it over the tagged spawn object with its motion cleared; without such an object it does
 * nothing and tries again next step.
 */
#include "game/ragdoll/ReturnToSpawn.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

namespace game {

void ReturnToSpawn::FixedUpdate() {
    if (transform()->position().y >= minimumHeight) return;
    eng::GameObject* spawn = eng::GameObject::FindWithTag("SpawnPoint");
    if (!spawn) return;
    const eng::Vector3 place = spawn->transform()->position() + eng::Vector3(0, height, 0);
    if (eng::Rigidbody* body = GetComponent<eng::Rigidbody>()) {
        body->SetPosition(place);
        // The speed gained in the fall would otherwise carry the body straight on down from the
        // spawn point.
        body->SetVelocity({});
        body->SetAngularVelocity({});
    } else {
        // Without a rigid body there is no velocity to clear, so moving the transform is enough.
        transform()->SetPosition(place);
    }
    eng::Log::Infof("{} RETURNED TO THE SPAWN POINT", gameObject()->name());
}

}  // namespace game
