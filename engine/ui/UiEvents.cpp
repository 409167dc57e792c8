/*
 * Connects UI events to named operations on game objects and to listeners in code. A process-wide
 * table holds entries, each with an operation name, a receiver type, an argument type and two
 * functions, one to find the receiver on an object and one to run the operation.
 * UiEventList::Invoke works out the argument of each stored call and hands it to UiEvents::Call,
 * which finds the entry, converts the argument and runs it. CheckCall goes through the same lookup
 * and conversion without running anything, so wiring can be tested beforehand.
 */
#include "engine/ui/UiEvents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"

namespace eng {

namespace {
// Used for error messages only; the return after the switch covers a value outside the
// enumeration.
const char* ArgumentName(UiArgumentType t) {
    switch (t) {
        case UiArgumentType::None: return "none";
        case UiArgumentType::Int: return "int";
        case UiArgumentType::Float: return "float";
        case UiArgumentType::String: return "string";
        case UiArgumentType::Bool: return "bool";
        case UiArgumentType::Dynamic: return "dynamic";
    }
    return "?";
}

// Number conversions between the argument kinds an author may reasonably mix up (an int
// constant for a float operation); anything else is refused so a wrong wiring shows at once.
bool Coerce(const UiArgument& in, UiArgumentType want, UiArgument& out) {
    // `out` is filled even when the conversion is refused, so callers must look at the result
    // before using it. An operation that wants no argument accepts every kind.
    out = in;
    out.type = want;
    if (in.type == want || want == UiArgumentType::None) return true;
    if (want == UiArgumentType::Float && in.type == UiArgumentType::Int) {
        out.floatValue = static_cast<float>(in.intValue);
        return true;
    }
    if (want == UiArgumentType::Int && in.type == UiArgumentType::Float) {
        // The cast cuts off the fraction, so 2.9 becomes 2 and -2.9 becomes -2.
        out.intValue = static_cast<int32_t>(in.floatValue);
        return true;
    }
    if (want == UiArgumentType::Bool && in.type == UiArgumentType::Int) {
        out.boolValue = in.intValue != 0;
        return true;
    }
    return false;
}
}  // namespace

// Picks the constant stored with the call, or for Dynamic passes on the value the control
// reported, such as a slider's new position.
UiArgument UiEventCall::Argument(const UiArgument& dynamicValue) const {
    switch (argumentType) {
        case UiArgumentType::None: return UiArgument::None();
        case UiArgumentType::Int: return UiArgument::Int(intArgument);
        case UiArgumentType::Float: return UiArgument::Float(floatArgument);
        case UiArgumentType::String: return UiArgument::String(stringArgument);
        case UiArgumentType::Bool: return UiArgument::Bool(boolArgument);
        case UiArgumentType::Dynamic: return dynamicValue;
    }
    return UiArgument::None();
}

uint64_t UiEventList::AddListener(std::function<void(const UiArgument&)> listener) {
    uint64_t token = nextToken_++;
    listeners_.push_back({token, std::move(listener)});
    return token;
}

uint64_t UiEventList::AddListener(std::function<void()> listener) {
    // The wrapper drops the argument, so both kinds of listener share one list and one sequence of
    // tokens.
    return AddListener([l = std::move(listener)](const UiArgument&) { l(); });
}

void UiEventList::RemoveListener(uint64_t token) {
    // A token that is unknown or already removed matches nothing and does no harm.
    std::erase_if(listeners_, [token](const Listener& l) { return l.token == token; });
}

void UiEventList::Invoke(const UiArgument& dynamicValue) const {
    // Copies first: a handler may load a scene or destroy the list's owner mid-way.
    std::vector<UiEventCall> callsNow = calls;
    std::vector<std::function<void(const UiArgument&)>> listenersNow;
    listenersNow.reserve(listeners_.size());
    for (const Listener& l : listeners_) listenersNow.push_back(l.fn);
    for (const UiEventCall& c : callsNow) {
        // Looked up when the call's turn comes, not during the copying above. A missing target
        // costs only this call; the remaining calls and the listeners still run.
        GameObject* target = c.target.Get();
        if (!target) {
            Log::Errorf("UI event: the target of operation '{}' is missing", c.operation);
            continue;
        }
        UiEvents::Call(target, c.component, c.operation, c.Argument(dynamicValue));
    }
    // Listeners run after all stored calls and receive the raw value, not a constant from any
    // call.
    for (auto& l : listenersNow) l(dynamicValue);
}

std::vector<UiEvents::Entry>& UiEvents::Entries() {
    // A local static is built on first use, so code that registers entries during static
    // initialisation finds the table ready, with SetActive already in it.
    static std::vector<Entry> entries = [] {
        std::vector<Entry> v;
        Entry setActive;
        setActive.name = "SetActive";
        setActive.type = typeid(GameObject);
        setActive.argument = UiArgumentType::Bool;
        setActive.find = [](GameObject* g) -> Object* { return g; };
        setActive.invoke = [](Object* o, const UiArgument& a) { static_cast<GameObject*>(o)->SetActive(a.boolValue); };
        v.push_back(std::move(setActive));
        return v;
    }();
    return entries;
}

void UiEvents::AddEntry(Entry e) {
    auto& entries = Entries();
    for (Entry& existing : entries) {
        // Name and type together form the key, so several component types can offer an operation
        // of the same name.
        if (existing.name == e.name && existing.type == e.type) {
            existing = std::move(e);  // re-registration (tests, hot reload) replaces
            return;
        }
    }
    entries.push_back(std::move(e));
}

const UiEvents::Entry* UiEvents::Find(GameObject* target, std::string_view component, std::string_view operation,
                                      Object** receiver) {
    // The first match in table order wins. An entry whose `find` gives null is passed over, so a
    // name shared by two component types resolves to the one present on the target. The returned
    // pointer points into the table and may dangle once AddEntry has grown it.
    for (const Entry& e : Entries()) {
        if (e.name != operation) continue;
        if (!component.empty()) {
            const ComponentType* ct = ComponentRegistry::Find(e.type);
            // GameObject is not looked up as a component and gets its name here. A type with no
            // known name yields an empty string and so cannot match a call that names a component.
            std::string typeName = ct ? ct->name : (e.type == typeid(GameObject) ? "GameObject" : "");
            if (typeName != component) continue;
        }
        if (Object* o = e.find(target)) {
            if (receiver) *receiver = o;
            return &e;
        }
    }
    return nullptr;
}

bool UiEvents::Call(GameObject* target, std::string_view component, std::string_view operation,
                    const UiArgument& argument) {
    if (!target) {
        Log::Errorf("UI event: operation '{}' has no target", operation);
        return false;
    }
    Object* receiver = nullptr;
    const Entry* found = Find(target, component, operation, &receiver);
    if (!found) {
        Log::Errorf("UI event: no operation '{}' on object '{}'", operation, target->name());
        return false;
    }
    UiArgument arg;
    if (!Coerce(argument, found->argument, arg)) {
        Log::Errorf("UI event: operation '{}' on object '{}' takes {} but the call gives {}", operation,
                    target->name(), ArgumentName(found->argument), ArgumentName(argument.type));
        return false;
    }
    // Copied out of the table because the operation may itself register entries, which could
    // replace this one or move the whole table while its function is still running.
    Invoker invoke = found->invoke;
    invoke(receiver, arg);
    return true;
}

// Returns an empty string when the call would be accepted, otherwise a message describing the
// problem.
std::string UiEvents::CheckCall(const UiEventCall& call) {
    GameObject* target = call.target.Get();
    if (!target) return "the call of '" + call.operation + "' has no target object";
    const Entry* found = Find(target, call.component, call.operation, nullptr);
    if (!found) {
        std::string where = call.component.empty() ? "" : " (component " + call.component + ")";
        return "object '" + target->name() + "' has no operation '" + call.operation + "'" + where;
    }
    UiArgument given;
    // What a Dynamic call will carry is known only when the event fires, so it is assumed to fit.
    // Only the types matter here; the values keep their defaults.
    given.type = call.argumentType == UiArgumentType::Dynamic ? found->argument : call.argumentType;
    UiArgument ignored;
    if (!Coerce(given, found->argument, ignored))
        return "operation '" + call.operation + "' on object '" + target->name() + "' takes " +
               ArgumentName(found->argument) + " but the call gives " + ArgumentName(call.argumentType);
    return {};
}

bool UiEvents::IsRegistered(std::string_view operation) {
    for (const Entry& e : Entries())
        if (e.name == operation) return true;
    return false;
}

// None is the answer both for an operation without an argument and for an unknown name;
// IsRegistered tells the two apart. If several types share the name, the earliest entry decides.
UiArgumentType UiEvents::ExpectedArgument(std::string_view operation) {
    for (const Entry& e : Entries())
        if (e.name == operation) return e.argument;
    return UiArgumentType::None;
}

}  // namespace eng
