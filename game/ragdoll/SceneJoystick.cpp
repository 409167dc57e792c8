/*
 * Looks the tag up again on every call and keeps no pointer; a stick on the tagged object itself
 * wins over one below it.
 */
#include "game/ragdoll/SceneJoystick.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Joystick.h"

namespace game {

eng::Joystick* FindSceneJoystick() {
    eng::GameObject* j = eng::GameObject::FindWithTag("Joystick");
    if (!j) return nullptr;
    eng::Joystick* stick = j->GetComponent<eng::Joystick>();
    return stick ? stick : j->GetComponentInChildren<eng::Joystick>();
}

}  // namespace game
