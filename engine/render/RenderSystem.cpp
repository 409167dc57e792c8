#include "engine/render/RenderSystem.h"

#include <epoxy/gl.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/GlTarget.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shaders.h"
#include "engine/render/Window.h"
#include "engine/render/passes/CapturePass.h"
#include "engine/render/passes/DebugPass.h"
#include "engine/render/passes/OpaquePass.h"
#include "engine/render/passes/OutlinePass.h"
#include "engine/render/passes/ParticlePass.h"
#include "engine/render/passes/RenderContext.h"
#include "engine/render/passes/ShadowPass.h"
#include "engine/render/passes/TransparentPass.h"

namespace eng {

using SteadyClock = std::chrono::steady_clock;

// The frame's passes and what they share; the order of a frame is RenderSystem::Render's.
struct RenderSystem::Impl {
    render::RenderContext ctx;
    render::ShadowPass shadows;
    render::OpaquePass opaque;
    render::TransparentPass transparent;
    render::ParticlePass particles;
    render::OutlinePass outlines;
    render::DebugPass debug;
    render::CapturePass capture;
    std::vector<render::DrawItem> transparentItems;

    bool qualityChosen = false;
    bool initialised = false;
    bool ready = false;
    SteadyClock::time_point lastRender{};

    // The 3D scene's own target when it is drawn below the window's resolution.
    float sceneScale = 0.0f;   // chosen this frame (0: not yet), logged when it changes
    bool scaleForced = false;  // by TUMBLE_RENDER_SCALE
    GlRenderTarget sceneTarget{GlRenderTarget::ColorFormat::Rgba8, GlRenderTarget::DepthFormat::Buffer};
    GlProgram upscale;

    std::vector<std::pair<int, OverlayDraw>> overlays;
    int nextOverlay = 1;

    // The first frame: the quality for the machine, then every pass's GL objects.
    void Start(const Window& window);
    void BeginStats();
    // Steps 1 to 3 of a frame (see RenderSystem.h) into the window of `w` x `h` pixels.
    void DrawFrame(const Window& window, int w, int h);
    // The scale of the 3D scene this frame, logged when it changes.
    void ChooseSceneScale(const Window& window, int w, int h);
    void RenderCamera(const Camera& cam, GLuint target, int w, int h, const Light* sun,
                      const render::ShadowSetup& shadow, const EnvironmentSettings& env, bool drawDebug);
    // Stretches the smaller scene target over the window.
    void Upscale(int w, int h);
    void DrawOverlays(int w, int h);
    void SetOverlayState(int w, int h);
};

void RenderSystem::Impl::Start(const Window& window) {
    if (!qualityChosen) ctx.quality = QualityFor(window.glRenderer());
    if (const float forced = ParseRenderScale(std::getenv("TUMBLE_RENDER_SCALE"), 0.0f); forced > 0.0f) {
        ctx.quality.renderScale = forced;
        ctx.quality.maxScenePixels = 0;
        scaleForced = true;
    }
    initialised = true;
    std::string error;
    const bool built =
        ctx.Init(&error) && shadows.Init(&error) && opaque.Init(&error) && outlines.Init(&error) &&
        render::BuildProgram(upscale, "upscale", shaders::kFullscreenVertex, shaders::kUpscaleFragment, {}, &error) &&
        debug.Init(&error) && particles.Init(&error);
    if (!built) {
        Log::Error("Renderer cannot start: " + error);
        return;
    }
    ready = true;
}

void RenderSystem::Impl::BeginStats() {
    const auto start = SteadyClock::now();
    if (lastRender != SteadyClock::time_point{})
        ctx.stats.frameMilliseconds = std::chrono::duration<float, std::milli>(start - lastRender).count();
    lastRender = start;
    ++ctx.frame;
    RenderStats& s = ctx.stats;
    s.drawCalls = s.triangles = s.particles = s.shadowCasters = s.shadowCastersDrawn = 0;
}

void RenderSystem::Impl::ChooseSceneScale(const Window& window, int w, int h) {
    const float scale = SceneScaleFor(ctx.quality, w, h);
    if (scale == sceneScale) return;
    sceneScale = scale;
    const RenderQuality& q = ctx.quality;
    const std::string why = scaleForced ? "set by TUMBLE_RENDER_SCALE"
                            : q.maxScenePixels > 0 && scale < q.renderScale
                                ? fmt::format("software rasteriser, window over {} pixels", q.maxScenePixels)
                            : scale < 1.0f ? "render quality setting"
                                           : "full resolution";
    Log::Infof("Renderer: 3D scene at {:.0f}% of the {} x {} window on {} ({}); TUMBLE_RENDER_SCALE=0.25..1 sets it",
               scale * 100.0f, w, h, window.glRenderer(), why);
}

void RenderSystem::Impl::DrawFrame(const Window& window, int w, int h) {
    const EnvironmentSettings& env = RenderSettings::Active();
    std::vector<Camera*> cameras;
    for (Camera* c : Camera::allCameras())
        if (!c->IsDestroyRequested()) cameras.push_back(c);
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    Camera* mainCam = Camera::main();
    Camera* shadowCam = mainCam ? mainCam : (cameras.empty() ? nullptr : cameras.front());
    Light* sun = Light::sun();
    // Below full scale the 3D scene has its own smaller target, stretched over the window
    // before the overlays, which stay at the window's resolution.
    GLuint target = 0;
    int sw = w, sh = h;
    ChooseSceneScale(window, w, h);
    if (sceneScale < 1.0f) {
        sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * sceneScale)));
        sh = std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * sceneScale)));
        sceneTarget.Ensure(sw, sh);
        target = sceneTarget.framebuffer();
    }
    ctx.GatherScene(shadowCam, sh);
    const render::ShadowSetup shadow = shadows.Run(ctx, shadowCam, sun, env);
    ctx.pixelScale = static_cast<float>(sw) / static_cast<float>(w);
    BindRenderTarget(target, sw, sh);
    if (cameras.empty()) {
        glClearColor(env.skyHorizonColor.r, env.skyHorizonColor.g, env.skyHorizonColor.b, 1.0f);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    const bool drawDebug = DebugDraw::enabled();
    for (Camera* cam : cameras) RenderCamera(*cam, target, sw, sh, sun, shadow, env, drawDebug && cam == shadowCam);
    if (target) Upscale(w, h);
    DrawOverlays(w, h);
    if (drawDebug) debug.DrawStats(ctx, w, h, window.glRenderer());
}

void RenderSystem::Impl::RenderCamera(const Camera& cam, GLuint target, int w, int h, const Light* sun,
                                      const render::ShadowSetup& shadow, const EnvironmentSettings& env,
                                      bool drawDebug) {
    render::CameraView view;
    view.camera = &cam;
    view.viewProj = cam.projectionMatrix() * cam.worldToCameraMatrix();
    view.position = cam.transform()->position();
    view.vignette = Vector3(1.0f / static_cast<float>(w), 1.0f / static_cast<float>(h), Mathf::Clamp01(env.vignette));
    view.shadowMode = shadow.active ? shadow.mode : 0;
    view.target = target;
    view.width = w;
    view.height = h;
    opaque.Run(ctx, view, sun, shadow, env, transparentItems);
    transparent.Run(ctx, view, transparentItems, env, particles);
    outlines.Run(ctx, view);
    if (drawDebug) debug.DrawLines(ctx, view.viewProj);
}

void RenderSystem::Impl::Upscale(int w, int h) {
    // A textured triangle rather than glBlitFramebuffer: Mesa's software blit into the
    // window costs several times as much.
    BindRenderTarget(0, w, h);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    upscale.Use();
    upscale.Set("uScene", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneTarget.colorTexture());
    glBindVertexArray(ctx.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++ctx.stats.drawCalls;
}

void RenderSystem::Impl::DrawOverlays(int w, int h) {
    for (size_t i = 0, n = overlays.size(); i < n; ++i) {
        SetOverlayState(w, h);
        if (overlays[i].second) overlays[i].second(w, h);
    }
    std::erase_if(overlays, [](const auto& o) { return !o.second; });
    SetOverlayState(w, h);
}

void RenderSystem::Impl::SetOverlayState(int w, int h) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    SetScreenDrawState(w, h);
    glUseProgram(0);
    glBindVertexArray(0);
}

RenderSystem::RenderSystem(Window* window) : window_(window), impl_(std::make_unique<Impl>()) {}

RenderSystem::~RenderSystem() = default;

bool RenderSystem::IsReady() const { return impl_->ready; }
const RenderQuality& RenderSystem::quality() const { return impl_->ctx.quality; }
void RenderSystem::SetQuality(const RenderQuality& quality) {
    impl_->ctx.quality = quality;
    impl_->qualityChosen = true;
}

// Reads a scale from text. Null or empty text gives the fallback silently, and so does anything
// that is not a number above 0, such as "0.5x", but with a warning. Valid numbers are limited to
// 0.25..1: "3" gives 1 and "0.1" gives 0.25.
float RenderSystem::ParseRenderScale(const char* text, float fallback) {
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const float v = std::strtof(text, &end);
    if (end == text || *end != '\0' || !std::isfinite(v) || v <= 0.0f) {
        Log::Warningf("TUMBLE_RENDER_SCALE={} is not a number above 0; it is ignored", text);
        return fallback;
    }
    return std::clamp(v, 0.25f, 1.0f);
}

// Works out the resolution of the 3D scene against the window. With renderScale 1 and a limit of
// 600000 pixels, 1280 x 720 has 921600: the limit alone would allow 0.81, but the result is 0.5.
// For 3840 x 2160 the limit gives 0.27, which is below a half and is used. A limit of 0 turns the
// reduction off.
float RenderSystem::SceneScaleFor(const RenderQuality& quality, int widthPx, int heightPx) {
    float scale = std::clamp(quality.renderScale, 0.25f, 1.0f);
    // Computed as double, which avoids overflow in the integer product. The scale counts twice
    // because it shortens both sides.
    const double pixels = static_cast<double>(widthPx) * heightPx * scale * scale;
    if (quality.maxScenePixels > 0 && pixels > quality.maxScenePixels) {
        // Stretching the scene over the window is a full-screen pass of its own; on a software
        // rasteriser it costs about what drawing at three quarters of the resolution saves, so a
        // reduction only pays from one half down.
        const float fit = scale * static_cast<float>(std::sqrt(quality.maxScenePixels / pixels));
        scale = std::clamp(std::min(0.5f * scale, fit), 0.25f, 1.0f);
    }
    return scale;
}

RenderQuality RenderSystem::QualityFor(const std::string& glRenderer) {
    RenderQuality q;
    if (Window::IsSoftwareRenderer(glRenderer)) {
        // A CPU rasteriser pays for every shadow sample: one filtered sample per pixel instead of
        // four keeps a frame in budget (the map's size costs it little).
        q.filteredShadows = false;
        // A phone-sized window is drawn at full resolution; a large one at half (or less).
        q.maxScenePixels = 600000;
        // Its maps live in main memory. 16-bit depths keep the texels; only a rare pixel on a
        // shadow's edge, where a depth comparison was within a hair, comes out the other way.
        q.compactShadowMaps = true;
    }
    return q;
}
const RenderStats& RenderSystem::lastFrameStats() const { return impl_->ctx.stats; }
bool RenderSystem::IsScreenshotPending() const { return impl_->capture.IsPending(); }

// Ids count up from 1 and are not handed out again, so an old id cannot remove a later overlay.
int RenderSystem::AddOverlay(OverlayDraw draw) {
    int id = impl_->nextOverlay++;
    impl_->overlays.emplace_back(id, std::move(draw));
    return id;
}

void RenderSystem::RemoveOverlay(int id) {
    // Only cleared here: the list may be being walked by the overlay pass right now.
    for (auto& [oid, fn] : impl_->overlays)
        if (oid == id) fn = nullptr;
}

void RenderSystem::RequestScreenshot(std::string path, ScreenshotDone done) {
    impl_->capture.Request(std::move(path), std::move(done));
}

void RenderSystem::Render() {
    Impl& s = *impl_;
    if (!window_) {
        s.capture.FailAll("no screenshot without a window (headless)");
        return;
    }
    if (!s.initialised) s.Start(*window_);
    const auto start = SteadyClock::now();
    s.BeginStats();
    const int w = window_->drawableWidth(), h = window_->drawableHeight();
    if (Screen::width() != w || Screen::height() != h) Screen::SetSize(w, h);
    if (s.ready) s.DrawFrame(*window_, w, h);
    s.ctx.stats.cpuMilliseconds = std::chrono::duration<float, std::milli>(SteadyClock::now() - start).count();
    s.capture.Capture(s.ready, w, h);
    window_->SwapBuffers();

    if (Runtime::Current()) DebugDraw::EndFrame(Time::RealtimeSinceStartup());
    s.shadows.EndFrame();
    s.ctx.ReleaseIdleMeshes();
}

}  // namespace eng
