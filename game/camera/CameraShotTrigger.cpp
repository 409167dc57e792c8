#include "game/camera/CameraShotTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace game {

void CameraShotTrigger::OnTriggerEnter(eng::Collider* other) {
    if (!other || (fired && once)) return;
    // The mover's parts are tagged "Player" or sit under an object that is.
    bool player = false;
    for (eng::Transform* t = other->transform(); t && !player; t = t->parent()) player = t->gameObject()->CompareTag("Player");
    if (!player) return;
    LarkspinnerCameraController* cam = followCamera.Get();
    if (!cam) cam = eng::FindObjectOfType<LarkspinnerCameraController>();
    eng::SplinePath* path = track.Get();
    if (!cam || !path) return;
    fired = true;
    cam->FollowTrack(path);
}

}  // namespace game
