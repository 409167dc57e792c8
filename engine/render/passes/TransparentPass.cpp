/*
 * Merges meshes and particle systems into one queue, sorts it farthest first and draws entry by
 * entry, so each blends over what lies behind it. The queue holds pointers into `meshes`, so that
 * list must stay unchanged during the call.
 */
#include "engine/render/passes/TransparentPass.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace eng::render {

void TransparentPass::Run(RenderContext& ctx, const CameraView& view, const std::vector<DrawItem>& meshes,
                          const EnvironmentSettings& env, ParticlePass& particles) {
    const Camera& cam = *view.camera;
    queue_.clear();
    for (const DrawItem& item : meshes) queue_.push_back({item.distance, &item, nullptr});
    for (const ParticleSystem* ps : ParticleSystem::All()) {
        if (ps->particles().empty() || ps->IsDestroyRequested() || !cam.cullingMask.Contains(ps->gameObject()->layer()))
            continue;
        // A system is sorted as a whole, by its transform's position.
        queue_.push_back({Vector3::Distance(ps->transform()->position(), view.position), nullptr, ps});
    }
    // Stable, so at equal distances meshes stay ahead of particle systems: mesh 5, mesh 9, system
    // 5 becomes 9, mesh 5, system 5.
    std::stable_sort(queue_.begin(), queue_.end(),
                     [](const Item& a, const Item& b) { return a.distance > b.distance; });
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    ctx.ForgetProgram();  // the sky used its own program
    for (const Item& t : queue_) {
        if (t.mesh) {
            // Additive keeps the target's alpha and adds colour times alpha: 0.8 at alpha 0.5 over
            // 0.3 gives 0.7.
            if (t.mesh->item->renderer->drawnMaterial().renderMode == RenderMode::Additive)
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            else
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            const SceneMesh& m = *t.mesh->item;
            // Pointer subtraction gives the index, so the item must be an element of
            // ctx.sceneMeshes.
            const uint32_t index = static_cast<uint32_t>(&m - ctx.sceneMeshes.data());
            entries_.assign(1, {SceneKey(m, RenderContext::VariantOf(m, view.shadowMode)), 0.0f, index});
            // One mesh per run, since batching equal keys could break the depth order.
            runs_.assign(1, {entries_[0].key, 0, 1});
            ctx.DrawRuns(ctx.sceneMeshes, entries_, runs_, RenderContext::RunProgram::Scene);
        } else {
            particles.Draw(ctx, *t.system, view, env);
            ctx.ForgetProgram();
        }
    }
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // A depth clear also obeys this mask, so it must be back on.
    glDepthMask(GL_TRUE);
}

}  // namespace eng::render
