#pragma once
/// Internal to RenderSystem: one camera's clear, its opaque meshes (instanced, in runs of one
/// mesh and program) and the sky gradient where they left room. It also picks out the
/// transparent meshes the camera sees, for the transparent pass.
#include <string>
#include <vector>

#include "engine/render/passes/RenderContext.h"

namespace eng {

class Light;

namespace render {

class OpaquePass {
public:
    bool Init(std::string* error);
    /// Draws into `view`'s target; fills `transparent` with the transparent meshes it sees.
    void Run(RenderContext& ctx, const CameraView& view, const Light* sun, const ShadowSetup& shadow,
             const EnvironmentSettings& env, std::vector<DrawItem>& transparent);

private:
    void Clear(const Camera& cam, const EnvironmentSettings& env) const;
    void Collect(const RenderContext& ctx, const CameraView& view, std::vector<DrawItem>& transparent);
    // The light, shadow, fog and vignette uniforms of every mesh program, for this camera.
    void SetSceneUniforms(RenderContext& ctx, const CameraView& view, const Light* sun, Vector3 sunDir, Color sunColor,
                          const ShadowSetup& shadow, const EnvironmentSettings& env) const;
    void DrawSky(RenderContext& ctx, const CameraView& view, Vector3 sunDir, Color sunColor,
                 const EnvironmentSettings& env);

    GlProgram sky_;
    std::vector<BatchEntry> entries_;
    std::vector<BatchRun> runs_;
};

}  // namespace render
}  // namespace eng
