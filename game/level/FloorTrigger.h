#pragma once
/// A trigger volume on a staircase or landing that tells the house which floor the mover is on:
/// the mover entering it calls SetFloorActive(`floor`) of the house's floor system.
#include <cstdint>

#include "engine/core/Component.h"

namespace game {

class HouseFloorSystem;

class FloorTrigger : public eng::Component {
public:
    eng::Handle<HouseFloorSystem> floorSystem;  ///< the house; the scene's first one when empty
    int32_t floor = 1;                          ///< the floor the mover is on once inside

    void Start() override;
    void OnTriggerEnter(eng::Collider* other) override;
};

}  // namespace game
