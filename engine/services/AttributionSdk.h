#pragma once
/// The attribution SDK as the game sees it: named events with string parameters. Reached
/// through eng::Services::Attribution(); may be called from the ad SDK's background thread.
#include <map>
#include <string>

namespace eng {

/// Parameters of an attribution event; every value is text ("true", step ids and so on).
using AttributionParams = std::map<std::string, std::string>;

class AttributionSdk {
public:
    virtual ~AttributionSdk() = default;
    /// Thread-safe.
    virtual void SendEvent(const std::string& eventName, const AttributionParams& params) = 0;
};

}  // namespace eng
