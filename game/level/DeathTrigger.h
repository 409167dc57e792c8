#pragma once
/// A death volume below the play area: the mover or a prop entering it loses the level
/// ("FAILED TO DELIVER PACKAGE"), unless the level is already won.
#include "engine/core/Component.h"

namespace game {

class DeathTrigger : public eng::Component {
public:
    void OnTriggerEnter(eng::Collider* other) override;
};

}  // namespace game
