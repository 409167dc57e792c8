// The ads manager against the local ad network, stepped on the synthetic clock.
#include "game/ads/AdsManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/services/Services.h"
#include "engine/services/offline/OfflineServices.h"
#include "game/ads/AdUnitConfig.h"
#include "game/progress/GameManager.h"
#include "game/progress/ProgressHooks.h"
#include "tests/engine/services/offline/ServiceTestSupport.h"
#include "tests/game/progress/ProgressTestSupport.h"

using namespace game;
using eng::Log;

namespace {

// The ids differ so that a test can tell which unit was loaded, failed or shown. Tests that need
// two interstitial units list A before B, and their expectations depend on that order.
const std::string kInterA = "a0000000000000000000000000000001";
const std::string kInterB = "a0000000000000000000000000000002";
const std::string kReward = "b0000000000000000000000000000001";
const std::string kBanner = "c0000000000000000000000000000001";

// The waits in the tests are these durations plus a small margin. Initialising (0.05 s) and
// loading (1 s) take 1.05 s, covered by RunFor(1.1); the interstitial's 2 s are covered by 2.1 and
// the video's 3 s by 3.1. Changing a duration here means changing those waits too.
eng::LocalAdNetworkSettings QuickNetwork() {
    eng::LocalAdNetworkSettings s;
    s.initializeSeconds = 0.05f;  // after the manager's first frame, as in the game
    s.loadSeconds = 1.0f;
    s.interstitialSeconds = 2.0f;
    s.interstitialCloseAfterSeconds = 2.0f;
    s.rewardedVideoSeconds = 3.0f;
    // WatchRewarded(false) closes a video straight after it is shown and asserts that Close
    // succeeded, so there must be no waiting time before closing.
    s.rewardedVideoCloseAfterSeconds = 0.0f;
    s.autoClose = true;  // a headless run
    return s;
}

// Boot builds the services and a manager that has not started, so a test can still change the
// manager before the first frame; BootLoaded goes on until both formats are ready. Time moves only
// through runtime.Frame and RunFor, and results are read from the manager's state, the network and
// the captured log.
class AdsManagerTest : public ::testing::Test {
public:
    /// Installs the offline services and an ads manager on its own object (not started yet).
    AdsManager* Boot(eng::LocalAdNetworkSettings network = QuickNetwork()) {
        eng::OfflineServicesOptions o;
        o.adNetwork = network;
        o.deterministic = true;
        // The new services are constructed before the assignment destroys the old ones. Tests that
        // boot repeatedly therefore call services.reset() at the end of each round, so that two
        // sets never exist together.
        services = std::make_unique<eng::OfflineServices>(runtime, o);
        net = &services->ads();
        return AddManager();
    }
    // The lists are filled in after AddComponent but before any frame. The manager picks its units
    // in Start, during the first frame, which is why tests can still replace a list after Boot
    // returns.
    AdsManager* AddManager() {
        AdsManager* m = eng::GameObject::Create("Ads Manager")->AddComponent<AdsManager>();
        // The Android lists take precedence over the built-in ones, so these are the units used.
        m->InterstitialAdUnitsAndroid = {kInterA};
        m->RewardedVideoAdUnitsAndroid = {kReward};
        m->BannerAdUnitsAndroid = {kBanner};
        return m;
    }
    /// Boots, starts and lets both formats load.
    AdsManager* BootLoaded(eng::LocalAdNetworkSettings network = QuickNetwork()) {
        AdsManager* m = Boot(network);
        runtime.Frame();      // Start: registration; the SDK initialises on the next tick
        runtime.RunFor(1.1);  // loads
        EXPECT_TRUE(m->InterstitialAdIsReady());
        EXPECT_TRUE(m->IsRewardedVideoAdReady(RewardedVideoAdType::RewardedVideoExtraCoins));
        return m;
    }
    /// Lets a shown rewarded video play to its end (reward, then close) or closes it early.
    void WatchRewarded(bool toTheEnd) {
        // An ASSERT in a helper leaves only the helper. The calling test carries on, with the
        // failure recorded.
        ASSERT_TRUE(net->Overlay().isShowing);
        if (toTheEnd)
            runtime.RunFor(3.1);
        else
            ASSERT_TRUE(net->Close());
        // Both ways of ending the video get one more frame before the overlay is checked.
        runtime.Frame();
        ASSERT_FALSE(net->Overlay().isShowing);
    }
    int Lines(const std::string& text) const { return log.Count(text); }

    // Declaration order matters here. The services hold on to the runtime they are built with, so
    // they come after it and are destroyed before it. The capture is last, so it is the first to
    // go.
    svctest::TempDataDir dir;
    eng::Runtime runtime;
    std::unique_ptr<eng::OfflineServices> services;
    // Points into services and owns nothing. It is stale after services.reset() until the next
    // Boot sets it again.
    eng::LocalAdNetwork* net = nullptr;
    Log::Capture log;
};

}  // namespace

// The copy must remove its whole object, not just its component, and must leave Instance pointing
// at the first manager.
TEST_F(AdsManagerTest, FirstInstanceSurvivesSceneLoadsAndLaterCopiesDestroyThemselves) {
    AdsManager* first = Boot();
    runtime.Frame();
    EXPECT_EQ(AdsManager::Instance(), first);
    EXPECT_EQ(first->gameObject()->scene(), &runtime.PersistentScene());
    eng::GameObject* copyObject = eng::GameObject::Create("Ads Manager (copy)");
    copyObject->AddComponent<AdsManager>();
    runtime.Frame();
    EXPECT_EQ(AdsManager::Instance(), first);
    EXPECT_EQ(eng::GameObject::Find("Ads Manager (copy)"), nullptr);
    // The first manager lives in the persistent scene, so dropping the active scene does not touch
    // it.
    runtime.ReplaceActiveScene(nullptr);
    EXPECT_EQ(AdsManager::Instance(), first);
    // Only the first registered anything: the copy never started.
    EXPECT_EQ(Lines("BANNER ADS ARE ON"), 1);
}

TEST_F(AdsManagerTest, LoadsEveryUnitOnceTheSdkIsInitialisedAndReportsReadiness) {
    AdsManager* m = Boot();
    m->InterstitialAdUnitsAndroid = {kInterA, kInterB};
    EXPECT_FALSE(m->InterstitialAdIsReady());
    runtime.Frame();
    EXPECT_EQ(m->interstitialAdUnits, (std::vector<std::string>{kInterA, kInterB}));
    EXPECT_EQ(m->rewardedVideoAdUnits, std::vector<std::string>{kReward});
    ASSERT_EQ(m->rewards.entries().size(), 4u);
    // The position in the map is checked because it decides who is rewarded: the first pending
    // entry wins.
    EXPECT_EQ(m->rewards.entries()[1].first, RewardedVideoAdType::RewardedVideoShopCoins);
    EXPECT_FALSE(m->rewards.FirstPending());
    runtime.RunFor(1.1);
    EXPECT_TRUE(net->IsInterstitialReady(kInterA));
    EXPECT_TRUE(net->IsInterstitialReady(kInterB));  // every unit is loaded, only the first is shown
    EXPECT_TRUE(m->InterstitialAdIsReady());
    EXPECT_EQ(Lines("INTERSTITIAL AD LOADED"), 2);
    EXPECT_TRUE(m->IsRewardedVideoAdReady(RewardedVideoAdType::RewardedVideoSkipLevel));
}

TEST_F(AdsManagerTest, SdkInitialisedBeforeTheFirstFrameStillLoadsAds) {
    auto network = QuickNetwork();
    network.initializeSeconds = 0.0f;
    AdsManager* m = Boot(network);
    // With no initialising delay and a unit registered in advance, the network is initialised
    // before the manager's Start. The manager must then load its ads although it was not there
    // waiting for the initialisation.
    net->RegisterInterstitialAdUnits({kInterA});  // the network initialises with this unit
    runtime.Frame();                              // Start and initialisation in the same frame, initialisation first
    EXPECT_TRUE(net->IsSdkInitialized());
    runtime.RunFor(1.1);
    EXPECT_TRUE(m->InterstitialAdIsReady());
}

TEST_F(AdsManagerTest, InterstitialIsShownOnlyWhenReadyAndReloadedAfterDismissal) {
    AdsManager* m = Boot();
    runtime.Frame();
    m->ShowInterstitialAd(InterstitialAdType::InterstitialLevelFail);  // nothing loaded yet
    // The check is logged even when nothing is loaded, so this line alone does not mean that an ad
    // was shown. The next two expectations cover that.
    EXPECT_EQ(Lines("CHECKING IF AD FOR InterstitialLevelFail IS READY"), 1);
    EXPECT_EQ(Lines("SHOWING INTERSTITIAL AD NOW"), 0);
    EXPECT_FALSE(net->Overlay().isShowing);

    runtime.RunFor(1.1);
    m->ShowInterstitialAd(InterstitialAdType::InterstitialLevelComplete);
    EXPECT_EQ(Lines("CHECKING IF AD FOR InterstitialLevelComplete IS READY"), 1);
    EXPECT_EQ(Lines("SHOWING INTERSTITIAL AD NOW"), 1);
    EXPECT_TRUE(net->Overlay().isShowing);
    // Readiness drops as soon as the ad is shown, not when it is dismissed, so a second request to
    // show would find nothing.
    EXPECT_FALSE(m->InterstitialAdIsReady());
    runtime.RunFor(2.1);  // closes itself after the countdown (headless)
    EXPECT_FALSE(net->Overlay().isShowing);
    // The count is exactly one because the first load at start does not write this line; only the
    // request after the dismissal does.
    EXPECT_EQ(Lines("REQUESTING AN INTERSTITIAL AD"), 1);
    EXPECT_FALSE(m->InterstitialAdIsReady());
    runtime.RunFor(1.1);
    EXPECT_TRUE(m->InterstitialAdIsReady());
}

// The manager's own ready flag and the network's state part ways after an expiry: the flag stays
// true while the network has no ad. Showing must therefore depend on the network as well as the
// flag.
TEST_F(AdsManagerTest, ExpiredInterstitialIsRequestedAgainAndLeavesTheFlagAsItWas) {
    AdsManager* m = BootLoaded();
    net->ExpireLoadedAds();
    runtime.Frame();
    EXPECT_EQ(Lines("REQUESTING AN INTERSTITIAL AD"), 1);
    EXPECT_FALSE(net->IsInterstitialReady(kInterA));
    EXPECT_TRUE(m->InterstitialAdIsReady());                               // not cleared by an expiry
    m->ShowInterstitialAd(InterstitialAdType::InterstitialLevelComplete);  // the SDK has none: nothing
    EXPECT_EQ(Lines("SHOWING INTERSTITIAL AD NOW"), 0);
    EXPECT_EQ(Lines("REWARDED VIDEO AD EXPIRED"), 1);
    // The expiry made the manager request both formats again, so one load time of 1 s brings back
    // the interstitial and the video together.
    runtime.RunFor(1.1);
    EXPECT_TRUE(net->IsInterstitialReady(kInterA));
    EXPECT_TRUE(m->IsRewardedVideoAdReady(RewardedVideoAdType::RewardedVideoExtraCoins));
}

// Whether the video was watched or failed to play, the request must follow at once, without the
// delay that load failures have. The exact list of lines also proves that nothing else was logged
// in between.
TEST_F(AdsManagerTest, EveryEndOfARewardedVideoRequestsANewOneAtOnce) {
    struct Case {
        const char* name;
        bool failPlays;
        bool watchToTheEnd;
        std::vector<std::string> lines;
    } cases[] = {
        {"closed", false, true, {"REWARDED VIDEO AD CLOSED", "REQUESTING A REWARDED VIDEO AD"}},
        {"failed to play",
         true,
         false,
         {"REWARDED VIDEO FAILED TO PLAY. ERROR MESSAGE VIDEO_PLAYBACK_ERROR", "REQUESTING A REWARDED VIDEO AD"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto network = QuickNetwork();
        network.failPlays = c.failPlays;
        AdsManager* m = BootLoaded(network);
        // Drops the lines written while booting and loading, so only those caused by the show are
        // compared.
        log.Clear();
        m->ShowRewardedVideo(RewardedVideoAdType::RewardedVideoExtraCoins);
        // A video that fails to play leaves no overlay, and WatchRewarded asserts that there is
        // one, so the failing case skips it.
        if (c.watchToTheEnd) WatchRewarded(true);
        runtime.Frame();
        std::vector<std::string> seen;
        // The line announcing the reward also contains "REWARDED VIDEO". It is filtered out
        // because this test is about how a video ends, not what it grants.
        for (const auto& l : log.Lines())
            if (l.text.find("REWARDED VIDEO") != std::string::npos && l.text.find("WATCHED") == std::string::npos)
                seen.push_back(l.text);
        EXPECT_EQ(seen, c.lines);
        EXPECT_FALSE(m->IsRewardedVideoAdReady(RewardedVideoAdType::RewardedVideoExtraCoins));
        runtime.RunFor(1.1);
        EXPECT_TRUE(m->IsRewardedVideoAdReady(RewardedVideoAdType::RewardedVideoExtraCoins));
        // The order matters. The manager goes first, and the frame carries out its destruction
        // while the services it listens to still exist; only then are they dropped. A manager left
        // alive would also make the next round's manager a copy that destroys itself.
        eng::Object::Destroy(m->gameObject());
        runtime.Frame();
        services.reset();
    }
}

TEST_F(AdsManagerTest, TwoInterstitialLoadFailuresWithinTheDelayGiveOneDelayedRequest) {
    auto network = QuickNetwork();
    network.failLoads = true;
    AdsManager* m = Boot(network);
    m->InterstitialAdUnitsAndroid = {kInterA, kInterB};
    runtime.Frame();
    std::vector<std::string> failed;
    // Subscribed before any load can finish, so the list holds every failed unit in order,
    // including the retry's.
    net->OnInterstitialFailedEvent.Subscribe([&](const std::string& u, const std::string&) { failed.push_back(u); });
    runtime.RunFor(1.1);
    EXPECT_EQ(failed, (std::vector<std::string>{kInterA, kInterB}));
    EXPECT_EQ(log.Count("Failed to load interstitial ad: NO_FILL"), 2);
    EXPECT_TRUE(m->isRequestingInterstitialDelayed);
    EXPECT_TRUE(m->isRequestingRewardedVideoDelayed);
    EXPECT_EQ(log.Count("Failed to load rewarded video ad: NO_FILL"), 1);

    // The loads fail about 1.05 s in, so the 10 s wait ends just after 11 s. This run stops near
    // 10.8 s and the next 0.4 s crosses the mark.
    runtime.RunFor(9.7);  // 10 s after the failures are not over yet
    EXPECT_EQ(Lines("REQUESTING INTERSTITIAL AD AFTER HAVING WAITED FOR SECONDS10"), 0);
    runtime.RunFor(0.4);
    EXPECT_EQ(Lines("REQUESTING INTERSTITIAL AD AFTER HAVING WAITED FOR SECONDS10"), 1);
    EXPECT_EQ(Lines("REQUESTING REWARDED VIDEO AD AFTER HAVING WAITED FOR SECONDS10"), 1);
    EXPECT_FALSE(m->isRequestingInterstitialDelayed);
    // The retry needs its own 1 s load time before it can fail again.
    runtime.RunFor(1.1);
    // Only the unit of the first failure was requested again.
    EXPECT_EQ(failed, (std::vector<std::string>{kInterA, kInterB, kInterA}));
    EXPECT_TRUE(m->isRequestingInterstitialDelayed);  // and that failure waits again
}

// The delay follows scaled time: slowing the game must hold the retry back, and restoring the
// speed must let it finish.
TEST_F(AdsManagerTest, DelayedReloadWaitsGameTimeSoItStretchesBehindMenus) {
    auto network = QuickNetwork();
    network.failLoads = true;
    AdsManager* m = Boot(network);
    m->interstitialRequestDelay = 2.5f;
    runtime.Frame();
    runtime.RunFor(1.1);
    ASSERT_TRUE(m->isRequestingInterstitialDelayed);
    eng::Time::SetTimeScale(0.01f);
    // At 60 frames a second and a scale of 0.01, 600 frames add 600 / 60 * 0.01 = 0.1 s to the
    // wait. A wait in real time would have ended after 2.5 s, well inside this loop.
    for (int i = 0; i < 600; ++i) runtime.Frame();  // 10 real seconds, 0.1 s of game time
    EXPECT_TRUE(m->isRequestingInterstitialDelayed);
    eng::Time::SetTimeScale(1.0f);
    runtime.RunFor(2.5);
    EXPECT_EQ(Lines("REQUESTING INTERSTITIAL AD AFTER HAVING WAITED FOR SECONDS2.5"), 1);
}

// The reward event does not say which kind of video was shown, so the manager rewards the first
// pending flag in map order and clears only that one. Flags left from earlier videos therefore
// take part in later choices.
TEST_F(AdsManagerTest, RewardGoesToTheFirstPendingTypeInMapOrder) {
    AdsManager* m = BootLoaded();
    // A skip-level video closed early leaves its flag pending.
    m->ShowRewardedVideo(RewardedVideoAdType::RewardedVideoSkipLevel);
    EXPECT_TRUE(m->rewards.IsPending(RewardedVideoAdType::RewardedVideoSkipLevel));
    // Closing early brings no reward event, so nothing clears the flag.
    WatchRewarded(false);
    EXPECT_TRUE(m->rewards.IsPending(RewardedVideoAdType::RewardedVideoSkipLevel));
    runtime.RunFor(1.1);
    // An extra-coins video watched to the end: extra coins come first in the map.
    m->ShowRewardedVideo(RewardedVideoAdType::RewardedVideoExtraCoins);
    WatchRewarded(true);
    EXPECT_EQ(Lines("REWARDED VIDEO WATCHED, WILL REWARD PLAYER FOR RewardedVideoExtraCoins"), 1);
    EXPECT_FALSE(m->rewards.IsPending(RewardedVideoAdType::RewardedVideoExtraCoins));
    EXPECT_TRUE(m->rewards.IsPending(RewardedVideoAdType::RewardedVideoSkipLevel));

    // Shop coins come before the discount, whatever order they were shown in.
    m->rewards.Set(RewardedVideoAdType::RewardedVideoSkinsDiscount, true);
    m->rewards.Set(RewardedVideoAdType::RewardedVideoShopCoins, true);
    // Raising the event directly, without a video, isolates the choice. Shop coins, the discount
    // and the older skip-level flag are all pending, and shop coins must win.
    net->OnRewardedVideoReceivedRewardEvent.Raise(kReward, "Coins", 1.0f);
    EXPECT_EQ(Lines("REWARDED VIDEO WATCHED, WILL REWARD PLAYER FOR RewardedVideoShopCoins"), 1);
    EXPECT_TRUE(m->rewards.IsPending(RewardedVideoAdType::RewardedVideoSkinsDiscount));

    // Extra coins come before shop coins.
    m->rewards.Set(RewardedVideoAdType::RewardedVideoShopCoins, true);
    m->rewards.Set(RewardedVideoAdType::RewardedVideoExtraCoins, true);
    net->OnRewardedVideoReceivedRewardEvent.Raise(kReward, "Coins", 1.0f);
    // Two in total: one from the video watched above and one from the event just raised.
    EXPECT_EQ(Lines("REWARDED VIDEO WATCHED, WILL REWARD PLAYER FOR RewardedVideoExtraCoins"), 2);
    EXPECT_TRUE(m->rewards.IsPending(RewardedVideoAdType::RewardedVideoShopCoins));
}

// The flag may only be set when a video really starts. One set here would stay pending and could
// claim the reward of a later video.
TEST_F(AdsManagerTest, ShowingWithNoVideoSetsNoFlag) {
    AdsManager* m = Boot();
    runtime.Frame();
    m->ShowRewardedVideo(RewardedVideoAdType::RewardedVideoSkipLevel);
    EXPECT_FALSE(m->rewards.FirstPending());
    EXPECT_FALSE(net->Overlay().isShowing);
}

// Only the exact text "off" turns banners off. Other capitals or a leading space leave them on,
// and so does having no file at all.
TEST_F(AdsManagerTest, BannerIsRequestedAtTheBottomWithTheScreenWidthUnlessTheTestSaysOff) {
    struct Case {
        const char* value;  ///< "Banner_Ads" in the data folder's remote configuration; null: no file
        bool banners;
        const char* line;
    } cases[] = {
        {nullptr, true, "BANNER ADS ARE ON"},
        {"on", true, "BANNER ADS ARE ON"},
        {"off", false, "BANNER ADS SHOULD BE TURNED OFF"},
        {"Off", true, "BANNER ADS ARE ON"},
        {"OFF", true, "BANNER ADS ARE ON"},
        {" off", true, "BANNER ADS ARE ON"},
    };
    eng::Screen::SetSize(720, 1280);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(no file)");
        // Each round starts without the previous round's file; otherwise the null case would read
        // an old value.
        std::filesystem::remove(dir / "remote_config.json");
        if (c.value)
            svctest::WriteText(dir / "remote_config.json", std::string(R"({"Banner_Ads": ")") + c.value + "\"}");
        log.Clear();
        AdsManager* m = Boot();
        runtime.Frame();
        EXPECT_EQ(m->shouldShowBannerAds, c.banners);
        EXPECT_EQ(Lines(c.line), 1);
        // Called with banners off too, to show that the request itself is ignored and not merely
        // left out by the caller.
        m->RequestBannerAd();
        runtime.RunFor(1.1);
        eng::BannerState b = net->Banner();
        EXPECT_EQ(b.isVisible, c.banners);
        if (c.banners) {
            EXPECT_EQ(b.adUnitId, kBanner);
            EXPECT_EQ(b.position, eng::BannerPosition::BottomCenter);
            // The width is the 720 set with Screen::SetSize above, while the height is a fixed 50.
            EXPECT_EQ(b.width, 720.0f);
            EXPECT_EQ(b.height, 50.0f);
            m->ShowBannerAd(false);
            EXPECT_FALSE(net->Banner().isVisible);
            m->ShowBannerAd(true);
            EXPECT_TRUE(net->Banner().isVisible);
            m->DestroyBannerAd();
            EXPECT_FALSE(net->Banner().isVisible);
        }
        eng::Object::Destroy(m->gameObject());
        runtime.Frame();
        services.reset();
    }
}

// Turning banners off blocks later requests but does not remove a banner on screen, and the flag
// never goes back to true in the same manager.
TEST_F(AdsManagerTest, BannerOffIsFinalForTheProcessButKeepsTheBannerAlreadyThere) {
    AdsManager* m = Boot();
    runtime.Frame();
    m->RequestBannerAd();
    runtime.RunFor(1.1);
    ASSERT_TRUE(net->Banner().isVisible);

    svctest::WriteText(dir / "remote_config.json", R"({"Banner_Ads": "off"})");
    runtime.RunFor(1.1);  // the next check of the file raises the update
    EXPECT_FALSE(m->shouldShowBannerAds);
    EXPECT_EQ(Lines("BANNER ADS SHOULD BE TURNED OFF"), 1);
    EXPECT_TRUE(net->Banner().isVisible);  // the banner requested before stays

    svctest::WriteText(dir / "remote_config.json", R"({"Banner_Ads": "on"})");
    runtime.RunFor(1.1);
    // One line from the start and one from this update. The log reports the new value although the
    // flag below stays false, so the line is no proof that banners are allowed.
    EXPECT_EQ(Lines("BANNER ADS ARE ON"), 2);
    EXPECT_FALSE(m->shouldShowBannerAds);  // "on" later does not switch banners back on
    // The old banner has to go first, or its visibility would hide whether the new request was
    // ignored.
    m->DestroyBannerAd();
    m->RequestBannerAd();  // the next level scene asks again: nothing is requested
    runtime.RunFor(1.1);
    EXPECT_FALSE(net->Banner().isVisible);
}

// The network name is compared exactly: a capital letter or an empty name sends nothing. Each
// round shows one interstitial and one rewarded video, so a match gives two events in that order.
TEST_F(AdsManagerTest, UndisclosedImpressionsSendAnAdViewToAttribution) {
    struct Case {
        const char* network;
        bool forwarded;
    } cases[] = {{"undisclosed", true}, {"Undisclosed", false}, {"local", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.network);
        // The file would otherwise still hold the events of an earlier round.
        std::filesystem::remove(dir / "attribution.jsonl");
        log.Clear();
        auto network = QuickNetwork();
        network.impressionNetworkName = c.network;
        AdsManager* m = BootLoaded(network);
        m->ShowInterstitialAd(InterstitialAdType::InterstitialLevelComplete);
        runtime.RunFor(2.1);
        m->ShowRewardedVideo(RewardedVideoAdType::RewardedVideoExtraCoins);
        WatchRewarded(true);
        auto events = svctest::EventsWithoutTime(dir / "attribution.jsonl");
        if (c.forwarded) {
            EXPECT_EQ(events, (std::vector<std::string>{
                                  R"({"event":"af_ad_view","params":{"af_adrev_ad_type":"Interstitial"}})",
                                  R"({"event":"af_ad_view","params":{"af_adrev_ad_type":"Rewarded Video"}})"}));
            EXPECT_EQ(Lines("Sending Ad Revenue Data about Facebook"), 2);
        } else {
            EXPECT_TRUE(events.empty());
            EXPECT_EQ(Lines("Sending Ad Revenue Data about Facebook"), 0);
        }
        eng::Object::Destroy(m->gameObject());
        runtime.Frame();
        services.reset();
    }
}

// The network and the services outlive the manager here, so a subscription left behind would call
// into a destroyed component.
TEST_F(AdsManagerTest, DestroyedManagerHearsNoMoreEvents) {
    AdsManager* m = BootLoaded();
    eng::Object::Destroy(m->gameObject());
    runtime.Frame();
    EXPECT_EQ(AdsManager::Instance(), nullptr);
    log.Clear();
    net->OnInterstitialLoadedEvent.Raise(kInterA);
    net->OnRewardedVideoReceivedRewardEvent.Raise(kReward, "Coins", 1.0f);
    services->analytics().OnRemoteConfigsUpdated.Raise();
    EXPECT_TRUE(log.Lines().empty());
    // This event is not raised above, so its listener count is checked instead of the log.
    EXPECT_EQ(net->OnImpressionTrackedEventBg.ListenerCount(), 0u);
}

// TestMode is set before the first frame, when the units are chosen. A development build then uses
// just the first test unit of each format; other builds ignore the switch and keep the lists from
// AddManager.
TEST_F(AdsManagerTest, TestModeUsesTheTestUnitsOnlyInADevelopmentBuild) {
    AdsManager* m = Boot();
    m->TestMode = true;
    runtime.Frame();
    const AdUnitConfig& shipped = AdUnitConfig::Shipped();
    if (eng::Application::IsDevelopmentBuild()) {
        EXPECT_EQ(m->interstitialAdUnits, std::vector<std::string>{shipped.test.interstitial.front()});
        EXPECT_EQ(m->rewardedVideoAdUnits, std::vector<std::string>{shipped.test.rewardedVideo.front()});
        EXPECT_EQ(m->bannerAdUnits, std::vector<std::string>{shipped.test.banner.front()});
    } else {
        EXPECT_EQ(m->interstitialAdUnits, std::vector<std::string>{kInterA});
        EXPECT_EQ(m->rewardedVideoAdUnits, std::vector<std::string>{kReward});
        EXPECT_EQ(m->bannerAdUnits, std::vector<std::string>{kBanner});
    }
}

TEST_F(AdsManagerTest, UnauthoredListsComeFromTheAdConfigurationFile) {
    eng::OfflineServicesOptions o;
    o.adNetwork = QuickNetwork();
    o.deterministic = true;
    // Built by hand instead of through Boot, because Boot fills in the Android lists and this test
    // needs them left empty.
    services = std::make_unique<eng::OfflineServices>(runtime, o);
    AdsManager* m = eng::GameObject::Create("Ads Manager")->AddComponent<AdsManager>();
    runtime.Frame();
    const AdUnitConfig& shipped = AdUnitConfig::Shipped();
    EXPECT_EQ(m->InterstitialAdUnitsiOS, shipped.ios.interstitial);
    // The shipped Android lists are filled, so they replace the built-in ones.
    EXPECT_EQ(m->interstitialAdUnits, shipped.android.interstitial);
    EXPECT_EQ(m->rewardedVideoAdUnits, shipped.android.rewardedVideo);
    EXPECT_EQ(m->bannerAdUnits, shipped.android.banner);
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
}

// ---- rewards reach the progress controller ----

namespace {

// Stands in for the shop. It makes itself the current economy in Awake, so rewards passed on by
// the progress code end up in its two lists, where the tests can read the amounts.
class RecordingEconomy : public eng::Component, public CoinEconomy {
public:
    void Awake() override { CoinEconomy::SetCurrent(this); }
    void AwardCoins(int coins) override { awarded.push_back(coins); }
    void Rebate(const std::shared_ptr<Unlockable>& item, float off) override { rebates.emplace_back(item, off); }
    std::vector<int> awarded;
    std::vector<std::pair<std::shared_ptr<Unlockable>, float>> rebates;
};

// Adds a real GameManager to the ads setup, so a reward travels the whole way from the network's
// event through the manager to the recorded coins, rebates or scene loads.
class AdsRewardTest : public AdsManagerTest {
public:
    void SetUp() override {
        RegisterProgressTypes();
        eng::GameObject* go = eng::GameObject::Create("Game Manager");
        {
            // The inner scope ends the batch only after the catalogues are assigned, so the
            // GameManager has them by the time it is activated.
            eng::ActivationBatch batch;
            gm = go->AddComponent<GameManager>();
            catalogues.AssignTo(gm);
        }
        economy = eng::GameObject::Create("Shop")->AddComponent<RecordingEconomy>();
        ads = BootLoaded();
        // Forgets any scene loads recorded during the setup, so the tests see only those a reward
        // causes.
        scenes.loads.clear();
    }

    testsupport::SmallCatalogues catalogues{3};
    testsupport::RecordingSceneLoader scenes;
    GameManager* gm = nullptr;
    RecordingEconomy* economy = nullptr;
    AdsManager* ads = nullptr;
};

}  // namespace

TEST_F(AdsRewardTest, SkipLevelClosedEarlyThenExtraCoinsWatchedGivesTheCoinsAndKeepsSkipPending) {
    ads->ShowRewardedVideo(RewardedVideoAdType::RewardedVideoSkipLevel);
    WatchRewarded(false);
    runtime.RunFor(1.1);
    ads->ShowRewardedVideo(RewardedVideoAdType::RewardedVideoExtraCoins);
    WatchRewarded(true);
    EXPECT_EQ(economy->awarded, std::vector<int>{500});
    EXPECT_TRUE(scenes.loads.empty());  // the skip reward was not granted
    EXPECT_TRUE(ads->rewards.IsPending(RewardedVideoAdType::RewardedVideoSkipLevel));
}

TEST_F(AdsRewardTest, RewardWithNothingPendingGrantsTheExtraCoins) {
    // The event carries an empty label and an amount of 0, yet 500 coins are awarded: the amount
    // comes from the game, not from the network.
    net->OnRewardedVideoReceivedRewardEvent.Raise(kReward, "", 0.0f);
    EXPECT_EQ(Lines("REWARDED VIDEO WATCHED, WILL REWARD PLAYER FOR RewardedVideoExtraCoins"), 1);
    EXPECT_EQ(economy->awarded, std::vector<int>{500});
}

TEST_F(AdsRewardTest, EachRewardedTypeGrantsItsOwnReward) {
    ads->ShowRewardedVideo(RewardedVideoAdType::RewardedVideoSkinsDiscount);
    WatchRewarded(true);
    ASSERT_EQ(economy->rebates.size(), 1u);
    EXPECT_FLOAT_EQ(economy->rebates[0].second, 0.5f);
    EXPECT_TRUE(economy->awarded.empty());

    // The first video is used up, and its replacement needs 1 s to load before the next one can be
    // shown.
    runtime.RunFor(1.1);
    ads->ShowRewardedVideo(RewardedVideoAdType::RewardedVideoSkipLevel);
    WatchRewarded(true);
    // Skipping shows up as exactly one scene load, of the next level.
    EXPECT_EQ(scenes.loads, std::vector<std::string>{"Level 2"});
    EXPECT_FALSE(ads->rewards.FirstPending());
}
