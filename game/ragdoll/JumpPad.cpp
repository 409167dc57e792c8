/*
 * Overwrites only the vertical velocity of a non-kinematic body that enters, whatever its fall
 * speed was.
 */
#include "game/ragdoll/JumpPad.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace game {

void JumpPad::OnTriggerEnter(eng::Collider* other) {
    eng::Rigidbody* body = other ? other->attachedRigidbody() : nullptr;
    if (!body || body->isKinematic) return;
    const float now = eng::Time::TimeSinceStart();
    // The cooldown belongs to the pad, so a second body entering 0.3 s later is not launched.
    if (now - lastLaunch_ < cooldown) return;
    lastLaunch_ = now;
    const eng::Vector3 v = body->velocity();
    body->SetVelocity(eng::Vector3(v.x, launchSpeed, v.z));
    eng::Log::Infof("JUMP PAD LAUNCHED {}", body->gameObject()->name());
}

}  // namespace game
