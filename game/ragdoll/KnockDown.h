#pragma once
/// The knock-down sensor: when its object begins a contact while its own rigid body moves
/// faster than 10 m/s, it knocks `Player_Controller` down (DriveOff). Put it on a fast
/// obstacle (or on the player's own root) that has a rigid body.
#include "engine/core/Component.h"

namespace game {

class PlayerController;

class KnockDown : public eng::Component {
  public:
    eng::Handle<PlayerController> Player_Controller;  ///< who is knocked down
    static constexpr float kSpeed = 10.0f;            ///< m/s, strictly above which a contact knocks down

    void OnCollisionEnter(const eng::Collision& collision) override;
};

}  // namespace game
