#include "game/level/FloorTrigger.h"

#include "engine/core/Log.h"
#include "game/level/ColliderTags.h"
#include "game/level/HouseFloorSystem.h"

namespace game {

void FloorTrigger::Start() {
    if (!floorSystem) floorSystem = eng::FindObjectOfType<HouseFloorSystem>();
    if (!floorSystem) eng::Log::Errorf("FloorTrigger '{}': no HouseFloorSystem in the scene", gameObject()->name());
}

void FloorTrigger::OnTriggerEnter(eng::Collider* other) {
    if (!TaggedObjectOf(other, "Player")) return;
    HouseFloorSystem* house = floorSystem.Get();
    // Every body part of the mover enters; only a change of floor needs applying.
    if (house && house->currentFloor != floor) house->SetFloorActive(floor);
}

}  // namespace game
