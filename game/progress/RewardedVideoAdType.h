#pragma once
/// Kinds of rewarded video and the reward each grants; values are fixed and passed by value.
/// Defined here because the progress controller grants the rewards; the ads manager shows them.
#include <cstdint>

namespace game {

enum class RewardedVideoAdType : int32_t {
    RewardedVideoExtraCoins = 0,     ///< 500 coins
    RewardedVideoSkinsDiscount = 1,  ///< the offered item's price halved
    RewardedVideoSkipLevel = 2,      ///< the next level unlocked and loaded
    RewardedVideoShopCoins = 3,      ///< 500 coins
};

}  // namespace game
