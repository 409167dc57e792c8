#pragma once
/// Watches the level's breakable objects and releases one coin burst where each one breaks.
///
/// Coins per burst: the level's CoinsInLevelToCollect (levels catalogue, found by the current
/// level's number) shared out over the breakable objects found at creation; when that gives 0
/// (no amount authored, or more objects than coins) each burst keeps the count set on its
/// template.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/data/Asset.h"
#include "engine/data/Prefab.h"
#include "engine/world/Breakable.h"
#include "game/audio/VibrationManager.h"
#include "game/progress/Catalogues.h"

namespace game {

class LootManagerSystem : public eng::Component {
public:
    /// The coin burst template (carries a CoinParticleController).
    eng::AssetPtr<eng::Prefab> CoinBurstTemplate;
    /// A scene object used as the template when no template asset is set (kept inactive).
    eng::Handle<eng::GameObject> CoinBurstObject;

    std::vector<eng::Handle<eng::Breakable>> destructibles;  ///< found at creation
    std::vector<bool> destroyed;                             ///< per object: its burst was released
    std::vector<eng::Handle<eng::GameObject>> particleSystems;  ///< the bursts made, in order
    eng::Handle<VibrationManager> vibrationManager;         ///< found at creation (may be none)
    eng::AssetPtr<LevelsDB> levels;                          ///< "List of Levels"
    int32_t LevelCoinCount = 0;            ///< the level's CoinsInLevelToCollect
    int32_t countOfCoinsPerBreakable = 0;  ///< coins handed to each burst (0: the template's count)

    void Awake() override;
    void LateUpdate() override;
    /// After the components that break objects in their own LateUpdate.
    int ExecutionOrder() const override { return 1000; }

private:
    eng::GameObject* MakeBurst(eng::Vector3 position);
};

}  // namespace game
