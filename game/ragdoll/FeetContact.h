#pragma once
/// The foot sensor of the ragdoll mover: a foot touching the ground ends the airborne phase of
/// a jump. Only colliders on the layer named "Ground" count as ground.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class APRController;

class FeetContact : public eng::Component {
public:
    eng::Handle<APRController> APR_Player;  ///< the mover (set in the template)

    void OnCollisionEnter(const eng::Collision& collision) override;

private:
    bool reportedMissing_ = false;
};

}  // namespace game
