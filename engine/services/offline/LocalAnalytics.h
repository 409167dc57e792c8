#pragma once
/// The offline product analytics backend: every call that sends something appends one JSON
/// object to "analytics.jsonl" in the persistent data folder, with "time" (ServiceClock
/// seconds) first and "event" second:
///     {"time":0.5,"event":"user","id":"…"}
///     {"time":0.5,"event":"initialize"}
///     {"time":3.2,"event":"progression","status":"start","name":"Level 1"}
///     {"time":9.1,"event":"resource","flow":"source","currency":"Coins","amount":630,"itemType":"Gameplay","itemId":"Coins"}
///     {"time":1.0,"event":"ad_impressions_subscribed"}
///     {"time":12.0,"event":"ad_impression","network":"undisclosed","format":"Interstitial","adUnitId":"…","revenue":0.01,"currency":"USD"}
/// The last kind is written by the backend itself for each ad impression once subscribed
/// (from the ad SDK's background thread). Remote configuration: see RemoteConfig; the data
/// folder's file is checked every pollSeconds and OnRemoteConfigsUpdated is raised (main
/// thread, in Tick) when the values change.
#include <filesystem>
#include <mutex>

#include "engine/services/AdMediationSdk.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/offline/JsonLinesWriter.h"
#include "engine/services/offline/RemoteConfig.h"
#include "engine/services/offline/ServiceClock.h"

namespace eng {

class LocalAnalytics final : public AnalyticsSdk {
public:
    static constexpr const char* kFileName = "analytics.jsonl";

    /// `clock` and `ads` (whose impressions SubscribeAdImpressions follows) outlive this backend.
    LocalAnalytics(const ServiceClock& clock, AdMediationSdk& ads,
                   std::filesystem::path shippedRemoteConfig = RemoteConfig::DefaultPath());
    ~LocalAnalytics() override;

    void SetCustomId(const std::string& userId) override;
    void Initialize() override;
    void AddProgressionEvent(ProgressionStatus status, const std::string& progression) override;
    void AddResourceEvent(ResourceFlow flow, const std::string& currency, float amount, const std::string& itemType,
                          const std::string& itemId) override;
    void SubscribeAdImpressions() override;
    std::string GetRemoteConfigsValueAsString(const std::string& key, const std::string& defaultValue) override;

    /// Checks the remote configuration file when pollSeconds have passed. Main thread.
    void Tick();
    /// Checks the remote configuration file now; raises the updated event if it changed.
    void RefreshRemoteConfigs();
    float pollSeconds = 1.0f;  ///< seconds between checks of the remote configuration file

    JsonLinesWriter& writer() { return writer_; }

private:
    void Write(nlohmann::ordered_json object);

    const ServiceClock& clock_;
    AdMediationSdk& ads_;
    JsonLinesWriter writer_;
    std::mutex remoteMutex_;
    RemoteConfig remote_;
    double lastPoll_ = 0.0;
    bool impressionsSubscribed_ = false;
};

}  // namespace eng
