/*
 * Schedules the object's removal as soon as it starts and, given a particle template, fits a burst
 * in before it.
 */
#include "game/world/SelfDestruction.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"

namespace game {

float SelfDestruction::BurstDuration() const {
    if (!particlesToPlayAtDestruction) return 0.0f;
    eng::GameObject* root = particlesToPlayAtDestruction->root();
    auto* ps = root ? root->GetComponentInChildren<eng::ParticleSystem>(true) : nullptr;
    return ps ? ps->main.duration : 0.0f;
}

void SelfDestruction::Start() {
    meshRenderer = GetComponent<eng::MeshRenderer>();
    if (particlesToPlayAtDestruction) {
        Invoke(&SelfDestruction::Burst, timeToLive);
        // The burst is a child and would vanish with this object, so removal waits for it: 3 s to
        // live plus a 2 s burst removes the object at 5 s.
        eng::Object::Destroy(gameObject(), timeToLive + BurstDuration());
    } else {
        eng::Object::Destroy(gameObject(), timeToLive);
    }
}

void SelfDestruction::Burst() {
    if (eng::MeshRenderer* m = meshRenderer.Get()) m->SetEnabled(false);
    if (particlesToPlayAtDestruction) eng::InstantiatePrefab(*particlesToPlayAtDestruction, transform());
}

}  // namespace game
