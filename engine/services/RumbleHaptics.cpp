/*
 * Turns haptic requests into a Rumble value and sends it to one SDL game controller. Both play
 * methods compute the strengths with a static function and pass the result to Send, which drops it
 * when output is off or the length is zero. Otherwise Send asks Controller for a device, which is
 * looked up on demand, so plugging and unplugging need no event handling.
 */
#include "engine/services/RumbleHaptics.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// Clamping first keeps the cast within 16 bits; 0.5 gives 32767.5, which lround takes to 32768.
uint16_t Motor(float v) { return static_cast<uint16_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 65535.0f)); }
}  // namespace

RumbleHaptics::RumbleHaptics() { sdlReady_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0; }

RumbleHaptics::~RumbleHaptics() {
    // The controller must be closed while its subsystem is still running.
    if (controller_) SDL_GameControllerClose(controller_);
    if (sdlReady_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

_SDL_GameController* RumbleHaptics::Controller() {
    if (!sdlReady_) return nullptr;
    // An unplugged controller keeps its handle but is no longer attached, so it is closed below
    // and a new search starts.
    if (controller_ && SDL_GameControllerGetAttached(controller_)) return controller_;
    if (controller_) {
        SDL_GameControllerClose(controller_);
        controller_ = nullptr;
    }
    // Picks up a controller plugged in since the last request: the first that can rumble.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* c = SDL_GameControllerOpen(i);
        if (!c) continue;
        if (SDL_GameControllerHasRumble(c)) {
            controller_ = c;
            break;
        }
        SDL_GameControllerClose(c);
    }
    return controller_;
}

bool RumbleHaptics::HapticsSupported() { return Controller() != nullptr; }

Rumble RumbleHaptics::ForPattern(HapticPattern pattern) {
    switch (pattern) {
        case HapticPattern::Success: return {0.25f, 0.5f, 120};
        case HapticPattern::Warning: return {0.5f, 0.3f, 180};
        case HapticPattern::Failure: return {0.8f, 0.2f, 250};
        case HapticPattern::LightImpact: return {0.15f, 0.45f, 60};
        case HapticPattern::MediumImpact: return {0.5f, 0.4f, 80};
        case HapticPattern::HeavyImpact: return {1.0f, 0.3f, 100};
    }
    return {};
}

Rumble RumbleHaptics::ForContinuous(float intensity, float sharpness, float duration) {
    float i = std::clamp(intensity, 0.0f, 1.0f), s = std::clamp(sharpness, 0.0f, 1.0f);
    uint32_t ms = duration > 0.0f ? static_cast<uint32_t>(std::lround(duration * 1000.0f)) : 0u;
    // Intensity 0.8 with sharpness 0.5 gives 0.6 on the low motor and 0.4 on the high one.
    return {i * (1.0f - 0.5f * s), i * s, ms};
}

void RumbleHaptics::Send(const Rumble& r) {
    if (!active_ || r.millis == 0) return;
    if (SDL_GameController* c = Controller()) SDL_GameControllerRumble(c, Motor(r.low), Motor(r.high), r.millis);
}

void RumbleHaptics::PlayPattern(HapticPattern pattern) { Send(ForPattern(pattern)); }

void RumbleHaptics::PlayContinuous(float intensity, float sharpness, float duration, HapticPattern) {
    // A controller always plays continuous rumble, so the fallback pattern is never needed.
    Send(ForContinuous(intensity, sharpness, duration));
}

void RumbleHaptics::StopAll() {
    // Uses the open controller directly, so a stop never opens a device and still works while
    // output is switched off.
    if (controller_ && sdlReady_) SDL_GameControllerRumble(controller_, 0, 0, 0);
}

}  // namespace eng
