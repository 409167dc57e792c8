#pragma once
/// The time the offline services stamp on their events and time their work by: real seconds
/// since the runtime started, read from the frame loop's clock (synthetic when headless, so
/// runs repeat exactly). Safe from any thread: off the main thread it answers the value taken
/// at the start of the current frame.
#include <atomic>
#include <thread>

namespace eng {

class ServiceClock {
public:
    /// The thread that constructs the clock is taken as the main thread.
    ServiceClock();
    /// Seconds since start; 0 without a runtime.
    double Now() const;
    /// Now() rounded to the microsecond: the "time" written in the service logs (a sum of
    /// 1/60 s frames then reads 0.5, not 0.49999999999999994).
    double Stamp() const;
    /// Takes the runtime's current time as the value other threads see (once per frame).
    void Sync();

private:
    std::thread::id mainThread_;
    mutable std::atomic<double> snapshot_{0.0};
};

}  // namespace eng
