/*
 * Copies the target's position plus offset each LateUpdate, without smoothing; with no target
 * found, the object stays put.
 */
#include "game/props/FollowPlayer.h"

#include "engine/core/GameObject.h"

namespace game {

void FollowPlayer::LateUpdate() {
    if (!target)
        if (eng::GameObject* g = eng::GameObject::FindWithTag("Player")) target = g->transform();
    if (eng::Transform* t = target.Get()) transform()->SetPosition(t->position() + offset);
}

}  // namespace game
