/*
 * Checks what the offline analytics, attribution and app services write and report. LocalAnalytics
 * and LocalAttribution append one JSON line per call to files in the current data folder, stamped
 * with a service clock that advances with the runtime's frames. Remote config values come from
 * remote_config.json in that folder if it is usable, else from the shipped file. No bundle drives
 * the objects here, so the tests run frames and call Tick themselves where passing time must have
 * an effect.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/services/offline/LocalAdNetwork.h"
#include "engine/services/offline/LocalAnalytics.h"
#include "engine/services/offline/LocalAppServices.h"
#include "engine/services/offline/LocalAttribution.h"
#include "tests/engine/services/offline/ServiceTestSupport.h"

using namespace eng;

namespace {

class AnalyticsTest : public ::testing::Test {
protected:
    AnalyticsTest() : ads(clock, LocalAdNetworkSettings{}, true) {
        // The name must differ from remote_config.json, or this would be taken for the data
        // folder's own file.
        shipped = dir / "shipped_remote_config.json";
        svctest::WriteText(shipped, R"({"Banner_Ads": "on", "Level_Time": 90})");
    }
    // Shares its name with eng::Log. Log::Capture in the tests still finds the class, because the
    // lookup of a name before :: ignores functions.
    std::filesystem::path Log() const { return dir / "analytics.jsonl"; }

    svctest::TempDataDir dir;
    Runtime runtime;
    ServiceClock clock;
    LocalAdNetwork ads;
    std::filesystem::path shipped;
};

}  // namespace

TEST_F(AnalyticsTest, EveryCallAppendsExactlyOneLineWithTimeFirst) {
    LocalAnalytics a(clock, ads, shipped);
    runtime.Frames(30);  // 0.5 s
    a.SetCustomId("3f2a");
    a.Initialize();
    runtime.Frames(30);
    a.AddProgressionEvent(ProgressionStatus::Start, "Level 1");
    a.AddProgressionEvent(ProgressionStatus::Complete, "Level 1");
    a.AddProgressionEvent(ProgressionStatus::Fail, "Level 2");
    a.AddResourceEvent(ResourceFlow::Source, "Coins", 630, "Gameplay", "Coins");
    a.AddResourceEvent(ResourceFlow::Sink, "Coins", 249.5f, "Gameplay", "char_robot");
    a.SubscribeAdImpressions();

    auto lines = svctest::ReadLines(Log());
    // One id, one initialize, three progression, two resource and one subscription call: 1 + 1 + 3
    // + 2 + 1 = 8.
    ASSERT_EQ(lines.size(), 8u);
    // rfind with position 0 tests for a prefix. Thirty frames of 1/60 s make 0.5, and the sixty
    // run before the first progression event make 1.0.
    EXPECT_EQ(lines[0].rfind("{\"time\":0.5", 0), 0u) << lines[0];
    EXPECT_EQ(lines[2].rfind("{\"time\":1.0", 0), 0u) << lines[2];
    EXPECT_EQ(svctest::EventsWithoutTime(Log()),
              (std::vector<std::string>{
                  R"({"event":"user","id":"3f2a"})",
                  R"({"event":"initialize"})",
                  R"({"event":"progression","status":"start","name":"Level 1"})",
                  R"({"event":"progression","status":"complete","name":"Level 1"})",
                  R"({"event":"progression","status":"fail","name":"Level 2"})",
                  R"({"event":"resource","flow":"source","currency":"Coins","amount":630,"itemType":"Gameplay","itemId":"Coins"})",
                  R"({"event":"resource","flow":"sink","currency":"Coins","amount":249.5,"itemType":"Gameplay","itemId":"char_robot"})",
                  R"({"event":"ad_impressions_subscribed"})",
              }));
}

TEST_F(AnalyticsTest, OnceSubscribedItReportsEachImpressionOnce) {
    LocalAnalytics a(clock, ads, shipped);
    const std::string unit = "0123456789abcdef0123456789abcdef";
    ads.RegisterInterstitialAdUnits({unit});
    ads.InitializeSdk();
    runtime.Frames(31);
    ads.Tick();
    ads.RequestInterstitialAd(unit);
    a.SubscribeAdImpressions();
    a.SubscribeAdImpressions();  // a second call writes its line but does not double the reports
    runtime.RunFor(2.1);
    // A single Tick after all the frames is enough: the load is judged by the clock, not by the
    // number of ticks.
    ads.Tick();
    ASSERT_TRUE(ads.IsInterstitialReady(unit));
    ads.ShowInterstitialAd(unit);
    auto events = svctest::EventsWithoutTime(Log());
    // Two subscription lines and one impression; a doubled handler would add a fourth line.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2], R"({"event":"ad_impression","network":"undisclosed","format":"Interstitial","adUnitId":")" +
                             unit + R"(","revenue":0.01,"currency":"USD"})");
}

TEST_F(AnalyticsTest, RemoteConfigComesFromTheDataFolderElseTheShippedFile) {
    LocalAnalytics a(clock, ads, shipped);
    EXPECT_EQ(a.GetRemoteConfigsValueAsString("Banner_Ads", "x"), "on");
    EXPECT_EQ(a.GetRemoteConfigsValueAsString("Level_Time", "x"), "90");  // non-strings as JSON text
    EXPECT_EQ(a.GetRemoteConfigsValueAsString("Missing", "fallback"), "fallback");

    // This is the data folder from here on, so b reads the file written into it.
    svctest::TempDataDir withFile;
    svctest::WriteText(withFile / "remote_config.json", R"({"Banner_Ads": "off"})");
    LocalAnalytics b(clock, ads, shipped);
    EXPECT_EQ(b.GetRemoteConfigsValueAsString("Banner_Ads", "on"), "off");
    EXPECT_EQ(b.GetRemoteConfigsValueAsString("Level_Time", "none"), "none");  // the file replaces, not merges
}

TEST_F(AnalyticsTest, ChangingTheFileRaisesTheUpdatedEventOnceAtTheNextCheck) {
    LocalAnalytics a(clock, ads, shipped);
    int updates = 0;
    a.OnRemoteConfigsUpdated.Subscribe([&] { ++updates; });
    auto tickFor = [&](double seconds) {
        double end = runtime.time().realtime + seconds;
        // The 1e-9 keeps rounding in the summed frame times from adding an extra frame at the end.
        while (runtime.time().realtime < end - 1e-9) {
            runtime.Frame();
            a.Tick();
        }
    };
    tickFor(1.5);
    EXPECT_EQ(updates, 0);  // nothing changed

    svctest::WriteText(dir / "remote_config.json", R"({"Banner_Ads": "off"})");
    a.Tick();
    EXPECT_EQ(updates, 0);  // not checked yet: checks come every pollSeconds
    tickFor(1.05);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(a.GetRemoteConfigsValueAsString("Banner_Ads", "on"), "off");
    tickFor(3.0);
    EXPECT_EQ(updates, 1);

    svctest::WriteText(dir / "remote_config.json", R"({"Banner_Ads":"off"})");  // same values, new bytes
    tickFor(1.05);
    EXPECT_EQ(updates, 1);

    std::filesystem::remove(dir / "remote_config.json");  // back to the shipped values
    tickFor(1.05);
    // Removal counts as a change too: Banner_Ads goes from "off" back to "on".
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(a.GetRemoteConfigsValueAsString("Banner_Ads", "x"), "on");
}

TEST_F(AnalyticsTest, BrokenDataFileIsReportedOnceByNameAndTheShippedValuesAreUsed) {
    // The closing brace is missing, so the text does not parse.
    svctest::WriteText(dir / "remote_config.json", R"({"Banner_Ads": "off")");
    Log::Capture cap;
    LocalAnalytics a(clock, ads, shipped);
    EXPECT_EQ(cap.Count(LogLevel::Error), 1);
    EXPECT_TRUE(cap.ContainsPart((dir / "remote_config.json").string()));
    EXPECT_EQ(a.GetRemoteConfigsValueAsString("Banner_Ads", "x"), "on");
    // Both refreshes meet the same broken content, which was already reported, so the count stays
    // at 1.
    a.RefreshRemoteConfigs();
    a.RefreshRemoteConfigs();
    EXPECT_EQ(cap.Count(LogLevel::Error), 1);

    int updates = 0;
    a.OnRemoteConfigsUpdated.Subscribe([&] { ++updates; });
    svctest::WriteText(dir / "remote_config.json", R"(["off"])");  // broken another way
    a.RefreshRemoteConfigs();
    // The text is valid JSON this time, but an array instead of an object: a new problem gets a
    // new error line.
    EXPECT_EQ(cap.Count(LogLevel::Error), 2);
    EXPECT_EQ(updates, 0);  // the values in use did not change
    svctest::WriteText(dir / "remote_config.json", R"({"Banner_Ads": "off"})");
    a.RefreshRemoteConfigs();
    // The first real change since subscribing, from the shipped "on" to "off".
    EXPECT_EQ(updates, 1);
}

TEST_F(AnalyticsTest, BrokenShippedFileLeavesTheCallersDefaults) {
    // With no remote_config.json in the data folder and a shipped file that does not parse, there
    // are no values at all, so the lookup returns the default passed in.
    svctest::WriteText(shipped, "not json");
    Log::Capture cap;
    LocalAnalytics a(clock, ads, shipped);
    EXPECT_EQ(cap.Count(LogLevel::Error), 1);
    EXPECT_TRUE(cap.ContainsPart(shipped.string()));
    EXPECT_EQ(a.GetRemoteConfigsValueAsString("Banner_Ads", "on"), "on");
}

TEST_F(AnalyticsTest, AttributionLinesCarryTimeEventAndStringParams) {
    LocalAttribution attribution(clock);
    runtime.Frames(60);
    attribution.SendEvent("af_level_achieved", {{"af_level", "Level 1"}});
    std::thread bg([&] { attribution.SendEvent("af_ad_view", {{"af_adrev_ad_type", "Interstitial"}}); });
    // Joining before the next call fixes this event as the second line, which the indexes below
    // depend on.
    bg.join();
    attribution.SendEvent("af_tutorial_completion", {{"af_success", "true"},
                                                     {"af_tutorial_id", "1"},
                                                     {"af_tutorial_content", "Character Movement"}});
    attribution.SendEvent("no_params", {});
    auto lines = svctest::ReadLines(dir / "attribution.jsonl");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], R"({"time":1.0,"event":"af_level_achieved","params":{"af_level":"Level 1"}})");
    // Params come out sorted by key: af_tutorial_content precedes af_tutorial_id although it was
    // passed after it.
    EXPECT_EQ(svctest::EventsWithoutTime(dir / "attribution.jsonl")[2],
              R"({"event":"af_tutorial_completion","params":{"af_success":"true","af_tutorial_content":"Character Movement","af_tutorial_id":"1"}})");
    // An empty set of params is still written, as {}, so the line keeps the shape of the others.
    EXPECT_EQ(svctest::EventsWithoutTime(dir / "attribution.jsonl")[3], R"({"event":"no_params","params":{}})");
}

TEST(LocalAppServices, DependencyCheckReportsOnAWorkerThreadBeforeReturningWhenSynchronous) {
    // With true, the check waits for its worker, so seen and thread can be read without a lock
    // once the call returns.
    LocalAppServices app(true);
    std::vector<DependencyStatus> seen;
    std::thread::id thread;
    app.CheckAndFixDependenciesAsync([&](DependencyStatus s) {
        seen.push_back(s);
        thread = std::this_thread::get_id();
    });
    ASSERT_EQ(seen, std::vector<DependencyStatus>{DependencyStatus::Available});
    EXPECT_NE(thread, std::this_thread::get_id());
    app.reportedStatus = DependencyStatus::UnavailableMissing;
    // The status is looked up at each check, so the change to reportedStatus shows in this one.
    app.CheckAndFixDependenciesAsync([&](DependencyStatus s) { seen.push_back(s); });
    EXPECT_EQ(seen.back(), DependencyStatus::UnavailableMissing);
    // Compares the text; EXPECT_EQ on C strings would compare the pointers.
    EXPECT_STREQ(DependencyStatusName(seen.back()), "UnavailableMissing");
}
