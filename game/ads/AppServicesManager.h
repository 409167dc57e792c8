#pragma once
/// Starts the app services SDK once, when created: asks it to check and fix its dependencies.
/// When the asynchronous check reports Available, OnAppServicesInitialized is raised if it has
/// listeners; any other status is logged as an error ending with the status's name. The result
/// may arrive on the SDK's worker thread, and listeners are called there; the game itself
/// subscribes nothing.
#include <functional>

#include "engine/core/Component.h"
#include "engine/services/ServiceEvent.h"

namespace game {

class AppServicesManager : public eng::Component {
public:
    using AppServicesInitialized = std::function<void()>;
    /// Raised once the SDK's dependencies are available (possibly on a worker thread).
    static eng::ServiceEvent<> OnAppServicesInitialized;

    static constexpr const char* kUnresolvedPrefix = "Could not resolve all app services dependencies: ";

    void Awake() override;
};

}  // namespace game
