/*
 * Caches the rigid body at start, then sets its velocity from the target every late update.
 */
#include "game/ragdoll/AnimationController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

namespace game {

void AnimationController::Start() {
    body_ = GetComponent<eng::Rigidbody>();
}

void AnimationController::LateUpdate() {
    eng::Rigidbody* body = body_.Get();
    eng::GameObject* target = animationTarget.Get();
    // Replaces all three components, so whatever gravity or collisions added since the last frame
    // is lost.
    if (body && target) body->SetVelocity(target->transform()->localPosition());
}

}  // namespace game
