/*
 * Swaps the figure's "Root" hierarchy for a copy from the equipped character's model, once, on
 * waking. Everything that can fail is checked before the old parts are touched, so an early return
 * leaves the figure whole.
 */
#include "game/ui/PlaygroundFigure.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/data/Prefab.h"
#include "engine/data/Resources.h"
#include "game/progress/GameManager.h"

namespace game {

void PlaygroundFigure::Awake() {
    eng::Animator* animator = figure.Get();
    GameManager* gm = GameManager::Instance();
    if (!animator || !gm || !gm->CurrentCharacter) return;
    const std::string& id = gm->CurrentCharacter->uniqueID;
    // The id becomes part of a resource path below, so it is checked first.
    if (!IsSafeItemId(id)) return;
    auto model = eng::Resources::Load<eng::Prefab>("Characters/Animated/" + id);
    eng::Transform* parts = model && model->root() ? model->root()->transform()->Find("Root") : nullptr;
    if (!parts) {
        eng::Log::Errorf("Playground: no animated model for the character \"{}\"; the figure keeps its look",
                         id);
        return;
    }
    eng::Transform* holder = animator->transform();
    if (eng::Transform* old = holder->Find("Root")) {
        // Frees the name, so a lookup of "Root" cannot find the outgoing parts.
        old->gameObject()->SetName("Root (replaced)");
        eng::Object::Destroy(old->gameObject());
    }
    eng::Instantiate(parts->gameObject(), holder)->SetName("Root");
    animator->Rebind();
}

}  // namespace game
