#pragma once
/// The impact sensor on a body part of the ragdoll mover: a hard contact knocks the mover out
/// (it goes limp) and plays a hit sound; a lesser one above ImpactForce plays an impact sound.
/// A sound already playing on the mover's source is never interrupted. Contacts between the
/// mover's own parts are ignored.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class APRController;

class ImpactContact : public eng::Component {
public:
    eng::Handle<APRController> APR_Player;  ///< the mover (set in the template)

    void OnCollisionEnter(const eng::Collision& collision) override;

private:
    bool reportedMissing_ = false;
};

}  // namespace game
