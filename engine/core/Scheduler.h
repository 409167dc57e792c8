#pragma once
/// Routines and delayed calls of components (internal to the runtime; components use
/// StartCoroutine / Invoke on themselves).
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace eng {

class Scheduler {
public:
    ~Scheduler();
    RoutineId Start(Component* host, Routine routine);
    void Stop(RoutineId id);
    /// Stops every routine of this host.
    void StopAll(const Component* host);
    void ResumeFrame();
    void ResumeFixed();
    void ResumeEndOfFrame();
    size_t RoutineCount() const;

    void AddInvoke(Component* host, const Component::InvokeKey& key, std::function<void()> fn, double due,
                   float repeatRate);
    void CancelInvoke(const Component* host, const Component::InvokeKey* key);
    bool IsInvoking(const Component* host, const Component::InvokeKey* key) const;
    void RunDueInvokes();

private:
    struct Entry {
        RoutineId id;
        const Component* host;
        ObjectId hostId;
        Routine::Handle handle;
        bool dead;
    };
    struct InvokeEntry {
        const Component* host;
        ObjectId hostId;
        Component::InvokeKey key;
        std::function<void()> fn;
        double due;
        float repeatRate;
        bool dead;
    };
    enum class Phase { Frame, Fixed, EndOfFrame };
    void Resume(Phase phase);
    /// Runs one step of a routine; returns false when it has finished.
    bool Step(Entry& e);
    void Kill(Entry& e);
    void MergeAdded();

    std::vector<Entry> entries_;
    std::vector<Entry> added_;
    std::vector<InvokeEntry> invokes_;
    int iterating_ = 0;
    RoutineId nextId_ = 1;
};

}  // namespace eng
