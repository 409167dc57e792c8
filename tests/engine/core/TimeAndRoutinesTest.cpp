/*
 * Checks fixed steps, time scale, delayed calls and coroutines against a synthetic clock that
 * advances by a set amount per frame. This makes the number of steps and the moment a wait ends
 * computable, with no real waiting. Time settings act on the current Runtime, so a test creates
 * that first, then sets the scale, then adds the component that counts or hosts routines. The last
 * tests cover how routines end: by stopping with their host or by throwing.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scheduler.h"

using namespace eng;

namespace {
class Counter : public Component {
public:
    int fixed = 0;
    int ticks = 0;
    void FixedUpdate() override { ++fixed; }
    // An ordinary method, called by no phase of the frame; it serves as the target for Invoke.
    void Tick() { ++ticks; }
};

// The coroutine stores the pointer itself, so the double it points to must outlive the routine.
Routine WaitThen(float seconds, bool realtime, double* doneAt) {
    if (realtime)
        co_await WaitForSecondsRealtime(seconds);
    else
        co_await WaitForSeconds(seconds);
    *doneAt = Runtime::Current()->time().realtime;
}
}  // namespace

TEST(FixedSteps, FiftyPerSecondAtScaleOneAndAHundredfoldFewerAtScaleHundredth) {
    struct Case {
        float scale;
        double seconds;
        int expected;
    };
    // Steps are scale * seconds / 0.02: 1 * 1 gives 50, 0.01 * 10 gives 5, and 0.5 * 2 gives 50
    // again.
    for (Case c : {Case{1.0f, 1.0, 50}, {0.01f, 10.0, 5}, {0.5f, 2.0, 50}}) {
        Runtime rt(std::make_unique<SyntheticClock>(1.0 / 60.0));
        Time::SetTimeScale(c.scale);
        auto* k = GameObject::Create("k")->AddComponent<Counter>();
        // Adding 0.5 before the cast rounds to the nearest frame count instead of cutting down.
        int frames = static_cast<int>(c.seconds * 60.0 + 0.5);
        rt.Frames(frames);
        EXPECT_EQ(k->fixed, c.expected) << "scale " << c.scale;
    }
}

TEST(FixedSteps, LongFrameIsCappedByMaximumDeltaTime) {
    Runtime rt(std::make_unique<SyntheticClock>(2.0));
    auto* k = GameObject::Create("k")->AddComponent<Counter>();
    rt.Frame();
    // 2 s of wall time advances the game by at most 1/3 s: 16 steps of 0.02 s.
    EXPECT_EQ(k->fixed, 16);
    EXPECT_NEAR(Time::DeltaTime(), 0.3333333f, 1e-5);
    // The unscaled time is not capped and reports the full frame.
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 2.0f);
}

TEST(Waits, GameTimeWaitsStretchAtLowTimeScaleRealTimeWaitsDoNot) {
    struct Case {
        bool realtime;
        double expectedRealSeconds;
    };
    for (Case c : {Case{false, 100.0}, Case{true, 1.0}}) {
        Runtime rt(std::make_unique<SyntheticClock>(0.05));
        Time::SetTimeScale(0.01f);
        auto* host = GameObject::Create("h")->AddComponent<Counter>();
        double doneAt = -1;
        host->StartCoroutine(WaitThen(1.0f, c.realtime, &doneAt));
        // A negative doneAt means still waiting. The bound of 2100 frames is 105 s, just above the
        // 100 s the slow case needs, so a wait that never ends fails the test instead of hanging
        // it.
        for (int i = 0; i < 2100 && doneAt < 0; ++i) rt.Frame();
        // Waits end on a frame boundary, so up to one frame of 0.05 s may be added.
        EXPECT_NEAR(doneAt, c.expectedRealSeconds, 0.051) << (c.realtime ? "realtime" : "game time");
    }
}

TEST(Waits, InvokeRunsOnGameTimeAndCanBeCancelled) {
    Runtime rt(std::make_unique<SyntheticClock>(0.05));
    Time::SetTimeScale(0.01f);
    auto* k = GameObject::Create("k")->AddComponent<Counter>();
    k->Invoke(&Counter::Tick, 0.5f);
    EXPECT_TRUE(k->IsInvoking(&Counter::Tick));
    rt.RunFor(0.49);  // game seconds: 49 s of real frames
    EXPECT_EQ(k->ticks, 0);
    EXPECT_NEAR(rt.time().realtime, 49.0, 0.06);
    // Brings the game time to 0.51 s, past the 0.5 s delay, so the call has run once.
    rt.RunFor(0.02);
    EXPECT_EQ(k->ticks, 1);
    EXPECT_FALSE(k->IsInvoking(&Counter::Tick));
    k->InvokeRepeating(&Counter::Tick, 0.1f, 0.1f);
    // Cancelled before its first call at 0.1 s, so the count stays at 1 through a further game
    // second.
    k->CancelInvoke(&Counter::Tick);
    rt.RunFor(1.0);
    EXPECT_EQ(k->ticks, 1);
}

TEST(Routines, FrameFixedAndEndOfFrameWaitsResumeInTheirPhase) {
    Runtime rt(std::make_unique<SyntheticClock>(0.02));
    auto* host = GameObject::Create("h")->AddComponent<Counter>();
    std::vector<std::string> seen;
    // The vector is passed as a parameter because parameters are copied into the coroutine, while
    // captures would stay in the lambda object.
    auto body = [](std::vector<std::string>* out) -> Routine {
        out->push_back("first step");
        co_await NextFrame{};
        out->push_back("next frame");
        co_await WaitForFixedUpdate{};
        out->push_back(Time::InFixedStep() ? "fixed" : "not fixed");
        co_await WaitForEndOfFrame{};
        out->push_back("end of frame");
        bool flag = false;
        int polls = 0;
        // The captured locals live in the coroutine's own frame and survive the suspension. The
        // flag stays false, so the third poll ends the wait.
        co_await WaitUntil([&] { return ++polls >= 3 || flag; });
        out->push_back("condition");
    };
    host->StartCoroutine(body(&seen));
    ASSERT_EQ(seen.size(), 1u);  // the first step runs during the hand-over
    rt.Frame();
    EXPECT_EQ(seen.back(), "next frame");
    // One frame of 0.02 s holds one fixed step, so the routine passes through the fixed phase and
    // the end of the same frame.
    rt.Frame();
    EXPECT_EQ(seen[2], "fixed");
    EXPECT_EQ(seen[3], "end of frame");
    rt.Frames(4);
    EXPECT_EQ(seen.back(), "condition");
}

TEST(Routines, StopWithTheirHostAndOnDeactivation) {
    Runtime rt;
    int steps = 0;
    auto loop = [](int* n) -> Routine {
        for (;;) {
            ++*n;
            co_await NextFrame{};
        }
    };
    auto* a = GameObject::Create("a")->AddComponent<Counter>();
    auto* b = GameObject::Create("b")->AddComponent<Counter>();
    int other = 0;
    a->StartCoroutine(loop(&steps));
    b->StartCoroutine(loop(&other));
    rt.Frames(2);
    // One step runs when the routine is started and one in each of the two frames.
    EXPECT_EQ(steps, 3);
    a->gameObject()->SetActive(false);
    Object::Destroy(b->gameObject());
    rt.Frames(3);
    EXPECT_EQ(steps, 3);
    // Destruction is deferred, so b may get one more step before it goes: at most 3 + 1.
    EXPECT_LE(other, 4);
    EXPECT_EQ(rt.scheduler().RoutineCount(), 0u);
}

TEST(Routines, AnErrorStopsTheRoutineWithALogLine) {
    Runtime rt;
    Log::Capture cap;
    auto* host = GameObject::Create("h")->AddComponent<Counter>();
    int after = 0;
    auto bad = [](int* n) -> Routine {
        // Suspending first moves the throw into a later frame, so the error arises inside the
        // frame loop and not in StartCoroutine.
        co_await NextFrame{};
        throw std::runtime_error("boom");
        ++*n;
    };
    host->StartCoroutine(bad(&after));
    rt.Frames(2);
    EXPECT_EQ(after, 0);
    EXPECT_TRUE(cap.ContainsPart("boom"));
    EXPECT_EQ(rt.scheduler().RoutineCount(), 0u);
}
