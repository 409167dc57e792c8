// The GL-free parts of the renderer's frame: instanced runs, the shadow map's cache and fit, and
// the 3D scene's resolution.
#include <gtest/gtest.h>

#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/render/MeshBatches.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ShadowCache.h"

using namespace eng;

TEST(MeshBatches, EqualKeysShareARunNearToFarAndRunsComeByTheirNearestItem) {
    std::vector<BatchEntry> entries = {
        {7, 9.0f, 0}, {3, 4.0f, 1}, {7, 2.0f, 2}, {3, 1.0f, 3}, {5, 6.0f, 4}, {7, 5.0f, 5},
    };
    std::vector<BatchRun> runs;
    // Reorders the entries in place and describes them by runs, each a slice of count entries
    // starting at first. Key 3 leads because its nearest item is at 1.0, ahead of key 7 at 2.0 and
    // key 5 at 6.0; within key 7 the items come as 2, 5, 0 at distances 2, 5 and 9.
    GroupIntoRuns(entries, runs);
    struct Expected {
        uint64_t key;
        std::vector<uint32_t> items;
    };
    const std::vector<Expected> expected = {{3, {3, 1}}, {7, {2, 5, 0}}, {5, {4}}};
    ASSERT_EQ(runs.size(), expected.size());
    for (size_t r = 0; r < runs.size(); ++r) {
        EXPECT_EQ(runs[r].key, expected[r].key) << "run " << r;
        ASSERT_EQ(runs[r].count, expected[r].items.size()) << "run " << r;
        for (uint32_t i = 0; i < runs[r].count; ++i) {
            EXPECT_EQ(entries[runs[r].first + i].key, runs[r].key);
            EXPECT_EQ(entries[runs[r].first + i].item, expected[r].items[i]) << "run " << r << " entry " << i;
        }
    }
    entries.clear();
    // runs still holds the three earlier runs, so the call has to clear it even when there is
    // nothing to group.
    GroupIntoRuns(entries, runs);
    EXPECT_TRUE(runs.empty());
}

TEST(MeshBatches, InstancesCarryTheMatrixRowsAndNormalsThatStayPerpendicularToTheSurface) {
    struct Case {
        const char* name;
        Vector3 scale;
        Vector3 euler;
    } cases[] = {
        {"uniform", {2, 2, 2}, {0, 0, 0}},
        {"squashed and turned", {3, 0.5f, 1}, {20, 35, -10}},
        {"mirrored", {-1, 1, 1}, {0, 90, 0}},
    };
    for (const Case& c : cases) {
        const Matrix4x4 model = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(c.euler.x, c.euler.y, c.euler.z), c.scale);
        const MeshInstance in = PackInstance(model, Color(0.1f, 0.2f, 0.3f, 0.4f), Color(0.5f, 0.6f, 0.7f), 0.8f);
        // The top three rows are stored one after another, four values each; the last row of an
        // affine matrix is fixed and is not compared here.
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 4; ++col) EXPECT_FLOAT_EQ(in.model[r * 4 + col], model(r, col)) << c.name;
        auto normalOf = [&](Vector3 n) {
            return Vector3(in.normal[0] * n.x + in.normal[1] * n.y + in.normal[2] * n.z,
                           in.normal[3] * n.x + in.normal[4] * n.y + in.normal[5] * n.z,
                           in.normal[6] * n.x + in.normal[7] * n.y + in.normal[8] * n.z);
        };
        // A slanted face of the unit cube: its normal and two edges lying in it.
        const Vector3 n(1, 1, 0), e1(1, -1, 0), e2(0, 0, 1);
        // Edges go through the model matrix, but a normal cannot: with uneven scale it would tilt
        // off the surface. n and e1 are perpendicular, 1 * 1 + 1 * -1 = 0, and must stay so after
        // their separate transforms.
        const Vector3 worldN = normalOf(n);
        const Vector3 t1 = model.MultiplyVector(e1), t2 = model.MultiplyVector(e2);
        EXPECT_NEAR(Vector3::Dot(worldN.Normalized(), t1.Normalized()), 0.0f, 1e-4f) << c.name;
        EXPECT_NEAR(Vector3::Dot(worldN.Normalized(), t2.Normalized()), 0.0f, 1e-4f) << c.name;
        // Outward stays outward: the point pushed along the normal moves away from the centre.
        const Vector3 centre = model.MultiplyPoint3x4(Vector3::Zero());
        const Vector3 onFace = model.MultiplyPoint3x4(Vector3(0.25f, 0.25f, 0.0f));
        // A normal matrix built from plain cofactors changes sign when the model mirrors, because
        // the determinant is negative. The perpendicular checks cannot see that, so this one
        // compares with a direction known to point outwards.
        EXPECT_GT(Vector3::Dot(worldN, onFace - centre), 0.0f) << c.name;
        EXPECT_FLOAT_EQ(in.color[3], 0.4f);
        EXPECT_FLOAT_EQ(in.emission[1], 0.6f);
        EXPECT_FLOAT_EQ(in.emission[3], 0.8f) << "smoothness rides with the glow";
    }
    // A zero scale makes the determinant 0, so the matrix has no inverse, and dividing by it would
    // put infinities or NaN into the normals.
    const MeshInstance flat = PackInstance(Matrix4x4::Scale({1, 0, 1}), Color::White(), Color::Black(), 0.0f);
    for (float v : flat.normal) EXPECT_TRUE(std::isfinite(v));
}

TEST(ShadowCache, TheFitHoldsWhileTheNeededRegionStaysInsideAndIsRedoneOtherwise) {
    ShadowCache cache;
    const Quaternion sun = Quaternion::Euler(50, -30, 0);
    const ShadowFitBox first = cache.Fit(sun, {-5, -5, 0}, {5, 5, 10}, 2048);
    EXPECT_GE(first.half, 5.0f);
    EXPECT_LE(first.half, 5.0f * (1.0f + cache.roomToSpare) + 0.5f);
    EXPECT_GT(first.version, 0u);
    struct Case {
        const char* what;
        Quaternion rotation;
        Vector3 lo, hi;
        int size;
        bool holds;
    } cases[] = {
        {"the same region", sun, {-5, -5, 0}, {5, 5, 10}, 2048, true},
        {"a small step inside the room to spare", sun, {-4.6f, -5, 0}, {5.4f, 5, 10}, 2048, true},
        {"a region reaching past the side", sun, {-5, -5, 0}, {9, 5, 10}, 2048, false},
        {"a region reaching past the depth range", sun, {-5, -5, -30}, {5, 5, 10}, 2048, false},
        {"a region much smaller than the box", sun, {-1, -1, 0}, {1, 1, 10}, 2048, false},
        {"another sun direction", Quaternion::Euler(60, -30, 0), {-5, -5, 0}, {5, 5, 10}, 2048, false},
        {"another map size", sun, {-5, -5, 0}, {5, 5, 10}, 1024, false},
    };
    // Every case starts from the same first fit in a new cache, and an unchanged version means the
    // box was kept. Staying inside is not enough to keep it: a need of half-width 1 in a box of at
    // least 5 is refitted as well.
    for (const Case& c : cases) {
        ShadowCache fresh;
        const uint64_t before = fresh.Fit(sun, {-5, -5, 0}, {5, 5, 10}, 2048).version;
        const ShadowFitBox& box = fresh.Fit(c.rotation, c.lo, c.hi, c.size);
        EXPECT_EQ(box.version == before, c.holds) << c.what;
        // Whatever happened, the box covers what was needed.
        EXPECT_LE(box.centreX - box.half, c.lo.x) << c.what;
        EXPECT_GE(box.centreX + box.half, c.hi.x) << c.what;
        EXPECT_LE(box.centreY - box.half, c.lo.y) << c.what;
        EXPECT_GE(box.centreY + box.half, c.hi.y) << c.what;
        EXPECT_LE(box.nearZ, c.lo.z) << c.what;
        EXPECT_GE(box.farZ, c.hi.z) << c.what;
    }
}

TEST(ShadowCache, CastersSettleAfterKeepingTheirPoseAndAreForgottenWhenGone) {
    ShadowCache cache;
    cache.settleFrames = 3;
    const uint64_t still = ShadowCache::PoseHash(1, 1, false, Matrix4x4::Translate({1, 0, 0}));
    const uint64_t moved = ShadowCache::PoseHash(1, 1, false, Matrix4x4::Translate({1.001f, 0, 0}));
    EXPECT_NE(still, moved);
    EXPECT_NE(still, ShadowCache::PoseHash(1, 2, false, Matrix4x4::Translate({1, 0, 0}))) << "an edited mesh";
    EXPECT_NE(still, ShadowCache::PoseHash(1, 1, true, Matrix4x4::Translate({1, 0, 0}))) << "double-sided casts differently";
    std::vector<bool> settled;
    // A pose counts as settled once it has been held for settleFrames frames, so with 3 the fourth
    // question is the first to be answered yes. IsSettled notes the pose for this frame and
    // EndFrame closes the frame, so the count needs both in each round.
    for (int frame = 0; frame < 5; ++frame) {
        settled.push_back(cache.IsSettled(42, still));
        cache.EndFrame();
    }
    EXPECT_EQ(settled, (std::vector<bool>{false, false, false, true, true}));
    EXPECT_FALSE(cache.IsSettled(42, moved)) << "moving starts the count again";
    cache.EndFrame();
    EXPECT_FALSE(cache.IsSettled(42, moved));
    cache.EndFrame();
    cache.EndFrame();  // a frame without it: forgotten
    // Had the caster not been forgotten, its two earlier frames in this pose would count and frame
    // 1 would answer true. The count starts over instead and needs three frames again.
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_FALSE(cache.IsSettled(42, moved)) << "frame " << frame << " after coming back";
        cache.EndFrame();
    }
    EXPECT_TRUE(cache.IsSettled(42, moved));
}

TEST(RenderScale, TheSceneIsDrawnAtTheSetScaleAndLargeWindowsOfASoftwareRasteriserAtHalf) {
    RenderQuality gpu;
    RenderQuality software = RenderSystem::QualityFor("llvmpipe (LLVM 15.0.6, 256 bits)");
    RenderQuality fixed;
    fixed.renderScale = 0.7f;
    RenderQuality tooSmall;
    tooSmall.renderScale = 0.01f;
    struct Case {
        const char* what;
        const RenderQuality* quality;
        int w, h;
        float scale;
    } cases[] = {
        {"a graphics card at any size", &gpu, 3840, 2160, 1.0f},
        {"a phone-sized window on software", &software, 528, 942, 1.0f},
        {"a 720 x 1280 window on software", &software, 720, 1280, 0.5f},
        {"a 4K window on software", &software, 3840, 2160, 600000.0f},  // checked by pixel count below
        {"a scale set by hand", &fixed, 720, 1280, 0.7f},
        {"a scale below the least", &tooSmall, 720, 1280, 0.25f},
    };
    for (const Case& c : cases) {
        const float s = RenderSystem::SceneScaleFor(*c.quality, c.w, c.h);
        // The scales tested here do not exceed 1, so a larger number in the table is a limit in
        // pixels. 3840 x 2160 is 8,294,400 pixels and half scale would leave 2,073,600, so s has
        // to drop to at most about sqrt(600000 / 8294400) = 0.269.
        if (c.scale > 1.0f) {
            const double pixels = c.w * s * c.h * s;
            EXPECT_LE(pixels, c.scale * 1.001) << c.what;
            EXPECT_GT(pixels, c.scale * 0.9) << c.what;
        } else {
            EXPECT_FLOAT_EQ(s, c.scale) << c.what;
        }
    }
    EXPECT_EQ(RenderSystem::QualityFor("AMD Radeon RX 6600").maxScenePixels, 0);
    // The sun's maps live in main memory on a software rasteriser: 16-bit depths there only.
    EXPECT_TRUE(software.compactShadowMaps);
    EXPECT_FALSE(RenderSystem::QualityFor("AMD Radeon RX 6600").compactShadowMaps);

    struct Text {
        const char* text;
        float expected;
    } texts[] = {{"0.5", 0.5f}, {"1", 1.0f}, {"3", 1.0f}, {"0.1", 0.25f}, {"", 0.8f}, {nullptr, 0.8f},
                 {"half", 0.8f}, {"0.5x", 0.8f}, {"-1", 0.8f}, {"0", 0.8f}, {"nan", 0.8f}};
    // Text that is not wholly a positive number gives the fallback 0.8, so "0.5x" is not read as
    // 0.5. A positive number is clamped to the range 0.25 to 1 instead: "0.1" gives 0.25 and "3"
    // gives 1. Comparisons with NaN are false, so a plain range check could let "nan" through.
    for (const Text& t : texts)
        EXPECT_FLOAT_EQ(RenderSystem::ParseRenderScale(t.text, 0.8f), t.expected) << (t.text ? t.text : "(null)");
}
