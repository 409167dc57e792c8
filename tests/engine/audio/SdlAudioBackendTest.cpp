// Plays through the real SDL2_mixer output on SDL's dummy driver, which consumes audio in
// real time without a sound card, so this runs on CI machines.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "tests/engine/audio/AudioTestClips.h"

namespace {

using eng::AudioBackendKind;
using eng::AudioSource;

// Frames until `done` holds, sleeping between them; gives up after `limitSeconds` of wall
// time so a broken device cannot hang the suite (the bound is not what is tested).
template <class F>
bool RunUntil(eng::Runtime& rt, F done, double limitSeconds = 10.0) {
    auto start = std::chrono::steady_clock::now();
    while (!done()) {
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > limitSeconds)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        rt.Frame();
    }
    return true;
}

class SdlAudioBackendTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
};

TEST_F(SdlAudioBackendTest, ClipsStartAndFinishOnTheDevice) {
    eng::Runtime rt;
    eng::AudioSystem audio(AudioBackendKind::Sdl);
    rt.AddSystem(&audio);
    ASSERT_EQ(audio.backendKind(), AudioBackendKind::Sdl);
    EXPECT_STREQ(audio.backendName(), "sdl2_mixer");

    auto* go = eng::GameObject::Create("Speaker");
    auto* a = go->AddComponent<AudioSource>();
    auto* b = go->AddComponent<AudioSource>();
    a->playOnAwake = b->playOnAwake = false;
    a->clip = audiotest::Tone(0.15f);
    b->clip = audiotest::Tone(0.3f, 44100);
    b->spatialBlend = 1.0f;
    a->Play();
    b->Play();
    ASSERT_NE(a->voice(), 0u);
    ASSERT_NE(b->voice(), 0u);
    rt.Frame();
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_TRUE(b->IsPlaying());
    EXPECT_TRUE(RunUntil(rt, [&] { return !a->IsPlaying() && !b->IsPlaying(); })) << "both clips finish";
    EXPECT_TRUE(AudioSource::Playing().empty());

    // The same clip again reuses its converted form and plays once more.
    a->Play();
    rt.Frame();
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_TRUE(RunUntil(rt, [&] { return !a->IsPlaying(); }));
}

TEST_F(SdlAudioBackendTest, StopAndLoopAndPauseOnTheDevice) {
    eng::Runtime rt;
    eng::AudioSystem audio(AudioBackendKind::Sdl);
    rt.AddSystem(&audio);
    ASSERT_EQ(audio.backendKind(), AudioBackendKind::Sdl);
    auto* go = eng::GameObject::Create("Music");
    auto* music = go->AddComponent<AudioSource>();
    music->playOnAwake = false;
    music->clip = audiotest::Tone(0.05f);
    music->loop = true;
    music->Play();
    // A 50 ms loop outlives many of its own lengths.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < until) {
        rt.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(music->IsPlaying());

    // Paused: a short one-shot started now is held and does not finish.
    eng::Audio::SetPaused(true);
    auto* sfx = go->AddComponent<AudioSource>();
    sfx->playOnAwake = false;
    sfx->clip = audiotest::Tone(0.05f);
    sfx->Play();
    EXPECT_FALSE(RunUntil(
        rt, [&] { return !sfx->IsPlaying(); }, 0.4))
        << "a paused sound does not run out";
    eng::Audio::SetPaused(false);
    EXPECT_TRUE(RunUntil(rt, [&] { return !sfx->IsPlaying(); }));

    music->Stop();
    EXPECT_FALSE(music->IsPlaying());
    rt.Frame();
    EXPECT_FALSE(music->IsPlaying());
}

TEST_F(SdlAudioBackendTest, NoDeviceWritesOneErrorAndContinuesSilent) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    eng::Runtime rt;
    eng::Log::Capture log;
    eng::AudioSystem audio(AudioBackendKind::Sdl);
    rt.AddSystem(&audio);
    EXPECT_EQ(audio.backendKind(), AudioBackendKind::Null);
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
    EXPECT_TRUE(log.ContainsPart("no audio device"));

    auto* go = eng::GameObject::Create("Speaker");
    auto* s = go->AddComponent<AudioSource>();
    s->clip = audiotest::Tone(0.1f);
    s->Play();
    EXPECT_TRUE(s->IsPlaying());
    rt.RunFor(0.2);
    EXPECT_FALSE(s->IsPlaying()) << "the silent game still runs clips on its clock";
}

}  // namespace
