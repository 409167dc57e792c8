/*
 * Turns queued screenshot requests into PNG files from one read of the window's back buffer and
 * reports each outcome to the log and to the request's callback, if it has one. Requests wait in
 * shots_ until Capture or FailAll detaches the whole list.
 */
#include "engine/render/passes/CapturePass.h"

#include <epoxy/gl.h>

#include <cstdint>

#include "engine/core/Log.h"
#include "engine/render/Screenshot.h"

namespace eng::render {

void CapturePass::Request(std::string path, RenderSystem::ScreenshotDone done) {
    shots_.push_back({std::move(path), std::move(done)});
}

void CapturePass::Capture(bool ready, int w, int h) {
    if (shots_.empty()) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    const std::vector<uint8_t> pixels = ReadFramebufferRgb(w, h);
    // A callback may ask for the next shot: it belongs to the next frame.
    auto shots = std::move(shots_);
    shots_.clear();
    for (auto& shot : shots) {
        std::string error;
        // The short circuit leaves the file unwritten when the renderer is not ready.
        const bool ok = ready && WritePngRgb(shot.path, w, h, pixels, &error);
        if (!ready) error = "the renderer could not start";
        if (ok)
            Log::Infof("Screenshot saved to {}", shot.path);
        else
            Log::Errorf("Screenshot {} failed: {}", shot.path, error);
        if (shot.done) shot.done(ok, error);
    }
}

void CapturePass::FailAll(const std::string& error) {
    // Detached first, so a request made inside a callback stays queued.
    auto shots = std::move(shots_);
    shots_.clear();
    for (auto& shot : shots)
        if (shot.done) shot.done(false, error);
}

}  // namespace eng::render
