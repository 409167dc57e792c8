#include "game/ragdoll/FeetContact.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/ragdoll/APRController.h"

namespace game {

void FeetContact::OnCollisionEnter(const eng::Collision& collision) {
    APRController* mover = APR_Player.Get();
    if (!mover) {
        if (!reportedMissing_)
            eng::Log::Errorf("FeetContact on \"{}\": no APR_Player set; landings are not reported", gameObject()->name());
        reportedMissing_ = true;
        return;
    }
    if (mover->isJumping || !mover->inAir) return;
    // The surface touched is the collider's own object (a floor may be a child of a body).
    static const int ground = eng::LayerMask::NameToLayer("Ground");
    const eng::GameObject* other = collision.collider ? collision.collider->gameObject() : collision.gameObject;
    if (other && other->layer() == ground) mover->PlayerLanded();
}

}  // namespace game
