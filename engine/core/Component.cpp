/*
 * Gives a component the state it shares with its GameObject and passes its timed work to the
 * current Runtime's scheduler. Name, tag and transform are read through gameObject_, with
 * fallbacks while there is no owner. SetEnabled delivers OnEnable and OnDisable in pairs, using
 * the same enabledCalled_ flag that GameObject sets during activation. Without a Runtime, routine
 * and Invoke requests do nothing.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scheduler.h"

namespace eng {

Component::Component() = default;
Component::~Component() = default;

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

// The fallback is a static because the result is a reference and must outlive the call.
const std::string& Component::Name() const {
    static const std::string none;
    return gameObject_ ? gameObject_->name() : none;
}

const std::string& Component::tag() const {
    static const std::string untagged = "Untagged";
    return gameObject_ ? gameObject_->tag() : untagged;
}

bool Component::CompareTag(std::string_view t) const { return tag() == t; }

bool Component::IsActiveAndEnabled() const { return enabled_ && gameObject_ && gameObject_->activeInHierarchy(); }

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // On an inactive or not yet awoken component only the flag changes; GameObject::RunActivation
    // reads it later and delivers OnEnable then.
    if (!gameObject_ || !awoken_ || IsDestroyRequested() || !gameObject_->activeInHierarchy()) return;
    Runtime* rt = Runtime::Current();
    if (on && !enabledCalled_) {
        // Set before the callback, so that an OnEnable which disables its own component still gets
        // the matching OnDisable.
        enabledCalled_ = true;
        OnEnable();
        if (!started_ && rt) rt->QueueStart(this);
    } else if (!on && enabledCalled_) {
        enabledCalled_ = false;
        OnDisable();
    }
}

RoutineId Component::StartCoroutine(Routine routine) {
    Runtime* rt = Runtime::Current();
    if (!rt || !gameObject_ || !gameObject_->activeInHierarchy()) return 0;  // inactive hosts run no routines
    return rt->scheduler().Start(this, std::move(routine));
}

void Component::StopCoroutine(RoutineId id) {
    if (Runtime* rt = Runtime::Current()) rt->scheduler().Stop(id);
}

void Component::StopAllCoroutines() {
    if (Runtime* rt = Runtime::Current()) rt->scheduler().StopAll(this);
}

void Component::InvokeImpl(const InvokeKey& key, std::function<void()> fn, float delay, float repeatRate) {
    Runtime* rt = Runtime::Current();
    if (!rt) return;
    // The scheduler gets an absolute game time: a delay of 2 asked for at time 10 is due at 12.
    // Invoke passes -1 as repeatRate.
    rt->scheduler().AddInvoke(this, key, std::move(fn), Time::TimeAsDouble() + delay, repeatRate);
}

void Component::CancelInvokeImpl(const InvokeKey* key) {
    if (Runtime* rt = Runtime::Current()) rt->scheduler().CancelInvoke(this, key);
}

bool Component::IsInvokingImpl(const InvokeKey* key) const {
    Runtime* rt = Runtime::Current();
    return rt && rt->scheduler().IsInvoking(this, key);
}

}  // namespace eng
