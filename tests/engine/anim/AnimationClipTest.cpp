/*
 * Checks what value a clip gives at a time, using clips built in memory. Each test fills in the
 * tracks, calls Prepare once they are in place, then samples by track index with a fallback as the
 * last argument.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimationClip.h"

namespace eng {
namespace {

TEST(AnimationClip, SamplesKeysByInterpolationAndWrapMode) {
    struct Case {
        const char* name;
        bool loop;
        ClipInterpolation interpolation;
        float t, x;
    };
    // Keys x: 0 at 0 s, 10 at 1 s, 4 at 2 s; the clip is 2 s long.
    const Case cases[] = {
        {"before the first key", false, ClipInterpolation::Linear, -1.0f, 0.0f},
        {"between keys", false, ClipInterpolation::Linear, 0.25f, 2.5f},
        {"on a key", false, ClipInterpolation::Linear, 1.0f, 10.0f},
        {"second span", false, ClipInterpolation::Linear, 1.5f, 7.0f},
        {"past the end holds", false, ClipInterpolation::Linear, 9.0f, 4.0f},
        {"looping wraps", true, ClipInterpolation::Linear, 2.25f, 2.5f},
        {"looping below zero wraps", true, ClipInterpolation::Linear, -1.75f, 2.5f},
        {"step keeps the earlier key", false, ClipInterpolation::Step, 0.99f, 0.0f},
        {"step on a key", false, ClipInterpolation::Step, 1.0f, 10.0f},
    };
    for (const Case& k : cases) {
        AnimationClip c;
        c.length = 2.0f;
        c.loop = k.loop;
        ClipTrack tr;
        tr.channel = ClipChannel::Position;
        tr.interpolation = k.interpolation;
        tr.keys = {{0.0f, {0, 0, 0}}, {1.0f, {10, 0, 0}}, {2.0f, {4, 0, 0}}};
        c.tracks.push_back(tr);
        c.Prepare();
        // Time goes through LocalTime before sampling. With a length of 2, looping times 2.25 and
        // -1.75 both count as 0.25, giving x 2.5.
        EXPECT_NEAR(c.SampleVector(0, c.LocalTime(k.t), {}).x, k.x, 1e-4f) << k.name;
    }
}

TEST(AnimationClip, RotationKeysTurnTheShortWayThroughEulerKeys) {
    AnimationClip c;
    c.length = 1.0f;
    ClipTrack tr;
    tr.channel = ClipChannel::Rotation;
    tr.keys = {{0.0f, {0, 170, 0}}, {1.0f, {0, -170, 0}}};  // 20 degrees apart across 180
    c.tracks.push_back(tr);
    c.Prepare();
    // Averaging the raw angles would give 0, facing the opposite way. The short way passes 180,
    // and a quarter of the 20 degrees gives 170 + 5 = 175.
    const Quaternion mid = c.SampleRotation(0, 0.5f, {});
    EXPECT_LT(Quaternion::Angle(mid, Quaternion::Euler(0, 180, 0)), 0.01f);
    EXPECT_LT(Quaternion::Angle(c.SampleRotation(0, 0.25f, {}), Quaternion::Euler(0, 175, 0)), 0.01f);
}

TEST(AnimationClip, ATrackWithoutKeysGivesTheFallback) {
    AnimationClip c;
    // The fallback is neither zero nor a unit scale, so neither of those can pass for it.
    c.tracks.push_back({});
    c.tracks[0].channel = ClipChannel::Scale;
    c.Prepare();
    EXPECT_EQ(c.SampleVector(0, 0.3f, Vector3(2, 2, 2)), Vector3(2, 2, 2));
}

}  // namespace
}  // namespace eng
