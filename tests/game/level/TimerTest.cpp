// The level countdown: display format, first-frame display, the single end-of-time event and
// the holds while the player cannot act.
#include "game/level/Timer.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Runtime.h"
#include "engine/services/Services.h"
#include "engine/ui/Text.h"
#include "game/level/TruckController1.h"
#include "tests/game/level/LevelTestSupport.h"

using game::Timer;

namespace {

// One row of the format table: the time left, and the exact text that FormatTime must return for
// it.
struct FormatCase {
    float seconds;
    const char* shown;
};

class TimerFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(TimerFormat, ShowsWholeSecondsAsMinutesAndTwoDigitSeconds) {
    EXPECT_EQ(Timer::FormatTime(GetParam().seconds), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Timer, TimerFormat,
                         ::testing::Values(FormatCase{89.0f, "1:29"}, FormatCase{88.99f, "1:28"},
                                           FormatCase{5.5f, "0:05"}, FormatCase{60.0f, "1:00"},
                                           FormatCase{59.999f, "0:59"}, FormatCase{600.9f, "10:00"},
                                           FormatCase{0.4f, "0:00"}, FormatCase{0.0f, "0:00"},
                                           FormatCase{-1.5f, "0:00"}));

// A scene with one timer wired to a text, and a count of how often the end-of-time event was
// raised. The fixture leaves startingTime at its default, so a test that wants another length sets
// it before its first frame.
struct TimerScene : ::testing::Test {
    eng::Runtime runtime;  // 1/60 s frames
    Timer* timer = nullptr;
    eng::Text* text = nullptr;
    int raised = 0;
    void SetUp() override {
        text = leveltest::MakeText("Countdown");
        timer = eng::GameObject::Create("Timer")->AddComponent<Timer>();
        timer->countdownText = text;
        // The event is static and outlives the fixture, while the handler captures this. Naming
        // the fixture as owner lets TearDown remove the handler without keeping a token.
        Timer::OnCountdownFinished.Subscribe([this] { ++raised; }, this);
    }
    // Without this, a raise in a later test would call a handler whose fixture is gone.
    void TearDown() override { Timer::OnCountdownFinished.UnsubscribeOwner(this); }
};

// The first frame already takes its time off: 89 - 1/60 is about 88.98, which is cut to 88 whole
// seconds, so the text reads 1:28 and not 1:29.
TEST_F(TimerScene, An89SecondLevelShows128OnItsFirstFrame) {
    EXPECT_FLOAT_EQ(timer->startingTime, 89.0f) << "construction default";
    runtime.Frame();
    EXPECT_EQ(text->text, "1:28");
    EXPECT_NEAR(timer->currentTime, 89.0f - 1.0f / 60.0f, 1e-4f);
    EXPECT_EQ(raised, 0);
}

// After 1.9 s about 0.1 s is left, so the text reads 0:00 before the event has come: the display
// alone does not tell that time is up. The next 0.2 s brings the total to 2.1 s, past the limit of
// 2.
TEST_F(TimerScene, RunningOutRaisesTheEventExactlyOnceAndShowsZero) {
    timer->startingTime = 2.0f;
    runtime.RunFor(1.9);
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(text->text, "0:00") << "under one second left";
    runtime.RunFor(0.2);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(timer->countDownFinished);
    EXPECT_FLOAT_EQ(timer->currentTime, 0.0f) << "clamped at zero";
    runtime.RunFor(5.0);
    EXPECT_EQ(raised, 1) << "the timer keeps running at 0 without raising again";
    EXPECT_EQ(text->text, "0:00");
}

TEST_F(TimerScene, CountsGameTimeSoItStandsStillBehindMenus) {
    timer->startingTime = 10.0f;
    runtime.Frame();
    // At this scale the 0.5 s of game time below spans about 50 s of unscaled time. A timer that
    // ignored the scale would have used up its 10 s long before.
    eng::Time::SetTimeScale(0.01f);
    runtime.RunFor(0.5);  // game time
    // The extra 1/60 is the one full-speed frame stepped before the scale changed.
    EXPECT_NEAR(timer->currentTime, 9.5f - 1.0f / 60.0f, 0.02f);
    // The scale is set through a static call and is not a fixture member, so the test puts it back
    // itself.
    eng::Time::SetTimeScale(1.0f);
}

/// An ad SDK whose full-screen ad is on screen exactly while `showing` is set.
class CoveringAds final : public eng::AdMediationSdk {
public:
    // Services is handed a pointer to this object, so the destructor has to take it out again.
    // Keep an instance alive for as long as frames are stepped that should see its ad state.
    CoveringAds() { eng::Services::InstallAds(this); }
    ~CoveringAds() override { eng::Services::InstallAds(nullptr); }
    bool showing = false;
    bool IsSdkInitialized() const override { return true; }
    void RegisterInterstitialAdUnits(const std::vector<std::string>&) override {}
    void RegisterRewardedVideoAdUnits(const std::vector<std::string>&) override {}
    void RegisterBannerAdUnits(const std::vector<std::string>&) override {}
    void RequestInterstitialAd(const std::string&, const std::string&, const std::string&) override {}
    bool IsInterstitialReady(const std::string&) const override { return false; }
    void ShowInterstitialAd(const std::string&) override {}
    void RequestRewardedVideo(const std::string&, const eng::RewardedVideoRequest&) override {}
    bool HasRewardedVideo(const std::string&) const override { return false; }
    void ShowRewardedVideo(const std::string&, const std::string&) override {}
    void RequestBanner(const std::string&, eng::BannerPosition, float, float, const std::string&,
                       const std::string&) override {}
    void ShowBanner(const std::string&, bool) override {}
    void DestroyBanner(const std::string&) override {}
    bool IsFullScreenAdShowing() const override { return showing; }
};

/// Screens that cover the level exactly while `covering` is set.
class CoveringScreens : public leveltest::RecordingScreens {
public:
    bool covering = false;
    bool CoversLevel() const override { return covering; }
};

struct HoldCase {
    const char* name;
    /// Sets the hold up in the fixture's scene; the countdown then runs 1 s of game time.
    std::function<void(CoveringAds&, CoveringScreens&, eng::Runtime&)> arrange;
    // The expected IsHeld() after that second; it also selects which remaining time the test
    // checks.
    bool held;
};

class TimerHolds : public ::testing::TestWithParam<HoldCase> {};

// The hold is arranged before the first frame, so it is in force from the start and a held timer
// must still read its full 10 s, with not even one frame counted. The running case allows 0.02 s,
// slightly more than one frame of 1/60 s, because time moves in whole frames.
TEST_P(TimerHolds, CountsOnlyWhileThePlayerCanAct) {
    eng::Runtime runtime;
    CoveringAds ads;
    auto* screens = eng::GameObject::Create("Screens")->AddComponent<CoveringScreens>();
    auto* timer = eng::GameObject::Create("Timer")->AddComponent<Timer>();
    timer->startingTime = 10.0f;
    GetParam().arrange(ads, *screens, runtime);
    runtime.RunFor(1.0);
    EXPECT_EQ(timer->IsHeld(), GetParam().held);
    if (GetParam().held)
        EXPECT_FLOAT_EQ(timer->currentTime, 10.0f);
    else
        EXPECT_NEAR(timer->currentTime, 9.0f, 0.02f);
}

// A truck in the middle of its arrival: far out on a long entry path, its camera not yet back.
void TruckArriving(eng::Runtime&) {
    eng::GameObject::Create("camera")->SetTag("MainCamera");
    auto* truck = eng::GameObject::Create("truck")->AddComponent<game::TruckController1>();
    auto* far = eng::GameObject::Create("e0")->transform();
    far->SetPosition({0, 0, 500});
    auto* near = eng::GameObject::Create("e1")->transform();
    near->SetPosition({0, 0, 400});
    // Two points are the least that makes an arrival; with fewer the truck stays parked. At 400
    // and more units out, the truck is still on its way when the one second of the test ends.
    truck->EntryWaypoints = {far, near};
}

INSTANTIATE_TEST_SUITE_P(
    Timer, TimerHolds,
    ::testing::Values(
        HoldCase{"Playing", [](CoveringAds&, CoveringScreens&, eng::Runtime&) {}, false},
        HoldCase{"AdOnScreen", [](CoveringAds& a, CoveringScreens&, eng::Runtime&) { a.showing = true; }, true},
        HoldCase{"PanelOverTheLevel", [](CoveringAds&, CoveringScreens& s, eng::Runtime&) { s.covering = true; }, true},
        HoldCase{"TruckArriving", [](CoveringAds&, CoveringScreens&, eng::Runtime& r) { TruckArriving(r); }, true},
        HoldCase{"TruckSwitchedOff",
                 [](CoveringAds&, CoveringScreens&, eng::Runtime& r) {
                     // The same unfinished arrival as in the case before, but with the component
                     // disabled: a truck that is switched off must not stop the clock.
                     TruckArriving(r);
                     eng::FindObjectOfType<game::TruckController1>()->SetEnabled(false);
                 },
                 false},
        HoldCase{"TruckParkedWithoutAPath",
                 [](CoveringAds&, CoveringScreens&, eng::Runtime&) {
                     // EntryWaypoints stays empty, so there is no arrival to wait for and the time
                     // runs.
                     eng::GameObject::Create("truck")->AddComponent<game::TruckController1>();
                 },
                 false}),
    [](const ::testing::TestParamInfo<HoldCase>& p) { return std::string(p.param.name); });

// The hold adds nothing to the time used: 10 - 1.5 leaves 8.5, shown as 0:08 through the 3 s of
// the ad, and one more second leaves 7.5. Had the ad time counted, 4.5 would be left. The
// tolerance of 0.05 equals three frames.
TEST_F(TimerScene, ResumesWhereItStoodWhenTheHoldEnds) {
    CoveringAds ads;
    timer->startingTime = 10.0f;
    runtime.RunFor(1.5);
    ads.showing = true;
    runtime.RunFor(3.0);
    EXPECT_EQ(text->text, "0:08") << "the display keeps showing the held time";
    ads.showing = false;
    runtime.RunFor(1.0);
    EXPECT_NEAR(timer->currentTime, 7.5f, 0.05f);
}

// An empty countdownText is a legal state: the time still runs down and the event is still raised,
// here halfway through the 1 s run.
TEST_F(TimerScene, WorksWithoutADisplay) {
    timer->countdownText.Reset();
    timer->startingTime = 0.5f;
    runtime.RunFor(1.0);
    EXPECT_EQ(raised, 1);
}

}  // namespace
