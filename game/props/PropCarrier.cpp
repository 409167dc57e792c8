/*
 * Walks the engine's objects for a component that also implements the carrier interface, passing
 * over inactive objects and those awaiting destruction.
 */
#include "game/props/PropCarrier.h"

#include "engine/core/GameObject.h"

namespace game {

eng::Component* PropCarrier::FindInScene() {
    for (eng::GameObject* g : eng::GameObject::AllObjects()) {
        if (g->IsDestroyRequested() || !g->activeInHierarchy()) continue;
        for (eng::Component* c : g->GetComponents<eng::Component>())
            if (dynamic_cast<PropCarrier*>(c)) return c;
    }
    return nullptr;
}

}  // namespace game
