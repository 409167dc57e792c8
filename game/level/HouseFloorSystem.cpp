/*
 * Gathers the floors that are set into a bottom-to-top list at start, then reapplies one
 * visibility rule to the whole list on every floor change.
 */
#include "game/level/HouseFloorSystem.h"

namespace game {

// With current 2 and four floors, the first rule shows indices 0 and 1, the second 0, 1 and 3.
bool HouseFloorSystem::IsFloorShown(int index, int current, bool showFloorsBelow) {
    return showFloorsBelow ? index < current : index != current;
}

void HouseFloorSystem::Start() {
    floors.clear();
    for (const auto* f : {&Floor1, &Floor2, &Floor3, &Floor4})
        if (*f) floors.push_back(*f);
    currentFloor = 1;
    Apply();
}

void HouseFloorSystem::SetFloorActive(int floor) {
    currentFloor = floor;
    Apply();
}

void HouseFloorSystem::Apply() {
    for (size_t i = 0; i < floors.size(); ++i)
        if (eng::GameObject* f = floors[i].Get())
            f->SetActive(IsFloorShown(static_cast<int>(i), currentFloor, ShowFloorsBellowCurrentFloor));
}

}  // namespace game
