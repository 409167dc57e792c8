/*
 * Implements the delayed and repeating calls as coroutines that subtract each frame's time from a
 * countdown. The public forms only choose the clock and pass the callback on to Once or Repeating;
 * the last three wait for a single engine event instead.
 */
#include "game/util/Invoker.h"

#include "engine/core/Time.h"

namespace game {

namespace {
float FrameTime(bool realtime) { return realtime ? eng::Time::UnscaledDeltaTime() : eng::Time::DeltaTime(); }

// The callback is taken by value so that the coroutine's frame owns it; a reference would dangle
// once the caller's function has returned.
eng::Routine Once(Invoker::Callback callback, float delay, bool realtime) {
    float countdown = delay;
    if (countdown <= 0.0f) {
        callback();
        co_return;
    }
    // Sum the frame times from the next frame on; the callback runs on the first frame at
    // which they reach the delay, never earlier than the next frame.
    for (;;) {
        co_await eng::NextFrame{};
        countdown -= FrameTime(realtime);
        if (countdown <= 0.0f) break;
    }
    callback();
}

eng::Routine Repeating(Invoker::Callback callback, float initialDelay, float period, bool realtime) {
    if (initialDelay < 0.0f || period <= 0.0f) co_return;
    float countdown = initialDelay;
    if (initialDelay == 0.0f) {
        // Starts a full period, since the first call happens right here; a countdown left at 0
        // would fire again on the next frame.
        countdown = period;
        callback();
    }
    for (;;) {
        co_await eng::NextFrame{};
        countdown -= FrameTime(realtime);
        // Adding the period keeps the overshoot, so the rhythm does not drift. With 0.2 left, a
        // period of 0.5 and a frame of 1.3, the countdown goes -1.1, -0.6, -0.1, 0.4 and the
        // callback runs three times.
        while (countdown <= 0.0f) {
            countdown += period;
            callback();
        }
    }
}
}  // namespace

eng::Routine Invoker::Invoke(Callback callback, float delay) { return Once(std::move(callback), delay, false); }
eng::Routine Invoker::InvokeInRealtime(Callback callback, float delay) { return Once(std::move(callback), delay, true); }
eng::Routine Invoker::InvokeRepeating(Callback callback, float initialDelay, float period) {
    return Repeating(std::move(callback), initialDelay, period, false);
}
eng::Routine Invoker::InvokeRepeatingInRealtime(Callback callback, float initialDelay, float period) {
    return Repeating(std::move(callback), initialDelay, period, true);
}

eng::Routine Invoker::InvokeNextFrame(Callback callback) {
    co_await eng::NextFrame{};
    callback();
}

eng::Routine Invoker::InvokeNextFixedUpdate(Callback callback) {
    co_await eng::WaitForFixedUpdate{};
    callback();
}

eng::Routine Invoker::InvokeAtEndOfFrame(Callback callback) {
    co_await eng::WaitForEndOfFrame{};
    callback();
}

}  // namespace game
