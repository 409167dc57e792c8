#pragma once
/// The offline attribution backend: each event is one line of "attribution.jsonl" in the
/// persistent data folder, {"time":…,"event":…,"params":{…}} with the parameters in key order.
/// Thread-safe (the ad impression handler sends from the ad SDK's background thread).
#include "engine/services/AttributionSdk.h"
#include "engine/services/offline/JsonLinesWriter.h"
#include "engine/services/offline/ServiceClock.h"

namespace eng {

class LocalAttribution final : public AttributionSdk {
public:
    static constexpr const char* kFileName = "attribution.jsonl";

    explicit LocalAttribution(const ServiceClock& clock) : clock_(clock), writer_(kFileName) {}
    void SendEvent(const std::string& eventName, const AttributionParams& params) override;
    JsonLinesWriter& writer() { return writer_; }

private:
    const ServiceClock& clock_;
    JsonLinesWriter writer_;
};

}  // namespace eng
