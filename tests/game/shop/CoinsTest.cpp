// The coin counter, breakable objects, coin bursts and their pick-up.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderTypes.h"
#include "engine/world/Breakable.h"
#include "game/progress/GameManager.h"
#include "game/shop/CoinParticleController.h"
#include "game/shop/LootManager.h"
#include "game/shop/LootManagerSystem.h"
#include "game/shop/PlayerCoinsHUD.h"
#include "game/shop/ShopHooks.h"
#include "game/shop/ShopManager.h"
#include "tests/game/progress/ProgressTestSupport.h"

using game::PlayerData;

namespace {

// Stands in for the on-screen text and keeps every string it is given in order, so a test can
// check what was last displayed and not just what the counter holds.
class Label : public eng::Component, public game::TextLabel {
public:
    void SetText(const std::string& t) override { shown.push_back(t); }
    std::vector<std::string> shown;
};

// Builds the manager and the shop that the coin tests share. The types are registered before any
// object is created, and the batch lasts to the end of SetUp, so the manager receives its
// catalogues within the same batch that creates it.
class CoinsTest : public ::testing::Test {
protected:
    void SetUp() override {
        game::RegisterProgressTypes();
        game::RegisterShopTypes();
        eng::RegisterRenderTypes();  // the coin bursts copy their particle systems
        eng::ActivationBatch batch;
        gm = eng::GameObject::Create("Game Manager")->AddComponent<game::GameManager>();
        catalogues.AssignTo(gm);
        shop = eng::GameObject::Create("Shop")->AddComponent<game::ShopManager>();
    }

    // Declared first, so it is constructed before the other members and destroyed after them. Keep
    // it there, since the pointers below refer to objects that live in it.
    eng::Runtime runtime;
    testsupport::TempDataDir dir;
    testsupport::SmallCatalogues catalogues{3};
    testsupport::RecordingSceneLoader scenes;
    eng::Log::Capture log;
    game::GameManager* gm = nullptr;
    game::ShopManager* shop = nullptr;
};

class CoinCounterTest : public CoinsTest {
protected:
    // The balance is stored before the counter exists, so the counter opens on that amount without
    // counting up to it. Its label handle is set inside the batch, and the shop is linked last so
    // that awards and purchases reach the counter.
    void MakeCounter(int coins) {
        PlayerData::Instance()->coins = coins;
        auto* labelObject = eng::GameObject::Create("Coins Text");
        label = labelObject->AddComponent<Label>();
        eng::ActivationBatch batch;
        hud = eng::GameObject::Create("Coin Counter")->AddComponent<game::PlayerCoinsHUD>();
        hud->playerCoinsText = eng::Handle<eng::GameObject>(labelObject);
        shop->PlayerCoins = eng::Handle<game::PlayerCoinsHUD>(hud);
    }
    // Runs frames until the count stops; returns the real time it took.
    double CountToTheEnd() {
        const double start = eng::Time::RealtimeSinceStartup();
        // The frame limit keeps a count that never finishes from hanging the test; the caller's
        // check of the final text then fails.
        for (int i = 0; i < 10000 && hud->IsCounting(); ++i) runtime.Frame();
        return eng::Time::RealtimeSinceStartup() - start;
    }
    Label* label = nullptr;
    game::PlayerCoinsHUD* hud = nullptr;
};

// Samples the text after every frame and notes the real time of each change, then checks that the
// values rise strictly, never pass 600 and come at an even pace.
TEST_F(CoinCounterTest, CountsUpInRealTimeStepsAndStopsExactly) {
    MakeCounter(100);
    EXPECT_EQ(hud->shownText(), "100");
    eng::Time::SetTimeScale(0.01f);  // behind a menu: the count still runs in real time
    // Drops the opening "100", so the last text checked at the end must have been written by the
    // count.
    label->shown.clear();
    shop->AwardCoins(500);
    ASSERT_TRUE(hud->IsCounting());
    std::vector<int> values;
    std::vector<double> times;
    const double t0 = eng::Time::RealtimeSinceStartup();
    std::string last = hud->shownText();
    // AwardCoins has already taken the first step by now, so this sample lies above 100 and time 0
    // is the moment of that step.
    values.push_back(std::stoi(last));
    times.push_back(0.0);
    for (int i = 0; i < 10000 && hud->IsCounting(); ++i) {
        runtime.Frame();
        if (hud->shownText() != last) {
            last = hud->shownText();
            values.push_back(std::stoi(last));
            times.push_back(eng::Time::RealtimeSinceStartup() - t0);
        }
    }
    EXPECT_EQ(hud->shownText(), "600");
    EXPECT_EQ(hud->currentCoins, 600);
    ASSERT_GE(values.size(), 5u);
    EXPECT_GT(values[0], 100);  // the first step is taken at once
    for (size_t i = 1; i < values.size(); ++i) {
        EXPECT_GT(values[i], values[i - 1]);
        EXPECT_LE(values[i], 600);
        // Steps are 0.1 s apart, but a change is only seen at the end of a frame, so a gap may be
        // off by up to one frame of 1/60 s.
        EXPECT_NEAR(times[i] - times[i - 1], 0.1, 1.0 / 60.0 + 1e-6);
    }
    runtime.RunFor(0.01 * 2.0);  // nothing more happens once it stopped
    EXPECT_EQ(hud->shownText(), "600");
    EXPECT_EQ(label->shown.back(), "600");
}

// The purchase takes 250 from 420, leaving 170. The lower bound on the time shows that the number
// runs down in steps and does not jump.
TEST_F(CoinCounterTest, APurchaseCountsDownToTheNewBalance) {
    MakeCounter(420);
    auto item = gm->Accessories()[3];  // costs 250
    ASSERT_TRUE(shop->Purchase(item));
    EXPECT_GT(CountToTheEnd(), 0.2);
    EXPECT_EQ(hud->shownText(), "170");
}

// A gap of 3 is small enough for rounding to matter: a step that rounded to zero would never get
// from 10 to 7. The balance is written directly here, so UpdateCoins has to be called by hand to
// start the count.
TEST_F(CoinCounterTest, SmallDifferencesDownwardsStillArrive) {
    MakeCounter(10);
    hud->animationTime = 0.1f;
    PlayerData::Instance()->coins = 7;
    hud->UpdateCoins();
    CountToTheEnd();
    EXPECT_EQ(hud->shownText(), "7");
}

class BreakableTest : public ::testing::Test {
protected:
    void SetUp() override { eng::RegisterWorldTypes(); }
    eng::Runtime runtime;
};

// Follows one object from a harmless knock to its end, then hits it again. Damage grows with the
// speed above the minimum, and OnDestroyed may fire once only.
TEST_F(BreakableTest, HardContactsDamageAndBreakOnce) {
    auto* box = eng::GameObject::Create("Vase");
    box->transform()->SetPosition({1, 2, 3});
    auto* piece = eng::GameObject::Create("Shards");
    piece->transform()->SetParent(box->transform(), false);
    // The shards start hidden as a child at the vase's own position, so breaking has to reveal
    // them.
    piece->SetActive(false);
    auto* b = box->AddComponent<eng::Breakable>();
    b->debris = eng::Handle<eng::GameObject>(piece);
    int damaged = 0, destroyed = 0;
    b->OnDamaged.Subscribe([&] { ++damaged; });
    b->OnDestroyed.Subscribe([&] { ++destroyed; });

    b->ApplyImpact(2.0f);  // softer than minImpactSpeed
    EXPECT_EQ(damaged, 0);
    EXPECT_EQ(b->health, 100.0f);
    b->ApplyImpact(5.0f);  // (5 - 3) x 25 = 50
    EXPECT_EQ(damaged, 1);
    EXPECT_FLOAT_EQ(b->health, 50.0f);
    EXPECT_FALSE(b->IsDestroyed());
    // The formula gives (10 - 3) x 25 = 175, but only 50 health is left, so the recorded damage is
    // cut to 50.
    b->ApplyImpact(10.0f);
    EXPECT_EQ(damaged, 2);
    EXPECT_FLOAT_EQ(b->lastDamage(), 50.0f);
    EXPECT_TRUE(b->IsDestroyed());
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(box->activeSelf());
    EXPECT_TRUE(piece->activeSelf());
    // The debris has to leave the box, because the box is switched off and would hide its
    // children. It keeps its world position on leaving.
    EXPECT_EQ(piece->transform()->parent(), nullptr);
    EXPECT_EQ(piece->transform()->position(), eng::Vector3(1, 2, 3));

    // Once destroyed, neither a direct break nor more damage raises an event, so listeners need no
    // guard of their own against repeats.
    b->Break();
    b->ApplyDamage(500.0f);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(damaged, 2);
}

TEST(BreakableContacts, AHardLandingBreaksAndASoftOneDoesNot) {
    eng::RegisterWorldTypes();
    // A fixed clock of 0.02 s per frame makes the falls the same on every run, whatever the speed
    // of the machine.
    eng::Runtime runtime(std::make_unique<eng::SyntheticClock>(0.02));
    eng::PhysicsWorld world(runtime);
    auto* ground = eng::GameObject::Create("Ground");
    // The ground is 1 thick and centred at -0.5, which puts its top surface at height 0.
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<eng::BoxCollider>()->size = {40, 1, 40};
    auto crate = [](const char* name, float x, float height, float speed) {
        auto* go = eng::GameObject::Create(name);
        go->transform()->SetPosition({x, height, 0});
        go->AddComponent<eng::BoxCollider>();
        auto* body = go->AddComponent<eng::Rigidbody>();
        body->SetVelocity({0, -speed, 0});
        return go->AddComponent<eng::Breakable>();
    };
    // The crate leaves at 20 downward, so by the same formula it takes at least (20 - 3) x 25 =
    // 425 on landing, far more than its 100 health.
    eng::Breakable* thrown = crate("Thrown", -5, 3.0f, 20.0f);
    // Starts at rest just above the surface, so its landing stays under the minimum impact speed
    // and must cost no health at all. The two crates are 10 apart and do not touch.
    eng::Breakable* set = crate("Set down", 5, 0.52f, 0.0f);
    int broken = 0;
    thrown->OnDestroyed.Subscribe([&] { ++broken; });
    runtime.RunFor(1.0);
    EXPECT_TRUE(thrown->IsDestroyed());
    EXPECT_EQ(broken, 1);
    EXPECT_FALSE(set->IsDestroyed());
    EXPECT_EQ(set->health, set->maxHealth);
}

class LootTest : public CoinsTest {
protected:
    // Builds the player, the loot manager, the burst template and the crates before the loot
    // system. That order is needed because the system works out its coins per breakable from the
    // crates it finds, and its figures are read straight after this call.
    void SetUpScene(int breakables, int templateCoins) {
        player = eng::GameObject::Create("Mover");
        player->SetTag("Player");
        // At x = 50 the player is far outside the attraction range of 5 from any crate, so no coin
        // is collected until a test moves the player closer.
        player->transform()->SetPosition({50, 0, 0});
        eng::GameObject::Create("Loot")->AddComponent<game::LootManager>();
        burstTemplate = eng::GameObject::Create("Coin Burst");
        auto* particles = eng::GameObject::Create("Coins");
        particles->transform()->SetParent(burstTemplate->transform(), false);
        auto* ps = particles->AddComponent<eng::ParticleSystem>();
        ps->main.looping = false;
        // Coins that stand still and live for 100 s can only move or vanish through the collecting
        // code, which keeps the counts exact.
        ps->main.startSpeed = 0.0f;
        ps->main.startLifetime = 100.0f;
        ps->emission.rateOverTime = 0.0f;
        ps->emission.bursts = {eng::ParticleBurst{0.0f, 1000, 1}};
        auto* coins = burstTemplate->AddComponent<game::CoinParticleController>();
        coins->coinParticles = eng::Handle<eng::ParticleSystem>(ps);
        coins->MaxParticleCount = templateCoins;
        coins->CollectDelay = 0.5f;
        coins->AttractionRange = 5.0f;
        coins->CollectRange = 0.5f;
        coins->AttractionSpeed = 20.0f;
        // The template itself stays inactive; the bursts that the tests inspect are those listed
        // in particleSystems.
        burstTemplate->SetActive(false);
        for (int i = 0; i < breakables; ++i) {
            auto* go = eng::GameObject::Create("Crate " + std::to_string(i));
            // Crate i stands at x = 10 * i, so the position of a burst tells which crate released
            // it.
            go->transform()->SetPosition({static_cast<float>(i) * 10.0f, 0, 0});
            crates.push_back(go->AddComponent<eng::Breakable>());
        }
        system = eng::GameObject::Create("Loot System")->AddComponent<game::LootManagerSystem>();
        system->CoinBurstObject = eng::Handle<eng::GameObject>(burstTemplate);
    }
    // The index is not checked, so tests first assert the number of bursts.
    game::CoinParticleController* Burst(size_t i) {
        return system->particleSystems[i]->GetComponent<game::CoinParticleController>();
    }
    eng::GameObject* player = nullptr;
    eng::GameObject* burstTemplate = nullptr;
    std::vector<eng::Breakable*> crates;
    game::LootManagerSystem* system = nullptr;
};

// Breaks the second crate, then breaks and damages it again in a later frame. The flags must read
// false, true, and the single burst must lie at x = 10.
TEST_F(LootTest, ABreakableDestroyedTwiceReleasesOneBurst) {
    SetUpScene(2, 6);
    runtime.Frame();
    EXPECT_TRUE(system->particleSystems.empty());
    crates[1]->Break();
    runtime.Frame();
    crates[1]->Break();
    crates[1]->ApplyDamage(1000.0f);
    runtime.Frames(3);
    ASSERT_EQ(system->particleSystems.size(), 1u);
    EXPECT_EQ(system->destroyed, (std::vector<bool>{false, true}));
    EXPECT_EQ(system->particleSystems[0]->transform()->position(), eng::Vector3(10, 0, 0));
}

TEST_F(LootTest, CoinsPerBurstComeFromTheLevelsCatalogue) {
    // Level 1 of the shipped catalogue releases its coins over the level's breakables.
    testsupport::ShippedCatalogues shipped;
    ASSERT_TRUE(shipped.loaded());
    SetUpScene(4, 6);
    const int total = shipped.levels->Levels[0].CoinsInLevelToCollect;
    EXPECT_EQ(system->LevelCoinCount, total);
    // The division is between integers, so a remainder is dropped. The share also replaces the
    // template's own count of 6, as the particle count below shows.
    EXPECT_EQ(system->countOfCoinsPerBreakable, total / 4);
    crates[0]->Break();
    runtime.Frames(2);
    ASSERT_EQ(system->particleSystems.size(), 1u);
    auto* ps = Burst(0)->coinParticles.Get();
    ASSERT_TRUE(ps);
    EXPECT_EQ(ps->particleCount(), total / 4);
}

TEST_F(LootTest, CoinsWaitForTheDelayThenFlyToTheMoverAndPay) {
    SetUpScene(1, 6);
    runtime.Frame();
    crates[0]->Break();
    runtime.Frame();
    ASSERT_EQ(system->particleSystems.size(), 1u);
    game::CoinParticleController* burst = Burst(0);
    player->transform()->SetPosition({0.5f, 0, 0});  // right next to the coins
    // At 0.4 s the delay of 0.5 s has not passed, so the coins must stay put although the player
    // is within range. The next second leaves ample time to fly and be collected.
    runtime.RunFor(0.4);
    EXPECT_EQ(burst->collectedCount(), 0);
    EXPECT_FALSE(burst->moved);
    EXPECT_EQ(PlayerData::Instance()->coins, 0);
    runtime.RunFor(1.0);
    // A level share above zero sets the size of the burst; otherwise the template's 6 applies.
    // Each coin pays 1, so the same number must appear in the burst, the balance and the level's
    // gain.
    const int released = system->countOfCoinsPerBreakable > 0 ? system->countOfCoinsPerBreakable : 6;
    EXPECT_EQ(burst->collectedCount(), released);
    EXPECT_EQ(PlayerData::Instance()->coins, released);
    EXPECT_EQ(shop->coinsGainedInLevel, released);
    EXPECT_EQ(burst->coinParticles->particleCount(), 0);
}

TEST_F(LootTest, NoLootManagerIsReported) {
    SetUpScene(1, 3);
    // The manager goes only after the scene is built, so the loss is met while the coins are being
    // collected. They then pay nothing.
    eng::Object::Destroy(game::LootManager::Instance()->gameObject());
    runtime.Frame();
    crates[0]->Break();
    player->transform()->SetPosition({0.2f, 0, 0});
    runtime.RunFor(2.0);
    // At least one report is asked for, not an exact number, because several coins can run into
    // the missing manager.
    EXPECT_GE(log.Count("NO LOOT MANAGER FOUND"), 1);
    EXPECT_EQ(PlayerData::Instance()->coins, 0);
}

// Calls the manager directly, with no crates or coins involved. Both calls pass 40, so the type
// alone explains why only the second changes the balance.
TEST_F(LootTest, LootOtherThanMoneyIsIgnored) {
    SetUpScene(0, 1);
    game::LootManager::Instance()->LootCollected(game::LootType::Health, 40);
    EXPECT_EQ(PlayerData::Instance()->coins, 0);
    game::LootManager::Instance()->LootCollected(game::LootType::Money, 40);
    EXPECT_EQ(PlayerData::Instance()->coins, 40);
}

}  // namespace
