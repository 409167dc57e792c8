/*
 * Checks how an audio source keeps time, what it mixes to and when it stops, without a sound
 * device. The synthetic clock advances 1/16 s per frame, so tests can name the frame on which a
 * clip ends. The NullPlayback tests run twice, with a silent AudioSystem and with none, and must
 * give the same results. The rest cover enabling, the main camera's source and listener, and a
 * system destroyed while a clip plays.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "tests/engine/audio/AudioTestClips.h"

namespace {

using eng::AudioSource;

// Synthetic frames of 1/16 s, exact in binary, so clip ends land on known frames.
constexpr double kFrame = 1.0 / 16.0;

struct Fixture {
    explicit Fixture(bool withSystem) {
        if (withSystem) {
            system = std::make_unique<eng::AudioSystem>(eng::AudioBackendKind::Null);
            runtime.AddSystem(system.get());
        }
    }
    AudioSource* MakeSource(float clipSeconds, bool loop = false) {
        auto* go = eng::GameObject::Create("Speaker");
        auto* s = go->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->clip = audiotest::Tone(clipSeconds);
        s->loop = loop;
        return s;
    }
    // Declared before system: members are destroyed in reverse order, so the system goes first,
    // while the runtime it was added to still exists.
    eng::Runtime runtime{std::make_unique<eng::SyntheticClock>(kFrame)};
    std::unique_ptr<eng::AudioSystem> system;
};

// The null behaviour is the same with the null backend and with no audio system at all.
class NullPlayback : public ::testing::TestWithParam<bool> {};

TEST_P(NullPlayback, AClipPlaysForItsLengthOnTheGameClock) {
    Fixture f(GetParam());
    AudioSource* s = f.MakeSource(0.5f);
    f.runtime.Frame();
    s->Play();
    EXPECT_TRUE(s->IsPlaying());
    f.runtime.Frames(7);  // 7/16 s of the 8/16 s clip
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_FLOAT_EQ(s->time(), 7.0f / 16.0f);
    // The eighth frame reaches 8/16 s exactly, which already counts as the end, and the time goes
    // back to zero.
    f.runtime.Frame();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
}

TEST_P(NullPlayback, TimeScaleStretchesAndPauseHoldsTheClip) {
    Fixture f(GetParam());
    AudioSource* s = f.MakeSource(0.5f);
    // Each frame now adds 1/32 s, and the clip needs 16 of them. The 40 paused frames would add
    // 1.25 s if time leaked through; afterwards one more frame ends the clip.
    eng::Time::SetTimeScale(0.5f);
    s->Play();
    f.runtime.Frames(15);  // 15/32 s of game time
    EXPECT_TRUE(s->IsPlaying());
    eng::Audio::SetPaused(true);
    f.runtime.Frames(40);
    EXPECT_TRUE(s->IsPlaying()) << "a paused clip still counts as playing";
    EXPECT_FLOAT_EQ(s->time(), 15.0f / 32.0f);
    eng::Audio::SetPaused(false);
    f.runtime.Frame();
    EXPECT_FALSE(s->IsPlaying());
}

TEST_P(NullPlayback, ALoopNeverEndsAndWrapsItsTime) {
    Fixture f(GetParam());
    AudioSource* s = f.MakeSource(0.25f, true);
    // At the default 22050 Hz a quarter second is 5512.5 frames, cut to 5512, and five slightly
    // short loops would shift the expected time.
    s->clip = audiotest::Tone(0.25f, 16000);  // exactly 4000 frames
    s->Play();
    f.runtime.Frames(21);  // 21/16 s = 5 loops and 1/16 s
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_FLOAT_EQ(s->time(), 1.0f / 16.0f);
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
}

TEST_P(NullPlayback, PlayRestartsAndMuteKeepsTimeRunning) {
    Fixture f(GetParam());
    AudioSource* s = f.MakeSource(0.5f);
    s->mute = true;
    s->Play();
    f.runtime.Frames(6);
    // Restarting at 6/16 s must reset the count: without that, the next 7 frames would reach 13/16
    // s, past the end of the clip.
    s->Play();
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
    f.runtime.Frames(7);
    EXPECT_TRUE(s->IsPlaying());
    f.runtime.Frame();
    EXPECT_FALSE(s->IsPlaying()) << "a muted clip ends at its length like any other";
    EXPECT_FLOAT_EQ(s->CurrentMix().gain, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Audio, NullPlayback, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "NullBackend" : "NoSystem"; });

TEST(AudioSourceTest, DisabledSourcesDoNotPlayAndDeactivationStops) {
    Fixture f(true);
    AudioSource* s = f.MakeSource(1.0f);
    eng::Log::Capture log;
    s->SetEnabled(false);
    s->Play();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(log.Count("Can not play a disabled audio source"), 1);
    s->SetEnabled(true);
    s->Play();
    s->gameObject()->SetActive(false);
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_TRUE(AudioSource::Playing().empty());
}

TEST(AudioSourceTest, PlayOnAwakeStartsWhenEnabledAndAMissingClipPlaysNothing) {
    Fixture f(true);
    auto* go = eng::GameObject::Create("Music");
    // Inactive while the component is added, so the clip and loop flag are in place when
    // activation triggers play on awake.
    go->SetActive(false);
    auto* s = go->AddComponent<AudioSource>();
    s->clip = audiotest::Tone(1.0f);
    s->loop = true;
    go->SetActive(true);
    EXPECT_TRUE(s->IsPlaying());

    AudioSource* silent = f.MakeSource(1.0f);
    silent->clip = nullptr;
    silent->Play();
    EXPECT_FALSE(silent->IsPlaying());
}

TEST(AudioSourceTest, TheMusicIsTheSourceOnTheMainCamera) {
    Fixture f(true);
    // A source without the camera tag comes first, to show that not just any source is taken.
    f.MakeSource(1.0f);
    EXPECT_EQ(eng::Audio::MainCameraSource(), nullptr);
    auto* cam = eng::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    auto* music = cam->AddComponent<AudioSource>();
    EXPECT_EQ(eng::Audio::MainCameraSource(), music);
}

TEST(AudioSourceTest, PositionalSourcesMixAgainstTheMainCameraListener) {
    Fixture f(true);
    auto* other = eng::GameObject::Create("Other Listener");
    other->AddComponent<eng::AudioListener>();
    other->transform()->SetPosition({100, 0, 0});
    auto* cam = eng::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    auto* ears = cam->AddComponent<eng::AudioListener>();
    EXPECT_EQ(eng::AudioListener::Main(), ears) << "the main camera's listener wins over an earlier one";

    AudioSource* s = f.MakeSource(1.0f);
    s->spatialBlend = 1.0f;
    s->minDistance = 1.0f;
    // The camera is at the origin, so the source is 2 units to its right: twice minDistance gives
    // half gain, panned fully right. From the other listener it would be 98 units to the left.
    s->transform()->SetPosition({2, 0, 0});
    auto mix = s->CurrentMix();
    EXPECT_NEAR(mix.gain, 0.5f, 1e-5f);
    EXPECT_NEAR(mix.pan, 1.0f, 1e-5f);

    cam->SetActive(false);
    EXPECT_EQ(eng::AudioListener::Main(), other->GetComponent<eng::AudioListener>());
}

TEST(AudioSourceTest, ASourceOutlivingItsSystemKeepsItsState) {
    eng::Runtime runtime{std::make_unique<eng::SyntheticClock>(kFrame)};
    auto system = std::make_unique<eng::AudioSystem>(eng::AudioBackendKind::Null);
    runtime.AddSystem(system.get());
    auto* go = eng::GameObject::Create("Speaker");
    auto* s = go->AddComponent<AudioSource>();
    s->clip = audiotest::Tone(0.25f);
    s->Play();
    EXPECT_NE(s->voice(), 0u);
    // Destroyed in mid-play: the source must drop its voice, 0 meaning none, and go on counting
    // game time. The clip lasts about 4 frames, so it survives three and ends on the fourth.
    system.reset();
    EXPECT_EQ(s->voice(), 0u);
    EXPECT_EQ(eng::AudioSystem::Current(), nullptr);
    runtime.Frames(3);
    EXPECT_TRUE(s->IsPlaying());
    runtime.Frame();
    EXPECT_FALSE(s->IsPlaying());
}

}  // namespace
