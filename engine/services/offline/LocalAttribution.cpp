/*
 * Writes each attribution event as one time-stamped JSON line.
 */
#include "engine/services/offline/LocalAttribution.h"

namespace eng {

void LocalAttribution::SendEvent(const std::string& eventName, const AttributionParams& params) {
    nlohmann::ordered_json line;
    line["time"] = clock_.Stamp();
    line["event"] = eventName;
    // Starting from an empty object makes an event without parameters write {} instead of null.
    nlohmann::ordered_json p = nlohmann::ordered_json::object();
    for (const auto& [key, value] : params) p[key] = value;
    line["params"] = std::move(p);
    writer_.Append(line);
}

}  // namespace eng
