#include "engine/services/offline/ServiceClock.h"

#include <cmath>

#include "engine/core/Runtime.h"

namespace eng {

ServiceClock::ServiceClock() : mainThread_(std::this_thread::get_id()) { Sync(); }

double ServiceClock::Now() const {
    // The runtime's state belongs to the main thread; other threads read the frame's snapshot,
    // which is the same value, since real time only advances between frames.
    if (std::this_thread::get_id() == mainThread_) {
        if (Runtime* rt = Runtime::Current()) {
            double t = rt->time().realtime;
            snapshot_.store(t, std::memory_order_relaxed);
            return t;
        }
        return 0.0;
    }
    return snapshot_.load(std::memory_order_relaxed);
}

double ServiceClock::Stamp() const { return std::round(Now() * 1e6) / 1e6; }

void ServiceClock::Sync() {
    if (std::this_thread::get_id() != mainThread_) return;
    Runtime* rt = Runtime::Current();
    snapshot_.store(rt ? rt->time().realtime : 0.0, std::memory_order_relaxed);
}

}  // namespace eng
