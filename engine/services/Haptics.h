#pragma once
/// The haptics service the game talks to: short patterns, continuous haptics and stop, behind
/// one interface so a device SDK can replace the built-in backend without touching the game.
/// Built in: RumbleHaptics (SDL game-controller rumble) and the silent NullHaptics.
///
/// Ownership: Haptics::SetBackend takes the backend; Haptics::Get() is never null.
#include <memory>

namespace eng {

/// The fixed patterns a haptics device offers.
enum class HapticPattern {
    Success = 0,
    Warning = 1,
    Failure = 2,
    LightImpact = 3,
    MediumImpact = 4,
    HeavyImpact = 5,
};

class HapticsBackend {
public:
    virtual ~HapticsBackend() = default;
    /// Switches all output on or off (off: requests are accepted and ignored).
    virtual void SetHapticsActive(bool active) = 0;
    virtual bool hapticsActive() const = 0;
    /// True when something can be felt (a connected controller that rumbles).
    virtual bool HapticsSupported() = 0;
    virtual void PlayPattern(HapticPattern pattern) = 0;
    /// A steady haptic: `intensity` and `sharpness` 0..1 for `duration` seconds; devices that
    /// cannot play one play `fallback` instead.
    virtual void PlayContinuous(float intensity, float sharpness, float duration, HapticPattern fallback) = 0;
    virtual void StopAll() = 0;
};

/// Accepts every request and does nothing, as a device without haptics.
class NullHaptics final : public HapticsBackend {
public:
    void SetHapticsActive(bool active) override { active_ = active; }
    bool hapticsActive() const override { return active_; }
    bool HapticsSupported() override { return false; }
    void PlayPattern(HapticPattern) override {}
    void PlayContinuous(float, float, float, HapticPattern) override {}
    void StopAll() override {}

private:
    bool active_ = true;
};

class Haptics {
public:
    /// The backend in use (a NullHaptics until one is set).
    static HapticsBackend& Get();
    /// Replaces the backend; nullptr restores the NullHaptics.
    static void SetBackend(std::unique_ptr<HapticsBackend> backend);
};

}  // namespace eng
