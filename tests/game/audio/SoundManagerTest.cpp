/*
 * Drives SoundManager inside a small scene with a synthetic clock and the Null audio backend, so
 * clips, repeat gaps and mixes advance by exact frames. PlaySound takes an object from the pool
 * and gives it a clip and a position; the tests watch the result through the playing sources, the
 * active pool objects, the repeat timers and the mixed gain. SoundManager::Instance and
 * PlayerPrefs are shared by everything in the process, so each test builds its own SoundScene,
 * which clears the instance at both ends. Settings are read when a manager is created, so stored
 * values have to be written before that.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <set>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/Prefab.h"
#include "engine/math/Random.h"
#include "game/audio/SoundManager.h"
#include "game/util/ObjectPooling.h"
#include "tests/engine/audio/AudioTestClips.h"
#include "tests/engine/core/TempDataDir.h"

namespace {

using eng::AudioSource;
using game::Sound;
using game::SoundManager;

// A template held in the test scene, inactive; the pool copies it.
class HeldPrefab : public eng::Prefab {
public:
    explicit HeldPrefab(eng::GameObject* r) : root_(r) {}
    eng::GameObject* root() const override { return root_; }

private:
    // A plain pointer that does not own the template; the object belongs to the scene it was
    // created in.
    eng::GameObject* root_;
};

// Tells the component registry how to copy an AudioSource, so that the pool's copies take over the
// template's settings. The registry outlives a single scene, so later calls find the entry and
// return early.
void RegisterAudioSourceCopy() {
    if (eng::ComponentRegistry::Find(typeid(AudioSource))) return;
    auto& t = eng::ComponentRegistry::Register<AudioSource>("AudioSource");
    // Only settings are copied, not whether the source is playing or where it is in its clip. The
    // group is not copied either, so a copy keeps the default one.
    t.copy = [](const eng::Component& s, eng::Component& d, const eng::ObjectRemap&) {
        const auto& a = static_cast<const AudioSource&>(s);
        auto& b = static_cast<AudioSource&>(d);
        b.clip = a.clip, b.volume = a.volume, b.mute = a.mute, b.loop = a.loop, b.playOnAwake = a.playOnAwake;
        b.spatialBlend = a.spatialBlend, b.minDistance = a.minDistance, b.maxDistance = a.maxDistance;
    };
}

// A level-like scene: an object pool of "Sound" objects, a main camera with the music and the
// listener, and a sound manager whose records cover every sound but UIOffer.
struct SoundScene {
    explicit SoundScene(int poolSize = 4, bool expand = true, double frame = 1.0 / 60.0)
        : runtime(std::make_unique<eng::SyntheticClock>(frame)) {
        RegisterAudioSourceCopy();
        runtime.AddSystem(&audio);
        // A fixed seed makes the draws from eng::Random the same on every run.
        eng::Random::InitState(1234);
        // Must come before the manager is added: with an old instance still registered, the new
        // manager would take itself for a second copy and destroy its object.
        SoundManager::Instance.Reset();

        auto* tpl = eng::GameObject::Create("Sound Template");
        tpl->SetTag("Sound");
        auto* src = tpl->AddComponent<AudioSource>();
        // Otherwise a copy could start by itself when the pool activates it, before PlaySound has
        // chosen its clip.
        src->playOnAwake = false;
        src->spatialBlend = 1.0f;
        tpl->SetActive(false);
        prefab = std::make_shared<HeldPrefab>(tpl);
        auto* poolObject = eng::GameObject::Create("Pool");
        pool = poolObject->AddComponent<game::ObjectPooling>();
        pool->itemsToPool.push_back({prefab, poolSize, expand});

        MakeCamera();
        auto* managerObject = eng::GameObject::Create("Sound Manager");
        manager = managerObject->AddComponent<SoundManager>();
        for (int i = 0; i < game::kSoundCount; ++i) {
            auto s = static_cast<Sound>(i);
            if (s == Sound::UIOffer) continue;
            // Every sound gets a clip object of its own, stored under its enum value, so a test
            // can tell by pointer which record was used. The slot of UIOffer stays null.
            clips[i] = audiotest::Tone(0.2f);
            manager->GameSounds.push_back({s, {clips[i]}});
        }
        // One frame passes here so that the components added above have had their first update
        // before the test body touches them.
        runtime.Frame();
    }
    // Runs before the members are destroyed, so the instance is cleared while the runtime still
    // exists.
    ~SoundScene() { SoundManager::Instance.Reset(); }
    // Also called after a scene change. It then points `music` at the new camera's source, so keep
    // the returned pointer or read the member again afterwards.
    AudioSource* MakeCamera() {
        auto* cam = eng::GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<eng::AudioListener>();
        music = cam->AddComponent<AudioSource>();
        music->group = eng::AudioGroup::Music;
        music->loop = true;
        music->clip = audiotest::Tone(3.0f);
        music->Play();
        return music;
    }
    /// Pooled sound sources that are playing now.
    int PlayingEffects() const {
        // The tag, copied from the template, keeps out the music and any source that a test adds
        // on its own.
        int n = 0;
        for (AudioSource* s : AudioSource::Playing())
            if (s->gameObject()->CompareTag("Sound")) ++n;
        return n;
    }
    // Counts objects in use, whether or not they sound. The handle is tested first because a
    // pooled object may have been destroyed.
    int ActivePooled() const {
        int n = 0;
        for (const auto& h : pool->pooledObjects)
            if (h && h->activeSelf()) ++n;
        return n;
    }

    // Declared first, so the data directory is in place before the runtime starts and is still
    // there when it shuts down.
    eng::testing::TempDataDir prefs{"sound-manager"};
    eng::Runtime runtime;
    eng::AudioSystem audio{eng::AudioBackendKind::Null};
    std::shared_ptr<HeldPrefab> prefab;
    game::ObjectPooling* pool = nullptr;
    SoundManager* manager = nullptr;
    AudioSource* music = nullptr;
    eng::AssetPtr<eng::AudioClip> clips[game::kSoundCount];
};

TEST(SoundManagerTest, FootstepsEveryFramePlayAtMostOncePerHalfSecondOfGameTime) {
    SoundScene scene(16);
    std::vector<float> plays;
    while (eng::Time::TimeSinceStart() < 5.0f) {
        int before = scene.PlayingEffects();
        // A granted footstep is recognised by its timer: PlaySound stores a new time when it plays
        // and leaves the old one when it refuses.
        float last = scene.manager->soundTimerDictionary[Sound::PlayerWalk];
        scene.manager->PlaySound(Sound::PlayerWalk, {1, 0, 2});
        if (scene.manager->soundTimerDictionary[Sound::PlayerWalk] != last) {
            plays.push_back(eng::Time::TimeSinceStart());
            EXPECT_EQ(scene.PlayingEffects(), before + 1) << "each granted footstep plays one pooled sound";
        } else {
            EXPECT_EQ(scene.PlayingEffects(), before);
        }
        scene.runtime.Frame();
    }
    // Gaps of just over 0.5 s fit about nine plays into 5 s, so eight leaves some room. It also
    // guarantees that front() below has an element.
    ASSERT_GE(plays.size(), 8u);
    EXPECT_GT(plays.front(), 0.5f) << "no footstep before 0.5 s of game time";
    // The timer starts at 0 and the gap must be exceeded, so frame 30 (0.5 s) is still too early
    // and frame 31 (about 0.517 s) plays. Two frames of tolerance put the limit at about 0.533 s.
    EXPECT_LT(plays.front(), 0.5f + 2.0f / 60.0f);
    for (size_t i = 1; i < plays.size(); ++i) {
        EXPECT_GT(plays[i] - plays[i - 1], 0.5f);
        EXPECT_LT(plays[i] - plays[i - 1], 0.5f + 2.0f / 60.0f);
    }
}

TEST(SoundManagerTest, RepeatGapsRunOnTheGameClock) {
    // Sixteenths of a second are exact in binary, so the frame times add up without rounding.
    SoundScene scene(4, true, 1.0 / 16.0);
    eng::Time::SetTimeScale(0.01f);
    scene.runtime.RunFor(0.4);  // game time: 0.4 s, behind a menu that took 40 s
    EXPECT_FALSE(scene.manager->CanPlaySound(Sound::PlayerWalk));
    scene.runtime.RunFor(0.2);
    EXPECT_TRUE(scene.manager->CanPlaySound(Sound::PlayerWalk));
}

TEST(SoundManagerTest, EachLimitedSoundHasItsOwnClock) {
    SoundScene scene;
    // The timers start at 0, so without this wait the limited sounds would be refused for being
    // too early.
    scene.runtime.RunFor(1.05);
    scene.manager->PlaySound(Sound::PlayerBump, {0, 0, 0});
    scene.manager->PlaySound(Sound::GlassShattered, {0, 0, 0});
    scene.manager->PlaySound(Sound::PlayerBump, {0, 0, 0});
    EXPECT_EQ(scene.PlayingEffects(), 2) << "bump and glass both play in one frame; the second bump does not";
    for (Sound s : {Sound::WoodShattered, Sound::MetalShattered, Sound::GenericShattered})
        EXPECT_TRUE(scene.manager->CanPlaySound(s)) << game::SoundName(s);
    for (Sound s : {Sound::PlayerBump, Sound::GlassShattered}) EXPECT_FALSE(scene.manager->CanPlaySound(s));
    // Unlimited sounds play back to back.
    EXPECT_TRUE(scene.manager->CanPlaySound(Sound::UITap));
    EXPECT_TRUE(scene.manager->CanPlaySound(Sound::UITap));
    // Footstep, bump and the four shattering sounds have timers. Asking about UITap must not add a
    // seventh entry.
    EXPECT_EQ(scene.manager->soundTimerDictionary.size(), 6u);
}

TEST(SoundManagerTest, EffectsOffIsSilentAndLeavesTheMusicAlone) {
    SoundScene scene;
    // Long enough for a footstep to be due, so that only the switch can be what keeps it from
    // playing.
    scene.runtime.RunFor(2.0);
    scene.manager->SetSFXOn(false);
    EXPECT_EQ(eng::PlayerPrefs::GetInt("isSFXOn", 1), 0);
    scene.manager->PlaySound(Sound::UITap);
    scene.manager->PlaySound(Sound::PlayerWalk);
    EXPECT_EQ(scene.ActivePooled(), 0);
    EXPECT_FLOAT_EQ(scene.manager->soundTimerDictionary[Sound::PlayerWalk], 0.0f) << "no repeat time spent";
    EXPECT_TRUE(scene.music->IsPlaying());
    EXPECT_FALSE(scene.music->mute);
    scene.manager->SetSFXOn(true);
    scene.manager->PlaySound(Sound::UITap);
    EXPECT_EQ(scene.PlayingEffects(), 1);
}

TEST(SoundManagerTest, APlayedEffectSitsAtItsPositionAndReturnsToThePoolWhenItsClipEnds) {
    SoundScene scene(2, false, 1.0 / 16.0);
    scene.manager->PlaySound(Sound::LevelWin, {3, 1, -2});
    scene.manager->PlaySound(Sound::UICoin);
    scene.manager->PlaySound(Sound::UITap);
    EXPECT_EQ(scene.ActivePooled(), 2) << "with both copies in use and no growth, the third is skipped";
    eng::GameObject* first = scene.pool->pooledObjects[0].Get();
    EXPECT_EQ(first->transform()->position(), eng::Vector3(3, 1, -2));
    EXPECT_EQ(first->GetComponent<AudioSource>()->clip, scene.clips[static_cast<int>(Sound::LevelWin)]);
    scene.runtime.Frames(3);  // 0.1875 s of the 0.2 s clips
    EXPECT_EQ(scene.ActivePooled(), 2);
    // The fourth frame brings the total to 0.25 s, past the 0.2 s of the clips, and both copies go
    // back in that frame.
    scene.runtime.Frame();
    EXPECT_EQ(scene.ActivePooled(), 0);
    scene.manager->PlaySound(Sound::UITap);
    EXPECT_EQ(scene.ActivePooled(), 1) << "a returned copy is handed out again";
}

TEST(SoundManagerTest, ASoundWithoutARecordLogsAndGivesItsObjectBack) {
    SoundScene scene;
    eng::Log::Capture log;
    scene.manager->PlaySound(Sound::UIOffer);
    EXPECT_EQ(log.Count("Sound UIOffer not found!"), 1);
    // No frame runs in between, so the object must already be inactive when PlaySound returns.
    EXPECT_EQ(scene.ActivePooled(), 0);
    EXPECT_EQ(scene.PlayingEffects(), 0);
}

TEST(SoundManagerTest, ClipChoiceCoversEveryClipOfARecord) {
    SoundScene scene;
    auto a = audiotest::Tone(0.1f), b = audiotest::Tone(0.1f), c = audiotest::Tone(0.1f);
    // Goes to the front because the scene already has a record for this sound and the first one
    // found is used; at the end it would not be reached.
    scene.manager->GameSounds.insert(scene.manager->GameSounds.begin(), {Sound::PlayerDropProp, {a, b, c}});
    std::set<eng::AudioClip*> seen;
    // With even odds, the chance that 200 draws miss a given one of the three clips is (2/3)^200,
    // which is practically nil.
    for (int i = 0; i < 200; ++i) seen.insert(scene.manager->GetAudioClip(Sound::PlayerDropProp).get());
    EXPECT_EQ(seen, (std::set<eng::AudioClip*>{a.get(), b.get(), c.get()}));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(scene.manager->GetAudioClip(Sound::LevelLose), scene.clips[static_cast<int>(Sound::LevelLose)]);
    // The first record of a sound wins over a later one.
    scene.manager->GameSounds.push_back({Sound::PlayerDropProp, {audiotest::Tone(0.1f)}});
    EXPECT_TRUE(seen.count(scene.manager->GetAudioClip(Sound::PlayerDropProp).get()));
}

TEST(SoundManagerTest, MusicOffMutesAtOnceAndInEveryLaterScene) {
    SoundScene scene;
    scene.manager->SetMusicOn(false);
    EXPECT_TRUE(scene.music->mute);
    EXPECT_TRUE(scene.music->IsPlaying()) << "muted, never stopped";
    EXPECT_EQ(eng::PlayerPrefs::GetInt("isMusicOn", 1), 0);

    scene.runtime.ReplaceActiveScene(std::make_unique<eng::Scene>("Level 2"));
    // Created after the scene change so that it belongs to the new scene. It starts unmuted, and
    // the manager passes the setting on during the next frame.
    AudioSource* next = scene.MakeCamera();
    EXPECT_FALSE(next->mute);
    scene.runtime.Frame();
    EXPECT_TRUE(next->mute);
    EXPECT_EQ(SoundManager::Instance.Get(), scene.manager) << "the manager survived the load";

    scene.manager->SetMusicOn(true);
    // For a source already in the scene the switch works within the call; no frame is needed.
    EXPECT_FALSE(next->mute);
}

TEST(SoundManagerTest, SettingsAreReadAtCreationAndALaterCopyRemovesItself) {
    SoundScene scene;
    eng::PlayerPrefs::SetInt("isMusicOn", 0);
    eng::PlayerPrefs::SetInt("isSFXOn", 0);
    // Frees the place of the scene's own manager, so the fresh one reads the stored values instead
    // of removing itself. The old manager keeps the settings it read when nothing was stored.
    SoundManager::Instance.Reset();
    auto* fresh = eng::GameObject::Create("Sound Manager 2")->AddComponent<SoundManager>();
    EXPECT_FALSE(fresh->isMusicOn());
    EXPECT_FALSE(fresh->isSFXOn());
    EXPECT_EQ(SoundManager::Instance.Get(), fresh);

    // Held by handle, not by pointer, so that the test can see the object disappear: the handle
    // turns false once it is destroyed.
    eng::Handle<eng::GameObject> copy = eng::GameObject::Create("Sound Manager 3");
    copy->AddComponent<SoundManager>();
    scene.runtime.Frame();
    EXPECT_FALSE(copy) << "a second manager destroys its object";
    EXPECT_EQ(SoundManager::Instance.Get(), fresh);
    EXPECT_TRUE(scene.manager->isMusicOn()) << "defaults are 1 when nothing is stored";
}

// The switches and volumes reach every source of their group, also one that plays on its own
// (the mover's impact source) rather than through PlaySound.
struct GroupCase {
    bool sfxOn, musicOn;
    int sfxVolume, musicVolume;
    // Each gain is the volume clamped to 0..100 and divided by 100, or 0 when the switch is off.
    // Effects on at 25 give 0.25; effects off at 100 give 0.
    float effectGain, musicGain;
};

class SoundGroups : public ::testing::TestWithParam<GroupCase> {};

TEST_P(SoundGroups, SwitchesAndVolumesScaleEverySourceOfTheirGroup) {
    const GroupCase& c = GetParam();
    SoundScene scene;
    // Neither pooled nor given a group, so it is scaled as an effect by default.
    auto* own = eng::GameObject::Create("Mover")->AddComponent<AudioSource>();
    own->clip = audiotest::Tone(1.0f);
    own->Play();
    scene.manager->SetSFXOn(c.sfxOn);
    scene.manager->SetMusicOn(c.musicOn);
    scene.manager->SetSFXVolume(c.sfxVolume);
    scene.manager->SetMusicVolume(c.musicVolume);
    scene.runtime.Frame();
    EXPECT_NEAR(own->CurrentMix().gain, c.effectGain, 1e-5f);
    EXPECT_NEAR(scene.music->CurrentMix().gain, c.musicGain, 1e-5f);
    // Compared with the manager's value and not the case's, because what is stored is the clamped
    // volume. The default of -1 can't be a valid volume, so a missing entry fails.
    EXPECT_EQ(eng::PlayerPrefs::GetInt("sfxVolume", -1), scene.manager->sfxVolume());
    EXPECT_EQ(eng::PlayerPrefs::GetInt("musicVolume", -1), scene.manager->musicVolume());
}

// The last case checks the setters' clamping: 180 becomes 100 with gain 1, and -20 becomes 0 with
// gain 0.
INSTANTIATE_TEST_SUITE_P(
    SoundManagerTest, SoundGroups,
    ::testing::Values(GroupCase{true, true, 100, 100, 1.0f, 1.0f}, GroupCase{false, false, 100, 100, 0.0f, 0.0f},
                      GroupCase{false, true, 100, 60, 0.0f, 0.6f}, GroupCase{true, false, 25, 100, 0.25f, 0.0f},
                      GroupCase{true, true, 0, 50, 0.0f, 0.5f}, GroupCase{true, true, 180, -20, 1.0f, 0.0f}));

TEST(SoundManagerTest, ASoundStartedWithEffectsOffIsSilentFromItsFirstSample) {
    SoundScene scene;
    scene.manager->SetSFXOn(false);
    auto* own = eng::GameObject::Create("Mover")->AddComponent<AudioSource>();
    own->clip = audiotest::Tone(1.0f);
    own->Play();
    EXPECT_FLOAT_EQ(own->CurrentMix().gain, 0.0f) << "the voice starts silent, not a frame later";
}

struct StoredVolumeCase {
    int stored;
    int used;
    bool logged;
};

class StoredVolumes : public ::testing::TestWithParam<StoredVolumeCase> {};

TEST_P(StoredVolumes, AreClampedIntoRangeWithALogLine) {
    const StoredVolumeCase& c = GetParam();
    SoundScene scene;
    // Written after the scene is built, whose manager has already read its settings, and before
    // the fresh manager that is to read these.
    eng::PlayerPrefs::SetInt("sfxVolume", c.stored);
    eng::PlayerPrefs::SetInt("musicVolume", c.stored);
    SoundManager::Instance.Reset();
    // Capturing starts before the manager is created, because the line is logged while it reads
    // its settings.
    eng::Log::Capture log;
    auto* fresh = eng::GameObject::Create("Sound Manager 2")->AddComponent<SoundManager>();
    EXPECT_EQ(fresh->sfxVolume(), c.used);
    EXPECT_EQ(fresh->musicVolume(), c.used);
    const std::string line =
        "Setting \"sfxVolume\" = " + std::to_string(c.stored) + " is outside 0..100; using " + std::to_string(c.used);
    EXPECT_EQ(log.Contains(line), c.logged);
    EXPECT_NEAR(eng::Audio::GroupVolume(eng::AudioGroup::Effects), static_cast<float>(c.used) / 100.0f, 1e-6f);
}

// The limits 0 and 100 count as inside the range and log nothing; 250 is brought down to 100 and
// -5 up to 0, each with a line.
INSTANTIATE_TEST_SUITE_P(SoundManagerTest, StoredVolumes,
                         ::testing::Values(StoredVolumeCase{40, 40, false}, StoredVolumeCase{0, 0, false},
                                           StoredVolumeCase{100, 100, false}, StoredVolumeCase{250, 100, true},
                                           StoredVolumeCase{-5, 0, true}));

TEST(SoundManagerTest, TheApplicationInTheBackgroundIsSilentUntilItComesBack) {
    SoundScene scene;
    // A volume other than the default shows that the return restores the player's setting and not
    // simply full volume.
    scene.manager->SetMusicVolume(40);
    scene.runtime.SendApplicationPause(true);
    EXPECT_FLOAT_EQ(scene.music->CurrentMix().gain, 0.0f);
    EXPECT_FLOAT_EQ(eng::Audio::GroupVolume(eng::AudioGroup::Effects), 0.0f);
    EXPECT_FALSE(eng::Audio::IsPaused()) << "the ads' global pause is a separate switch";
    scene.runtime.SendApplicationPause(false);
    EXPECT_NEAR(scene.music->CurrentMix().gain, 0.4f, 1e-5f);
    EXPECT_FLOAT_EQ(eng::Audio::GroupVolume(eng::AudioGroup::Effects), 1.0f);
}

TEST(SoundManagerTest, PauseAndPlayAllSwitchTheGlobalPause) {
    SoundScene scene(4, true, 1.0 / 16.0);
    // Moves the music away from its start, so that a position reset to 0 by the pause would be
    // noticed.
    scene.runtime.Frames(4);
    float before = scene.music->time();
    scene.manager->PauseAllSoundsAndMusic();
    EXPECT_TRUE(eng::Audio::IsPaused());
    scene.runtime.Frames(8);
    EXPECT_FLOAT_EQ(scene.music->time(), before);
    scene.manager->PlayAllSoundsAndMusic();
    EXPECT_FALSE(eng::Audio::IsPaused());
    scene.runtime.Frame();
    // Playback goes on from where it stopped: one frame adds 1/16 s, and the eight paused frames
    // add nothing.
    EXPECT_FLOAT_EQ(scene.music->time(), before + 1.0f / 16.0f);
}

}  // namespace
