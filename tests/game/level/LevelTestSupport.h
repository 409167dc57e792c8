#pragma once
// Helpers for the level-play and props tests: recording analytics and attribution backends, a
// screen controller that records what it was asked to show, templates held in code, a sound
// set-up whose plays can be counted, and small scene builders.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/data/Prefab.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/services/Services.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioGameTypes.h"
#include "game/audio/SoundManager.h"
#include "game/level/LevelScreens.h"
#include "game/util/ObjectPooling.h"
#include "tests/engine/data/HeldPrefab.h"

namespace leveltest {

struct ProgressionEvent {
    eng::ProgressionStatus status;
    std::string name;
    bool operator==(const ProgressionEvent&) const = default;
};

/// Records progression and attribution events while it lives (installed as the backends).
class RecordingServices : public eng::AnalyticsSdk, public eng::AttributionSdk {
public:
    RecordingServices() {
        eng::Services::InstallAnalytics(this);
        eng::Services::InstallAttribution(this);
    }
    ~RecordingServices() override {
        eng::Services::InstallAnalytics(nullptr);
        eng::Services::InstallAttribution(nullptr);
    }
    void SetCustomId(const std::string&) override {}
    void Initialize() override {}
    void AddProgressionEvent(eng::ProgressionStatus s, const std::string& p) override { progression.push_back({s, p}); }
    void AddResourceEvent(eng::ResourceFlow, const std::string&, float, const std::string&, const std::string&) override {}
    void SubscribeAdImpressions() override {}
    std::string GetRemoteConfigsValueAsString(const std::string&, const std::string& d) override { return d; }
    void SendEvent(const std::string& name, const eng::AttributionParams& params) override {
        attribution.emplace_back(name, params);
    }
    std::vector<ProgressionEvent> progression;
    std::vector<std::pair<std::string, eng::AttributionParams>> attribution;
};

/// Stands in for the level scene's UIManager.
class RecordingScreens : public eng::Component, public game::LevelScreens {
public:
    void ShowWinUI() override { ++wins; }
    void showLoseUI(const std::string& message) override { loses.push_back(message); }
    int wins = 0;
    std::vector<std::string> loses;
};

using HeldPrefab = eng::testing::HeldPrefab;

inline eng::Text* MakeText(const std::string& name) { return eng::GameObject::Create(name)->AddComponent<eng::Text>(); }

/// A sound manager with no clip records over a pool of "Sound" objects: every sound allowed to
/// play takes a pooled object and logs "Sound <name> not found!", which tests count.
struct CountedSounds {
    CountedSounds() {
        game::RegisterGameAudioTypes();
        game::SoundManager::Instance.Reset();
        eng::GameObject* tpl = eng::GameObject::Create("Sound");
        tpl->SetTag("Sound");
        tpl->AddComponent<eng::AudioSource>()->playOnAwake = false;
        prefab = std::make_shared<HeldPrefab>(tpl);
        auto* pool = eng::GameObject::Create("Pool")->AddComponent<game::ObjectPooling>();
        pool->itemsToPool.push_back({prefab, 4, true});
        manager = eng::GameObject::Create("Sound Manager")->AddComponent<game::SoundManager>();
    }
    ~CountedSounds() { game::SoundManager::Instance.Reset(); }
    static std::string Line(const char* soundName) { return std::string("Sound ") + soundName + " not found!"; }
    std::shared_ptr<HeldPrefab> prefab;
    game::SoundManager* manager = nullptr;
};

/// A dynamic box: tagged `tag`, `size` metres, at `at`.
inline eng::GameObject* MakeBody(const std::string& name, eng::Vector3 at, eng::Vector3 size = {1, 1, 1},
                                 const std::string& tag = "Prop") {
    eng::GameObject* g = eng::GameObject::Create(name);
    g->SetTag(tag);
    g->transform()->SetPosition(at);
    g->AddComponent<eng::Rigidbody>();
    g->AddComponent<eng::BoxCollider>()->size = size;
    return g;
}

/// A static box collider (a floor, a wall, a zone).
inline eng::GameObject* MakeStatic(const std::string& name, eng::Vector3 at, eng::Vector3 size, bool trigger = false) {
    eng::GameObject* g = eng::GameObject::Create(name);
    g->transform()->SetPosition(at);
    auto* box = g->AddComponent<eng::BoxCollider>();
    box->size = size;
    box->isTrigger = trigger;
    return g;
}

/// Steps frames until `done` holds or `seconds` of game time have passed; true if it held.
template <class F>
bool RunUntil(eng::Runtime& runtime, F done, double seconds) {
    const double end = eng::Time::TimeAsDouble() + seconds;
    while (!done()) {
        if (eng::Time::TimeAsDouble() >= end) return false;
        runtime.Frame();
    }
    return true;
}

}  // namespace leveltest
