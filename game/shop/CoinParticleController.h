#pragma once
/// One coin burst: its coin particles scatter, and after CollectDelay every coin within
/// AttractionRange of the mover flies to it and is collected within CollectRange, adding one
/// coin each through the loot manager.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/render/ParticleSystem.h"

namespace game {

class LootManager;

class CoinParticleController : public eng::Component {
public:
    float CollectDelay = 0.5f;        ///< seconds (0.1 to 2) after the burst before coins are attracted
    int32_t MaxParticleCount = 10;    ///< coin particles of the burst
    eng::Handle<eng::GameObject> Player;  ///< the mover (object tagged "Player")
    eng::Vector3 CollectionEffectOffset;  ///< offset of the collection sparkle from the mover, metres
    float CoinSize = 1.0f;            ///< start size of the coins, 0.2 to 20
    float AttractionRange = 1.0f;     ///< metres (1 to 10) within which a coin flies to the mover
    float CollectRange = 1.0f;        ///< metres (0.1 to 3) within which a coin is collected
    float AttractionSpeed = 1.0f;     ///< metres per second (1 to 100) of an attracted coin
    eng::Handle<eng::ParticleSystem> collectionEffect;  ///< sparkle played at the mover per coin
    eng::Handle<eng::ParticleSystem> coinParticles;     ///< the coins (local simulation space)

    float currentCollectCount = 0.0f;  ///< seconds since the burst began
    bool moved = false;                ///< a coin was attracted in the last check
    std::vector<float> PlayerDistance; ///< per coin: distance to the mover in the last check, metres

    static constexpr const char* kPlayerTag = "Player";

    /// Coins collected by this burst.
    int collectedCount() const { return collected_; }

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    void CheckCoins(eng::Vector3 playerPosition);
    void Collect(std::vector<eng::Particle>& buffer, size_t index, eng::Vector3 playerPosition);
    std::vector<eng::Particle> particles_;
    eng::Handle<LootManager> lootManager_;
    int collected_ = 0;
};

}  // namespace game
