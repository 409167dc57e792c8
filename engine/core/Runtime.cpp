/*
 * Drives the life of objects frame by frame: it advances the clocks, starts components, calls
 * their per-frame callbacks in order, resumes routines and destroys what was queued. New
 * components wait in incoming_ until MergeIncoming puts them into components_, which stays sorted
 * by execution order and then by creation. Destruction is queued as ids and carried out by
 * ProcessDestroyQueue, which afterwards prunes the slots of dead components. Callbacks may create,
 * destroy or queue more at almost any point, so queues are moved out before they are walked, and
 * ids are resolved before a stored component pointer is used.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <cassert>
#include <chrono>

#include "engine/core/Check.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"

namespace eng {

namespace {
Runtime* gCurrent = nullptr;
// The order of components_: lower execution order first, then the older component. (0, 9) comes
// before (5, 2), and (5, 2) before (5, 3).
bool Before(int orderA, int64_t seqA, int orderB, int64_t seqB) {
    return orderA != orderB ? orderA < orderB : seqA < seqB;
}
}  // namespace

Runtime::Runtime(std::unique_ptr<Clock> clock)
    : clock_(clock ? std::move(clock) : std::make_unique<SyntheticClock>()), scheduler_(std::make_unique<Scheduler>()) {
    // Remembered so that the destructor can make the outer runtime current again; nested runtimes
    // therefore have to end in reverse order of their creation.
    previous_ = gCurrent;
    gCurrent = this;
    // Comes before the scenes are made, so that objects created from here on are registered in
    // this runtime's table.
    ObjectTable::Use(&objects_);
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad");
    active_ = std::make_unique<Scene>("Untitled");
}

Runtime::~Runtime() {
    // Another runtime may be current by now; the callbacks and destructors below must find this
    // one and its table.
    gCurrent = this;
    ObjectTable::Use(&objects_);
    // Objects go first, with their callbacks, while everything they may touch still exists.
    active_->Clear();
    persistent_->Clear();
    active_.reset();
    persistent_.reset();
    // Then the modules' state, while this runtime is still current for their destructors (a
    // system removing itself, a cached template destroying its objects); state such a
    // destructor makes again goes in the next round.
    while (!locals_.empty()) {
        // Emptied through a local container, so a destructor that adds state again does not alter
        // the container being cleared.
        auto locals = std::move(locals_);
        locals_.clear();
        locals.clear();
    }
    // Goes after the objects, because destroying components stops their routines and invokes
    // through it.
    scheduler_.reset();
    gCurrent = previous_;
    ObjectTable::Use(previous_ ? &previous_->objects_ : nullptr);
}

Runtime* Runtime::Current() { return gCurrent; }

void Runtime::SetClock(std::unique_ptr<Clock> clock) {
    if (clock) clock_ = std::move(clock);
}

void Runtime::AddSystem(EngineSystem* system) {
    // Null and a system already listed are ignored. Systems are called in the order they were
    // added.
    if (system && std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}

void Runtime::RemoveSystem(EngineSystem* system) { std::erase(systems_, system); }

// Needs the fully constructed component: within a base constructor typeid would name the base
// class, and the slot would share the wrong class entry. The slot keeps that entry's address, so
// classCallbacks_ must not move its entries when it grows.
void Runtime::RegisterComponent(Component* c) {
    c->sequence_ = nextSequence_++;
    incoming_.push_back({c, c->Id(), c->ExecutionOrder(), c->sequence_, &classCallbacks_[std::type_index(typeid(*c))]});
}

// The order is left at 0 because RunStarts sorts by sequence alone.
void Runtime::QueueStart(Component* c) { pendingStart_.push_back({c, c->Id(), 0, c->sequence_}); }

void Runtime::QueueActivation(GameObject* g) { pendingActivation_.push_back(g->Id()); }

void Runtime::BeginActivationBatch() { ++activationBatch_; }

// Batches nest, and only the outermost end activates: with two open, the first end takes the count
// from 2 to 1 and returns. The count is already 0 while activations run, so a batch opened inside
// one activates its own objects when it ends.
void Runtime::EndActivationBatch() {
    assert(activationBatch_ > 0);
    if (--activationBatch_ > 0) return;
    // Awake/OnEnable in creation order of the queued objects; activation may queue more.
    while (!pendingActivation_.empty()) {
        std::vector<ObjectId> batch = std::move(pendingActivation_);
        // A moved-from vector has no promised content, so it is emptied explicitly before
        // activations add to it.
        pendingActivation_.clear();
        for (ObjectId id : batch)
            if (auto* g = static_cast<GameObject*>(Object::Resolve(id)); g && g->activeInHierarchy())
                g->RunActivation();
    }
}

// Holds back activation for the lifetime of this object; without a current runtime it does
// nothing. The same runtime must be current at both ends, or the counts no longer match.
ActivationBatch::ActivationBatch() {
    if (Runtime* rt = Runtime::Current()) rt->BeginActivationBatch();
}
ActivationBatch::~ActivationBatch() {
    if (Runtime* rt = Runtime::Current()) rt->EndActivationBatch();
}

void Runtime::MergeIncoming() {
    if (incoming_.empty()) return;
    std::stable_sort(incoming_.begin(), incoming_.end(),
                     [](const Slot& a, const Slot& b) { return Before(a.order, a.sequence, b.order, b.sequence); });
    // New components usually sort after the existing ones and can be appended. If the last slot is
    // (0, 40), an incoming (0, 41) is appended; if it is (100, 40), the same component has to be
    // merged in before it.
    bool appendOnly = components_.empty() || !Before(incoming_.front().order, incoming_.front().sequence,
                                                     components_.back().order, components_.back().sequence);
    if (appendOnly) {
        components_.insert(components_.end(), incoming_.begin(), incoming_.end());
    } else {
        std::vector<Slot> merged;
        merged.reserve(components_.size() + incoming_.size());
        std::merge(components_.begin(), components_.end(), incoming_.begin(), incoming_.end(),
                   std::back_inserter(merged),
                   [](const Slot& a, const Slot& b) { return Before(a.order, a.sequence, b.order, b.sequence); });
        components_ = std::move(merged);
    }
    incoming_.clear();
    // Positions may have shifted, so this makes every cached callback list out of date.
    ++componentsVersion_;
}

// Calls f on the component at this position if it is started, enabled, active and not marked for
// destruction. The first call for a class also learns whether that class has the callback at all.
template <uint8_t Callback, class F>
void Runtime::VisitStarted(size_t position, F& f) {
    const Slot& s = components_[position];
    // Most components have only some of the per-frame callbacks; the rest cost one bit test.
    ClassCallbacks* known = s.callbacks;
    if (known->idle & Callback) return;
    // The id and the pointers are copied out of the slot, because the callback can cause
    // components_ to be rebuilt and leave s dangling.
    const ObjectId id = s.id;
    Object* o = Object::Resolve(id);
    if (!o) return;
    Component* c = s.component;
    // Reads the component only after the id has resolved; the slot of a destroyed one stays in the
    // list until the next pruning.
    if (!c->started_ || !c->enabled_ || c->IsDestroyRequested() || !c->gameObject_->activeInHierarchy()) return;
    const bool first = !(known->checked & Callback);
    f(c);
    // The first call tells whether the class has the callback (the base version marks it);
    // the component may have gone during its own call.
    if (first && Object::Resolve(id)) {
        known->checked |= Callback;
        if (c->idleCallbacks_ & Callback) {
            known->idle |= Callback;
            // Makes the lists leave out this class from their next rebuild on; the pass under way
            // keeps its positions.
            ++idleVersion_;
        }
    }
}

template <uint8_t Callback, class F>
void Runtime::ForEachStarted(F&& f) {
    static_assert(Callback == Component::kIdleFixedUpdate || Callback == Component::kIdleUpdate ||
                  Callback == Component::kIdleLateUpdate);
    MergeIncoming();
    // Each of the three callbacks has its own cached list of positions: 0 for FixedUpdate, 1 for
    // Update, 2 for LateUpdate.
    constexpr int kList = Callback == Component::kIdleFixedUpdate ? 0 : Callback == Component::kIdleUpdate ? 1 : 2;
    CallbackList& list = callbackLists_[kList];
    // Rebuilt only when slots were added or pruned, or a class was found to lack a callback. With
    // slots 0 to 3 and the class of 1 and 2 idle, the positions are 0 and 3.
    if (list.componentsVersion != componentsVersion_ || list.idleVersion != idleVersion_) {
        list.positions.clear();
        for (size_t i = 0; i < components_.size(); ++i)
            if (!(components_[i].callbacks->idle & Callback)) list.positions.push_back(static_cast<uint32_t>(i));
        list.componentsVersion = componentsVersion_;
        list.idleVersion = idleVersion_;
    }
    // Components made during this pass wait in incoming_ for the next pass. The positions are
    // the order a walk over every slot would take, minus slots it would skip anyway; a scene
    // replaced from inside a callback moves the slots under the loop, and from there the pass
    // goes on as that walk over every slot, from the next position, bounded twice as it is.
    const size_t n = components_.size();
    const uint64_t version = componentsVersion_;
    for (size_t k = 0; k < list.positions.size(); ++k) {
        size_t i = list.positions[k];
        VisitStarted<Callback>(i, f);
        if (componentsVersion_ != version) {
            for (++i; i < n && i < components_.size(); ++i) VisitStarted<Callback>(i, f);
            return;
        }
    }
}

// Repeats until nothing is queued, so a component queued by another's Start is started in the same
// call, after the current batch.
void Runtime::RunStarts() {
    while (!pendingStart_.empty()) {
        std::vector<Slot> batch = std::move(pendingStart_);
        pendingStart_.clear();
        std::stable_sort(batch.begin(), batch.end(),
                         [](const Slot& a, const Slot& b) { return a.sequence < b.sequence; });
        for (const Slot& s : batch) {
            if (!Object::Resolve(s.id)) continue;
            Component* c = s.component;
            // A component that is inactive now is dropped from the queue, so it starts only once
            // it has been queued again.
            if (c->started_ || c->IsDestroyRequested() || !c->IsActiveAndEnabled()) continue;
            // Set before the call, so that being queued again from within its own Start does not
            // start it twice.
            c->started_ = true;
            c->Start();
        }
    }
}

void Runtime::Frame() {
    const auto started = std::chrono::steady_clock::now();
    // A clock that reports a negative step counts as no time passed.
    double dt = std::max(0.0, clock_->NextFrameSeconds());
    time_.unscaledDeltaTime = static_cast<float>(dt);
    time_.realtime += dt;
    // The cap applies before the scale. With a maximumDeltaTime of 0.1 and a timeScale of 0.5, a
    // frame of 2 s moves game time by 0.05 s, while realtime moves by the full 2 s.
    double scaled = std::min(dt, static_cast<double>(time_.maximumDeltaTime)) * time_.timeScale;
    time_.deltaTime = static_cast<float>(scaled);
    time_.time += scaled;
    ++time_.frameCount;

    for (EngineSystem* s : systems_) s->BeforeFrame();
    input_.NewFrame(static_cast<float>(dt));

    // Fixed steps catch up with game time; at a time scale of 0.01 they come a hundredfold
    // less often. The epsilon keeps float drift from dropping a step that is exactly due.
    while (time_.fixedTime + time_.fixedDeltaTime <= time_.time + 1e-7) {
        // With a fixedDeltaTime of 0.02 and game time going from 0 to 0.05, two steps run, at 0.02
        // and 0.04. The remaining 0.01 counts towards the next frame's steps.
        time_.inFixedStep = true;
        time_.fixedTime += time_.fixedDeltaTime;
        ++time_.fixedStepCount;
        // Also done within each fixed step, so that a component queued in the step before gets its
        // Start ahead of its first FixedUpdate.
        RunStarts();
        ForEachStarted<Component::kIdleFixedUpdate>([](Component* c) { c->FixedUpdate(); });
        for (EngineSystem* s : systems_) s->FixedStep(time_.fixedDeltaTime);
        scheduler_->ResumeFixed();
        time_.inFixedStep = false;
    }

    // Needed even after fixed steps: a frame may have none, and the last one may have queued more
    // components.
    RunStarts();
    ForEachStarted<Component::kIdleUpdate>([](Component* c) { c->Update(); });
    scheduler_->ResumeFrame();
    scheduler_->RunDueInvokes();
    ForEachStarted<Component::kIdleLateUpdate>([](Component* c) { c->LateUpdate(); });
    for (EngineSystem* s : systems_) s->Render();
    scheduler_->ResumeEndOfFrame();
    ProcessDestroyQueue();

    while (!endOfFrame_.empty()) {
        // An action may queue another, which runs in the next round of this same frame, after what
        // this round destroyed is gone.
        std::vector<std::function<void()>> actions = std::move(endOfFrame_);
        endOfFrame_.clear();
        for (auto& a : actions) a();
        ProcessDestroyQueue();
    }
    for (EngineSystem* s : systems_) s->AfterFrame();
    const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    frameTimes_.Add(spent - frameTimes_.TakeWait());
}

void Runtime::Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
}

// Runs at least one frame, even for 0 seconds. Game time has to advance, or a quit be requested,
// for the loop to end.
void Runtime::RunFor(double gameSeconds) {
    double end = time_.time + gameSeconds;
    do {
        Frame();
    } while (time_.time < end - 1e-9 && !quitRequested_);
}

void Runtime::AtEndOfFrame(std::function<void()> action) { endOfFrame_.push_back(std::move(action)); }

void Runtime::ReplaceActiveScene(std::unique_ptr<Scene> next) {
    std::unique_ptr<Scene> old = std::move(active_);
    // The new scene is in place before the old one is cleared, so callbacks run by the clearing
    // never find active_ null.
    active_ = next ? std::move(next) : std::make_unique<Scene>("Untitled");
    old->Clear();
    old.reset();
    ProcessDestroyQueue();
}

void Runtime::UnloadAll() {
    active_->Clear();
    persistent_->Clear();
    ProcessDestroyQueue();
}

// Unlike the per-frame callbacks, this also reaches components that are disabled or not yet
// started, as long as they are awoken and their object is active.
void Runtime::SendApplicationPause(bool paused) {
    MergeIncoming();
    const size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        const Slot& s = components_[i];
        if (!Object::Resolve(s.id)) continue;
        Component* c = s.component;
        if (!c->awoken_ || c->IsDestroyRequested() || !c->gameObject_->activeInHierarchy()) continue;
        c->OnApplicationPause(paused);
    }
}

void Runtime::QueueDestroy(Object* o) {
    // A second request for the same object is ignored, also when the first came through its
    // GameObject or a parent.
    if (o->destroyRequested_) return;
    // Look-ups skip what is marked for destruction, so the mark changes what a tree holds.
    GameObject::HierarchyChanged();
    if (auto* g = dynamic_cast<GameObject*>(o)) {
        std::vector<GameObject*> tree;
        g->CollectHierarchy(tree);
        for (GameObject* x : tree) {
            x->destroyRequested_ = true;
            for (auto& c : x->components_) c->destroyRequested_ = true;
        }
    } else if (dynamic_cast<Transform*>(o)) {
        Log::Error("A Transform cannot be destroyed on its own; destroy its GameObject");
        return;
    } else {
        o->destroyRequested_ = true;
    }
    // Only the root of a marked tree is queued, as DestroyNow takes the rest with it. An id is
    // stored because the object may be gone before its turn, and then reads as none.
    destroyQueue_.push_back(o->Id());
}

// Works in passes over the whole tree: every OnDisable, then every OnDestroy, then the deletion.
// An OnDestroy can therefore still reach the other objects of the tree.
void Runtime::DestroyNow(GameObject* g) {
    GameObject::HierarchyChanged();
    std::vector<GameObject*> tree;
    g->CollectHierarchy(tree);
    for (GameObject* x : tree) {
        x->destroyRequested_ = true;
        for (auto& c : x->components_) c->destroyRequested_ = true;
    }
    std::vector<ObjectId> ids;
    ids.reserve(tree.size());
    for (GameObject* x : tree) ids.push_back(x->Id());
    for (GameObject* x : tree) {
        // Walked by index, since a callback may add a component and so reallocate the vector.
        for (size_t i = 0; i < x->components_.size(); ++i) {
            Component* c = x->components_[i].get();
            scheduler_->StopAll(c);
            scheduler_->CancelInvoke(c, nullptr);
            if (c->enabledCalled_) {
                // Cleared before the call, so that a nested path cannot run OnDisable a second
                // time.
                c->enabledCalled_ = false;
                c->OnDisable();
            }
        }
    }
    for (GameObject* x : tree) {
        for (size_t i = 0; i < x->components_.size(); ++i) {
            Component* c = x->components_[i].get();
            // Set even for a component that never awoke and so gets no OnDestroy;
            // DestroyComponentNow checks this flag.
            c->destroyed_ = true;
            if (c->awoken_ && c != x->transform_) c->OnDestroy();
        }
    }
    componentsDirty_ = true;
    if (Transform* p = g->transform_->parent_) {
        // The parent is outside the tree and lives on, so it must not keep a pointer to the
        // deleted child.
        std::erase(p->children_, g->transform_);
        g->transform_->parent_ = nullptr;
        g->transform_->ForgetWorld();
        GameObject::HierarchyChanged();
    }
    // Children before parents, so no parent pointer outlives its target.
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        // Resolved afresh because the callbacks above may already have led to this object's
        // deletion.
        auto* x = static_cast<GameObject*>(Object::Resolve(*it));
        if (!x) continue;
        Scene* s = x->scene_;
        std::unique_ptr<GameObject> owned = s ? s->Release(x) : nullptr;
        owned.reset();
    }
    // Again once they are gone: a cache taken during their OnDisable/OnDestroy still held them.
    GameObject::HierarchyChanged();
}

void Runtime::DestroyComponentNow(Component* c) {
    ENG_CHECK(!c->destroyed_, "the component {} of \"{}\" was destroyed twice", typeid(*c).name(),
              c->gameObject_->Name());
    // Set before the callbacks, so that destroying the component again from one of them trips the
    // check above.
    c->destroyed_ = true;
    GameObject* g = c->gameObject_;
    scheduler_->StopAll(c);
    scheduler_->CancelInvoke(c, nullptr);
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
    }
    if (c->awoken_) c->OnDestroy();
    auto& v = g->components_;
    // Looked up only after the callbacks, which may have changed the vector. Erasing the entry
    // deletes the component, so c must not be used below.
    auto it = std::find_if(v.begin(), v.end(), [&](const auto& p) { return p.get() == c; });
    if (it != v.end()) v.erase(it);
    GameObject::HierarchyChanged();
    componentsDirty_ = true;
}

void Runtime::ProcessDestroyQueue() {
    while (!destroyQueue_.empty()) {
        // Callbacks may queue more destruction while this batch is walked; the outer loop takes
        // that up before returning.
        std::vector<ObjectId> q = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (ObjectId id : q) {
            Object* o = Object::Resolve(id);
            if (!o) continue;
            if (auto* g = dynamic_cast<GameObject*>(o))
                DestroyNow(g);
            else
                DestroyComponentNow(static_cast<Component*>(o));
        }
    }
    if (componentsDirty_) {
        componentsDirty_ = false;
        // Done once after the whole queue rather than per object. Erasing keeps the order of the
        // remaining slots, so components_ stays sorted for MergeIncoming.
        std::erase_if(components_, [](const Slot& s) { return !Object::Resolve(s.id); });
        ++componentsVersion_;
        std::erase_if(incoming_, [](const Slot& s) { return !Object::Resolve(s.id); });
    }
}

}  // namespace eng
