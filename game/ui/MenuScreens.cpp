/*
 * Walks the loaded objects and returns the first enabled component on an active object that is
 * also a MenuScreens.
 */
#include "game/ui/MenuScreens.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

MenuScreens* MenuScreens::Find() {
    for (eng::GameObject* g : eng::GameObject::AllObjects()) {
        if (!g->activeInHierarchy() || g->IsDestroyRequested()) continue;
        for (const auto& c : g->Components()) {
            if (c->IsDestroyRequested() || !c->enabled()) continue;
            // MenuScreens is not a Component, so this casts across to the other base.
            if (auto* m = dynamic_cast<MenuScreens*>(c.get())) return m;
        }
    }
    return nullptr;
}

}  // namespace game
