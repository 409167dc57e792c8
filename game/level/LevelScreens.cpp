/*
 * Finds the screen controller by testing the components of the preferred object first, then those
 * of every other object.
 */
#include "game/level/LevelScreens.h"

#include "engine/core/GameObject.h"

namespace game {

namespace {
LevelScreens* OnObject(const eng::GameObject* g) {
    if (!g) return nullptr;
    // LevelScreens is not a Component, so the interface is reached by a cross-cast from each
    // component.
    for (eng::Component* c : g->GetComponents<eng::Component>())
        if (auto* s = dynamic_cast<LevelScreens*>(c)) return s;
    return nullptr;
}
}  // namespace

LevelScreens* LevelScreens::Find(const eng::GameObject* preferred) {
    if (LevelScreens* s = OnObject(preferred)) return s;
    for (eng::GameObject* g : eng::GameObject::AllObjects()) {
        // An object already marked for destruction is passed over, so its screens are not opened.
        if (g->IsDestroyRequested()) continue;
        if (LevelScreens* s = OnObject(g)) return s;
    }
    return nullptr;
}

}  // namespace game
