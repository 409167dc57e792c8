/*
 * Adapts the shop's resource events to the analytics SDK through one installed sink object.
 */
#include "game/ads/ServiceBridges.h"

#include "engine/services/Services.h"
#include "game/shop/ShopHooks.h"

namespace game {

namespace {

class AnalyticsResourceEvents final : public ResourceEventSink {
public:
    void SendResourceEvent(const ResourceEvent& e) override {
        // Any flow other than Source is sent as Sink. The amount becomes a float, which holds
        // whole numbers exactly up to 16777216.
        eng::Services::Analytics().AddResourceEvent(
            e.flow == ResourceFlow::Source ? eng::ResourceFlow::Source : eng::ResourceFlow::Sink, e.currency,
            static_cast<float>(e.amount), e.itemType, e.itemId);
    }
};

}  // namespace

void InstallServiceBridges() {
    // Process-lifetime: the sink forwards to whichever analytics backend is installed.
    static AnalyticsResourceEvents resources;
    ResourceEventSink::Install(&resources);
}

}  // namespace game
