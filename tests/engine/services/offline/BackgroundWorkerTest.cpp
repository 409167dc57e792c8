/*
 * Checks the two ways BackgroundWorker::Post can behave, waiting for the job or just queueing it,
 * together with job order, draining on destruction and jobs that throw.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/services/offline/BackgroundWorker.h"

using eng::BackgroundWorker;

TEST(BackgroundWorker, SynchronousPostRunsOnTheWorkerThreadAndReturnsWhenDone) {
    BackgroundWorker w("test", true);
    std::thread::id ran;
    bool done = false;
    w.Post([&] {
        ran = std::this_thread::get_id();
        done = true;
    });
    EXPECT_TRUE(done);  // finished before Post returned: nothing is left for a later frame
    EXPECT_NE(ran, std::this_thread::get_id());
    EXPECT_EQ(ran, w.threadId());
}

TEST(BackgroundWorker, AsynchronousJobsRunInOrderAndWaitIdleWaitsForThem) {
    BackgroundWorker w("test", false);
    std::vector<int> order;
    // i is captured by value because the loop moves on before the job runs; order needs no lock
    // because it is read after WaitIdle.
    for (int i = 0; i < 50; ++i) w.Post([&order, i] { order.push_back(i); });
    w.WaitIdle();
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(order[i], i);
}

TEST(BackgroundWorker, JobPostingAJobDoesNotDeadlockAndDestructionDrainsTheQueue) {
    std::atomic<int> count{0};
    {
        BackgroundWorker w("test", true);
        w.Post([&] {
            ++count;
            // Waiting here would block the one thread able to run the inner job.
            w.Post([&] { ++count; });  // from the worker itself: queued, not waited for
        });
        w.SetSynchronous(false);
        for (int i = 0; i < 10; ++i) w.Post([&] { ++count; });
    }  // the destructor finishes every posted job
    // One outer job, one inner job and ten from the loop: 1 + 1 + 10 = 12.
    EXPECT_EQ(count, 12);
}

TEST(BackgroundWorker, ThrowingJobIsReportedAndTheWorkerCarriesOn) {
    BackgroundWorker w("test", true);
    // An exception that leaves a thread's function ends the process through std::terminate, so the
    // worker has to catch it for the next Post to succeed.
    w.Post([] { throw std::runtime_error("boom"); });
    bool after = false;
    w.Post([&] { after = true; });
    EXPECT_TRUE(after);
}
