#pragma once
/// Puts the screen canvases on top of the 3D frame: registers an overlay with the renderer that
/// lays out and draws every root canvas each frame. Create one after the RenderSystem; headless
/// renderers draw nothing, so no GL call is made without a window.
///
///     auto ui = eng::UiOverlay::Attach(renderSystem);   // keep it alive while rendering
#include <memory>
#include <string>

namespace eng {

class RenderSystem;
class UiRenderer;

class UiOverlay {
public:
    /// Nothing (after one error line) if the GL program cannot be built.
    static std::unique_ptr<UiOverlay> Attach(RenderSystem& renderer);
    ~UiOverlay();
    UiOverlay(const UiOverlay&) = delete;
    UiOverlay& operator=(const UiOverlay&) = delete;

    /// Triangles drawn in the last frame.
    size_t lastTriangleCount() const { return lastTriangles_; }

private:
    UiOverlay() = default;
    void DrawFrame(int widthPx, int heightPx);
    RenderSystem* renderer_ = nullptr;
    int overlayId_ = 0;
    std::unique_ptr<UiRenderer> gl_;
    bool initTried_ = false;
    size_t lastTriangles_ = 0;
};

}  // namespace eng
