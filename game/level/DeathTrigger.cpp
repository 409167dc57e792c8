/*
 * Reports a loss to the level manager when a collider resolves to the mover or a prop; a null
 * collider resolves to neither and is ignored.
 */
#include "game/level/DeathTrigger.h"

#include "engine/core/Log.h"
#include "game/level/ColliderTags.h"
#include "game/level/LevelManager.h"

namespace game {

void DeathTrigger::OnTriggerEnter(eng::Collider* other) {
    if (!TaggedObjectOf(other, "Player") && !TaggedObjectOf(other, "Prop")) return;
    if (LevelManager* level = LevelManager::Instance())
        level->PlayerDied();
    else
        eng::Log::Errorf("DeathTrigger '{}': no LevelManager in the scene", gameObject()->name());
}

}  // namespace game
