/*
 * Opens an SDL window with an OpenGL 3.3 core context and drives it from frame to frame. Open()
 * settles the size, tries multisampling first and plain rendering second, and returns a window or
 * an error line. After that, BeforeFrame() waits for the frame slot and drains SDL's queue: window
 * events lead to size and pause handling, other input goes to the devices, and SwapBuffers()
 * presents the frame. When remembering is on, the window's shape goes to PlayerPrefs, where the
 * next Open() picks it up.
 */
#include "engine/render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define TUMBLE_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The test sits in its own #if because a compiler without __has_feature could not parse the call
// on the #elif line.
#define TUMBLE_LEAK_CHECKED 1
#endif
#endif
#ifdef TUMBLE_LEAK_CHECKED
#include <dlfcn.h>
#include <link.h>
#endif

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/render/DebugDraw.h"

namespace eng {

namespace {

constexpr const char* kHeadlessHint = "run with --headless to play without a window";

#ifdef TUMBLE_LEAK_CHECKED
/// The leak check runs at exit; a GL driver unloaded with the context before then takes its
/// globals with it, and what they still held would be reported as leaked with no library to
/// name. Every library loaded so far stays loaded instead (sanitizer builds only).
void KeepLoadedLibraries() {
    // Names are gathered first and opened after the walk, so dlopen is not called from inside the
    // loader's own iteration.
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            // The main program is listed with an empty name and has nothing to pin.
            if (info->dlpi_name && info->dlpi_name[0]) static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
            return 0;
        },
        &names);
    // RTLD_NOLOAD loads nothing new; it only finds a library already in memory, and RTLD_NODELETE
    // then marks it to stay. The handles are dropped on purpose.
    for (const std::string& name : names) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
#else
void KeepLoadedLibraries() {}
#endif

SDL_Rect UsableBounds() {
    // These values are the fallback for when neither query answers. The usable area leaves out
    // panels and docks; the full display is the second choice.
    SDL_Rect usable{0, 0, 720, 1280};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    return usable;
}

// Has to run before SDL_CreateWindow, since SDL picks the window's pixel format from these
// attributes. A change of sample count therefore needs a new window, not just a new context.
void SetContextAttributes(int samples) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string* error) {
    auto fail = [&](std::string line) -> std::unique_ptr<Window> {
        if (error) *error = std::move(line);
        return nullptr;
    };
    // Touches must not also arrive as mouse clicks (we read them as touches), while a mouse
    // must not fake touches (we make touch 0 from it ourselves).
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Asks X11 window managers to keep compositing while this window is open.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // Without a display SDL would quietly fall back to an invisible off-screen driver; a player
    // must hear that there is no screen instead. SDL_VIDEODRIVER still picks any driver on purpose.
    const bool driverChosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
    if (!driverChosen && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        return fail(fmt::format("No display available (neither DISPLAY nor WAYLAND_DISPLAY is set); {}", kHeadlessHint));
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail(fmt::format("No display available ({}); {}", SDL_GetError(), kHeadlessHint));
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!driverChosen && (driver == "offscreen" || driver == "dummy")) {
        // Balances the successful init above; no Window exists yet whose destructor could do it.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail(fmt::format("No display available (no X11 or Wayland display could be opened); {}", kHeadlessHint));
    }
    // Game controllers are a bonus: a machine without joystick support still gets a window.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);

    std::unique_ptr<Window> w(new Window());
    int width = settings.width, height = settings.height;
    bool fullscreen = settings.fullscreen;
    const SDL_Rect usable = UsableBounds();
    if (settings.remember && PlayerPrefs::HasKey("windowWidth") && PlayerPrefs::HasKey("windowHeight")) {
        width = PlayerPrefs::GetInt("windowWidth");
        height = PlayerPrefs::GetInt("windowHeight");
        const int storedW = width, storedH = height;
        // Only a stored size is fitted to the screen, for example after a move to a smaller
        // monitor. A size given in the settings is used as it stands.
        if (FitSize(usable.w, usable.h, width, height))
            Log::Infof("Window size {} x {} from the settings does not fit the screen ({} x {}); using {} x {}", storedW,
                       storedH, usable.w, usable.h, width, height);
    }
    if (settings.remember && PlayerPrefs::HasKey("isFullscreen")) fullscreen = PlayerPrefs::GetInt("isFullscreen") == 1;
    // Zero or a negative size in the settings, with nothing stored, means a size chosen from the
    // screen.
    if (width <= 0 || height <= 0) PickSize(usable.w, usable.h, width, height);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (settings.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

    // Multisampled visuals are missing on some displays (Xvfb among them): try without.
    std::string lastError;
    // With 4 samples asked for, the passes are 4 and then 0. With 0 asked for, the first pass is
    // already the plain one and the loop ends there.
    for (int samples : {std::max(0, settings.msaaSamples), 0}) {
        SetContextAttributes(samples);
        w->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                      height, flags);
        if (!w->window_) {
            lastError = fmt::format("Cannot open a window ({}); {}", SDL_GetError(), kHeadlessHint);
        } else {
            w->context_ = SDL_GL_CreateContext(w->window_);
            if (w->context_) {
                const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
                // The renderer's name is known only once a context exists, so a multisampled one
                // is made, questioned and, on a software rasteriser, thrown away for the plain
                // pass.
                if (samples > 0 && !settings.msaaOnSoftwareRenderer && IsSoftwareRenderer(r ? r : "")) {
                    SDL_GL_DeleteContext(w->context_);
                    w->context_ = nullptr;
                    SDL_DestroyWindow(w->window_);
                    w->window_ = nullptr;
                    continue;
                }
                w->msaaSamples_ = samples;
                break;
            }
            lastError = fmt::format("OpenGL 3.3 core profile is not available ({}); {}", SDL_GetError(), kHeadlessHint);
            SDL_DestroyWindow(w->window_);
            w->window_ = nullptr;
        }
        if (samples == 0) break;
    }
    // Each failed pass has cleared window_ too, so the destructor would skip its SDL shutdown;
    // both subsystems are closed here instead.
    if (!w->context_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail(lastError);
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    const int version = epoxy_gl_version();
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* glVersion = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    w->glRenderer_ = renderer ? renderer : "unknown";
    w->glVersion_ = glVersion ? glVersion : "unknown";
    // From here on a failure needs no cleanup of its own: `w` goes out of scope and its destructor
    // releases the context, the window and SDL. epoxy reports 3.3 as 33.
    if (!epoxy_is_desktop_gl() || version < 33)
        return fail(fmt::format("OpenGL 3.3 core profile is not available (got {} on {}); {}", w->glVersion_,
                                w->glRenderer_, kHeadlessHint));
    if (settings.vsync) SDL_GL_SetSwapInterval(1);
    else SDL_GL_SetSwapInterval(0);
    // Zero turns the frame cap in BeforeFrame() off.
    w->maxFps_ = std::max(0, settings.maxFps);
    w->fullscreen_ = fullscreen;
    w->remember_ = settings.remember;
    // Must come before UpdateSize(), which passes the view size to the devices.
    w->devices_ = std::make_unique<InputDevices>(Runtime::Current() ? &Runtime::Current()->input() : nullptr);
    w->devices_->OpenConnectedControllers();
    w->UpdateSize();
    return w;
}

void Window::PickSize(int usableW, int usableH, int& w, int& h) {
    if (usableH >= usableW) {
        // Upright: 9:16, leaving room for the title bar.
        h = std::min(1280, static_cast<int>(static_cast<float>(usableH) * 0.92f));
        w = h * 9 / 16;
        // On a narrow screen the width decides instead: 500 x 1024 usable gives h = 942 and w =
        // 529, over the 450 allowed, so the result is 450 x 800.
        if (w > usableW * 9 / 10) {
            w = usableW * 9 / 10;
            h = w * 16 / 9;
        }
    } else {
        // Landscape: 16:9 within 90 % of the width and 92 % of the height.
        w = std::min(1920, usableW * 9 / 10);
        h = w * 9 / 16;
        const int maxH = static_cast<int>(static_cast<float>(usableH) * 0.92f);
        // Very wide screens end here: 2560 x 1080 usable gives 1920 x 1080, taller than the 993
        // allowed, so the height becomes 993 and the width 1765.
        if (h > maxH) {
            h = maxH;
            w = h * 16 / 9;
        }
    }
    // Clearing the lowest bit rounds down to an even number (1765 becomes 1764) before the minimum
    // is applied.
    w = std::max(kMinWidth, w & ~1);
    h = std::max(kMinHeight, h & ~1);
}

bool Window::FitSize(int usableW, int usableH, int& w, int& h) {
    // The inner max keeps the upper limit from falling below the lower one, which std::clamp
    // requires; on a tiny screen the minimum wins.
    const int fw = std::clamp(w, kMinWidth, std::max(kMinWidth, usableW));
    const int fh = std::clamp(h, kMinHeight, std::max(kMinHeight, usableH));
    const bool changed = fw != w || fh != h;
    w = fw;
    h = fh;
    return changed;
}

void Window::RememberShape() {
    if (!remember_) return;
    PlayerPrefs::SetInt("isFullscreen", fullscreen_ ? 1 : 0);
    if (fullscreen_) return;  // the windowed size is kept for leaving full screen
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    // A size of zero is not stored, so the last good one survives.
    if (ww > 0 && wh > 0) {
        PlayerPrefs::SetInt("windowWidth", ww);
        PlayerPrefs::SetInt("windowHeight", wh);
    }
}

// Matches by substring, since drivers add details around the name. An empty name matches nothing
// and counts as hardware.
bool Window::IsSoftwareRenderer(const std::string& glRenderer) {
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "SwiftShader", "Software Rasterizer"})
        if (glRenderer.find(name) != std::string::npos) return true;
    return false;
}

Window::~Window() {
    // Order matters: the devices go while SDL's controller subsystem still runs, libraries are
    // pinned before the context can unload them, and the context goes before its window.
    devices_.reset();
    KeepLoadedLibraries();
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (context_ || window_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

// The window size and the drawable size differ on high-DPI displays, so the devices get both,
// while Screen works in drawable pixels. Each drawable side is at least 1.
void Window::UpdateSize() {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GL_GetDrawableSize(window_, &drawableWidth_, &drawableHeight_);
    drawableWidth_ = std::max(1, drawableWidth_);
    drawableHeight_ = std::max(1, drawableHeight_);
    devices_->SetViewSize(ww, wh, drawableWidth_, drawableHeight_);
    Screen::SetSize(drawableWidth_, drawableHeight_);
}

void Window::SetFullscreen(bool on) {
    // The flag follows only a switch SDL accepted; the size is read again and stored either way.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
    UpdateSize();
    RememberShape();
}

void Window::SendPause(bool paused) {
    if (Runtime* rt = Runtime::Current()) rt->SendApplicationPause(paused);
}

void Window::HandleWindowEvent(uint8_t event) {
    switch (event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Key and finger releases that happen while another window has focus may not arrive
            // here, so whatever is held is let go now.
            devices_->ReleaseAll();
            // The flag pairs the calls: a repeated focus event sends no second pause, and no
            // resume goes out without a pause before it.
            if (!paused_) {
                paused_ = true;
                SendPause(true);
            }
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (paused_) {
                paused_ = false;
                SendPause(false);
            }
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            UpdateSize();
            break;
        case SDL_WINDOWEVENT_RESIZED:  // the player's resize, once it is done
            UpdateSize();
            RememberShape();
            break;
        default:
            break;
    }
}

void Window::PollEvents() {
    Runtime* rt = Runtime::Current();
    // Set again on each poll because the current Runtime can differ from the one Open() saw, or be
    // absent.
    devices_->SetInput(rt ? &rt->input() : nullptr);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            // Closing saves as a pause does, whatever focus did before.
            if (!quitSent_ && rt) {
                // Further quit events are ignored once this is set. Without a Runtime it stays
                // unset, so a later request still counts.
                quitSent_ = true;
                rt->SendApplicationPause(true);
                rt->RequestQuit();
            }
            continue;
        }
        if (e.type == SDL_WINDOWEVENT) {
            HandleWindowEvent(e.window.event);
            continue;
        }
        // Key repeats are left out, or holding F11 would flip full screen back and forth. The key
        // press still goes on to the devices below.
        if (e.type == SDL_KEYDOWN && !e.key.repeat) {
            if (e.key.keysym.scancode == SDL_SCANCODE_F11) SetFullscreen(!fullscreen_);
            if (e.key.keysym.scancode == SDL_SCANCODE_F3) DebugDraw::SetEnabled(!DebugDraw::enabled());
        }
        devices_->Handle(e);
    }
}

void Window::BeforeFrame() {
    // Hold the pace where vsync does not (no vsync on this display, or it was refused): sleep
    // to the next frame slot, then take the time from there so that late frames do not pile up.
    if (maxFps_ > 0) {
        const uint64_t freq = SDL_GetPerformanceFrequency();
        const uint64_t slot = freq / static_cast<uint64_t>(maxFps_);
        uint64_t now = SDL_GetPerformanceCounter();
        if (lastFrameTicks_ != 0 && now < lastFrameTicks_ + slot) {
            const uint64_t waitTicks = lastFrameTicks_ + slot - now;
            // Multiplying before dividing keeps the fraction: at 1,000,000,000 ticks a second,
            // 5,000,000 ticks become 5000 microseconds, where dividing first would give 0.
            std::this_thread::sleep_for(std::chrono::microseconds(waitTicks * 1000000 / freq));
            // The measured time is used rather than the requested one, as a sleep may overrun.
            const uint64_t slept = SDL_GetPerformanceCounter() - now;
            now += slept;
            // The frame's own cost leaves the wait out.
            if (Runtime* rt = Runtime::Current())
                rt->frameTimes().AddWait(static_cast<double>(slept) / static_cast<double>(freq));
        }
        // Advancing by exactly one slot absorbs small delays: a frame 1.5 slots after the last
        // mark sets the mark at 1 slot, so the next waits only until 2. At two slots or more the
        // schedule restarts from now, which avoids a burst of unpaced frames after a long stall.
        lastFrameTicks_ = (lastFrameTicks_ != 0 && now < lastFrameTicks_ + 2 * slot) ? lastFrameTicks_ + slot : now;
    }
    // Polling after the wait gives the frame the freshest input.
    PollEvents();
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(window_); }

}  // namespace eng
