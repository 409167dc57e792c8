#include "game/ads/AppServicesManager.h"

#include "engine/core/Log.h"
#include "engine/services/Services.h"

namespace game {

eng::ServiceEvent<> AppServicesManager::OnAppServicesInitialized;

void AppServicesManager::Awake() {
    // The continuation captures nothing of this component: it may run after the scene is gone.
    eng::Services::App().CheckAndFixDependenciesAsync([](eng::DependencyStatus status) {
        if (status != eng::DependencyStatus::Available) {
            eng::Log::Error(std::string(kUnresolvedPrefix) + eng::DependencyStatusName(status));
            return;
        }
        if (OnAppServicesInitialized.ListenerCount() > 0) OnAppServicesInitialized.Raise();
    });
}

}  // namespace game
