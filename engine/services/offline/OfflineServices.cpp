/*
 * Ties the offline ads, attribution, analytics and app services to one shared clock, installs them
 * in Services and joins the runtime's frame loop. Each frame then syncs the clock and ticks ads
 * and analytics; destruction leaves the loop, waits for background work and uninstalls.
 */
#include "engine/services/offline/OfflineServices.h"

#include "engine/core/Application.h"
#include "engine/services/Services.h"

namespace eng {

namespace {
bool Deterministic(const OfflineServicesOptions& o) { return o.deterministic.value_or(Application::IsHeadless()); }
}  // namespace

// An explicit autoCloseAds wins. Without it a supplied adNetwork keeps its own autoClose, and only
// settings loaded from the file are switched to closing by themselves when headless.
LocalAdNetworkSettings OfflineServices::Settings(const OfflineServicesOptions& options) {
    LocalAdNetworkSettings s =
        options.adNetwork ? *options.adNetwork : LocalAdNetworkSettings::Load(LocalAdNetworkSettings::DefaultPath());
    // Nobody is there to press the close button in a headless run.
    if (options.autoCloseAds)
        s.autoClose = *options.autoCloseAds;
    else if (!options.adNetwork)
        s.autoClose = s.autoClose || Application::IsHeadless();
    return s;
}

OfflineServices::OfflineServices(Runtime& runtime, OfflineServicesOptions options)
    : runtime_(runtime),
      ads_(clock_, Settings(options), Deterministic(options)),
      attribution_(clock_),
      analytics_(clock_, ads_, options.shippedRemoteConfig),
      appServices_(Deterministic(options)) {
    Services::InstallAds(&ads_);
    Services::InstallAnalytics(&analytics_);
    Services::InstallAttribution(&attribution_);
    Services::InstallApp(&appServices_);
    runtime_.AddSystem(this);
}

OfflineServices::~OfflineServices() {
    runtime_.RemoveSystem(this);
    // Reports already on their way are delivered while every backend still exists.
    ads_.FlushBackground();
    appServices_.worker().WaitIdle();
    // Addresses are compared first, so a backend installed since by other code stays in place.
    if (&Services::Ads() == &ads_) Services::InstallAds(nullptr);
    if (&Services::Analytics() == &analytics_) Services::InstallAnalytics(nullptr);
    if (&Services::Attribution() == &attribution_) Services::InstallAttribution(nullptr);
    if (&Services::App() == &appServices_) Services::InstallApp(nullptr);
}

void OfflineServices::BeforeFrame() {
    // Synced first, so other threads read this frame's time while the ticks run.
    clock_.Sync();
    ads_.Tick();
    analytics_.Tick();
}

}  // namespace eng
