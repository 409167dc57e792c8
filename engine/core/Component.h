#pragma once
/// Base of the scripts attached to GameObjects. The runtime calls the life-cycle operations in
/// this order (see Runtime.h for the whole frame):
///   Awake        when created on an active object, or at the object's first activation
///   OnEnable     after Awake and at each later enabling
///   Start        once, before the first FixedUpdate or Update, whichever comes first
///   FixedUpdate  every physics step;  Update every frame;  LateUpdate after every Update
///   OnDisable    when disabled, deactivated or destroyed;  OnDestroy when destroyed
/// Contact and trigger callbacks come after each physics step. Components are owned by their
/// GameObject.
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace eng {

class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& Name() const override;
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;

    bool enabled() const { return enabled_; }
    /// Enables or disables; calls OnEnable / OnDisable when the object is active in the hierarchy.
    void SetEnabled(bool on);
    /// Enabled and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // ---- routines (see Routine.h) ----
    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();

    // ---- delayed calls of the component's own operations, measured in game time ----
    template <class T>
    void Invoke(void (T::*method)(), float delay) {
        InvokeImpl(
            MakeKey(method), [this, method] { (static_cast<T*>(this)->*method)(); }, delay, -1.0f);
    }
    template <class T>
    void InvokeRepeating(void (T::*method)(), float delay, float repeatRate) {
        InvokeImpl(
            MakeKey(method), [this, method] { (static_cast<T*>(this)->*method)(); }, delay, repeatRate);
    }
    template <class T>
    void CancelInvoke(void (T::*method)()) {
        InvokeKey k = MakeKey(method);
        CancelInvokeImpl(&k);
    }
    void CancelInvoke() { CancelInvokeImpl(nullptr); }
    template <class T>
    bool IsInvoking(void (T::*method)()) const {
        InvokeKey k = MakeKey(method);
        return IsInvokingImpl(&k);
    }
    bool IsInvoking() const { return IsInvokingImpl(nullptr); }

    // ---- life cycle, overridden by scripts ----
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base versions note that the class has none of its own, so that the runtime stops
    // calling them (a class that overrides one must not call the base version).
    virtual void FixedUpdate() { idleCallbacks_ |= kIdleFixedUpdate; }
    virtual void Update() { idleCallbacks_ |= kIdleUpdate; }
    virtual void LateUpdate() { idleCallbacks_ |= kIdleLateUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerStay(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}
    /// Sort key among components: lower runs first; equal keys run in creation order.
    virtual int ExecutionOrder() const { return 0; }

    /// Key of a member operation for Invoke bookkeeping.
    struct InvokeKey {
        std::type_index type = typeid(void);
        std::array<unsigned char, 16> bytes{};
        bool operator==(const InvokeKey& o) const { return type == o.type && bytes == o.bytes; }
    };

protected:
    Component();
    /// Copies keep only the enabled flag of the base; identity (id, owner) stays with each object.
    Component(const Component& other) : Object(), enabled_(other.enabled_) {}
    Component& operator=(const Component& other) {
        enabled_ = other.enabled_;
        return *this;
    }

private:
    friend class GameObject;
    friend class Runtime;
    friend class Scene;

    template <class T>
    static InvokeKey MakeKey(void (T::*method)()) {
        static_assert(sizeof(method) <= 16);
        InvokeKey k{typeid(T), {}};
        std::memcpy(k.bytes.data(), &method, sizeof(method));
        return k;
    }
    void InvokeImpl(const InvokeKey& key, std::function<void()> fn, float delay, float repeatRate);
    void CancelInvokeImpl(const InvokeKey* key);
    bool IsInvokingImpl(const InvokeKey* key) const;

    /// Per-frame callbacks whose base (empty) version ran: the class does not have them.
    enum : uint8_t { kIdleFixedUpdate = 1, kIdleUpdate = 2, kIdleLateUpdate = 4 };
    uint8_t idleCallbacks_ = 0;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  ///< OnEnable delivered and OnDisable not yet
    bool destroyed_ = false;      ///< its destruction has begun (it happens once)
    int64_t sequence_ = 0;        ///< creation order
};

}  // namespace eng

// Transform.h pulls in GameObject.h, which defines the templates above.
#include "engine/core/Transform.h"
