#pragma once
/// Internal to RenderSystem: outlines around the renderers of each Outline component. Their
/// silhouette goes to a mask, then a rim pass over the mask's screen rectangle blends the
/// outline colour into the camera's target.
#include <string>
#include <vector>

#include "engine/render/GlTarget.h"
#include "engine/render/passes/RenderContext.h"

namespace eng::render {

class OutlinePass {
public:
    bool Init(std::string* error);
    /// Outline widths are in window pixels; `view`'s target is `ctx.pixelScale` times the window's size.
    void Run(RenderContext& ctx, const CameraView& view);

private:
    struct PixelRect {
        int x0, y0, x1, y1;
    };
    // The pixels the outlined `parts` cover, widened by `pad`; false when none are on screen.
    static bool ScreenRect(const std::vector<const MeshRenderer*>& parts, const Matrix4x4& viewProj, int w, int h,
                           float pad, PixelRect& rect);
    void DrawMask(RenderContext& ctx, const std::vector<const MeshRenderer*>& parts, const CameraView& view,
                  const PixelRect& rect, float pad);

    GlProgram mask_, rim_;
    GlRenderTarget maskTarget_{GlRenderTarget::ColorFormat::R8, GlRenderTarget::DepthFormat::None, GL_CLAMP_TO_EDGE};
    std::vector<const MeshRenderer*> parts_;
    std::vector<SceneMesh> maskItems_;
    std::vector<BatchEntry> entries_;
    std::vector<BatchRun> runs_;
};

}  // namespace eng::render
