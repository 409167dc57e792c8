#pragma once
/// Removes its object after a lifetime (the pieces of a broken crate, a spent effect). With a
/// particle template it first hides its mesh and plays a copy of the template as a child at
/// `timeToLive`, and goes once the template's duration has passed as well.
#include "engine/core/Component.h"
#include "engine/data/Asset.h"
#include "engine/data/Prefab.h"
#include "engine/render/MeshRenderer.h"

namespace game {

class SelfDestruction : public eng::Component {
public:
    float timeToLive = 3.0f;  ///< seconds from start to the burst (or to the removal without one)
    eng::AssetPtr<eng::Prefab> particlesToPlayAtDestruction;  ///< burst template (may be empty)
    eng::Handle<eng::MeshRenderer> meshRenderer;  ///< the object's own mesh, found at start

    /// The template's main duration, seconds (0 without a template or a particle system).
    float BurstDuration() const;

    void Start() override;

private:
    void Burst();
};

}  // namespace game
