#pragma once
/// Scripts attached to a state of an animation state machine, by name in the controller's
/// data ("behaviours": ["DanceBehavior"]). Each Animator makes its own instances when it
/// binds, so per-figure state (timers) is kept apart. Called while the state is the layer's
/// current or incoming state: enter when it begins, update every frame, exit when left.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace eng {

class Animator;

class StateBehaviour {
  public:
    virtual ~StateBehaviour() = default;
    virtual void OnStateEnter(Animator& /*animator*/, int /*layer*/) {}
    virtual void OnStateUpdate(Animator& /*animator*/, int /*layer*/) {}
    virtual void OnStateExit(Animator& /*animator*/, int /*layer*/) {}
};

/// Behaviour types by name.
class StateBehaviours {
  public:
    using Factory = std::function<std::unique_ptr<StateBehaviour>()>;
    template <class T>
    static void Register(std::string name) {
        Add(std::move(name), [] { return std::make_unique<T>(); });
    }
    static void Add(std::string name, Factory make);
    /// A new behaviour of that name, or nullptr if none is registered.
    static std::unique_ptr<StateBehaviour> Create(std::string_view name);
    static bool Has(std::string_view name);
};

}  // namespace eng
