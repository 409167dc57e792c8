/*
 * Checks the motor strengths and lengths behind controller rumble, and what happens when there is
 * no controller. The first two tests call the static conversions of RumbleHaptics, which need no
 * device; the third drives a live instance without a joystick; the last swaps the backend behind
 * eng::Haptics. That backend is shared by the whole process, so the last test ends on a fresh one.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/services/Haptics.h"
#include "engine/services/RumbleHaptics.h"

namespace {

using eng::HapticPattern;
using eng::RumbleHaptics;

TEST(HapticsTest, ImpactsRumbleHarderTheHeavierThey) {
    auto light = RumbleHaptics::ForPattern(HapticPattern::LightImpact);
    auto medium = RumbleHaptics::ForPattern(HapticPattern::MediumImpact);
    auto heavy = RumbleHaptics::ForPattern(HapticPattern::HeavyImpact);
    EXPECT_LT(light.low, medium.low);
    EXPECT_LT(medium.low, heavy.low);
    EXPECT_FLOAT_EQ(heavy.low, 1.0f);
    // A length of 0 would mean nothing to play, so each listed pattern needs a positive one.
    for (auto p : {HapticPattern::Success, HapticPattern::Warning, HapticPattern::Failure, HapticPattern::LightImpact,
                   HapticPattern::MediumImpact, HapticPattern::HeavyImpact})
        EXPECT_GT(RumbleHaptics::ForPattern(p).millis, 0u) << static_cast<int>(p);
}

TEST(HapticsTest, ContinuousRumbleLastsTheGivenDuration) {
    struct Case {
        float intensity, sharpness, duration;
        float low, high;
        uint32_t millis;
    };
    // The rows fit low = intensity * (1 - sharpness / 2) and high = intensity * sharpness, with
    // both inputs first clamped to 0..1. For 0.8 and 1.0 that is 0.8 * 0.5 = 0.4 and 0.8.
    const Case cases[] = {
        {1.0f, 0.0f, 0.25f, 1.0f, 0.0f, 250},
        {0.8f, 1.0f, 0.1f, 0.4f, 0.8f, 100},
        {2.0f, -1.0f, 1.5f, 1.0f, 0.0f, 1500},  // clamped to the motors' range
        {0.5f, 0.5f, 0.0f, 0.375f, 0.25f, 0},   // no duration: nothing to play
    };
    for (const Case& c : cases) {
        auto r = RumbleHaptics::ForContinuous(c.intensity, c.sharpness, c.duration);
        EXPECT_FLOAT_EQ(r.low, c.low);
        EXPECT_FLOAT_EQ(r.high, c.high);
        EXPECT_EQ(r.millis, c.millis);
    }
}

TEST(HapticsTest, WithoutAControllerRequestsAreAcceptedAndIgnored) {
    // No joystick devices are visible to this process: the backend reports no support and
    // every call returns quietly.
    setenv("SDL_JOYSTICK_DISABLE_UDEV", "1", 1);
    RumbleHaptics rumble;
    EXPECT_FALSE(rumble.HapticsSupported());
    rumble.SetHapticsActive(true);
    rumble.PlayPattern(HapticPattern::HeavyImpact);
    rumble.PlayContinuous(1.0f, 0.5f, 0.2f, HapticPattern::HeavyImpact);
    rumble.StopAll();
    // The flag is stored even though no device can rumble.
    EXPECT_TRUE(rumble.hapticsActive());
    rumble.SetHapticsActive(false);
    EXPECT_FALSE(rumble.hapticsActive());
}

TEST(HapticsTest, TheServiceAlwaysHasABackend) {
    EXPECT_FALSE(eng::Haptics::Get().HapticsSupported());
    eng::Haptics::SetBackend(std::make_unique<RumbleHaptics>());
    eng::Haptics::Get().PlayPattern(HapticPattern::Success);
    // Null does not leave the service empty: Get() on the next line still returns a usable
    // backend.
    eng::Haptics::SetBackend(nullptr);
    eng::Haptics::Get().SetHapticsActive(false);
    EXPECT_FALSE(eng::Haptics::Get().hapticsActive());
    // The flag belongs to the backend, so replacing the backend drops the false set above.
    eng::Haptics::SetBackend(nullptr);
    EXPECT_TRUE(eng::Haptics::Get().hapticsActive()) << "a fresh null backend starts active";
}

}  // namespace
