#pragma once
/// Internal to RenderSystem: a camera's transparent meshes and particle systems in one back-to-
/// front order, blended (additive materials add), without depth writes.
#include <vector>

#include "engine/render/passes/ParticlePass.h"
#include "engine/render/passes/RenderContext.h"

namespace eng::render {

class TransparentPass {
public:
    /// Draws `meshes` (what the opaque pass picked out) and the particle systems `view` sees.
    void Run(RenderContext& ctx, const CameraView& view, const std::vector<DrawItem>& meshes,
             const EnvironmentSettings& env, ParticlePass& particles);

private:
    struct Item {
        float distance;
        const DrawItem* mesh;          // or
        const ParticleSystem* system;  // one of the two
    };
    std::vector<Item> queue_;
    std::vector<BatchEntry> entries_;
    std::vector<BatchRun> runs_;
};

}  // namespace eng::render
