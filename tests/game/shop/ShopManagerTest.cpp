// The coin economy: purchases, discounts, rebates, awards and their analytics events.
#include "game/shop/ShopManager.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/progress/GameManager.h"
#include "game/shop/PlayerCoinsHUD.h"
#include "game/shop/ShopHooks.h"
#include "tests/game/progress/ProgressTestSupport.h"

using game::GameManager;
using game::PlayerData;
using game::ShopManager;

namespace {

// Stands in as the receiver of resource events for as long as it lives and keeps a copy of each in
// order of arrival. The destructor uninstalls it, so no later event is sent to a dead object.
class RecordingSink : public game::ResourceEventSink {
public:
    RecordingSink() { Install(this); }
    ~RecordingSink() override { Install(nullptr); }
    void SendResourceEvent(const game::ResourceEvent& e) override { events.push_back(e); }
    std::vector<game::ResourceEvent> events;
};

class ShopManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        game::RegisterProgressTypes();
        game::RegisterShopTypes();
        // Manager and shop are created under one batch that ends with SetUp, and the catalogues
        // are assigned inside it.
        eng::ActivationBatch batch;
        gm = eng::GameObject::Create("Game Manager")->AddComponent<GameManager>();
        catalogues.AssignTo(gm);
        shop = eng::GameObject::Create("Shop")->AddComponent<ShopManager>();
    }
    // Dereferences the current save without a check, so it may be used only while a PlayerData
    // instance exists, as it does once SetUp is done.
    PlayerData& save() { return *PlayerData::Instance(); }
    // Parses the file on disk afresh. Comparing it with save() shows whether a change was only
    // made in memory or was also written.
    std::unique_ptr<PlayerData> Saved() const {
        return PlayerData::FromJsonText(testsupport::ReadFile(dir / "save.json"), nullptr);
    }
    // Counts the log lines that begin with the save message; rfind from position 0 matches a
    // prefix only. Tests clear the log first so that saves made during SetUp are not counted.
    int Saves() const {
        int n = 0;
        for (const auto& l : log.Lines()) n += l.text.rfind("SAVING TO ", 0) == 0;
        return n;
    }

    eng::Runtime runtime;
    testsupport::TempDataDir dir;
    testsupport::SmallCatalogues catalogues{3};
    testsupport::RecordingSceneLoader scenes;
    // Declared after the runtime and therefore uninstalled before the runtime is torn down.
    RecordingSink sink;
    eng::Log::Capture log;
    GameManager* gm = nullptr;
    ShopManager* shop = nullptr;
};

TEST_F(ShopManagerTest, BalanceEqualToThePriceBuysEquipsReportsAndSaves) {
    auto cap = gm->Accessories()[0];  // costs 150
    // Exactly the price: 150 coins for an item of 150 must be enough and leave 0.
    save().coins = 150;
    log.Clear();
    EXPECT_TRUE(shop->Purchase(cap));
    EXPECT_EQ(save().coins, 0);
    EXPECT_TRUE(cap->isPurchased);
    EXPECT_TRUE(cap->isUnlocked);
    EXPECT_EQ(cap->percentageUnlocked, 100.0f);
    EXPECT_TRUE(cap->isEquipped);
    ASSERT_EQ(gm->EquippedAccessories().size(), 1u);
    // Paying, unlocking and equipping together write the save once, and the file read below
    // already holds both the new balance and the equipped flag.
    EXPECT_EQ(Saves(), 1);
    auto saved = Saved();
    EXPECT_EQ(saved->coins, 0);
    EXPECT_TRUE(saved->accessories[0]->isEquipped);
    ASSERT_EQ(sink.events.size(), 1u);
    const game::ResourceEvent& e = sink.events[0];
    // Coins spent are reported as a sink with a positive amount, so the direction is in the flow
    // and not in the sign.
    EXPECT_EQ(e.flow, game::ResourceFlow::Sink);
    EXPECT_EQ(e.currency, "Coins");
    EXPECT_EQ(e.amount, 150);
    EXPECT_EQ(e.itemType, "Gameplay");
    EXPECT_EQ(e.itemId, "cap");
}

TEST_F(ShopManagerTest, TooFewCoinsChangeNothing) {
    auto runner = gm->Characters()[1];  // costs 300
    // One coin below the price of 300, the other side of the limit tested above.
    save().coins = 299;
    log.Clear();
    EXPECT_FALSE(shop->Purchase(runner));
    EXPECT_EQ(save().coins, 299);
    EXPECT_FALSE(runner->isPurchased);
    EXPECT_FALSE(runner->isEquipped);
    EXPECT_EQ(Saves(), 0);
    EXPECT_TRUE(sink.events.empty());
    EXPECT_FALSE(shop->Purchase(nullptr));
    // A negative amount is refused outright. Compared with the balance alone, -5 would pass as
    // affordable with 299 coins and would add to them.
    EXPECT_FALSE(shop->Purchase(runner, -5));
}

TEST_F(ShopManagerTest, BuyingACharacterMakesItThePlayedOne) {
    auto runner = gm->Characters()[1];
    save().coins = 1000;
    EXPECT_TRUE(shop->Purchase(runner));
    EXPECT_EQ(gm->CurrentCharacter, runner);
    // Only one character can be the played one, so the former character loses its flag in the same
    // step.
    EXPECT_FALSE(gm->Characters()[0]->isEquipped);
    EXPECT_EQ(Saved()->usedCharacter->uniqueID, "runner");
}

TEST_F(ShopManagerTest, AwardingCoinsDoesNotSave) {
    log.Clear();
    shop->AwardCoins(100);
    EXPECT_EQ(save().coins, 100);
    EXPECT_EQ(shop->coinsGainedInLevel, 100);
    EXPECT_EQ(Saves(), 0);
    // The file still has the balance from before the award. The 100 coins reach it only with a
    // later save, such as the one made by a level load.
    EXPECT_EQ(Saved()->coins, 0);
}

TEST_F(ShopManagerTest, AwardsOfALevelMakeOneSourceEventAtTheNextLevel) {
    runtime.Frame();  // Start: subscribes to the level change
    shop->AwardCoins(100);
    shop->AwardCoins(500);
    shop->AwardCoins(30);
    EXPECT_TRUE(sink.events.empty());
    gm->UnlockNextLevel();
    // The awards are summed in coinsGainedInLevel, here 100 + 500 + 30 = 630, and reported once
    // when the level changes. The counter then returns to 0, which is why the second load below
    // sends nothing.
    gm->LoadNextLevel();
    ASSERT_EQ(sink.events.size(), 1u);
    EXPECT_EQ(sink.events[0].flow, game::ResourceFlow::Source);
    EXPECT_EQ(sink.events[0].amount, 630);
    EXPECT_EQ(sink.events[0].itemId, "Coins");
    EXPECT_EQ(shop->coinsGainedInLevel, 0);
    EXPECT_EQ(Saved()->coins, 630);  // the level load saved the balance
    gm->LoadCurrentLevel();          // nothing earned since: no event
    EXPECT_EQ(sink.events.size(), 1u);
}

struct OfferCase {
    const char* name;
    float percentage;
    int perLevel;
    bool show;
};
class OfferTest : public ShopManagerTest, public ::testing::WithParamInterface<OfferCase> {};

// The offer appears once the present percentage plus the gain of one level reaches 100. So 80 + 20
// shows it, while 79.5 + 20 = 99.5 does not: the sum is not rounded up.
TEST_P(OfferTest, ShowsWhenTheNextWinCompletesTheItem) {
    auto item = gm->NextItemToUnlock();
    ASSERT_TRUE(item);
    item->percentageUnlocked = GetParam().percentage;
    item->percentageUnlockPerLevel = GetParam().perLevel;
    EXPECT_EQ(shop->ShouldShowOffer(), GetParam().show);
}

// The last argument turns each case's name into the test's name. gtest accepts only letters,
// digits and underscores there, so the numbers are spelled out as words.
INSTANTIATE_TEST_SUITE_P(Shop, OfferTest,
                         ::testing::Values(OfferCase{"EightyPlusTwenty", 80.0f, 20, true},
                                           OfferCase{"SeventyNineAndAHalfPlusTwenty", 79.5f, 20, false},
                                           OfferCase{"Zero", 0.0f, 50, false}, OfferCase{"Fifty", 50.0f, 50, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(ShopManagerTest, NothingToUnlockShowsNoOfferAndSellsNothing) {
    gm->nextItemToUnlock = nullptr;
    // More than the 1000 coins an unlock takes, so the refusal can only come from the missing
    // item.
    save().coins = 5000;
    EXPECT_FALSE(shop->ShouldShowOffer());
    EXPECT_FALSE(shop->UnlockRandomItem());
    EXPECT_EQ(save().coins, 5000);
}

TEST_F(ShopManagerTest, CoinUnlockOfTheNextItem) {
    auto item = gm->NextItemToUnlock();
    // The unlock has a set price of 1000 coins, so 999 must leave the balance, the item and the
    // position in the unlock sequence as they were.
    save().coins = 999;
    EXPECT_FALSE(shop->UnlockRandomItem());
    EXPECT_EQ(save().coins, 999);
    EXPECT_FALSE(item->isPurchased);
    EXPECT_EQ(save().priorityOfItemBeingUnlocked, 1);

    save().coins = 1000;
    EXPECT_EQ(shop->UnlockRandomItem(), item);
    EXPECT_EQ(save().coins, 0);
    EXPECT_TRUE(item->isPurchased);
    // A successful unlock moves the sequence from priority 1 to 2, which makes the runner the next
    // item. The count of unlocked items stays at 0, so the two must not be treated as one number.
    EXPECT_EQ(save().priorityOfItemBeingUnlocked, 2);
    EXPECT_EQ(save().numberOfItemsUnlocked, 0);
    EXPECT_EQ(gm->NextItemToUnlock()->uniqueID, "runner");
}

TEST_F(ShopManagerTest, RebatesAndDiscounts) {
    auto item = gm->Characters()[1];
    item->cost = 999;
    shop->Rebate(item, 0.5f);
    // Half of 999 is 499.5, and the fraction is dropped. In the same way a price of 1 becomes 0
    // below, and an item that costs 0 can be bought with an empty balance.
    EXPECT_EQ(item->cost, 499);
    EXPECT_EQ(Saved()->characters[1]->cost, 499);

    item->cost = 1;
    shop->Rebate(item, 0.5f);
    EXPECT_EQ(item->cost, 0);
    save().coins = 0;
    EXPECT_TRUE(shop->Purchase(item));
    EXPECT_TRUE(item->isPurchased);

    auto cape = gm->Accessories()[2];  // 200
    save().coins = 150;
    // A quarter off 200 leaves 150, just what is there. The discount holds for this purchase only
    // and cost stays 200, whereas Rebate changes the stored price.
    EXPECT_TRUE(shop->PurchaseAtDiscount(cape, 0.25f));
    EXPECT_EQ(save().coins, 0);
    EXPECT_EQ(cape->cost, 200);
    shop->Rebate(cape, 3.0f);  // more than everything off: free, never negative
    EXPECT_EQ(cape->cost, 0);
}

TEST_F(ShopManagerTest, TheDiscountVideoHalvesTheOfferedItem) {
    gm->nextItemToUnlock->cost = 999;
    gm->RewardPlayerForWatchingVideoAd(game::RewardedVideoAdType::RewardedVideoSkinsDiscount);
    // The video reward follows the same rounding as a rebate of one half: 999 becomes 499.
    EXPECT_EQ(gm->nextItemToUnlock->cost, 499);
    gm->RewardPlayerForWatchingVideoAd(game::RewardedVideoAdType::RewardedVideoExtraCoins);
    EXPECT_EQ(save().coins, 500);
}

TEST_F(ShopManagerTest, OfferShownUnlocksAndMovesOn) {
    auto item = gm->NextItemToUnlock();
    log.Clear();
    // Presenting an item unlocks it and marks it as presented but does not sell it. Nothing is
    // saved here, so the marks reach the file with a later save.
    shop->OfferShown(item);
    EXPECT_TRUE(item->hasBeenPresentedInOffer);
    EXPECT_TRUE(item->isUnlocked);
    EXPECT_FALSE(item->isPurchased);
    EXPECT_EQ(Saves(), 0);
}

TEST_F(ShopManagerTest, OneInstancePerSceneAndADestroyedOneCountsAsNone) {
    auto* second = eng::GameObject::Create("Shop 2");
    // The handle turns false once its object is destroyed, so it can be tested after the frame,
    // when the plain pointer may no longer be used.
    eng::Handle<eng::GameObject> secondHandle(second);
    second->AddComponent<ShopManager>();
    runtime.Frame();
    // The first shop keeps its place and the object of the newcomer is removed.
    EXPECT_EQ(ShopManager::Instance(), shop);
    EXPECT_FALSE(secondHandle);
    eng::Object::Destroy(shop->gameObject());
    runtime.Frame();
    EXPECT_EQ(ShopManager::Instance(), nullptr);
    // The shop subscribes in its first frame and must unsubscribe when destroyed. A listener left
    // in this static event would be called on a dead shop at the next level change.
    EXPECT_EQ(GameManager::OnLevelChanged.ListenerCount(), 0u);
    auto* next = eng::GameObject::Create("Next scene's shop")->AddComponent<ShopManager>();
    EXPECT_EQ(ShopManager::Instance(), next);
}

TEST_F(ShopManagerTest, PurchasesRefreshTheCounter) {
    auto* hud = eng::GameObject::Create("Coins")->AddComponent<game::PlayerCoinsHUD>();
    shop->PlayerCoins = eng::Handle<game::PlayerCoinsHUD>(hud);
    save().coins = 500;
    // An award of 0 leaves the balance alone but still refreshes the counter, which brings the 500
    // set directly above onto the display. The purchase for 150 then takes it to 350.
    shop->AwardCoins(0);
    EXPECT_EQ(hud->desiredCoins, 500);
    EXPECT_TRUE(shop->Purchase(gm->Accessories()[0]));
    EXPECT_EQ(hud->desiredCoins, 350);
}

}  // namespace
