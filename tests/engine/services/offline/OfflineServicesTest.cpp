/*
 * Checks the offline service backends as a set: what the global Services accessors return before,
 * during and after the life of an OfflineServices object, and whether a headless run can be
 * repeated exactly. Both tests set up a fresh data folder first, then a Runtime, then the backends
 * on top of it, and it is the frame loop that moves the ad network forward. The second test chains
 * ad events, so that loading leads to showing and dismissal to a new request, and compares the
 * analytics and attribution logs of two runs as text.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/services/Services.h"
#include "engine/services/offline/OfflineServices.h"
#include "tests/engine/services/offline/ServiceTestSupport.h"

using namespace eng;

TEST(OfflineServices, InstallsEveryBackendAndPutsTheSilentOnesBackWhenDestroyed) {
    svctest::TempDataDir dir;
    Runtime runtime;
    EXPECT_FALSE(Services::HasAds());
    // The silent backend returns the caller's default, so the "on" read for the same key further
    // down can only come from the installed backend.
    EXPECT_EQ(Services::Analytics().GetRemoteConfigsValueAsString("Banner_Ads", "dflt"), "dflt");
    Services::Analytics().AddProgressionEvent(ProgressionStatus::Start, "Level 1");  // silent: no file
    EXPECT_FALSE(std::filesystem::exists(dir / "analytics.jsonl"));
    {
        // The capture has to be open before the services are constructed, or errors logged by the
        // constructor would not be counted.
        Log::Capture cap;
        OfflineServices services(runtime);  // the shipped configuration files
        EXPECT_EQ(cap.Count(LogLevel::Error), 0);
        EXPECT_EQ(&Services::Ads(), &services.ads());
        EXPECT_EQ(&Services::Analytics(), &services.analytics());
        EXPECT_EQ(&Services::Attribution(), &services.attribution());
        EXPECT_EQ(&Services::App(), &services.appServices());
        EXPECT_EQ(Services::Analytics().GetRemoteConfigsValueAsString("Banner_Ads", "dflt"), "on");
        EXPECT_TRUE(services.ads().settings().autoClose);  // tests run headless
        EXPECT_FALSE(Services::Ads().IsSdkInitialized());
        runtime.RunFor(1.0);  // the frame loop drives the ad network
        EXPECT_TRUE(Services::Ads().IsSdkInitialized());
    }
    // The inner scope has destroyed the services while the runtime lives on. Ads() must still
    // refer to a usable object here, one that reports itself as not initialised.
    EXPECT_FALSE(Services::HasAds());
    EXPECT_FALSE(Services::Ads().IsSdkInitialized());
}

// A headless run with the same inputs writes the same service logs, byte for byte, although
// impressions travel through the ad network's background thread.
TEST(OfflineServices, SameRunWritesTheSameLogsInTheSameOrder) {
    // Everything is local to the lambda, so each run starts with an empty folder and a new
    // runtime. Destruction goes in reverse: services, runtime, folder.
    auto run = [] {
        svctest::TempDataDir dir;
        Runtime runtime;
        OfflineServices services(runtime);
        auto& ads = services.ads();
        const std::string inter = "0123456789abcdef0123456789abcdef";
        const std::string reward = "fedcba9876543210fedcba9876543210";
        ads.RegisterInterstitialAdUnits({inter});
        ads.RegisterRewardedVideoAdUnits({reward});
        Services::Analytics().SubscribeAdImpressions();
        ads.OnImpressionTrackedEventBg.Subscribe([](const std::string&, const ImpressionData& d) {
            Services::Attribution().SendEvent("af_ad_view", {{"af_adrev_ad_type", d.adUnitFormat}});
        });
        ads.OnSdkInitializedEvent.Subscribe([&](const std::string&) {
            ads.RequestInterstitialAd(inter);
            ads.RequestRewardedVideo(reward);
        });
        ads.OnInterstitialLoadedEvent.Subscribe([&](const std::string& u) {
            Services::Analytics().AddProgressionEvent(ProgressionStatus::Start, "loaded " + u);
            ads.ShowInterstitialAd(u);
            Services::Analytics().AddProgressionEvent(ProgressionStatus::Complete, "shown " + u);
        });
        ads.OnRewardedVideoLoadedEvent.Subscribe([&](const std::string& u) { ads.ShowRewardedVideo(u); });
        // Requesting again on dismissal keeps interstitials cycling through the 40 simulated
        // seconds, while the rewarded video is requested just once.
        ads.OnInterstitialDismissedEvent.Subscribe([&](const std::string& u) {
            Services::Attribution().SendEvent("dismissed", {{"unit", u}});
            ads.RequestInterstitialAd(u);
        });
        // One numbered event per simulated second is interleaved with the ad events, so a shift in
        // their relative order changes the text.
        for (int i = 0; i < 40; ++i) {
            runtime.RunFor(1.0);
            Services::Analytics().AddResourceEvent(ResourceFlow::Source, "Coins", static_cast<float>(i), "Gameplay",
                                                   "Coins");
        }
        std::string text;
        ReadWholeFile(dir / "analytics.jsonl", text);
        std::string attr;
        ReadWholeFile(dir / "attribution.jsonl", attr);
        return text + "\n---\n" + attr;
    };
    const std::string first = run();
    const std::string second = run();
    EXPECT_EQ(first, second);
    // Two empty logs would compare equal too, so these lines confirm that the events were recorded
    // at all.
    EXPECT_NE(first.find("ad_impression"), std::string::npos);
    EXPECT_NE(first.find("af_ad_view"), std::string::npos);
    EXPECT_NE(first.find("dismissed"), std::string::npos);
}
