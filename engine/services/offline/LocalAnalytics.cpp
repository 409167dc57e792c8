/*
 * Turns analytics calls into time-stamped JSON lines and serves remote configuration values. The
 * event methods build an ordered object and pass it to Write, which the impression handler also
 * calls from the ad SDK's background thread. Tick paces the configuration checks, and reads and
 * refreshes of remote_ share remoteMutex_.
 */
#include "engine/services/offline/LocalAnalytics.h"

#include <cmath>

namespace eng {

LocalAnalytics::LocalAnalytics(const ServiceClock& clock, AdMediationSdk& ads, std::filesystem::path shippedRemoteConfig)
    : clock_(clock), ads_(ads), writer_(kFileName), remote_(std::move(shippedRemoteConfig)), lastPoll_(clock.Now()) {}

// The impression handler captures this, so it must be removed before the members go; the owner
// pointer matches the one given to Subscribe.
LocalAnalytics::~LocalAnalytics() { ads_.OnImpressionTrackedEventBg.UnsubscribeOwner(this); }

void LocalAnalytics::Write(nlohmann::ordered_json object) {
    nlohmann::ordered_json line;
    line["time"] = clock_.Stamp();
    for (auto& [key, value] : object.items()) line[key] = std::move(value);
    writer_.Append(line);
}

void LocalAnalytics::SetCustomId(const std::string& userId) { Write({{"event", "user"}, {"id", userId}}); }

void LocalAnalytics::Initialize() { Write({{"event", "initialize"}}); }

void LocalAnalytics::AddProgressionEvent(ProgressionStatus status, const std::string& progression) {
    Write({{"event", "progression"}, {"status", ProgressionStatusName(status)}, {"name", progression}});
}

void LocalAnalytics::AddResourceEvent(ResourceFlow flow, const std::string& currency, float amount,
                                      const std::string& itemType, const std::string& itemId) {
    // The finite and range checks come before the cast because converting NaN, infinity or a too
    // large float to int64_t is undefined; 2.5 stays a floating-point number.
    nlohmann::ordered_json a;
    // Whole amounts (coins) are written as integers, so 630 reads back as 630, not 630.0.
    if (std::isfinite(amount) && std::floor(amount) == amount && std::fabs(amount) < 9.0e15f)
        a = static_cast<int64_t>(amount);
    else
        a = amount;
    Write({{"event", "resource"},
           {"flow", ResourceFlowName(flow)},
           {"currency", currency},
           {"amount", a},
           {"itemType", itemType},
           {"itemId", itemId}});
}

void LocalAnalytics::SubscribeAdImpressions() {
    Write({{"event", "ad_impressions_subscribed"}});
    // A repeated call logs its line again but must not add a second handler, which would write
    // each impression twice.
    if (impressionsSubscribed_) return;
    impressionsSubscribed_ = true;
    ads_.OnImpressionTrackedEventBg.Subscribe(
        [this](const std::string& adUnitId, const ImpressionData& data) {
            Write({{"event", "ad_impression"},
                   {"network", data.networkName},
                   {"format", data.adUnitFormat},
                   {"adUnitId", adUnitId},
                   {"revenue", data.publisherRevenue},
                   {"currency", data.currency}});
        },
        this);
}

std::string LocalAnalytics::GetRemoteConfigsValueAsString(const std::string& key, const std::string& defaultValue) {
    std::lock_guard lock(remoteMutex_);
    return remote_.Get(key).value_or(defaultValue);
}

void LocalAnalytics::Tick() {
    const double now = clock_.Now();
    // The small tolerance lets a difference that rounding leaves just under pollSeconds still
    // count as due.
    if (now - lastPoll_ + 1e-9 < pollSeconds) return;
    lastPoll_ = now;
    RefreshRemoteConfigs();
}

void LocalAnalytics::RefreshRemoteConfigs() {
    bool changed;
    {
        std::lock_guard lock(remoteMutex_);
        changed = remote_.Refresh();
    }
    // Raised after the lock is released, because a handler that reads a value locks the same
    // non-recursive mutex and would deadlock.
    if (changed) OnRemoteConfigsUpdated.Raise();
}

}  // namespace eng
