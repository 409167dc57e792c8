#pragma once
/// Links the analytics SDK to the ad SDK's impression reports: before its first frame it
/// starts a routine that waits, frame by frame, until the ad SDK is initialised, then asks the
/// analytics SDK to subscribe to the impressions and ends. Once per component instance.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace game {

class AdImpressionAnalytics : public eng::Component {
public:
    static constexpr const char* kSubscribedLine =
        "AD SDK IS INITIALIZED, THE ANALYTICS SDK NOW SUBSCRIBES TO ITS AD IMPRESSION EVENTS";

    void Start() override;

private:
    eng::Routine SubscribeWhenAdsAreInitialized();
    bool started_ = false;
};

}  // namespace game
