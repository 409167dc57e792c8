#include "game/ragdoll/ImpactContact.h"

#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/physics/Collision.h"
#include "game/ragdoll/APRController.h"

namespace game {

namespace {
/// Plays a random clip of `clips` on `source` if it is idle; false when nothing was started.
bool PlayIfIdle(eng::AudioSource* source, const std::vector<eng::AssetPtr<eng::AudioClip>>& clips) {
    if (!source || source->IsPlaying() || clips.empty()) return false;
    const auto& clip = clips[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(clips.size())))];
    if (!clip) return false;
    source->clip = clip;
    source->Play();
    return true;
}
}  // namespace

void ImpactContact::OnCollisionEnter(const eng::Collision& collision) {
    APRController* mover = APR_Player.Get();
    if (!mover) {
        if (!reportedMissing_)
            eng::Log::Errorf("ImpactContact on \"{}\": no APR_Player set; impacts are ignored", gameObject()->name());
        reportedMissing_ = true;
        return;
    }
    // The mover's own limbs striking each other (a punch sweeping past the hips) are not blows
    // from the world: they neither knock it out nor thud.
    if (collision.transform && collision.transform->IsChildOf(mover->transform())) return;
    const float s = collision.relativeVelocity.Magnitude();
    eng::AudioSource* source = mover->SoundSource.Get();
    if (mover->canBeKnockoutByImpact && s > mover->requiredForceToBeKO) {
        mover->ActivateRagdoll();
        PlayIfIdle(source, mover->Hits);
    }
    // Checked independently: a knock-out that started its hit sound leaves the source busy.
    if (s > mover->ImpactForce) PlayIfIdle(source, mover->Impacts);
}

}  // namespace game
