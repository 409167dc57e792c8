#pragma once
/// Turns a parameterless callback into a routine: once after a delay, repeatedly at a period,
/// or at the next frame, physics step or end of frame. A routine does nothing until it is
/// handed to a host component's StartCoroutine, and it lives and stops with that host (stopping
/// the host's routine is the only way to end a repeating call). Delays are in game time
/// (scaled) or, for the *InRealtime forms, in real time, which keeps its rhythm behind menus
/// that slow the game down.
#include <functional>

#include "engine/core/Routine.h"

namespace game {

class Invoker {
public:
    using Callback = std::function<void()>;

    /// Calls once when `delay` game seconds have elapsed; at once (during hand-over) when the
    /// delay is 0 or less.
    static eng::Routine Invoke(Callback callback, float delay);
    static eng::Routine InvokeInRealtime(Callback callback, float delay);
    /// Calls after `initialDelay`, then every `period`; never when the initial delay is
    /// negative or the period is 0 or less. A long frame makes up every missed call.
    static eng::Routine InvokeRepeating(Callback callback, float initialDelay, float period);
    static eng::Routine InvokeRepeatingInRealtime(Callback callback, float initialDelay, float period);
    static eng::Routine InvokeNextFrame(Callback callback);
    static eng::Routine InvokeNextFixedUpdate(Callback callback);
    static eng::Routine InvokeAtEndOfFrame(Callback callback);
};

}  // namespace game
