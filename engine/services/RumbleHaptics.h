#pragma once
/// Haptics as game-controller rumble through SDL: patterns and impacts become short rumbles
/// of set strengths, continuous haptics a rumble of the asked intensity and duration. With no
/// controller that can rumble, every request is accepted and does nothing.
#include <cstdint>

#include "engine/services/Haptics.h"

struct _SDL_GameController;

namespace eng {

/// Motor strengths (0..1) and length of one rumble.
struct Rumble {
    float low = 0.0f;       ///< low-frequency (heavy) motor
    float high = 0.0f;      ///< high-frequency (light) motor
    uint32_t millis = 0;    ///< duration
};

class RumbleHaptics final : public HapticsBackend {
public:
    /// Starts SDL's game-controller subsystem (a failure leaves the backend silent).
    RumbleHaptics();
    ~RumbleHaptics() override;
    RumbleHaptics(const RumbleHaptics&) = delete;
    RumbleHaptics& operator=(const RumbleHaptics&) = delete;

    void SetHapticsActive(bool active) override { active_ = active; }
    bool hapticsActive() const override { return active_; }
    bool HapticsSupported() override;
    void PlayPattern(HapticPattern pattern) override;
    void PlayContinuous(float intensity, float sharpness, float duration, HapticPattern fallback) override;
    void StopAll() override;

    /// The rumble a pattern becomes: heavy impacts drive the big motor hardest.
    static Rumble ForPattern(HapticPattern pattern);
    /// The rumble of a continuous haptic: intensity on the big motor, sharpness moves it
    /// towards the small one.
    static Rumble ForContinuous(float intensity, float sharpness, float duration);

private:
    _SDL_GameController* Controller();
    void Send(const Rumble& r);

    bool sdlReady_ = false;
    bool active_ = true;
    _SDL_GameController* controller_ = nullptr;
};

}  // namespace eng
