#pragma once
// A level scene around the shipped screens (UI/LevelScreens): the long-lived progress
// controller, ads manager and sound manager of the first scene, then the level's coin economy,
// level controller, vibration manager, a main camera playing music and the screens template.
// The ads come from the offline ad network with short, fixed timings, so every flow can be
// driven to its end on the synthetic clock. Scene loads are recorded, not performed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/DataTypes.h"
#include "engine/data/Prefab.h"
#include "engine/data/Resources.h"
#include "engine/services/offline/OfflineServices.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "game/ads/AdsManager.h"
#include "game/audio/AudioGameTypes.h"
#include "game/audio/SoundManager.h"
#include "game/audio/VibrationManager.h"
#include "game/level/LevelManager.h"
#include "game/level/PropsManager.h"
#include "game/level/Timer.h"
#include "game/progress/GameManager.h"
#include "game/progress/PlayerData.h"
#include "game/shop/PlayerCoinsHUD.h"
#include "game/shop/ShopManager.h"
#include "game/ui/UIManager.h"
#include "game/util/ObjectPooling.h"
#include "tests/engine/data/HeldPrefab.h"
#include "tests/game/progress/ProgressTestSupport.h"

namespace screenstest {

using HeldPrefab = eng::testing::HeldPrefab;

/// Offline ad network timings for tests: quick loads, closable at once, never closing itself.
inline eng::LocalAdNetworkSettings QuickAds() {
    eng::LocalAdNetworkSettings s;
    s.initializeSeconds = 0.05f;
    s.loadSeconds = 0.1f;
    s.interstitialSeconds = 1.0f;
    s.interstitialCloseAfterSeconds = 0.0f;
    s.rewardedVideoSeconds = 1.0f;
    s.rewardedVideoCloseAfterSeconds = 0.0f;
    s.autoClose = false;
    return s;
}

struct LevelScreensWorld {
    eng::Runtime runtime;
    testsupport::TempDataDir dir;
    testsupport::SmallCatalogues catalogues{3};
    testsupport::RecordingSceneLoader scenes;
    std::unique_ptr<eng::OfflineServices> services;
    eng::Log::Capture log;

    game::GameManager* gm = nullptr;
    game::AdsManager* ads = nullptr;
    game::SoundManager* sounds = nullptr;
    game::ShopManager* shop = nullptr;
    game::LevelManager* level = nullptr;
    game::VibrationManager* vibration = nullptr;
    game::UIManager* ui = nullptr;
    eng::AudioSource* music = nullptr;
    std::shared_ptr<HeldPrefab> soundTemplate;

    LevelScreensWorld() {
        eng::RegisterDataTypes();
        game::RegisterProgressTypes();
        game::RegisterGameAudioTypes();
        game::RegisterAdsTypes();
        game::RegisterScreensTypes();
        eng::Canvas::SetScreenSizeOverride({1080, 1920});
    }
    ~LevelScreensWorld() {
        runtime.UnloadAll();
        services.reset();
        game::SoundManager::Instance.Reset();
    }

    /// Writes a save made from the catalogues and changed by `change` before the boot reads it.
    template <class F>
    void PrepareSave(F change) {
        catalogues.Install();
        game::PlayerData::Create();
        change(*game::PlayerData::Instance());
        EXPECT_TRUE(game::PlayerData::Instance()->Save());
        game::PlayerData::Reset();
    }

    /// The first scene: progress controller, ads manager (over the offline network, with
    /// `adsLoad` false every ad load fails) and sound manager; ads get time to load.
    void Boot(bool adsLoad = true) {
        eng::OfflineServicesOptions options;
        options.adNetwork = QuickAds();
        options.adNetwork->failLoads = !adsLoad;
        options.deterministic = true;
        options.autoCloseAds = false;
        services = std::make_unique<eng::OfflineServices>(runtime, options);
        {
            eng::ActivationBatch batch;
            gm = eng::GameObject::Create("Game Manager")->AddComponent<game::GameManager>();
            catalogues.AssignTo(gm);
        }
        ads = eng::GameObject::Create("Ads Manager")->AddComponent<game::AdsManager>();
        MakeSounds();
        RunReal(0.4);
    }

    /// The level scene; `controllerFirst` puts the level controller before the screens in
    /// creation (and so start) order.
    void OpenLevel(bool controllerFirst = true) {
        eng::GameObject* camera = eng::GameObject::Create("Main Camera");
        camera->SetTag("MainCamera");
        music = camera->AddComponent<eng::AudioSource>();
        music->clip = eng::AudioClip::FromSamples(std::vector<int16_t>(44100, 0), 1, 44100);
        music->loop = true;
        music->Play();
        shop = eng::GameObject::Create("Shop Manager")->AddComponent<game::ShopManager>();
        vibration = eng::GameObject::Create("Vibration Manager")->AddComponent<game::VibrationManager>();
        if (controllerFirst) level = eng::GameObject::Create("Level Manager")->AddComponent<game::LevelManager>();
        auto prefab = eng::Resources::Load<eng::Prefab>("UI/LevelScreens");
        EXPECT_TRUE(prefab) << "the screens template UI/LevelScreens did not load";
        if (prefab) screens = eng::InstantiatePrefab(*prefab);
        if (!controllerFirst) level = eng::GameObject::Create("Level Manager")->AddComponent<game::LevelManager>();
        ui = screens ? screens->GetComponent<game::UIManager>() : nullptr;
        EXPECT_TRUE(ui);
        runtime.Frames(2);
    }

    // ---- driving ----
    /// Frames covering `seconds` of real (unscaled) time on the synthetic clock.
    void RunReal(double seconds) {
        auto* clock = dynamic_cast<eng::SyntheticClock*>(&runtime.clock());
        const double frame = clock ? clock->FrameSeconds() : 1.0 / 60.0;
        runtime.Frames(static_cast<int>(seconds / frame + 0.5));
    }
    /// Every prop delivered; steps until the win screen opens (2 s of game time later).
    void Win() {
        game::PropsManager::OnAllItemsDeposited.Raise();
        for (int i = 0; i < 400 && !Shown("Menu/Win"); ++i) runtime.Frame();
        EXPECT_TRUE(Shown("Menu/Win")) << "the win screen did not open";
    }
    void TimeUp() {
        level->CountdownFinished();
        runtime.Frame();
    }
    /// A tap on the button at `path` (below the screens root) as the player makes it.
    void Press(const std::string& path) {
        eng::GameObject* g = Find(path);
        ASSERT_TRUE(g) << path;
        auto* b = g->GetComponent<eng::Button>();
        ASSERT_TRUE(b) << path << " is not a button";
        EXPECT_TRUE(b->IsInteractable()) << path << " is not interactable";
        b->Press();
        runtime.Frame();
    }
    /// The overlay's close button.
    void CloseAd() {
        EXPECT_TRUE(services->ads().Close());
        runtime.Frames(2);  // the dismissal arrives with the next tick
    }
    /// Lets the rewarded video on screen play to its end (the reward), then closes it.
    void WatchToTheEnd() {
        for (int i = 0; i < 300 && !services->ads().Overlay().isRewardEarned; ++i) runtime.Frame();
        EXPECT_TRUE(services->ads().Overlay().isRewardEarned);
        CloseAd();
    }

    // ---- looking ----
    eng::GameObject* Find(const std::string& path) const {
        if (!screens) return nullptr;
        eng::Transform* t = screens->transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }
    bool Shown(const std::string& path) const {
        eng::GameObject* g = Find(path);
        return g && g->activeInHierarchy();
    }
    bool Interactable(const std::string& path) const {
        eng::GameObject* g = Find(path);
        auto* b = g ? g->GetComponent<eng::Button>() : nullptr;
        return b && b->IsInteractable();
    }
    std::string TextAt(const std::string& path) const {
        eng::GameObject* g = Find(path);
        auto* t = g ? g->GetComponent<eng::Text>() : nullptr;
        return t ? t->text : std::string("<no text>");
    }
    int Coins() const { return game::PlayerData::Instance() ? game::PlayerData::Instance()->coins : -1; }
    bool AdOnScreen() const { return services->ads().Overlay().isShowing; }
    eng::AdFormat AdFormatShown() const { return services->ads().Overlay().format; }
    float TimeScale() const { return eng::Time::TimeScale(); }
    bool AudioPaused() const { return eng::Audio::IsPaused(); }
    /// Plays of `sound` so far: the sound manager has no clips, so each play that gets a pooled
    /// sound object logs that the sound was not found.
    int Plays(game::Sound sound) const {
        return log.Count(std::string("Sound ") + game::SoundName(sound) + " not found!");
    }
    std::shared_ptr<game::Unlockable> Item(const std::string& id) const {
        for (const auto& a : gm->Accessories())
            if (a->uniqueID == id) return a;
        for (const auto& c : gm->Characters())
            if (c->uniqueID == id) return c;
        return nullptr;
    }

    eng::GameObject* screens = nullptr;

private:
    void MakeSounds() {
        game::SoundManager::Instance.Reset();
        eng::GameObject* tpl = eng::GameObject::Create("Sound");
        tpl->SetTag("Sound");
        tpl->AddComponent<eng::AudioSource>()->playOnAwake = false;
        soundTemplate = std::make_shared<HeldPrefab>(tpl);
        auto* pool = eng::GameObject::Create("Pool")->AddComponent<game::ObjectPooling>();
        pool->itemsToPool.push_back({soundTemplate, 8, true});
        sounds = eng::GameObject::Create("Sound Manager")->AddComponent<game::SoundManager>();
    }
};

}  // namespace screenstest
