// A level played on the shipped screens with the real managers over the offline services, the
// ad network's view on top: the analytics and attribution logs hold exactly the events of the
// level's road, with their parameters, in order; the rewarded video pays only when watched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/offline/view/LocalAdView.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "game/ads/ServiceBridges.h"
#include "game/shop/ShopHooks.h"
#include "tests/engine/services/offline/ServiceTestSupport.h"
#include "tests/game/ui/LevelScreensWorld.h"

namespace game {
namespace {

using screenstest::LevelScreensWorld;
using Lines = std::vector<std::string>;

const std::string kContinue = "Menu/Win/Panel/Continue/Continue Button";
const std::string kClaim = "Menu/Win/Panel/Claim/Claim Button";
const std::string kBuy = "Menu/Character Unlock/Panel/Buy/Buy Button";
const std::string kRestart = "Menu/Lose/Panel/Retry/Restart Button";

class LevelEvents : public ::testing::Test {
protected:
    ~LevelEvents() override { ResourceEventSink::Install(nullptr); }

    /// Boots with `coins` and the cap (the next item, 150 coins) at `capPercent`, then opens the
    /// level; the coin economy reports to the analytics backend as in the program.
    void Open(int coins, float capPercent) {
        w.PrepareSave([&](PlayerData& save) {
            save.coins = coins;
            for (auto& a : save.accessories)
                if (a->uniqueID == "cap") a->percentageUnlocked = capPercent;
        });
        InstallServiceBridges();
        w.Boot();
        view = eng::LocalAdView::Create();
        w.OpenLevel();
        scene = SceneLoader::Get().ActiveSceneName();
    }
    Lines Analytics() const { return svctest::EventsWithoutTime(w.dir.path() / "analytics.jsonl"); }
    Lines Attribution() const { return svctest::EventsWithoutTime(w.dir.path() / "attribution.jsonl"); }
    std::string Progression(const char* status) const {
        return std::string(R"({"event":"progression","status":")") + status + R"(","name":")" + scene + "\"}";
    }
    std::string Achieved() const { return R"({"event":"af_level_achieved","params":{"af_level":")" + scene + "\"}}"; }
    /// The game's own analytics events (this world has no analytics start-up components and
    /// no impression subscription).
    Lines Game(const Lines& all) const {
        Lines out;
        for (const std::string& l : all)
            if (l.find(R"("event":"progression")") != std::string::npos || l.find(R"("event":"resource")") != std::string::npos)
                out.push_back(l);
        return out;
    }
    /// A finger on the ad's close button, as a player taps it.
    void TapClose() {
        eng::UiRect r = eng::Canvas::ScreenRect(view->closeButton()->rectTransform());
        const eng::Vector2 at{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        w.runtime.input().TouchBegin(3, at);
        w.runtime.Frame();
        w.runtime.input().TouchEnd(3, at);
        w.runtime.Frames(3);
    }

    /// The lose screen is up; the restart loads the level again, and with no coins gained
    /// there is no resource event: the logs hold the start and one failure.
    void ExpectLostAndRestarted() {
        ASSERT_TRUE(w.Shown("Menu/Lose"));
        w.Press(kRestart);
        EXPECT_FALSE(w.scenes.asyncLoads.empty() && w.scenes.loads.empty()) << "the level was not loaded again";
        EXPECT_EQ(Game(Analytics()), (Lines{Progression("start"), Progression("fail")}));
        for (const std::string& l : Attribution()) EXPECT_EQ(l.find("af_level_achieved"), std::string::npos) << l;
    }

    LevelScreensWorld w;
    eng::LocalAdView* view = nullptr;
    std::string scene;
};

TEST_F(LevelEvents, WinBuyTheOfferedItemAndGoOn) {
    Open(380, 50.0f);
    ASSERT_FALSE(scene.empty());
    w.Win();
    w.Press(kContinue);  // the level's 100 coins; the cap reached 100 %: the offer
    ASSERT_TRUE(w.Shown("Menu/Character Unlock"));
    w.Press(kBuy);  // 150 coins, then the interstitial
    ASSERT_TRUE(w.AdOnScreen());
    TapClose();
    ASSERT_FALSE(w.AdOnScreen());
    ASSERT_FALSE(w.scenes.asyncLoads.empty() && w.scenes.loads.empty()) << "the next level was not loaded";
    EXPECT_EQ(w.Coins(), 380 + 100 - 150);
    EXPECT_EQ(Game(Analytics()), (Lines{
                                     Progression("start"),
                                     Progression("complete"),
                                     R"({"event":"resource","flow":"sink","currency":"Coins","amount":150,"itemType":"Gameplay","itemId":"cap"})",
                                     R"({"event":"resource","flow":"source","currency":"Coins","amount":100,"itemType":"Gameplay","itemId":"Coins"})",
                                 }));
    // The level achieved, then the ads seen: the level's banner (it loads behind the win
    // screen here) and the interstitial after the purchase.
    EXPECT_EQ(Attribution(), (Lines{
                                 Achieved(),
                                 R"({"event":"af_ad_view","params":{"af_adrev_ad_type":"Banner"}})",
                                 R"({"event":"af_ad_view","params":{"af_adrev_ad_type":"Interstitial"}})",
                             }));
}

TEST_F(LevelEvents, CountdownEndingBeforeTheWinScreenKeepsTheWin) {
    Open(0, 0.0f);
    PropsManager::OnAllItemsDeposited.Raise();
    w.runtime.Frame();
    w.TimeUp();  // within the 2 s before the win screen
    EXPECT_FALSE(w.Shown("Menu/Lose"));
    EXPECT_EQ(Game(Analytics()), (Lines{Progression("start"), Progression("complete")}));
    EXPECT_EQ(Attribution().back(), Achieved());
}

TEST_F(LevelEvents, TimeUpFailsOnceAndLaterDeliveriesCountForNothing) {
    Open(0, 0.0f);
    w.TimeUp();
    PropsManager::OnAllItemsDeposited.Raise();
    w.runtime.Frame();
    ExpectLostAndRestarted();
}

TEST_F(LevelEvents, MoverLostFailsAndTheRestartCarriesNoCoins) {
    Open(0, 0.0f);
    w.level->PlayerDied();
    w.runtime.Frame();
    ExpectLostAndRestarted();
}

TEST_F(LevelEvents, RewardedVideoClosedEarlyPaysNothingAndWatchedPaysItsCoins) {
    Open(0, 0.0f);
    auto& net = w.services->ads();
    net.settings().rewardedVideoSeconds = 3.0f;
    w.Win();
    w.Press(kClaim);
    ASSERT_TRUE(w.AdOnScreen());
    ASSERT_TRUE(view->closeButton()->IsInteractable());
    TapClose();  // at once
    EXPECT_FALSE(w.AdOnScreen());
    EXPECT_EQ(w.Coins(), 0);
    EXPECT_TRUE(w.ads->rewards.IsPending(RewardedVideoAdType::RewardedVideoExtraCoins));

    // The next video, watched to its end, then closed with the button: the extra coins.
    w.RunReal(0.3);  // the reload
    ASSERT_TRUE(w.Interactable(kClaim));
    w.Press(kClaim);
    ASSERT_TRUE(w.AdOnScreen());
    w.RunReal(3.1);
    EXPECT_EQ(view->countdown()->text, "Reward earned");
    EXPECT_EQ(w.Coins(), 500);
    TapClose();
    EXPECT_FALSE(w.AdOnScreen());
    EXPECT_EQ(w.Coins(), 500);
}

}  // namespace
}  // namespace game
