/*
 * Static accessors read and write the one TimeState of the current Runtime, so callers pass no
 * object around. While inFixedStep is set, DeltaTime and TimeAsDouble switch to the fixed-step
 * values. SystemClock stands apart from that state and turns steady-clock readings into seconds
 * per frame.
 */
#include "engine/core/Time.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Runtime.h"

namespace eng {

namespace {
TimeState& S() {
    // Serves calls made while no Runtime is current: reads give the defaults or what a setter
    // stored here earlier.
    static TimeState fallback;
    Runtime* rt = Runtime::Current();
    return rt ? rt->time() : fallback;
}
}  // namespace

TimeState& Time::State() { return S(); }
float Time::DeltaTime() { return S().inFixedStep ? S().fixedDeltaTime : S().deltaTime; }
float Time::UnscaledDeltaTime() { return S().unscaledDeltaTime; }
float Time::FixedDeltaTime() { return S().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float seconds) { S().fixedDeltaTime = std::max(0.0001f, seconds); }
float Time::FixedUnscaledDeltaTime() {
    // Real seconds spanned by one step: 0.02 at scale 0.5 gives 0.04. At scale 0 the division is
    // skipped and the plain step returned.
    return S().timeScale > 0.0f ? S().fixedDeltaTime / S().timeScale : S().fixedDeltaTime;
}
float Time::TimeSinceStart() { return static_cast<float>(TimeAsDouble()); }
double Time::TimeAsDouble() { return S().inFixedStep ? S().fixedTime : S().time; }
float Time::UnscaledTime() { return static_cast<float>(S().realtime); }
float Time::RealtimeSinceStartup() { return static_cast<float>(S().realtime); }
float Time::TimeScale() { return S().timeScale; }
void Time::SetTimeScale(float scale) { S().timeScale = std::max(0.0f, scale); }
float Time::MaximumDeltaTime() { return S().maximumDeltaTime; }
void Time::SetMaximumDeltaTime(float seconds) { S().maximumDeltaTime = seconds; }
int64_t Time::FrameCount() { return S().frameCount; }
bool Time::InFixedStep() { return S().inFixedStep; }

SystemClock::SystemClock() {
    // Starting from now makes the first frame time count from construction, not from the clock's
    // epoch.
    last_ = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count();
}

double SystemClock::NextFrameSeconds() {
    int64_t now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    double dt = static_cast<double>(now - last_) * 1e-9;
    last_ = now;
    return dt;
}

}  // namespace eng
