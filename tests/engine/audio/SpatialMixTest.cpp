/*
 * Checks ComputeSpatialMix, which turns source settings, a source position and an optional
 * listener pose into a gain, a pan and the two channel levels. The first test runs a table of
 * cases over distance, rolloff, blend and mute; the second turns and moves the listener to show
 * that pan depends on its pose. Nothing is shared between the tests, and no audio system or
 * runtime is needed.
 */
#include <gtest/gtest.h>

#include "engine/audio/SpatialMix.h"

namespace {

using eng::AudioRolloffMode;
using eng::ComputeSpatialMix;
using eng::ListenerPose;
using eng::SpatialSettings;
using eng::Vector3;

TEST(SpatialMixTest, GainAndPanFromTheListener) {
    // The pose is a position followed by the direction of the right ear, here +x.
    ListenerPose ear{{0, 0, 0}, {1, 0, 0}};
    struct Case {
        const char* name;
        SpatialSettings s;
        Vector3 at;
        const ListenerPose* listener;
        float gain, pan, left, right;
    };
    SpatialSettings flat;
    flat.volume = 0.8f;
    SpatialSettings positional;
    positional.spatialBlend = 1.0f;
    positional.minDistance = 2.0f;
    positional.maxDistance = 20.0f;
    // Copied after the distances are set, so linear, half and muted share the range 2 to 20.
    SpatialSettings linear = positional;
    linear.rolloffMode = AudioRolloffMode::Linear;
    SpatialSettings half = positional;
    half.spatialBlend = 0.5f;
    SpatialSettings muted = positional;
    muted.mute = true;
    // Inverse rolloff is minimum over distance: 2 / 4 = 0.5, and at 50 the distance is held at 20,
    // so 2 / 20 = 0.1. Linear gives (20 - 11) / (20 - 2) = 0.5. Half blend averages the flat gain
    // 1 with 0.5 to 0.75 and halves the pan to 0.5. Pan only lowers the far side: left is 0.75 *
    // (1 - 0.5) = 0.375 and right stays 0.75.
    std::vector<Case> cases = {
        {"2D ignores where it is", flat, {100, 0, 0}, &ear, 0.8f, 0.0f, 0.8f, 0.8f},
        {"3D inside min distance, ahead", positional, {0, 0, 1}, &ear, 1.0f, 0.0f, 1.0f, 1.0f},
        {"3D twice min distance, right", positional, {4, 0, 0}, &ear, 0.5f, 1.0f, 0.0f, 0.5f},
        {"3D far left, held at max", positional, {-50, 0, 0}, &ear, 0.1f, -1.0f, 0.1f, 0.0f},
        {"linear half way", linear, {0, 0, 11}, &ear, 0.5f, 0.0f, 0.5f, 0.5f},
        {"linear past max is silent", linear, {0, 0, 30}, &ear, 0.0f, 0.0f, 0.0f, 0.0f},
        {"half blend", half, {4, 0, 0}, &ear, 0.75f, 0.5f, 0.375f, 0.75f},
        {"muted", muted, {0, 0, 1}, &ear, 0.0f, 0.0f, 0.0f, 0.0f},
        {"no listener plays flat", positional, {4, 0, 0}, nullptr, 1.0f, 0.0f, 1.0f, 1.0f},
        {"on the listener stays centred", positional, {0, 0, 0}, &ear, 1.0f, 0.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = ComputeSpatialMix(c.s, c.at, c.listener);
        EXPECT_NEAR(m.gain, c.gain, 1e-5f);
        EXPECT_NEAR(m.pan, c.pan, 1e-5f);
        EXPECT_NEAR(m.left, c.left, 1e-5f);
        EXPECT_NEAR(m.right, c.right, 1e-5f);
    }
}

TEST(SpatialMixTest, PanFollowsTheListenersOrientation) {
    // Listener turned to face +x: its right ear points to -z.
    ListenerPose ear{{1, 0, 1}, {0, 0, -1}};
    SpatialSettings s;
    s.spatialBlend = 1.0f;
    // The offset from the listener is (0, 0, -6), straight along its right ear, so pan is 1.
    // Measured from the world origin it would be about 0.98 and fail the tolerance.
    EXPECT_NEAR(ComputeSpatialMix(s, {1, 0, -5}, &ear).pan, 1.0f, 1e-5f);
    EXPECT_NEAR(ComputeSpatialMix(s, {1, 0, 5}, &ear).pan, -1.0f, 1e-5f);
}

}  // namespace
