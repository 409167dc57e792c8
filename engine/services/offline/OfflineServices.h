#pragma once
/// The offline backends of every outside SDK, installed together: the local ad network, the
/// JSONL analytics with its remote configuration, the JSONL attribution and the app services
/// check. Constructing the bundle installs each backend in eng::Services and plugs the bundle
/// into the runtime's frame loop (ads and remote configuration advance before each frame's
/// updates); destroying it uninstalls them and unplugs it.
///
///     eng::Runtime runtime;
///     eng::OfflineServices services(runtime);   // after the runtime, so it goes first
///
/// The runtime must outlive the bundle. One bundle at a time.
#include <filesystem>
#include <optional>

#include "engine/core/Runtime.h"
#include "engine/services/offline/LocalAdNetwork.h"
#include "engine/services/offline/LocalAnalytics.h"
#include "engine/services/offline/LocalAppServices.h"
#include "engine/services/offline/LocalAttribution.h"
#include "engine/services/offline/ServiceClock.h"

namespace eng {

struct OfflineServicesOptions {
    /// Ad network behaviour; when unset, read from LocalAdNetworkSettings::DefaultPath().
    std::optional<LocalAdNetworkSettings> adNetwork;
    /// Shipped remote configuration used when the data folder has none.
    std::filesystem::path shippedRemoteConfig = RemoteConfig::DefaultPath();
    /// Background work finishes within the frame that started it (default: when headless).
    std::optional<bool> deterministic;
    /// Overlays close themselves at the end of the countdown (default: when headless).
    std::optional<bool> autoCloseAds;
};

class OfflineServices final : public EngineSystem {
public:
    explicit OfflineServices(Runtime& runtime, OfflineServicesOptions options = {});
    ~OfflineServices() override;
    OfflineServices(const OfflineServices&) = delete;
    OfflineServices& operator=(const OfflineServices&) = delete;

    void BeforeFrame() override;

    LocalAdNetwork& ads() { return ads_; }
    LocalAnalytics& analytics() { return analytics_; }
    LocalAttribution& attribution() { return attribution_; }
    LocalAppServices& appServices() { return appServices_; }
    const ServiceClock& clock() const { return clock_; }

private:
    static LocalAdNetworkSettings Settings(const OfflineServicesOptions& options);

    Runtime& runtime_;
    ServiceClock clock_;
    // Declared so that the ad network, whose events the analytics backend follows, goes last.
    LocalAdNetwork ads_;
    LocalAttribution attribution_;
    LocalAnalytics analytics_;
    LocalAppServices appServices_;
};

}  // namespace eng
