#pragma once
/// The product analytics SDK as the game sees it: a user id, initialisation, progression and
/// resource events, the link to the ad SDK's impressions and remote configuration values.
/// Reached through eng::Services::Analytics(); sending never reports an outcome to the game.
#include <string>

#include "engine/services/ServiceEvent.h"

namespace eng {

enum class ProgressionStatus { Start, Complete, Fail };
enum class ResourceFlow { Source, Sink };

/// "start", "complete", "fail".
inline const char* ProgressionStatusName(ProgressionStatus s) {
    switch (s) {
        case ProgressionStatus::Start: return "start";
        case ProgressionStatus::Complete: return "complete";
        case ProgressionStatus::Fail: return "fail";
    }
    return "";
}

/// "source", "sink".
inline const char* ResourceFlowName(ResourceFlow f) { return f == ResourceFlow::Source ? "source" : "sink"; }

class AnalyticsSdk {
public:
    virtual ~AnalyticsSdk() = default;

    virtual void SetCustomId(const std::string& userId) = 0;
    virtual void Initialize() = 0;
    /// One progression step of a level (or other named progression).
    virtual void AddProgressionEvent(ProgressionStatus status, const std::string& progression) = 0;
    /// Currency gained (Source) or spent (Sink); `amount` in units of the currency.
    virtual void AddResourceEvent(ResourceFlow flow, const std::string& currency, float amount,
                                  const std::string& itemType, const std::string& itemId) = 0;
    /// From now on the analytics SDK reports the ad SDK's impressions by itself.
    virtual void SubscribeAdImpressions() = 0;

    /// The remote configuration value of `key` as text, else `defaultValue`.
    virtual std::string GetRemoteConfigsValueAsString(const std::string& key, const std::string& defaultValue) = 0;
    /// Raised on the main thread when the remote configuration values have changed.
    ServiceEvent<> OnRemoteConfigsUpdated;
};

}  // namespace eng
