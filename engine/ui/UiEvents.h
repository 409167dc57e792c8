#pragma once
/// Scene-configured event lists: what a button, a toggle or a trigger volume does, written in
/// data as (target object, operation name, constant argument) calls.
///
/// Components expose operations by name once at start-up:
///
///     eng::UiEvents::RegisterOperation<UIManager>("OnTapToPlay", &UIManager::OnTapToPlay);
///     eng::UiEvents::RegisterOperation<GameManager>("LoadLevel", &GameManager::LoadLevel);  // void(int)
///     eng::UiEvents::RegisterOperation<UIManager>("OnMusicSettingsSet", &UIManager::OnMusicSettingsSet);
///
/// Supported signatures: void(), void(int), void(float), void(std::string) or
/// void(const std::string&), void(bool). A call finds the first component on its target object
/// that registered the operation (optionally only the component type named in the call) and
/// calls it with the call's constant argument, or with the event's own value (a toggle's new
/// state) when the call's argument type is `Dynamic`. Built in: "SetActive" (bool) on any
/// object. A call that finds nothing writes one error line naming the object and operation.
///
/// Ownership: lists are plain data inside the component that fires them; code listeners added
/// with AddListener live with the list and are not copied by Instantiate.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace eng {

/// What a call passes to its operation. The integer values are stored in scene files.
enum class UiArgumentType { None = 0, Int = 1, Float = 2, String = 3, Bool = 4, Dynamic = 5 };

/// One value handed to an operation.
struct UiArgument {
    UiArgumentType type = UiArgumentType::None;
    int32_t intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
    bool boolValue = false;

    static UiArgument None() { return {}; }
    static UiArgument Int(int32_t v) { UiArgument a; a.type = UiArgumentType::Int; a.intValue = v; return a; }
    static UiArgument Float(float v) { UiArgument a; a.type = UiArgumentType::Float; a.floatValue = v; return a; }
    static UiArgument String(std::string v) {
        UiArgument a; a.type = UiArgumentType::String; a.stringValue = std::move(v); return a;
    }
    static UiArgument Bool(bool v) { UiArgument a; a.type = UiArgumentType::Bool; a.boolValue = v; return a; }
};

/// One authored call of an event list.
struct UiEventCall {
    Handle<GameObject> target;     ///< object whose component receives the call
    std::string component;         ///< registered component name to pick, or "" for the first that has the operation
    std::string operation;         ///< operation name as registered
    UiArgumentType argumentType = UiArgumentType::None;
    int32_t intArgument = 0;
    float floatArgument = 0.0f;
    std::string stringArgument;
    bool boolArgument = false;

    /// The constant argument of this call, or `dynamicValue` when the type is Dynamic.
    UiArgument Argument(const UiArgument& dynamicValue) const;
};

/// An authored list of calls plus listeners added from code.
class UiEventList {
public:
    std::vector<UiEventCall> calls;  ///< authored calls, fired in order

    /// Adds a code listener; returns a token for RemoveListener.
    uint64_t AddListener(std::function<void(const UiArgument&)> listener);
    uint64_t AddListener(std::function<void()> listener);
    void RemoveListener(uint64_t token);
    void RemoveAllListeners() { listeners_.clear(); }
    size_t ListenerCount() const { return listeners_.size(); }

    /// Fires every authored call, then every code listener. `dynamicValue` goes to calls of type
    /// Dynamic and to code listeners.
    void Invoke(const UiArgument& dynamicValue = UiArgument::None()) const;

    UiEventList() = default;
    /// Copies carry the authored calls only: listeners belong to the code that added them.
    UiEventList(const UiEventList& o) : calls(o.calls) {}
    UiEventList& operator=(const UiEventList& o) {
        calls = o.calls;
        return *this;
    }

private:
    struct Listener {
        uint64_t token;
        std::function<void(const UiArgument&)> fn;
    };
    std::vector<Listener> listeners_;
    uint64_t nextToken_ = 1;
};

class UiEvents {
public:
    using Finder = std::function<Object*(GameObject*)>;
    using Invoker = std::function<void(Object*, const UiArgument&)>;

    template <class T>
    static void RegisterOperation(std::string name, void (T::*op)()) {
        Add<T>(std::move(name), UiArgumentType::None, [op](Object* o, const UiArgument&) { (static_cast<T*>(o)->*op)(); });
    }
    template <class T>
    static void RegisterOperation(std::string name, void (T::*op)(int)) {
        Add<T>(std::move(name), UiArgumentType::Int,
               [op](Object* o, const UiArgument& a) { (static_cast<T*>(o)->*op)(a.intValue); });
    }
    template <class T>
    static void RegisterOperation(std::string name, void (T::*op)(float)) {
        Add<T>(std::move(name), UiArgumentType::Float,
               [op](Object* o, const UiArgument& a) { (static_cast<T*>(o)->*op)(a.floatValue); });
    }
    template <class T>
    static void RegisterOperation(std::string name, void (T::*op)(bool)) {
        Add<T>(std::move(name), UiArgumentType::Bool,
               [op](Object* o, const UiArgument& a) { (static_cast<T*>(o)->*op)(a.boolValue); });
    }
    template <class T>
    static void RegisterOperation(std::string name, void (T::*op)(std::string)) {
        Add<T>(std::move(name), UiArgumentType::String,
               [op](Object* o, const UiArgument& a) { (static_cast<T*>(o)->*op)(a.stringValue); });
    }
    template <class T>
    static void RegisterOperation(std::string name, void (T::*op)(const std::string&)) {
        Add<T>(std::move(name), UiArgumentType::String,
               [op](Object* o, const UiArgument& a) { (static_cast<T*>(o)->*op)(a.stringValue); });
    }

    /// Calls `operation` on `target` as an authored call would; false (with an error line) if
    /// no component there registered it or the argument type does not fit.
    static bool Call(GameObject* target, std::string_view component, std::string_view operation,
                     const UiArgument& argument);
    /// What is wrong with an authored call as it stands (no target, no such operation on the
    /// target's components, an argument the operation cannot take), or "" when it would run.
    static std::string CheckCall(const UiEventCall& call);
    /// True if some registered type exposes `operation` (for the validator).
    static bool IsRegistered(std::string_view operation);
    /// Argument type the operation expects, or None if unknown.
    static UiArgumentType ExpectedArgument(std::string_view operation);

private:
    struct Entry {
        std::string name;
        std::type_index type = typeid(void);
        UiArgumentType argument = UiArgumentType::None;
        Finder find;
        Invoker invoke;
    };
    template <class T>
    static void Add(std::string name, UiArgumentType arg, Invoker invoke) {
        Entry e;
        e.name = std::move(name);
        e.type = typeid(T);
        e.argument = arg;
        if constexpr (std::is_same_v<T, GameObject>)
            e.find = [](GameObject* g) -> Object* { return g; };
        else
            e.find = [](GameObject* g) -> Object* { return g->GetComponent<T>(); };
        e.invoke = std::move(invoke);
        AddEntry(std::move(e));
    }
    static void AddEntry(Entry e);
    static const Entry* Find(GameObject* target, std::string_view component, std::string_view operation,
                             Object** receiver);
    static std::vector<Entry>& Entries();
};

}  // namespace eng
