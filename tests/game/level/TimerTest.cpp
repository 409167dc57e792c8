// The level countdown: display format, first-frame display and the single end-of-time event.
#include "game/level/Timer.h"

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/ui/Text.h"
#include "tests/game/level/LevelTestSupport.h"

using game::Timer;

namespace {

struct FormatCase {
    float seconds;
    const char* shown;
};

class TimerFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(TimerFormat, ShowsWholeSecondsAsMinutesAndTwoDigitSeconds) {
    EXPECT_EQ(Timer::FormatTime(GetParam().seconds), GetParam().shown);
}

// Fractions are cut off, not rounded: 88.99 becomes 88, which is 1 minute and 28 seconds, and
// 59.999 stays at 0:59. Minutes get no leading zero and can reach two digits, as in 10:00. A
// negative time shows as zero.
INSTANTIATE_TEST_SUITE_P(Timer, TimerFormat,
                         ::testing::Values(FormatCase{89.0f, "1:29"}, FormatCase{88.99f, "1:28"},
                                           FormatCase{5.5f, "0:05"}, FormatCase{60.0f, "1:00"},
                                           FormatCase{59.999f, "0:59"}, FormatCase{600.9f, "10:00"},
                                           FormatCase{0.4f, "0:00"}, FormatCase{0.0f, "0:00"},
                                           FormatCase{-1.5f, "0:00"}));

struct TimerScene : ::testing::Test {
    eng::Runtime runtime;  // 1/60 s frames
    Timer* timer = nullptr;
    eng::Text* text = nullptr;
    int raised = 0;
    void SetUp() override {
        text = leveltest::MakeText("Countdown");
        timer = eng::GameObject::Create("Timer")->AddComponent<Timer>();
        timer->countdownText = text;
        Timer::OnCountdownFinished.Subscribe([this] { ++raised; }, this);
    }
    void TearDown() override { Timer::OnCountdownFinished.UnsubscribeOwner(this); }
};

// The frame's 1/60 s is taken off before the text is written: 89 - 0.0167 = 88.983, cut to 88, so
// the first text is 1:28 and not 1:29.
TEST_F(TimerScene, An89SecondLevelShows128OnItsFirstFrame) {
    EXPECT_FLOAT_EQ(timer->startingTime, 89.0f) << "construction default";
    runtime.Frame();
    EXPECT_EQ(text->text, "1:28");
    EXPECT_NEAR(timer->currentTime, 89.0f - 1.0f / 60.0f, 1e-4f);
    EXPECT_EQ(raised, 0);
}

TEST_F(TimerScene, RunningOutRaisesTheEventExactlyOnceAndShowsZero) {
    timer->startingTime = 2.0f;
    // This leaves about 0.1 s, which already displays as 0:00 although the time is not up. The
    // next 0.2 s takes it past zero.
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
    // At this scale half a second of game time takes about 3000 frames of 1/60 s, or 50 s
    // unscaled, so a timer that counted unscaled time would have used up its 10 s long before.
    eng::Time::SetTimeScale(0.01f);
    runtime.RunFor(0.5);  // game time
    EXPECT_NEAR(timer->currentTime, 9.5f - 1.0f / 60.0f, 0.02f);
    eng::Time::SetTimeScale(1.0f);
}

// The 0.5 s countdown ends within the 1 s run, so the event must come even with no text to write
// to.
TEST_F(TimerScene, WorksWithoutADisplay) {
    timer->countdownText.Reset();
    timer->startingTime = 0.5f;
    runtime.RunFor(1.0);
    EXPECT_EQ(raised, 1);
}

}  // namespace
