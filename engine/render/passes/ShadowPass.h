#pragma once
/// Internal to RenderSystem: the sun's shadow map, fitted to the main camera's view up to
/// RenderSettings' shadowDistance. Casters at rest come from a cached map; only the moving ones
/// are drawn each frame (see ShadowCache.h).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/GlTarget.h"
#include "engine/render/ShadowCache.h"
#include "engine/render/passes/RenderContext.h"

namespace eng {

class Light;

namespace render {

class ShadowPass {
public:
    bool Init(std::string* error);
    /// Draws the map for `camera` and `sun` (either may be null: no shadows) and says how to sample it.
    ShadowSetup Run(RenderContext& ctx, const Camera* camera, const Light* sun, const EnvironmentSettings& env);
    /// Ages the cache's record of which casters keep still.
    void EndFrame() { cache_.EndFrame(); }

private:
    // The region that gets shadows in the sun's frame; false when nothing seen can receive one.
    bool FitRegion(const RenderContext& ctx, const Camera& camera, const Quaternion& toLight,
                   const EnvironmentSettings& env, Vector3& lo, Vector3& hi) const;
    // Splits the casters the map covers into those at rest and the moving ones; returns the
    // signature of the ones at rest.
    uint64_t SortCasters(RenderContext& ctx, const ShadowFitBox& box, int size, const Matrix4x4& lightViewProj);
    // Brings the sampled map up to date from the cache and the moving casters; returns it.
    GLuint UpdateMaps(RenderContext& ctx, const ShadowSetup& s, int size, uint64_t signature);
    // The texels (x0, y0, x1, y1) the moving casters cover.
    std::array<int, 4> MovingTexels(const RenderContext& ctx, const Matrix4x4& shadowMatrix, int size) const;
    void EnsureMaps(const RenderContext& ctx, int size);
    void DrawCasters(RenderContext& ctx, const GlRenderTarget& map, bool clear, std::vector<BatchEntry>& casters,
                     const Matrix4x4& lightViewProj);

    GlProgram program_;
    // The shadow map that is sampled, and the cached one holding only the casters at rest.
    GlRenderTarget live_{GlRenderTarget::ColorFormat::None, GlRenderTarget::DepthFormat::CompareTexture};
    GlRenderTarget resting_{GlRenderTarget::ColorFormat::None, GlRenderTarget::DepthFormat::CompareTexture};
    ShadowCache cache_;
    uint64_t restingSignature_ = 0;    // of what the cached map holds (0: nothing valid)
    uint64_t lastFrameSignature_ = 0;  // of the casters at rest in the previous frame
    // The sampled map is the cached one plus the moving casters drawn over it in `liveDirty_`
    // (texels x0, y0, x1, y1) when `liveBase_` equals restingSignature_.
    uint64_t liveBase_ = 0;
    std::array<int, 4> liveDirty_{};
    std::vector<BatchEntry> moving_, restingEntries_;
    std::vector<BatchRun> runs_;
};

}  // namespace render
}  // namespace eng
