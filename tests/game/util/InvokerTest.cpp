/*
 * Checks when scheduled callbacks run, how often, and what ends them, by stepping a runtime whose
 * synthetic clock adds a fixed time per frame. Invoker calls return coroutines that do nothing
 * until the host component starts them; after that, running frames moves them on. The fixture's
 * counter, or a list of names where order matters, records the calls for comparison after a known
 * number of frames.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "game/util/Invoker.h"

using namespace eng;
using game::Invoker;

namespace {
class Host : public Component {};

struct InvokerFixture : ::testing::Test {
    // Frames last 0.1 s unless a test swaps the clock. The runtime is a member, so it exists
    // before this body creates the host object.
    explicit InvokerFixture(double frame = 0.1) : rt(std::make_unique<SyntheticClock>(frame)) {
        host = GameObject::Create("host")->AddComponent<Host>();
    }
    Runtime rt;
    Host* host;
    int calls = 0;
    Invoker::Callback Count() {
        return [this] { ++calls; };
    }
};
}  // namespace

TEST_F(InvokerFixture, OneShotWithNoDelayCallsDuringHandOver) {
    for (float delay : {0.0f, -1.0f}) {
        // Reset for each delay, so the negative one must also produce its own immediate call.
        calls = 0;
        host->StartCoroutine(Invoker::Invoke(Count(), delay));
        EXPECT_EQ(calls, 1) << delay;
    }
}

TEST_F(InvokerFixture, OneShotWaitsForTheSummedFrameTimes) {
    host->StartCoroutine(Invoker::Invoke(Count(), 0.25f));
    rt.Frames(2);  // 0.2 s
    EXPECT_EQ(calls, 0);
    rt.Frame();  // 0.3 s
    EXPECT_EQ(calls, 1);
    rt.Frames(5);
    EXPECT_EQ(calls, 1);
}

TEST_F(InvokerFixture, RoutineNeverHandedOverNeverCalls) {
    { eng::Routine r = Invoker::Invoke(Count(), 0.0f); }
    rt.Frames(3);
    EXPECT_EQ(calls, 0);
}

TEST_F(InvokerFixture, RepeatingStartsAtOnceWithZeroInitialDelay) {
    host->StartCoroutine(Invoker::InvokeRepeating(Count(), 0.0f, 0.2f));
    EXPECT_EQ(calls, 1);
    rt.Frames(10);  // 1 s: five more
    EXPECT_EQ(calls, 6);
}

TEST_F(InvokerFixture, RepeatingFirstCallAfterTheInitialDelay) {
    // 0.05 s frames: the first call comes at 0.5 s, then every 0.1 s.
    rt.SetClock(std::make_unique<SyntheticClock>(0.05));
    host->StartCoroutine(Invoker::InvokeRepeating(Count(), 0.5f, 0.1f));
    rt.Frames(9);
    EXPECT_EQ(calls, 0);
    rt.Frame();
    EXPECT_EQ(calls, 1);
    // Four frames add 0.2 s, which brings the calls due at 0.6 s and 0.7 s.
    rt.Frames(4);
    EXPECT_EQ(calls, 3);
}

TEST_F(InvokerFixture, RepeatingNeverCallsWithBadArguments) {
    // Covers a zero interval, a negative initial delay and a negative interval. All three share
    // one counter, so a single call from any of them fails the test.
    host->StartCoroutine(Invoker::InvokeRepeating(Count(), 0.1f, 0.0f));
    host->StartCoroutine(Invoker::InvokeRepeating(Count(), -0.1f, 0.1f));
    host->StartCoroutine(Invoker::InvokeRepeatingInRealtime(Count(), 0.0f, -1.0f));
    rt.Frames(20);
    EXPECT_EQ(calls, 0);
}

TEST_F(InvokerFixture, LongFrameMakesUpMissedCalls) {
    host->StartCoroutine(Invoker::InvokeRepeating(Count(), 0.1f, 0.1f));
    rt.SetClock(std::make_unique<SyntheticClock>(0.35));
    // Calls due at 0.1, 0.2 and 0.3 s all fall within this one capped frame.
    rt.Frame();
    // Game time per frame is capped at 1/3 s, so three or four calls in this frame.
    EXPECT_GE(calls, 3);
    EXPECT_LE(calls, 4);
}

TEST_F(InvokerFixture, RealtimeRepeatingKeepsItsPaceAtLowTimeScale) {
    int game = 0;
    Time::SetTimeScale(0.01f);
    host->StartCoroutine(Invoker::InvokeRepeatingInRealtime(Count(), 0.1f, 0.1f));
    host->StartCoroutine(Invoker::InvokeRepeating([&] { ++game; }, 0.1f, 0.1f));
    rt.Frames(100);  // 10 s of real time, 0.1 s of game time
    EXPECT_EQ(calls, 100);
    EXPECT_EQ(game, 1);
}

TEST_F(InvokerFixture, StoppingTheHostEndsARepeatingCall) {
    host->StartCoroutine(Invoker::InvokeRepeating(Count(), 0.0f, 0.1f));
    rt.Frames(3);
    int before = calls;
    host->StopAllCoroutines();
    rt.Frames(5);
    EXPECT_EQ(calls, before);
}

TEST_F(InvokerFixture, AFailingCallbackStopsLaterRepetitions) {
    host->StartCoroutine(Invoker::InvokeRepeating(
        [this] {
            // Counts before throwing, so a total of 1 shows that the callback ran once and was not
            // tried again.
            ++calls;
            throw std::runtime_error("callback failed");
        },
        0.1f, 0.1f));
    rt.Frames(10);
    EXPECT_EQ(calls, 1);
}

TEST_F(InvokerFixture, NextFrameFixedStepAndEndOfFrame) {
    std::vector<std::string> order;
    rt.SetClock(std::make_unique<SyntheticClock>(0.02));
    // Started in the reverse of the expected order, so the result reflects the phases of the frame
    // and not the order of starting.
    host->StartCoroutine(Invoker::InvokeAtEndOfFrame([&] { order.push_back("end"); }));
    host->StartCoroutine(Invoker::InvokeNextFrame([&] { order.push_back("next"); }));
    // A call outside the fixed step would record "?" and fail the comparison.
    host->StartCoroutine(Invoker::InvokeNextFixedUpdate([&] { order.push_back(Time::InFixedStep() ? "fixed" : "?"); }));
    EXPECT_TRUE(order.empty());
    rt.Frame();
    EXPECT_EQ(order, (std::vector<std::string>{"fixed", "next", "end"}));
}
