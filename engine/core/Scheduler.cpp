/*
 * Runs routines and delayed calls at the points of the frame that the runtime chooses. A co_await
 * stores its wait through BeginWait, Resume tests that wait in the matching phase, and Step runs
 * the coroutine to its next suspension. Stopping marks an entry dead, and MergeAdded erases it
 * once no pass is walking the list. Routines started during a pass gather in added_, so entries_
 * never moves under the loop.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>
#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace eng {

void Routine::promise_type::unhandled_exception() {
    failed = true;
    try {
        // Rethrows the current exception to sort it by type. Since it is swallowed here, the
        // coroutine goes on to its final suspension, where Step sees done() and destroys it.
        throw;
    } catch (const std::exception& e) {
        Log::Errorf("A routine stopped on an error: {}", e.what());
    } catch (...) {
        Log::Error("A routine stopped on an unknown error");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

namespace detail {
void BeginWait(Routine::promise_type& p, WaitKind kind, double seconds, std::function<bool()> condition) {
    Runtime* rt = Runtime::Current();
    TimeState fallback;
    const TimeState& t = rt ? rt->time() : fallback;
    p.wait.kind = kind;
    p.wait.condition = std::move(condition);
    switch (kind) {
        case WaitKind::GameSeconds:
            // In a fixed step the wait counts from that step's time. With fixedTime 1.98 and time
            // 2.00, a wait of 0.5 is due at 2.48, not 2.50.
            p.wait.until = (t.inFixedStep ? t.fixedTime : t.time) + seconds;
            p.wait.afterCounter = t.frameCount;
            break;
        case WaitKind::RealSeconds:
            p.wait.until = t.realtime + seconds;
            p.wait.afterCounter = t.frameCount;
            break;
        case WaitKind::FixedStep:
            // Compared with the step count, not the frame count, as one frame may run several
            // steps or none.
            p.wait.afterCounter = t.fixedStepCount;
            break;
        default:
            p.wait.afterCounter = t.frameCount;
            break;
    }
}
}  // namespace detail

namespace {
// The routine currently executing, so that a routine stopping itself is destroyed only after
// it has returned control.
Routine::Handle gRunning = nullptr;
bool gRunningKilled = false;
}  // namespace

Scheduler::~Scheduler() {
    for (Entry& e : entries_)
        if (e.handle) e.handle.destroy();
    for (Entry& e : added_)
        if (e.handle) e.handle.destroy();
}

bool Scheduler::Step(Entry& e) {
    Routine::Handle h = e.handle;
    // Drops the finished wait, and its condition with it. If the routine then suspends without
    // calling BeginWait, the kind stays None and it resumes in the next frame phase.
    h.promise().wait = WaitState{};
    // A routine may start another one, whose first step runs inside this one, so the outer
    // routine's state is saved and put back.
    Routine::Handle outer = gRunning;
    bool outerKilled = gRunningKilled;
    gRunning = h;
    gRunningKilled = false;
    h.resume();
    bool killed = gRunningKilled;
    gRunning = outer;
    gRunningKilled = outerKilled;
    // The local copy of the handle is used because Kill clears the entry's handle when a routine
    // stops itself.
    if (killed || h.done()) {
        h.destroy();
        e.handle = nullptr;
        e.dead = true;
        return false;
    }
    return true;
}

void Scheduler::Kill(Entry& e) {
    if (e.dead) return;
    e.dead = true;
    if (!e.handle) return;
    // A coroutine may only be destroyed while suspended, so a routine that stops itself is just
    // flagged here.
    if (e.handle == gRunning) {
        gRunningKilled = true;  // destroyed by Step once it yields
        e.handle = nullptr;
        return;
    }
    e.handle.destroy();
    e.handle = nullptr;
}

RoutineId Scheduler::Start(Component* host, Routine routine) {
    if (!routine.Valid()) return 0;
    // Release hands the coroutine frame to the entry, so the Routine's destructor has nothing left
    // to destroy.
    Entry e{nextId_++, host, host ? host->Id() : ObjectId{}, routine.Release(), false};
    // The first step runs at once, as the routine is handed over.
    if (!Step(e)) return e.id;
    // Appending to entries_ during a pass could reallocate it under the references that Resume and
    // Step hold.
    if (iterating_ > 0)
        added_.push_back(e);
    else
        entries_.push_back(e);
    return e.id;
}

void Scheduler::Stop(RoutineId id) {
    for (Entry& e : entries_)
        if (e.id == id) Kill(e);
    for (Entry& e : added_)
        if (e.id == id) Kill(e);
}

void Scheduler::StopAll(const Component* host) {
    for (Entry& e : entries_)
        if (e.host == host) Kill(e);
    for (Entry& e : added_)
        if (e.host == host) Kill(e);
}

size_t Scheduler::RoutineCount() const {
    size_t n = 0;
    for (const Entry& e : entries_) n += e.dead ? 0 : 1;
    for (const Entry& e : added_) n += e.dead ? 0 : 1;
    return n;
}

void Scheduler::MergeAdded() {
    // Passes can nest; the lists are touched only when the outermost one has finished.
    if (iterating_ > 0) return;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.dead; }),
                   entries_.end());
    for (Entry& e : added_)
        if (!e.dead) entries_.push_back(e);
    added_.clear();
}

void Scheduler::Resume(Phase phase) {
    Runtime* rt = Runtime::Current();
    if (!rt) return;
    const TimeState& t = rt->time();
    ++iterating_;
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        Entry& e = entries_[i];
        if (e.dead) continue;
        auto* host = static_cast<Component*>(Object::Resolve(e.hostId));
        // An inactive host ends its routines for good; activating it again does not bring them
        // back. A routine started without a host skips this test.
        if (e.host && (!host || host->IsDestroyRequested() || !host->gameObject()->activeInHierarchy())) {
            Kill(e);
            continue;
        }
        const WaitState& w = e.handle.promise().wait;
        bool ready = false;
        switch (w.kind) {
            case WaitKind::None:
                ready = phase == Phase::Frame;
                break;
            case WaitKind::NextFrame:
                ready = phase == Phase::Frame && t.frameCount > w.afterCounter;
                break;
            case WaitKind::GameSeconds:
                // The frame test makes even a wait of 0 seconds last until a later frame: begun in
                // frame 10, it resumes in frame 11 at the earliest.
                ready = phase == Phase::Frame && t.frameCount > w.afterCounter && t.time >= w.until;
                break;
            case WaitKind::RealSeconds:
                ready = phase == Phase::Frame && t.frameCount > w.afterCounter && t.realtime >= w.until;
                break;
            case WaitKind::Condition:
                // The condition is not called in the frame the wait began. An empty one counts as
                // true.
                ready = phase == Phase::Frame && t.frameCount > w.afterCounter && (!w.condition || w.condition());
                break;
            case WaitKind::FixedStep:
                ready = phase == Phase::Fixed && t.fixedStepCount > w.afterCounter;
                break;
            case WaitKind::EndOfFrame:
                // Here the same frame qualifies, so a wait begun in Update ends after that frame's
                // drawing. One begun again in this pass waits for the next frame, as an entry is
                // visited once per pass.
                ready = phase == Phase::EndOfFrame && t.frameCount >= w.afterCounter;
                break;
        }
        if (!ready) continue;
        // Copy: Step may grow added_, never entries_, so the reference stays valid.
        Step(entries_[i]);
    }
    --iterating_;
    MergeAdded();
}

void Scheduler::ResumeFrame() { Resume(Phase::Frame); }
void Scheduler::ResumeFixed() { Resume(Phase::Fixed); }
void Scheduler::ResumeEndOfFrame() { Resume(Phase::EndOfFrame); }

void Scheduler::AddInvoke(Component* host, const Component::InvokeKey& key, std::function<void()> fn, double due,
                          float repeatRate) {
    invokes_.push_back({host, host->Id(), key, std::move(fn), due, repeatRate, false});
}

void Scheduler::CancelInvoke(const Component* host, const Component::InvokeKey* key) {
    // A null key matches every call of the host. Entries are only marked, because RunDueInvokes
    // may be walking the list.
    for (InvokeEntry& e : invokes_)
        if (e.host == host && (!key || e.key == *key)) e.dead = true;
}

bool Scheduler::IsInvoking(const Component* host, const Component::InvokeKey* key) const {
    for (const InvokeEntry& e : invokes_)
        if (!e.dead && e.host == host && (!key || e.key == *key)) return true;
    return false;
}

void Scheduler::RunDueInvokes() {
    Runtime* rt = Runtime::Current();
    if (!rt) return;
    const double now = rt->time().time;
    // Calls added during the pass lie beyond this bound and wait for the next one.
    const size_t n = invokes_.size();
    for (size_t i = 0; i < n; ++i) {
        if (invokes_[i].dead) continue;
        // Only a destroyed host ends its calls here; they go on while it is inactive.
        if (!Object::Resolve(invokes_[i].hostId)) {
            invokes_[i].dead = true;
            continue;
        }
        if (now < invokes_[i].due) continue;
        std::function<void()> fn = invokes_[i].fn;  // the call may add invokes and move the vector
        // The entry is updated before the call, so the function can cancel itself. The rate is
        // added to the due time, not to now, so repeats do not drift: due at 1.0 with rate 0.1 and
        // now 1.35, it runs once and is due again at 1.1, catching up one call per frame.
        if (invokes_[i].repeatRate > 0.0f)
            invokes_[i].due += invokes_[i].repeatRate;
        else
            invokes_[i].dead = true;
        try {
            fn();
        } catch (const std::exception& ex) {
            Log::Errorf("A delayed call failed: {}", ex.what());
        }
    }
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](const InvokeEntry& e) { return e.dead; }),
                   invokes_.end());
}

}  // namespace eng
