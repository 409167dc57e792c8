// The start-up components of the analytics, ad impression and app services SDKs.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/services/offline/OfflineServices.h"
#include "game/ads/AdImpressionAnalytics.h"
#include "game/ads/Analytics.h"
#include "game/ads/AppServicesManager.h"
#include "game/progress/PlayerID.h"
#include "tests/engine/services/offline/ServiceTestSupport.h"

using namespace game;

namespace {

// Members are destroyed in reverse order, so the services go before the runtime they were built
// on. A test has to call Boot before it adds a component, since `services` is null until then.
class StartupTest : public ::testing::Test {
public:
    // Booting is a separate step so that a test can first write files into the data directory and
    // can choose how long the ad SDK takes to initialise.
    void Boot(float adInitializeSeconds = 0.5f) {
        eng::OfflineServicesOptions o;
        eng::LocalAdNetworkSettings s;
        s.initializeSeconds = adInitializeSeconds;
        o.adNetwork = s;
        o.deterministic = true;
        services = std::make_unique<eng::OfflineServices>(runtime, o);
    }
    // Times are left out so that whole lines can be compared with fixed strings.
    std::vector<std::string> AnalyticsEvents() const { return svctest::EventsWithoutTime(dir / "analytics.jsonl"); }

    svctest::TempDataDir dir;
    eng::Runtime runtime;
    std::unique_ptr<eng::OfflineServices> services;
    eng::Log::Capture log;
};

}  // namespace

TEST_F(StartupTest, AnalyticsSetsTheDeviceIdAsUserThenInitialisesWhenCreated) {
    // The id file has to be there before the component is created, because the user event is
    // expected at once. Its trailing newline must not end up in the id.
    svctest::WriteText(dir / PlayerID::kFileName, "0f0e0d0c0b0a09080706050403020100\n");
    Boot();
    eng::GameObject::Create("Analytics")->AddComponent<Analytics>();
    // At creation, before any frame.
    EXPECT_EQ(AnalyticsEvents(),
              (std::vector<std::string>{R"({"event":"user","id":"0f0e0d0c0b0a09080706050403020100"})",
                                        R"({"event":"initialize"})"}));
    runtime.Frames(10);
    EXPECT_EQ(AnalyticsEvents().size(), 2u);  // nothing else, ever
}

TEST_F(StartupTest, AdImpressionAnalyticsSubscribesOnceTheAdSdkIsInitialised) {
    Boot(0.5f);
    auto* first = eng::GameObject::Create("Impressions")->AddComponent<AdImpressionAnalytics>();
    eng::GameObject::Create("Impressions 2")->AddComponent<AdImpressionAnalytics>();
    // 0.45 s stops short of the 0.5 s the ad SDK takes; the 0.1 s that follows carries the clock
    // to 0.55 s, past it.
    runtime.RunFor(0.45);
    EXPECT_TRUE(AnalyticsEvents().empty());
    EXPECT_EQ(log.Count(AdImpressionAnalytics::kSubscribedLine), 0);
    runtime.RunFor(0.1);
    // One subscription per component instance, then the routines end.
    EXPECT_EQ(AnalyticsEvents(), (std::vector<std::string>{R"({"event":"ad_impressions_subscribed"})",
                                                           R"({"event":"ad_impressions_subscribed"})"}));
    EXPECT_EQ(log.Count(AdImpressionAnalytics::kSubscribedLine), 2);
    runtime.RunFor(2.0);
    EXPECT_EQ(AnalyticsEvents().size(), 2u);
    (void)first;

    // From now on the analytics SDK writes each ad impression itself.
    auto& ads = services->ads();
    const std::string unit = "d0000000000000000000000000000001";
    ads.RegisterInterstitialAdUnits({unit});
    ads.RequestInterstitialAd(unit);
    runtime.RunFor(2.1);
    ads.ShowInterstitialAd(unit);
    auto events = AnalyticsEvents();
    // Two subscriptions plus one impression make three, so a second component does not double the
    // event of a shown ad. The assertion also guards the index 2 below.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_NE(events[2].find(R"("event":"ad_impression")"), std::string::npos);
}

TEST_F(StartupTest, TimeScaleBehindMenusDoesNotDelayTheImpressionLink) {
    Boot(0.5f);
    eng::GameObject::Create("Impressions")->AddComponent<AdImpressionAnalytics>();
    eng::Time::SetTimeScale(0.01f);
    // Scaled by 0.01 these frames are worth only about 0.007 s, so a wait on scaled time would
    // still be far from 0.5 s.
    runtime.Frames(40);  // 0.67 real seconds
    EXPECT_EQ(AnalyticsEvents().size(), 1u);
}

TEST_F(StartupTest, AppServicesReportAvailableThroughTheEventOnTheWorkerThread) {
    Boot();
    // Filled on the worker thread and read here without a lock, which relies on the check being
    // over when AddComponent returns.
    std::vector<std::thread::id> calls;
    auto token =
        AppServicesManager::OnAppServicesInitialized.Subscribe([&] { calls.push_back(std::this_thread::get_id()); });
    eng::GameObject::Create("App Services")->AddComponent<AppServicesManager>();
    ASSERT_EQ(calls.size(), 1u);  // a headless run finishes the check within the call
    EXPECT_NE(calls[0], std::this_thread::get_id());
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
    // The event is static and outlives this test, while the callback refers to the local vector,
    // so the subscription must end before `calls` goes away.
    AppServicesManager::OnAppServicesInitialized.Unsubscribe(token);

    // Without listeners the available result raises nothing and logs nothing.
    eng::GameObject::Create("App Services 2")->AddComponent<AppServicesManager>();
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
}

TEST_F(StartupTest, UnavailableDependenciesAreLoggedWithTheStatusAndRaiseNothing) {
    Boot();
    // Set before the component exists, because the check runs while it is being added.
    services->appServices().reportedStatus = eng::DependencyStatus::UnavailableUpdateRequired;
    int raised = 0;
    auto token = AppServicesManager::OnAppServicesInitialized.Subscribe([&] { ++raised; });
    eng::GameObject::Create("App Services")->AddComponent<AppServicesManager>();
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(log.Count("Could not resolve all app services dependencies: UnavailableUpdateRequired"), 1);
    AppServicesManager::OnAppServicesInitialized.Unsubscribe(token);
}
