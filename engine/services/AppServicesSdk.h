#pragma once
/// The app services (messaging) SDK as the game sees it: an asynchronous check that its
/// dependencies are present. Reached through eng::Services::App().
#include <functional>

namespace eng {

/// Result of the dependency check; only Available means success.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdateRequired,
    UnavailableOther,
};

inline const char* DependencyStatusName(DependencyStatus s) {
    switch (s) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        case DependencyStatus::UnavailableUpdateRequired: return "UnavailableUpdateRequired";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    return "";
}

class AppServicesSdk {
public:
    virtual ~AppServicesSdk() = default;
    /// Checks (and where it can, fixes) the SDK's dependencies; `done` runs once with the
    /// result, possibly on a worker thread.
    virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) = 0;
};

}  // namespace eng
