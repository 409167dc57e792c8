#pragma once
/// Internal to RenderSystem: the development overlay (F3): DebugDraw's lines in the main
/// camera's view, and the frame's figures in the window's corner.
#include <string>

#include "engine/render/passes/RenderContext.h"

namespace eng::render {

class DebugPass {
public:
    DebugPass() = default;
    ~DebugPass();
    DebugPass(const DebugPass&) = delete;
    DebugPass& operator=(const DebugPass&) = delete;

    bool Init(std::string* error);
    /// The lines, depth-tested first, then those drawn over everything.
    void DrawLines(RenderContext& ctx, const Matrix4x4& viewProj);
    /// The figures of the last frame, in the overlay state (see RenderSystem.h).
    void DrawStats(const RenderContext& ctx, int w, int h, const std::string& renderer);

private:
    GlProgram lines_, screen_;
    GLuint lineVao_ = 0, lineVbo_ = 0;
    GLuint screenVao_ = 0, screenVbo_ = 0, screenIbo_ = 0;
};

}  // namespace eng::render
