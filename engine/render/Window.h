#pragma once
/// The desktop window with its OpenGL 3.3 core context (SDL2). As an engine system it polls the
/// window's events at the start of every frame and feeds the input devices (see InputDevices.h),
/// keeps Screen's size equal to the drawable size, and turns window events into application
/// events:
///   closing the window   OnApplicationPause(true) to every component, then Runtime::RequestQuit()
///   losing focus         every input released, OnApplicationPause(true)
///   regaining focus      OnApplicationPause(false)
///   F11                  fullscreen on/off;  F3  development overlay (DebugDraw lines: the program's collider
///   outlines, frame stats) on/off
///
/// Headless programs never create a Window, so SDL video is never initialised for them.
/// Ownership: the program owns the Window and destroys it after the RenderSystem that draws into it.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/render/InputDevices.h"

struct SDL_Window;

namespace eng {

struct WindowSettings {
    std::string title = "Tumble Movers";
    /// Size in window units; 0 x 0 picks a size in the shape of the display (PickSize).
    int width = 0;
    int height = 0;
    /// Keep the window's size and full-screen state in the stored settings ("windowWidth",
    /// "windowHeight", "isFullscreen"): read when the window opens (a stored size that does not
    /// fit the display is fitted to it, with a log line), written when the player resizes the
    /// window or switches full screen.
    bool remember = false;
    bool fullscreen = false;
    bool resizable = true;
    bool vsync = true;
    /// Frames per second at most, held by sleeping where vsync does not (0: no cap).
    int maxFps = 60;
    /// Multisample anti-aliasing samples; falls back to none where the display has no such mode.
    int msaaSamples = 4;
    /// Keep anti-aliasing on a software rasteriser too (there it costs about a third of a frame).
    bool msaaOnSoftwareRenderer = false;
    bool hidden = false;
};

class Window : public EngineSystem {
public:
    /// Opens the window and makes its GL context current. On failure returns nullptr and sets
    /// `error` to one line naming what is missing (no display, no OpenGL 3.3 core) and how to run
    /// without a window; nothing is logged, the caller reports it.
    static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string* error);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Frame pacing, then every pending event.
    void BeforeFrame() override;
    /// Shows the frame drawn into the back buffer.
    void SwapBuffers();
    /// Handles pending events now (BeforeFrame does this every frame).
    void PollEvents();

    int drawableWidth() const { return drawableWidth_; }
    int drawableHeight() const { return drawableHeight_; }
    void SetFullscreen(bool on);
    bool IsFullscreen() const { return fullscreen_; }
    /// Anti-aliasing samples actually obtained.
    int msaaSamples() const { return msaaSamples_; }
    /// The OpenGL renderer and version strings (for logs: "llvmpipe (LLVM 15.0.6, 256 bits)").
    const std::string& glRenderer() const { return glRenderer_; }
    const std::string& glVersion() const { return glVersion_; }
    InputDevices& devices() { return *devices_; }
    /// True for CPU rasterisers ("llvmpipe", "softpipe", "SwiftShader", ...).
    static bool IsSoftwareRenderer(const std::string& glRenderer);
    /// The window size for a display whose usable area is `usableW` x `usableH`: a 9:16
    /// portrait window on a portrait (or square) display, as on a phone held upright, and a
    /// 16:9 landscape one on a landscape display; as large as fits (leaving room for the title
    /// bar): at most 720 x 1280 upright and 1920 x 1080 landscape, even on both sides.
    static void PickSize(int usableW, int usableH, int& w, int& h);
    /// Fits a size into the usable area (and to at least kMinWidth x kMinHeight); true when it
    /// had to change.
    static bool FitSize(int usableW, int usableH, int& w, int& h);
    static constexpr int kMinWidth = 180;
    static constexpr int kMinHeight = 180;
    SDL_Window* sdlWindow() const { return window_; }

private:
    Window() = default;
    void UpdateSize();
    void HandleWindowEvent(uint8_t event);
    void SendPause(bool paused);
    /// Stores the windowed size and the full-screen state (when remembering).
    void RememberShape();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<InputDevices> devices_;
    int drawableWidth_ = 1, drawableHeight_ = 1;
    int msaaSamples_ = 0;
    int maxFps_ = 60;
    bool fullscreen_ = false;
    bool remember_ = false;
    bool paused_ = false;
    bool quitSent_ = false;
    uint64_t lastFrameTicks_ = 0;
    std::string glRenderer_, glVersion_;
};

}  // namespace eng
