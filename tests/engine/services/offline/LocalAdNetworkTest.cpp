/*
 * Drives the offline ad network through simulated time and checks what it reports and in which
 * order. The fixture builds the service bundle on a runtime, turns the events it subscribes to
 * into short strings, and lets a test step the clock and then compare the strings gathered since
 * the last look. Times are chosen just before and just after a configured delay, so a test shows
 * both that something has not happened yet and that it then does. Separate tests cover the unit id
 * format and the reading of the settings file.
 */
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/services/Services.h"
#include "engine/services/offline/OfflineServices.h"
#include "tests/engine/services/offline/ServiceTestSupport.h"

using namespace eng;

namespace {

// Three different valid ids, one per format, because the network refuses an id that is already
// registered for another format.
const std::string kInter = "0123456789abcdef0123456789abcdef";
const std::string kReward = "fedcba9876543210fedcba9876543210";
const std::string kBanner = "00000000000000000000000000000001";

// Short round delays that the tests' RunFor times are built on, so changing one here means
// checking those times again. Initialisation takes one frame, a load one second. The interstitial
// can be closed only when its full 2 seconds are over, the rewarded video from its first moment.
// With autoClose off, an ad stays up until the test calls Close.
LocalAdNetworkSettings QuickSettings() {
    LocalAdNetworkSettings s;
    s.initializeSeconds = 0.0f;
    s.loadSeconds = 1.0f;
    s.interstitialSeconds = 2.0f;
    s.interstitialCloseAfterSeconds = 2.0f;
    s.rewardedVideoSeconds = 3.0f;
    s.rewardedVideoCloseAfterSeconds = 0.0f;
    s.autoClose = false;
    return s;
}

// Builds the network through the bundle, so that it advances exactly as in the game: once per
// frame, before the updates, on the runtime's synthetic clock.
class AdNetworkTest : public ::testing::Test {
public:
    // Subscribes straight after construction, before a frame has run, so that the initialisation
    // event is recorded too. net points into the bundle and is replaced by each Build.
    void Build(LocalAdNetworkSettings s = QuickSettings()) {
        OfflineServicesOptions o;
        o.adNetwork = s;
        o.deterministic = true;
        services = std::make_unique<OfflineServices>(runtime, o);
        net = &services->ads();
        Record();
    }
    // An event becomes a prefix for its format (i, r or b), its name, the unit id and any error,
    // joined by colons, for example "i.failed:short:ADUNIT_NOT_FOUND". One list for all formats
    // lets a test check the order between them. The lock lets a listener append from whichever
    // thread raises the event.
    void Record() {
        auto add = [this](std::string what) {
            std::lock_guard lock(mutex);
            events.push_back(std::move(what));
        };
        net->OnSdkInitializedEvent.Subscribe([=](const std::string& u) { add("init:" + u); });
        net->OnInterstitialLoadedEvent.Subscribe([=](const std::string& u) { add("i.loaded:" + u); });
        net->OnInterstitialFailedEvent.Subscribe(
            [=](const std::string& u, const std::string& e) { add("i.failed:" + u + ":" + e); });
        net->OnInterstitialShownEvent.Subscribe([=](const std::string& u) { add("i.shown:" + u); });
        net->OnInterstitialDismissedEvent.Subscribe([=](const std::string& u) { add("i.dismissed:" + u); });
        net->OnInterstitialExpiredEvent.Subscribe([=](const std::string& u) { add("i.expired:" + u); });
        net->OnRewardedVideoLoadedEvent.Subscribe([=](const std::string& u) { add("r.loaded:" + u); });
        net->OnRewardedVideoFailedEvent.Subscribe(
            [=](const std::string& u, const std::string& e) { add("r.failed:" + u + ":" + e); });
        net->OnRewardedVideoShownEvent.Subscribe([=](const std::string& u) { add("r.shown:" + u); });
        net->OnRewardedVideoExpiredEvent.Subscribe([=](const std::string& u) { add("r.expired:" + u); });
        net->OnRewardedVideoFailedToPlayEvent.Subscribe(
            [=](const std::string& u, const std::string& e) { add("r.failedToPlay:" + u + ":" + e); });
        net->OnRewardedVideoClosedEvent.Subscribe([=](const std::string& u) { add("r.closed:" + u); });
        net->OnRewardedVideoReceivedRewardEvent.Subscribe(
            [=](const std::string& u, const std::string& label, float n) {
                // The amount is cut to a whole number so the text stays plain: 1.0 is recorded as
                // "1", not "1.000000".
                add("r.reward:" + u + ":" + label + ":" + std::to_string(static_cast<int>(n)));
            });
        net->OnAdLoadedEvent.Subscribe([=](const std::string& u) { add("b.loaded:" + u); });
        net->OnAdFailedEvent.Subscribe([=](const std::string& u, const std::string& e) { add("b.failed:" + u + ":" + e); });
    }
    // Returns what was recorded since the previous call and starts afresh. The clear is needed
    // because a moved-from vector is not guaranteed to be empty.
    std::vector<std::string> Take() {
        std::lock_guard lock(mutex);
        auto out = std::move(events);
        events.clear();
        return out;
    }
    void Register() {
        net->RegisterInterstitialAdUnits({kInter});
        net->RegisterRewardedVideoAdUnits({kReward});
        net->RegisterBannerAdUnits({kBanner});
    }
    /// Initialised, with one interstitial and one rewarded video loaded.
    void LoadBoth() {
        // Needs Build first. The network must be initialised before the requests, so that the one
        // second of loading counts from here.
        Register();
        runtime.Frame();  // initialised (delay 0)
        net->RequestInterstitialAd(kInter);
        net->RequestRewardedVideo(kReward);
        runtime.RunFor(1.0);
        // One more frame covers a load that ends right on the one second boundary.
        runtime.Frame();
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(net->IsInterstitialReady(kInter));
        ASSERT_TRUE(net->HasRewardedVideo(kReward));
        // Drops the initialisation and load events, so callers compare only what their own steps
        // cause.
        Take();
    }

    // Members are destroyed in reverse order, so the services go before the runtime they were
    // built on, and the data folder outlives both.
    svctest::TempDataDir dir;
    Runtime runtime;
    std::unique_ptr<OfflineServices> services;
    LocalAdNetwork* net = nullptr;
    std::mutex mutex;
    std::vector<std::string> events;
};

}  // namespace

// Each bad id breaks one condition: letter case, a length one short or one over, a letter past f,
// or a space in a text that still has 32 characters. The empty id is refused too.
TEST(AdUnitId, OnlyThirtyTwoLowercaseHexCharactersAreValid) {
    struct Case {
        std::string id;
        bool valid;
    } cases[] = {
        {"0123456789abcdef0123456789abcdef", true},
        {"ffffffffffffffffffffffffffffffff", true},
        {"0123456789ABCDEF0123456789abcdef", false},  // upper case
        {"0123456789abcdef0123456789abcde", false},   // 31
        {"0123456789abcdef0123456789abcdef0", false}, // 33
        {"0123456789abcdeg0123456789abcdef", false},  // g
        {"0123456789abcdef 123456789abcdef", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsValidAdUnitId(c.id), c.valid) << c.id;
}

TEST_F(AdNetworkTest, RefusesInvalidUnitIdsWithAnErrorLineAndFailsTheirRequests) {
    Build();
    Log::Capture cap;
    net->RegisterInterstitialAdUnits({kInter, "0123456789ABCDEF0123456789ABCDEF", "short"});
    // One error for each bad id; the valid kInter in the same list adds none.
    EXPECT_EQ(cap.Count(LogLevel::Error), 2);
    EXPECT_TRUE(cap.ContainsPart("\"0123456789ABCDEF0123456789ABCDEF\""));
    EXPECT_TRUE(cap.ContainsPart("\"short\""));
    // The same id cannot also serve another format.
    net->RegisterRewardedVideoAdUnits({kInter});
    // The count runs on from the two errors above, so this registration added exactly one.
    EXPECT_EQ(cap.Count(LogLevel::Error), 3);
    runtime.Frame();
    Take();
    net->RequestInterstitialAd("short");
    net->RequestRewardedVideo(kInter);
    runtime.Frame();
    // A refused id fails under the format that was asked for: kInter is a good interstitial unit,
    // yet the rewarded video request for it is not found.
    EXPECT_EQ(Take(), (std::vector<std::string>{"i.failed:short:ADUNIT_NOT_FOUND",
                                                "r.failed:" + kInter + ":ADUNIT_NOT_FOUND"}));
}

// Initialisation is due at 0.5 s, so it is missing at 0.45 and done at 0.55. The load then needs 1
// s more and is due at 1.5: not ready at 1.45, ready at 1.6. Had the load started with the
// request, the ad would already have been ready at 1.45.
TEST_F(AdNetworkTest, InitialisesOnceAfterTheDelayAndThenServesEarlierRequests) {
    auto s = QuickSettings();
    s.initializeSeconds = 0.5f;
    Build(s);
    Register();
    net->RequestInterstitialAd(kInter);  // before the SDK is ready: waits for it
    net->RequestBanner(kBanner, BannerPosition::BottomCenter, 720, 50);
    runtime.RunFor(0.45);
    EXPECT_FALSE(net->IsSdkInitialized());
    runtime.RunFor(0.1);
    EXPECT_TRUE(net->IsSdkInitialized());
    net->InitializeSdk();  // a second initialisation does nothing
    runtime.RunFor(0.9);
    EXPECT_FALSE(net->IsInterstitialReady(kInter));  // the load starts at the initialisation
    runtime.RunFor(0.15);
    EXPECT_TRUE(net->IsInterstitialReady(kInter));
    EXPECT_TRUE(net->Banner().isVisible);
    // A single "init" entry shows that the second InitializeSdk raised nothing. It carries the id
    // of the interstitial unit, the first one registered.
    EXPECT_EQ(Take(), (std::vector<std::string>{"init:" + kInter, "i.loaded:" + kInter, "b.loaded:" + kBanner}));
}

TEST_F(AdNetworkTest, InterstitialLoadsAfterTheDelayAndShowsWithCountdownAndCloseButton) {
    Build();
    Register();
    runtime.Frame();
    Take();
    net->RequestInterstitialAd(kInter);
    net->RequestInterstitialAd(kInter);  // one load in flight per unit
    runtime.RunFor(0.9);
    EXPECT_FALSE(net->IsInterstitialReady(kInter));
    runtime.RunFor(0.15);
    EXPECT_TRUE(net->IsInterstitialReady(kInter));
    // Two requests, but one loaded event: the second request joined the load already running.
    EXPECT_EQ(Take(), std::vector<std::string>{"i.loaded:" + kInter});

    net->ShowInterstitialAd(kInter);
    // Showing uses the ad up at once, not when it closes.
    EXPECT_FALSE(net->IsInterstitialReady(kInter));
    const AdOverlayState& o = net->Overlay();
    EXPECT_TRUE(o.isShowing);
    EXPECT_EQ(o.format, AdFormat::Interstitial);
    EXPECT_FLOAT_EQ(o.secondsLeft, 2.0f);
    EXPECT_FALSE(o.isCloseAvailable);
    EXPECT_FALSE(net->Close());  // the close button is not there yet
    runtime.RunFor(1.0);
    // The tolerance allows for time advancing in whole frames.
    EXPECT_NEAR(net->Overlay().secondsLeft, 1.0f, 0.02f);
    EXPECT_FALSE(net->Overlay().isCloseAvailable);
    runtime.RunFor(1.05);
    EXPECT_TRUE(net->Overlay().isShowing);  // a windowed run waits for the player
    EXPECT_TRUE(net->IsFullScreenAdShowing());
    // 2.05 s have passed on a 2 s countdown, and it stops at exactly zero without going negative.
    EXPECT_EQ(net->Overlay().secondsLeft, 0.0f);
    EXPECT_TRUE(net->Overlay().isCloseAvailable);
    EXPECT_TRUE(net->Close());
    EXPECT_FALSE(net->Overlay().isShowing);
    EXPECT_FALSE(net->IsFullScreenAdShowing());
    runtime.Frame();
    EXPECT_EQ(Take(), (std::vector<std::string>{"i.shown:" + kInter, "i.dismissed:" + kInter}));
}

// The video lasts 3 s, so it is still up at 2.9 and gone at 3.05 without a call to Close. The
// reward has to come before the closed event, so a listener that acts on closing already knows
// about it.
TEST_F(AdNetworkTest, RewardedVideoWatchedToTheEndRewardsBeforeItCloses) {
    auto s = QuickSettings();
    s.autoClose = true;  // headless: closes by itself after the countdown
    Build(s);
    LoadBoth();
    net->ShowRewardedVideo(kReward);
    runtime.RunFor(2.9);
    EXPECT_TRUE(net->Overlay().isShowing);
    runtime.RunFor(0.15);
    EXPECT_FALSE(net->Overlay().isShowing);
    EXPECT_EQ(Take(), (std::vector<std::string>{"r.shown:" + kReward, "r.reward:" + kReward + ":Coins:1",
                                                "r.closed:" + kReward}));
    EXPECT_FALSE(net->HasRewardedVideo(kReward));  // used up: the game requests another
}

TEST_F(AdNetworkTest, RewardedVideoClosedEarlyGivesNoReward) {
    Build();
    LoadBoth();
    net->ShowRewardedVideo(kReward);
    runtime.RunFor(1.0);
    EXPECT_TRUE(net->Overlay().isCloseAvailable);
    EXPECT_TRUE(net->Close());
    // Runs well past the video's 3 s to show that no reward arrives late for a video closed after
    // 1 s.
    runtime.RunFor(5.0);
    EXPECT_EQ(Take(), (std::vector<std::string>{"r.shown:" + kReward, "r.closed:" + kReward}));
}

// Each row changes the quick settings, plays a short script and lists the events it must leave.
// The lambdas capture nothing, since they are stored as plain function pointers, so the fixture is
// passed in as t.
TEST_F(AdNetworkTest, ConfiguredFailuresAndExpiryRaiseTheirEvents) {
    struct Case {
        const char* name;
        void (*configure)(LocalAdNetworkSettings&);
        void (*act)(AdNetworkTest&);
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"fail loads", [](LocalAdNetworkSettings& s) { s.failLoads = true; },
         [](AdNetworkTest& t) {
             // LoadBoth cannot be used here because it asserts that both ads become ready. Nothing
             // is taken in between either, which is why the expected list begins with the
             // initialisation.
             t.Register();
             t.runtime.Frame();
             t.net->RequestInterstitialAd(kInter);
             t.net->RequestRewardedVideo(kReward);
             t.runtime.RunFor(1.1);
         },
         {"init:" + kInter, "i.failed:" + kInter + ":NO_FILL", "r.failed:" + kReward + ":NO_FILL"}},
        {"fail plays", [](LocalAdNetworkSettings& s) { s.failPlays = true; },
         [](AdNetworkTest& t) {
             t.LoadBoth();
             t.net->ShowRewardedVideo(kReward);
             // Loading works in this row and only the showing fails. An interstitial reports that
             // through its general failed event, a rewarded video through a separate
             // failed-to-play event.
             t.net->ShowInterstitialAd(kInter);
             EXPECT_FALSE(t.net->Overlay().isShowing);
             t.runtime.Frame();
             // An ad that failed to play is used up all the same.
             EXPECT_FALSE(t.net->HasRewardedVideo(kReward));
             EXPECT_FALSE(t.net->IsInterstitialReady(kInter));
         },
         {"r.failedToPlay:" + kReward + ":VIDEO_PLAYBACK_ERROR", "i.failed:" + kInter + ":VIDEO_PLAYBACK_ERROR"}},
        {"expire after a while", [](LocalAdNetworkSettings& s) { s.expireSeconds = 2.0f; },
         [](AdNetworkTest& t) {
             t.LoadBoth();
             // Ads expire 2 s after loading: 1.5 s is too early, and 0.6 s more makes 2.1.
             t.runtime.RunFor(1.5);
             EXPECT_TRUE(t.net->IsInterstitialReady(kInter));
             t.runtime.RunFor(0.6);
             EXPECT_FALSE(t.net->IsInterstitialReady(kInter));
             EXPECT_FALSE(t.net->HasRewardedVideo(kReward));
         },
         {"i.expired:" + kInter, "r.expired:" + kReward}},
        {"expire on demand", [](LocalAdNetworkSettings&) {},
         [](AdNetworkTest& t) {
             t.LoadBoth();
             t.net->ExpireLoadedAds();
             t.runtime.Frame();
             t.runtime.Frame();
         },
         {"i.expired:" + kInter, "r.expired:" + kReward}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Take();
        auto s = QuickSettings();
        c.configure(s);
        // The old bundle has to go first. Build alone would construct the new one while the old
        // was still attached to the same runtime.
        services.reset();
        Build(s);
        c.act(*this);
        EXPECT_EQ(Take(), c.expected);
    }
}

// The units are registered and the network is initialised, but nothing was requested. Unlike an ad
// that fails to play, one that was never loaded raises no event and counts no impression.
TEST_F(AdNetworkTest, ShowingWhatIsNotReadyDoesNothing) {
    Build();
    Register();
    runtime.Frame();
    Take();
    Log::Capture cap;
    net->ShowInterstitialAd(kInter);
    net->ShowRewardedVideo(kReward);
    runtime.Frame();
    EXPECT_FALSE(net->Overlay().isShowing);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(net->impressionCount(), 0);
}

TEST_F(AdNetworkTest, ImpressionsAreReportedOnTheBackgroundThreadWithinTheShowingCall) {
    Build();
    LoadBoth();
    std::vector<ImpressionData> seen;
    std::vector<std::thread::id> threads;
    // The listener runs on another thread and fills these vectors without a lock. The test may
    // read them after a Show call because a deterministic run finishes the delivery before that
    // call returns.
    net->OnImpressionTrackedEventBg.Subscribe([&](const std::string&, const ImpressionData& d) {
        seen.push_back(d);
        threads.push_back(std::this_thread::get_id());
    });
    net->ShowInterstitialAd(kInter);
    ASSERT_EQ(seen.size(), 1u);  // delivered before the call returned (deterministic run)
    EXPECT_NE(threads[0], std::this_thread::get_id());
    EXPECT_EQ(seen[0].adUnitId, kInter);
    EXPECT_EQ(seen[0].adUnitFormat, "Interstitial");
    EXPECT_EQ(seen[0].networkName, "undisclosed");
    // Passes the 2 s before which Close would be refused.
    runtime.RunFor(2.1);
    net->Close();
    runtime.Frame();
    net->ShowRewardedVideo(kReward);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].adUnitFormat, "Rewarded Video");
    EXPECT_NE(seen[0].impressionId, seen[1].impressionId);
}

TEST_F(AdNetworkTest, BannerShowsAtItsPlaceOnceLoadedAndCanBeHiddenOrDestroyed) {
    Build();
    Register();
    runtime.Frame();
    Take();
    int impressions = 0;
    net->OnImpressionTrackedEventBg.Subscribe([&](const std::string&, const ImpressionData& d) {
        EXPECT_EQ(d.adUnitFormat, "Banner");
        ++impressions;
    });
    net->RequestBanner(kBanner, BannerPosition::BottomCenter, 720, 50);
    EXPECT_FALSE(net->Banner().isVisible);
    runtime.RunFor(1.05);
    // A copy, so the checks below all look at the same moment.
    BannerState b = net->Banner();
    EXPECT_TRUE(b.isVisible);
    EXPECT_EQ(b.adUnitId, kBanner);
    EXPECT_EQ(b.position, BannerPosition::BottomCenter);
    EXPECT_EQ(b.width, 720);
    EXPECT_EQ(b.height, 50);
    net->RequestBanner(kBanner, BannerPosition::BottomCenter, 1280, 50);  // a new level asks again
    // Longer than a load takes, so a second loaded event would have been recorded by now; the
    // final check shows there is none.
    runtime.RunFor(1.05);
    EXPECT_EQ(net->Banner().width, 1280);
    net->ShowBanner(kBanner, false);
    EXPECT_FALSE(net->Banner().isVisible);
    net->ShowBanner(kBanner, true);
    EXPECT_TRUE(net->Banner().isVisible);
    // The new width and the hiding and showing again all belong to one impression.
    EXPECT_EQ(impressions, 1);
    net->DestroyBanner(kBanner);
    EXPECT_FALSE(net->Banner().isVisible);
    EXPECT_EQ(Take(), std::vector<std::string>{"b.loaded:" + kBanner});
}

// Guards the settings file that ships: it must parse without an error, must not have failing loads
// switched on, and must keep a load delay above zero.
TEST(LocalAdNetworkSettings, ReadsTheShippedFile) {
    Log::Capture cap;
    LocalAdNetworkSettings s = LocalAdNetworkSettings::Load(LocalAdNetworkSettings::DefaultPath());
    EXPECT_EQ(cap.Count(LogLevel::Error), 0);
    EXPECT_FALSE(s.failLoads);
    EXPECT_GT(s.loadSeconds, 0.0f);
}

// One bad entry discards the whole file, not just that key: in the row with the unknown key, the
// valid failLoads beside it must not be taken over. Every row must log exactly one error, holding
// both the path and the reason.
TEST(LocalAdNetworkSettings, BrokenFileGivesAnErrorNamingItAndTheBuiltInDefaults) {
    svctest::TempDataDir dir;
    const auto file = dir / "network.json";
    struct Case {
        const char* text;
        const char* why;
    } cases[] = {
        {"{\"failLoads\": true", "not valid JSON"},
        {"[1, 2]", "expected an object"},
        {"{\"failLoads\": true, \"loadSecs\": 1}", "unknown key \"loadSecs\""},
        {"{\"failLoads\": \"yes\"}", "\"failLoads\" must be true or false"},
        {"{\"loadSeconds\": -1}", "\"loadSeconds\" must be a number of 0 or more"},
        {"{\"loadError\": 3}", "\"loadError\" must be a string"},
    };
    const LocalAdNetworkSettings defaults;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        svctest::WriteText(file, c.text);
        // A new capture for each row keeps the count of one from including earlier rows.
        Log::Capture cap;
        LocalAdNetworkSettings s = LocalAdNetworkSettings::Load(file);
        ASSERT_EQ(cap.Count(LogLevel::Error), 1);
        EXPECT_TRUE(cap.ContainsPart(file.string()));
        EXPECT_TRUE(cap.ContainsPart(c.why));
        EXPECT_EQ(s.failLoads, defaults.failLoads);
        EXPECT_EQ(s.loadSeconds, defaults.loadSeconds);
    }
    Log::Capture cap;
    // A missing file is reported by its path as well.
    LocalAdNetworkSettings::Load(dir / "missing.json");
    EXPECT_TRUE(cap.ContainsPart((dir / "missing.json").string()));

    // A good file may name just some of the keys; this one has one of each kind: a switch, a
    // number and a text.
    svctest::WriteText(file, R"({"failPlays": true, "loadSeconds": 0.25, "playError": "X"})");
    LocalAdNetworkSettings s = LocalAdNetworkSettings::Load(file);
    EXPECT_TRUE(s.failPlays);
    EXPECT_FLOAT_EQ(s.loadSeconds, 0.25f);
    EXPECT_EQ(s.playError, "X");
}
