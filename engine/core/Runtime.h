#pragma once
/// The frame loop and the state every component shares: scenes, time, routines, delayed calls,
/// input and the engine systems (physics, rendering, audio) that plug into the loop.
///
/// One frame (Frame()):
///   1. clock -> unscaled frame time; game time advances by min(dt, maximumDeltaTime) * timeScale
///   2. systems' BeforeFrame (input devices, window events)
///   3. each due fixed step: pending Starts, every FixedUpdate, systems' FixedStep (the physics
///      step, then contact and trigger callbacks), routines waiting for the fixed step
///   4. pending Starts, every Update
///   5. routines waiting for the next frame, for seconds or a condition; due delayed calls
///   6. every LateUpdate
///   7. systems' Render
///   8. routines waiting for the end of the frame
///   9. destruction of objects destroyed during the frame (OnDisable, OnDestroy)
///  10. end-of-frame actions (scene switches), systems' AfterFrame
/// The frame's wall time, less any pacing wait a system reported, goes to frameTimes().
/// Order among components is stable: ExecutionOrder(), then creation order.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/CachedCast.h"
#include "engine/core/FrameTimes.h"
#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

namespace eng {

class Scene;
class Component;
class GameObject;
class Object;
class Scheduler;

/// A service that plugs into the frame loop.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void BeforeFrame() {}
    /// Runs once per fixed step after every FixedUpdate; `dt` is the fixed step in seconds.
    virtual void FixedStep(float /*dt*/) {}
    virtual void Render() {}
    virtual void AfterFrame() {}
};

class Runtime {
public:
    /// Makes this runtime the current one; tests create one per case. Default clock: synthetic 1/60 s.
    explicit Runtime(std::unique_ptr<Clock> clock = nullptr);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    /// The live runtime, or nullptr.
    static Runtime* Current();

    void Frame();
    void Frames(int count);
    /// Runs frames until `seconds` of game time have passed (at least one frame).
    void RunFor(double gameSeconds);

    Scene& ActiveScene() { return *active_; }
    Scene& PersistentScene() { return *persistent_; }
    /// Replaces the active scene now; the old one is destroyed (its objects get OnDisable/OnDestroy).
    void ReplaceActiveScene(std::unique_ptr<Scene> next);
    /// Destroys every object of the active and the persistent scene now (before shutting down
    /// the systems they use).
    void UnloadAll();
    /// Runs `action` after this frame's destruction step (scene switches happen there).
    void AtEndOfFrame(std::function<void()> action);

    TimeState& time() { return time_; }
    /// What each frame cost in wall time, without the pacing wait (see FrameTimes).
    FrameTimes& frameTimes() { return frameTimes_; }
    Clock& clock() { return *clock_; }
    void SetClock(std::unique_ptr<Clock> clock);
    InputState& input() { return input_; }
    Scheduler& scheduler() { return *scheduler_; }
    /// The table of this runtime's objects: ids resolve in it while this runtime is current,
    /// and an id from another runtime reads as none here.
    ObjectTable& objects() { return objects_; }

    void AddSystem(EngineSystem* system);
    void RemoveSystem(EngineSystem* system);
    template <class T>
    T* GetSystem() const {
        for (EngineSystem* s : systems_)
            if (auto* t = CachedCast<T>(s)) return t;
        return nullptr;
    }

    /// Sends OnApplicationPause(paused) to every live component.
    void SendApplicationPause(bool paused);
    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

    /// While > 0, new and activated objects wait with Awake/OnEnable until the batch closes.
    void BeginActivationBatch();
    void EndActivationBatch();

    /// The single live instance of a manager class (see SingleInstance.h); none when unset.
    ObjectId InstanceOf(std::type_index type) const {
        auto it = instances_.find(type);
        return it == instances_.end() ? ObjectId{} : it->second;
    }
    void SetInstance(std::type_index type, ObjectId id) { instances_[type] = id; }

    /// State a module keeps for one runtime (its list of live objects, the current one, a
    /// setting, a system it made): made on first use and destroyed with the runtime, after the
    /// runtime's objects, so two runtimes share none of it. `T` is default-constructible.
    template <class T>
    T& Local() {
        std::unique_ptr<LocalState>& slot = locals_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_unique<LocalOf<T>>();
        return static_cast<LocalOf<T>*>(slot.get())->value;
    }

    // ---- internal, used by GameObject and Component ----
    void RegisterComponent(Component* c);
    void QueueStart(Component* c);
    void QueueActivation(GameObject* g);
    bool ActivationSuspended() const { return activationBatch_ > 0; }
    void QueueDestroy(Object* o);
    void DestroyNow(GameObject* g);
    void DestroyComponentNow(Component* c);

private:
    struct LocalState {
        virtual ~LocalState() = default;
    };
    template <class T>
    struct LocalOf final : LocalState {
        T value{};
    };
    void RunStarts();
    void ProcessDestroyQueue();

    ObjectTable objects_;  ///< first in, last out: every object of the runtime has gone before it
    TimeState time_;
    FrameTimes frameTimes_;
    std::unique_ptr<Clock> clock_;
    InputState input_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> active_;
    std::vector<EngineSystem*> systems_;
    /// Per-frame callbacks of one component class, learnt from the first call of each on any
    /// instance: components of a class without them are never visited again, even those that
    /// have not been called yet (on inactive objects, waiting for Start).
    struct ClassCallbacks {
        uint8_t idle = 0;     ///< callbacks the class does not have (skipped)
        uint8_t checked = 0;  ///< callbacks called once, so `idle` knows about them
    };
    struct Slot {
        Component* component;
        ObjectId id;  ///< checked before every call: destroyed components resolve to none
        int order;
        int64_t sequence;
        ClassCallbacks* callbacks = nullptr;  ///< what the component's class is known to have
    };
    std::unordered_map<std::type_index, ClassCallbacks> classCallbacks_;  ///< node-stable: slots point in
    std::vector<Slot> components_;                                        ///< sorted by (order, sequence)
    std::vector<Slot> incoming_;                                          ///< registered since the last merge
    std::vector<Slot> pendingStart_;
    /// Per callback (FixedUpdate, Update, LateUpdate): positions in components_ of the slots
    /// whose class is not known to lack it, so a pass does not step over the idle majority.
    struct CallbackList {
        std::vector<uint32_t> positions;
        uint64_t componentsVersion = 0;  ///< componentsVersion_ the positions were taken at
        uint64_t idleVersion = 0;        ///< idleVersion_ the positions were taken at
    };
    CallbackList callbackLists_[3];
    uint64_t componentsVersion_ = 1;  ///< bumped whenever components_ changes (positions move)
    uint64_t idleVersion_ = 0;        ///< bumped whenever a class is found to lack a callback
    void MergeIncoming();
    template <uint8_t Callback, class F>
    void ForEachStarted(F&& f);
    template <uint8_t Callback, class F>
    void VisitStarted(size_t position, F& f);
    std::vector<ObjectId> destroyQueue_;
    std::vector<ObjectId> pendingActivation_;
    std::vector<std::function<void()>> endOfFrame_;
    int activationBatch_ = 0;
    std::unordered_map<std::type_index, ObjectId> instances_;                  ///< see SingleInstance.h
    std::unordered_map<std::type_index, std::unique_ptr<LocalState>> locals_;  ///< see Local()
    int64_t nextSequence_ = 1;
    bool componentsDirty_ = false;
    bool quitRequested_ = false;
    Runtime* previous_ = nullptr;
};

/// RAII form of Begin/EndActivationBatch.
class ActivationBatch {
public:
    ActivationBatch();
    ~ActivationBatch();
    ActivationBatch(const ActivationBatch&) = delete;
    ActivationBatch& operator=(const ActivationBatch&) = delete;
};

}  // namespace eng

// Runtime users nearly always build objects too.
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
