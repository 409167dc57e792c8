#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "engine/services/ServiceEvent.h"

using eng::ServiceEvent;

TEST(ServiceEvent, DeliversArgumentsInOrderAndHonoursChangesDuringARaise) {
    ServiceEvent<const std::string&, int> e;
    e.Raise("nobody", 0);  // no listener: nothing happens
    std::vector<std::string> calls;
    ServiceEvent<const std::string&, int>::Token self = 0, later = 0;
    e.Subscribe([&](const std::string& s, int n) { calls.push_back("a:" + s + std::to_string(n)); });
    self = e.Subscribe([&](const std::string&, int) {
        calls.push_back("b");
        e.Unsubscribe(self);
        e.Unsubscribe(later);  // a later listener removed now is not called in this raise
        e.Subscribe([&](const std::string&, int) { calls.push_back("new"); });
    });
    later = e.Subscribe([&](const std::string&, int) { calls.push_back("later"); });
    e.Raise("x", 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:x1", "b"}));
    calls.clear();
    e.Raise("y", 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:y2", "new"}));
}

TEST(ServiceEvent, OwnerRemovesAllItsListenersAndNullOwnerRemovesNothing) {
    ServiceEvent<> e;
    int owner = 0, calls = 0;
    e.Subscribe([&] { ++calls; }, &owner);
    e.Subscribe([&] { ++calls; }, &owner);
    e.Subscribe([&] { calls += 10; });
    e.UnsubscribeOwner(nullptr);
    EXPECT_EQ(e.ListenerCount(), 3u);
    e.UnsubscribeOwner(&owner);
    EXPECT_EQ(e.ListenerCount(), 1u);
    e.Raise();
    EXPECT_EQ(calls, 10);
}

TEST(ServiceEvent, ListenerMayRaiseTheSameEventAgain) {
    ServiceEvent<int> e;
    std::vector<int> seen;
    e.Subscribe([&](int depth) {
        seen.push_back(depth);
        if (depth < 2) e.Raise(depth + 1);
    });
    e.Raise(0);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
}

// An owner that unsubscribes and is then destroyed must not be called into afterwards, even
// while another thread is raising: Unsubscribe waits for a call in progress to return.
TEST(ServiceEvent, UnsubscribeWaitsForACallInProgressOnAnotherThread) {
    ServiceEvent<> e;
    std::promise<void> entered;
    std::atomic<bool> release{false};
    std::atomic<bool> unsubscribed{false};
    std::atomic<bool> unsubscribedWhileInside{false};
    auto token = e.Subscribe([&] {
        entered.set_value();
        while (!release) std::this_thread::yield();
        unsubscribedWhileInside = unsubscribed.load();
    });
    std::thread raiser([&] { e.Raise(); });
    entered.get_future().wait();
    std::thread remover([&] {
        e.Unsubscribe(token);
        unsubscribed = true;
    });
    // Give a faulty Unsubscribe the chance to return early; a correct one stays blocked.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    release = true;
    raiser.join();
    remover.join();
    EXPECT_FALSE(unsubscribedWhileInside);
    EXPECT_TRUE(unsubscribed);
    EXPECT_EQ(e.ListenerCount(), 0u);
}
