#pragma once
/// Routines that wait and resume, written as C++20 coroutines:
///
///     eng::Routine Blink(Light* l) {
///         for (;;) { l->Toggle(); co_await eng::WaitForSeconds{0.5f}; }
///     }
///     component->StartCoroutine(Blink(light));
///
/// A routine runs its first step at once when started, then resumes when what it awaits has
/// happened. It belongs to its host component and stops when the host is destroyed or its
/// GameObject is deactivated. Wait kinds and when they resume:
///   NextFrame            after the Update pass of the next frame
///   WaitForSeconds       after Update, on the first frame whose game time reached start + s
///   WaitForSecondsRealtime  same on unscaled real time
///   WaitUntil / WaitWhile   after Update of each following frame, until the condition holds
///   WaitForFixedUpdate   after the physics step of the next fixed step
///   WaitForEndOfFrame    after the frame has been drawn
///   AsyncOperation       like WaitUntil(op.isDone)
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

namespace eng {

enum class WaitKind : uint8_t { None, NextFrame, GameSeconds, RealSeconds, Condition, FixedStep, EndOfFrame };

struct WaitState {
    WaitKind kind = WaitKind::None;
    double until = 0.0;               ///< target time for the two seconds kinds
    int64_t afterCounter = 0;         ///< frame or fixed-step count the wait began at
    std::function<bool()> condition;  ///< for Condition: resume once it returns true
};

class Routine {
public:
    struct promise_type {
        WaitState wait;
        bool failed = false;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(h_); }
    /// Gives up ownership of the coroutine frame (the scheduler takes it).
    Handle Release() {
        Handle h = h_;
        h_ = nullptr;
        return h;
    }

private:
    Handle h_;
};

/// Identifies a started routine, for StopCoroutine; 0 is none.
using RoutineId = uint64_t;

namespace detail {
/// Fills the promise's wait state; defined with the scheduler, which knows the clocks.
void BeginWait(Routine::promise_type& p, WaitKind kind, double seconds, std::function<bool()> condition);
struct AwaitBase {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};
}  // namespace detail

struct NextFrame : detail::AwaitBase {
    void await_suspend(Routine::Handle h) { detail::BeginWait(h.promise(), WaitKind::NextFrame, 0, {}); }
};
struct WaitForSeconds : detail::AwaitBase {
    float seconds = 0.0f;  ///< game seconds (scaled by the time scale)
    explicit WaitForSeconds(float s) : seconds(s) {}
    void await_suspend(Routine::Handle h) { detail::BeginWait(h.promise(), WaitKind::GameSeconds, seconds, {}); }
};
struct WaitForSecondsRealtime : detail::AwaitBase {
    float seconds = 0.0f;  ///< real seconds (not scaled)
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    void await_suspend(Routine::Handle h) { detail::BeginWait(h.promise(), WaitKind::RealSeconds, seconds, {}); }
};
struct WaitUntil : detail::AwaitBase {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    void await_suspend(Routine::Handle h) {
        detail::BeginWait(h.promise(), WaitKind::Condition, 0, std::move(condition));
    }
};
struct WaitWhile : detail::AwaitBase {
    std::function<bool()> condition;
    explicit WaitWhile(std::function<bool()> c) : condition(std::move(c)) {}
    void await_suspend(Routine::Handle h) {
        detail::BeginWait(h.promise(), WaitKind::Condition, 0, [c = std::move(condition)] { return !c(); });
    }
};
struct WaitForFixedUpdate : detail::AwaitBase {
    void await_suspend(Routine::Handle h) { detail::BeginWait(h.promise(), WaitKind::FixedStep, 0, {}); }
};
struct WaitForEndOfFrame : detail::AwaitBase {
    void await_suspend(Routine::Handle h) { detail::BeginWait(h.promise(), WaitKind::EndOfFrame, 0, {}); }
};

/// Progress of a long operation (an asynchronous scene load); awaiting it waits until done.
struct AsyncOperation {
    /// Progress of a load that is ready and waits for allowSceneActivation.
    static constexpr float kReadyProgress = 0.9f;
    float progress = 0.0f;  ///< 0 to 1
    bool isDone = false;
    bool allowSceneActivation = true;  ///< false: the load stops at kReadyProgress until it is set
};
using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

struct WaitForOperation : detail::AwaitBase {
    AsyncOperationPtr op;
    explicit WaitForOperation(AsyncOperationPtr o) : op(std::move(o)) {}
    void await_suspend(Routine::Handle h) {
        detail::BeginWait(h.promise(), WaitKind::Condition, 0, [o = op] { return !o || o->isDone; });
    }
};
inline WaitForOperation operator co_await(AsyncOperationPtr op) { return WaitForOperation(std::move(op)); }

}  // namespace eng
