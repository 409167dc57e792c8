#include "game/ads/AdImpressionAnalytics.h"

#include "engine/core/Log.h"
#include "engine/services/Services.h"

namespace game {

void AdImpressionAnalytics::Start() {
    if (started_) return;
    started_ = true;
    StartCoroutine(SubscribeWhenAdsAreInitialized());
}

eng::Routine AdImpressionAnalytics::SubscribeWhenAdsAreInitialized() {
    // Polled every frame whatever the time scale: the SDK's readiness is not game time.
    co_await eng::WaitUntil([] { return eng::Services::Ads().IsSdkInitialized(); });
    eng::Services::Analytics().SubscribeAdImpressions();
    eng::Log::Info(kSubscribedLine);
}

}  // namespace game
