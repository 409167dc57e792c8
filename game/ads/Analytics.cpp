/*
 * Gives the analytics SDK its custom id before initialising it, in that order.
 */
#include "game/ads/Analytics.h"

#include "engine/services/Services.h"
#include "game/progress/PlayerID.h"

namespace game {

void Analytics::Awake() {
    eng::AnalyticsSdk& sdk = eng::Services::Analytics();
    sdk.SetCustomId(PlayerID::ID());
    sdk.Initialize();
}

}  // namespace game
