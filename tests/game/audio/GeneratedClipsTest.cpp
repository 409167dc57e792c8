// The clips the build synthesises: each exists where the resources are looked up, has the
// length it is meant to have and is clearly audible; the music loops without a seam.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "engine/audio/AudioClip.h"
#include "engine/core/Application.h"
#include "tools/sfxgen/ClipCatalogue.h"

namespace {

std::filesystem::path AudioDir() { return eng::Application::generatedPath() / "resources" / "Audio"; }

struct Level {
    double peak = 0.0, rms = 0.0;
};
Level Measure(const eng::AudioClip& clip) {
    Level l;
    double sum = 0.0;
    for (int16_t s : clip.samples()) {
        double v = s / 32768.0;
        l.peak = std::max(l.peak, std::fabs(v));
        sum += v * v;
    }
    l.rms = clip.samples().empty() ? 0.0 : std::sqrt(sum / static_cast<double>(clip.samples().size()));
    return l;
}

TEST(GeneratedClipsTest, EveryClipExistsHasItsLengthAndIsAudible) {
    ASSERT_GE(sfx::Catalogue().size(), 20u);
    std::set<size_t> fingerprints;
    for (const sfx::ClipDef& def : sfx::Catalogue()) {
        SCOPED_TRACE(def.name);
        auto path = AudioDir() / (def.name + ".wav");
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        std::string error;
        auto clip = eng::AudioClip::LoadFile(path, &error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->frequency(), 44100);
        EXPECT_GE(clip->length(), def.minSeconds);
        EXPECT_LE(clip->length(), def.maxSeconds);
        Level l = Measure(*clip);
        EXPECT_GT(l.peak, 0.3) << "not silent";
        EXPECT_GT(l.rms, 0.01) << "more than a click";
        EXPECT_LT(l.peak, 1.0) << "normalised below full scale";
        // Variants of one sound must differ: no two files are the same audio.
        size_t h = std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(clip->samples().data()),
                                                                  clip->samples().size() * 2));
        EXPECT_TRUE(fingerprints.insert(h).second) << "identical to another clip";
    }
}

TEST(GeneratedClipsTest, TheMusicIsAStereoLoopWithoutASeam) {
    auto clip = eng::AudioClip::LoadFile(AudioDir() / "Music.wav");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_GE(clip->length(), 20.0f);
    EXPECT_LE(clip->length(), 40.0f);
    const auto& s = clip->samples();
    size_t frames = static_cast<size_t>(clip->frames());
    // The jump from the last frame to the first must look like any other step of the signal.
    double typical = 0.0;
    for (size_t i = 1; i < frames; ++i) typical += std::abs(s[2 * i] - s[2 * (i - 1)]);
    typical /= static_cast<double>(frames - 1);
    for (int ch = 0; ch < 2; ++ch) {
        double seam = std::abs(s[static_cast<size_t>(ch)] - s[2 * (frames - 1) + static_cast<size_t>(ch)]);
        EXPECT_LT(seam, 8.0 * typical + 64.0) << "channel " << ch;
    }
    // Something happens in every bar (2 s): the tune does not stop anywhere.
    for (int bar = 0; bar < static_cast<int>(clip->length() / 2.0f); ++bar) {
        double sum = 0.0;
        size_t from = static_cast<size_t>(bar) * 88200, to = std::min(frames, from + 88200);
        for (size_t i = from; i < to; ++i) sum += std::abs(static_cast<double>(s[2 * i]));
        EXPECT_GT(sum / static_cast<double>(to - from), 1000.0) << "bar " << bar;
    }
}

}  // namespace
