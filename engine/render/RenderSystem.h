#pragma once
/// Draws the active and persistent scenes into the window once per frame, after LateUpdate
/// (Runtime step 7), then the overlays, then shows the frame:
///   1. the sun's shadow map, fitted to the main camera's view up to RenderSettings' shadowDistance;
///      casters at rest come from a cached map, only moving ones are drawn (see ShadowCache.h)
///   2. per camera in increasing depth: clear, opaque meshes (instanced), the sky gradient where
///      they left room, then transparent meshes and particles back to front, outlines, debug lines
///      (F3); the scene programs darken the corners themselves (RenderSettings' vignette). Below
///      full render scale this goes to a smaller target, then stretched over the window.
///   3. the overlays in registration order, then the frame stats (F3)
///   4. a pending screenshot, then the buffer swap
/// Each step is a pass of its own in engine/render/passes/ (shadows, opaque, transparent,
/// particles, outline, debug, capture) over a shared RenderContext; GlTarget.h holds the
/// render-target and GL state helpers the passes and the screen canvas's renderer share.
///
/// Overlays are how the screen canvas draws over the game with its own GL code. Each overlay is
/// called with the drawable size in pixels and this state: the default framebuffer bound, the
/// viewport covering it, depth test and depth writes off, face culling and scissor off, alpha
/// blending on (SRC_ALPHA, ONE_MINUS_SRC_ALPHA), no program, no vertex array bound. Overlays
/// may change any GL state; the renderer sets it again before the next overlay.
///
/// Headless (no window): Render does nothing, and no GL call is ever made.
/// Ownership: the program owns the RenderSystem; destroy it before its Window.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Runtime.h"

namespace eng {

class Window;

/// What the last frame cost.
struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int particles = 0;
    int shadowCasters = 0;       ///< casters in the shadow map
    int shadowCastersDrawn = 0;  ///< of those, drawn this frame (casters at rest come from a cached map)
    float cpuMilliseconds = 0.0f;    ///< CPU time of the last Render, swap excluded
    float frameMilliseconds = 0.0f;  ///< time between the last two Renders
};

/// Costly effects the renderer scales to the machine (chosen from the GL renderer at the first
/// frame unless set).
struct RenderQuality {
    int maxShadowResolution = 4096;  ///< texels per side of the sun's shadow map at most
    bool filteredShadows = true;     ///< soft shadows take four filtered samples (else one)
    /// The sun's maps (a cached one and the live one) at 16 bits a texel instead of 24, which a
    /// software rasteriser keeps in 32: at 2048 texels a side that is 16 MB of main memory less.
    bool compactShadowMaps = false;
    /// The 3D scene's resolution against the window's (0.25..1); below 1 it is drawn smaller and
    /// stretched over the window, while overlays (the UI) keep the window's resolution.
    float renderScale = 1.0f;
    /// Pixels of the 3D scene at most (0: no limit); a larger window has its scene drawn at half
    /// the resolution or less. Software rasterisers get 600000 (a 9:16 window up to about 580 x 1030).
    /// The environment variable TUMBLE_RENDER_SCALE=0.25..1 sets renderScale and lifts this limit.
    int maxScenePixels = 0;
};

class RenderSystem : public EngineSystem {
public:
    /// Draws into `window`; nullptr makes a headless renderer that draws nothing.
    explicit RenderSystem(Window* window);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    void Render() override;

    using OverlayDraw = std::function<void(int widthPx, int heightPx)>;
    /// Registers an overlay drawn every frame after the 3D scene; returns its id (never 0).
    int AddOverlay(OverlayDraw draw);
    /// Removes an overlay (also from inside an overlay's own call); unknown ids are ignored.
    void RemoveOverlay(int id);

    using ScreenshotDone = std::function<void(bool ok, const std::string& error)>;
    /// Writes the next rendered frame, overlays included, to `path` as a PNG, then calls `done`.
    /// Headless, `done` is called at the next Render with an error.
    void RequestScreenshot(std::string path, ScreenshotDone done = {});
    bool IsScreenshotPending() const;

    bool IsHeadless() const { return window_ == nullptr; }
    /// False when the GL resources could not be made (the reason was logged once).
    bool IsReady() const;
    const RenderStats& lastFrameStats() const;

    const RenderQuality& quality() const;
    void SetQuality(const RenderQuality& quality);
    /// Full quality on GPUs; a lighter set on software rasterisers (llvmpipe and the like).
    static RenderQuality QualityFor(const std::string& glRenderer);
    /// The 3D scene's scale for a window of that size under `quality` (see RenderQuality).
    static float SceneScaleFor(const RenderQuality& quality, int widthPx, int heightPx);
    /// A render scale from text ("0.75"), clamped to 0.25..1; `fallback` (with a warning naming
    /// TUMBLE_RENDER_SCALE) when the text is not a number above 0, and silently when it is null or empty.
    static float ParseRenderScale(const char* text, float fallback);

private:
    struct Impl;
    Window* window_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
