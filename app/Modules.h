#pragma once
/// Everything the program plugs together: the authored types of every module and the engine
/// systems of a run.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"

namespace eng {
class Window;
class RenderSystem;
class UiOverlay;
}  // namespace eng

namespace app {

/// Registers every type (game::RegisterAllTypes) and connects the seams between modules that the
/// program owns: the service bridges, the level loader hearing the last delivery (idempotent).
void ConnectModules();

/// The engine systems of one run (physics, audio; rendering when windowed). They are removed
/// from the runtime and destroyed before it.
class Systems {
public:
    /// Headless: physics and silent audio. Windowed: also the window and the renderer; when the
    /// window cannot be opened, ok() is false and `error` says why.
    /// `unpaced`: a window that renders as fast as it can (screenshot runs on the synthetic clock).
    Systems(eng::Runtime& runtime, bool headless, std::string* error = nullptr, bool unpaced = false);
    bool ok() const { return ok_; }
    eng::RenderSystem* renderer() const { return renderer_; }
    ~Systems();  // out of line: UiOverlay is complete there
    Systems(const Systems&) = delete;
    Systems& operator=(const Systems&) = delete;

private:
    eng::Runtime& runtime_;
    std::vector<std::unique_ptr<eng::EngineSystem>> owned_;  ///< destroyed last-made first
    eng::RenderSystem* renderer_ = nullptr;
    std::unique_ptr<eng::UiOverlay> ui_;  ///< the screen canvases over the 3D frame
    bool ok_ = true;
};

}  // namespace app
