#pragma once
/// Turns collected loot into coins through the coin economy. One per level scene.
#include <cstdint>

#include "engine/core/Component.h"

namespace game {

/// Kinds of loot; only money turns into coins.
enum class LootType : int32_t { Money = 0, Health = 1, Ammo = 2 };

class LootManager : public eng::Component {
public:
    int32_t Coins = 0;                         ///< authored, not read
    int32_t CoinsToDistributeInLevelAmount = 0;  ///< authored, not read

    static LootManager* Instance();
    /// Money awards `amount` coins; every other kind is ignored.
    void LootCollected(LootType kind, int amount);

    void Awake() override;
};

}  // namespace game
