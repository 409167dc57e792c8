/*
 * Tests the speed of the sensor's own body, not of what it hit; without a body or a player the
 * contact does nothing.
 */
#include "game/ragdoll/KnockDown.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "game/ragdoll/PlayerController.h"

namespace game {

void KnockDown::OnCollisionEnter(const eng::Collision& /*collision*/) {
    eng::Rigidbody* body = GetComponent<eng::Rigidbody>();
    if (!body || !(body->velocity().Magnitude() > kSpeed)) return;
    if (PlayerController* p = Player_Controller.Get()) p->KnockDown();
}

}  // namespace game
