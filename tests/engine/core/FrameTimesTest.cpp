/*
 * Checks the frame time statistics, first on their own and then as a runtime fills them.
 * Percentiles are read from bins of fixed width, so results are compared within a tolerance, while
 * count, total, last and longest are compared directly. A system can report time spent waiting
 * before a frame, and the runtime takes that wait off the frame it records.
 */
#include "engine/core/FrameTimes.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Runtime.h"

namespace eng {
namespace {

struct PercentileCase {
    const char* name;
    std::vector<double> frames;  ///< seconds
    double p;
    double expected;  ///< seconds, within one bin
};

TEST(FrameTimes, PercentilesFallOnTheFrameOfTheirRank) {
    const double ms = 1e-3;
    // The rank is the fraction times the count, rounded up: 0.5 of 4 frames gives the 2nd, 0.95 of
    // 20 the 19th. Times beyond the last bin cannot be told apart there, so the median of 300 and
    // 400 ms reads as 400.
    const PercentileCase cases[] = {
        {"no frames", {}, 0.5, 0.0},
        {"one frame", {4 * ms}, 0.99, 4 * ms},
        {"median of an odd count", {1 * ms, 9 * ms, 5 * ms}, 0.5, 5 * ms},
        {"median of an even count takes the lower middle", {1 * ms, 2 * ms, 3 * ms, 4 * ms}, 0.5, 2 * ms},
        {"p95 of twenty is the nineteenth",
         {1 * ms, 1 * ms, 1 * ms, 1 * ms, 1 * ms, 1 * ms, 1 * ms, 1 * ms, 1 * ms, 1 * ms,
          1 * ms, 1 * ms, 1 * ms, 1 * ms, 1 * ms, 1 * ms, 1 * ms, 1 * ms, 7 * ms, 30 * ms},
         0.95,
         7 * ms},
        {"the top percentile is the longest", {2 * ms, 3 * ms, 250 * ms}, 1.0, 250 * ms},
        {"past the last bin the longest frame is exact", {300 * ms, 400 * ms}, 0.5, 400 * ms},
        {"a negative time counts as none", {-1.0, 2 * ms}, 0.5, 0.0},
    };
    for (const PercentileCase& c : cases) {
        FrameTimes t;
        for (double f : c.frames) t.Add(f);
        EXPECT_NEAR(t.Percentile(c.p), c.expected, 1.5 * FrameTimes::kBinSeconds) << c.name;
        // Rounding to a bin must not push a percentile above the longest frame seen.
        EXPECT_LE(t.Percentile(c.p), t.longest()) << c.name;
    }
}

TEST(FrameTimes, KeepsCountTotalLastAndResets) {
    FrameTimes t;
    t.Add(0.010);
    t.Add(0.002);
    EXPECT_EQ(t.count(), 2);
    EXPECT_DOUBLE_EQ(t.total(), 0.012);
    EXPECT_DOUBLE_EQ(t.last(), 0.002);
    EXPECT_DOUBLE_EQ(t.longest(), 0.010);
    t.AddWait(0.5);
    t.Reset();
    EXPECT_EQ(t.count(), 0);
    EXPECT_EQ(t.Median(), 0.0);
    // Reset also drops a wait that no frame has used yet.
    EXPECT_EQ(t.TakeWait(), 0.0);
}

// Stands in for a window that sleeps to hold its frame rate and reports the sleep.
struct PacingSystem final : EngineSystem {
    Runtime* runtime = nullptr;
    double wait = 0;
    // Runs inside Frame, so the wait is reported in time for that same frame.
    void BeforeFrame() override { runtime->frameTimes().AddWait(wait); }
};

TEST(FrameTimes, TheRuntimeRecordsEachFrameLessItsPacingWait) {
    Runtime rt;
    PacingSystem pacing;
    pacing.runtime = &rt;
    rt.AddSystem(&pacing);
    rt.Frame();
    EXPECT_EQ(rt.frameTimes().count(), 1);
    EXPECT_GT(rt.frameTimes().last(), 0.0);
    // A wait longer than the frame itself leaves nothing of it.
    pacing.wait = 60.0;
    rt.Frame();
    EXPECT_EQ(rt.frameTimes().count(), 2);
    // The difference is held at zero instead of going negative.
    EXPECT_EQ(rt.frameTimes().last(), 0.0);
    // The wait belonged to that frame only.
    pacing.wait = 0;
    rt.Frame();
    EXPECT_GT(rt.frameTimes().last(), 0.0);
    EXPECT_LT(rt.frameTimes().total(), 60.0);
    // pacing is destroyed before rt, so it is taken off the runtime's list while it still exists.
    rt.RemoveSystem(&pacing);
}

}  // namespace
}  // namespace eng
