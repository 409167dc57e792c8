/*
 * Prepares each listed prop for throwing; null entries, repeated entries and a second run add
 * nothing, because an existing component is skipped.
 */
#include "game/props/ObjectThrowingManager.h"

#include "engine/data/Prefab.h"
#include "game/props/ObjectThrowing.h"

namespace game {

void ObjectThrowingManager::AddThrowableClassToThrowables() {
    for (const auto& node : Throwables) {
        eng::Transform* t = node.Get();
        if (!t || t->gameObject()->GetComponent<ObjectThrowing>()) continue;
        t->gameObject()->AddComponent<ObjectThrowing>()->BoxTemplate = boxTemplate;
    }
}

}  // namespace game
