#pragma once
/// Internal to RenderSystem: screenshots asked for since the last frame, read from the finished
/// frame (overlays included) before the buffer swap and written as PNG files.
#include <string>
#include <vector>

#include "engine/render/RenderSystem.h"

namespace eng::render {

class CapturePass {
public:
    void Request(std::string path, RenderSystem::ScreenshotDone done);
    bool IsPending() const { return !shots_.empty(); }
    /// Reads the window's back buffer (`w` x `h`) and writes every pending shot; when the
    /// renderer is not `ready` each fails with that reason.
    void Capture(bool ready, int w, int h);
    /// Fails every pending shot with `error` (headless: nothing is drawn).
    void FailAll(const std::string& error);

private:
    struct PendingShot {
        std::string path;
        RenderSystem::ScreenshotDone done;
    };
    std::vector<PendingShot> shots_;
};

}  // namespace eng::render
