/*
 * Divides a level's coin amount over its breakable objects once in Awake, then polls those objects
 * in LateUpdate and makes a burst for each one found broken. destructibles and destroyed are
 * filled together and share their indices, so a change to one list must be matched in the other.
 */
#include "game/shop/LootManagerSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Resources.h"
#include "game/progress/GameManager.h"
#include "game/shop/CoinParticleController.h"

namespace game {

void LootManagerSystem::Awake() {
    levels = eng::Resources::Load<LevelsDB>(LevelsDB::kResourcePath);
    LevelCoinCount = 0;
    if (GameManager* gm = GameManager::Instance(); gm && gm->CurrentLevel() && levels) {
        // By number, not by list position: the record of the level being played.
        for (const LevelData& l : levels->Levels)
            if (l.LevelNumber == gm->CurrentLevel()->LevelNumber) {
                LevelCoinCount = l.CoinsInLevelToCollect;
                break;
            }
    }
    vibrationManager = eng::Handle<VibrationManager>(eng::FindObjectOfType<VibrationManager>());
    destructibles.clear();
    for (eng::Breakable* b : eng::FindObjectsOfType<eng::Breakable>()) destructibles.emplace_back(b);
    destroyed.assign(destructibles.size(), false);
    // Integer division drops the remainder: 50 coins over 8 objects give 6 each, 48 in all, while
    // 5 over 8 give 0 and leave the template's own count in force.
    countOfCoinsPerBreakable =
        destructibles.empty() ? 0 : LevelCoinCount / static_cast<int32_t>(destructibles.size());
}

eng::GameObject* LootManagerSystem::MakeBurst(eng::Vector3 position) {
    if (CoinBurstTemplate) return eng::InstantiatePrefab(*CoinBurstTemplate, position, eng::Quaternion::Identity());
    if (eng::GameObject* original = CoinBurstObject.Get()) {
        eng::GameObject* copy = eng::Instantiate(original, position, eng::Quaternion::Identity());
        // The original is kept inactive, so its copy has to be switched on.
        copy->SetActive(true);
        return copy;
    }
    return nullptr;
}

void LootManagerSystem::LateUpdate() {
    for (size_t i = 0; i < destructibles.size(); ++i) {
        if (destroyed[i]) continue;
        eng::Breakable* b = destructibles[i].Get();
        if (!b || !b->IsDestroyed()) continue;
        // Marked before the burst is made, so an object without a usable template is not tried
        // again every frame and still vibrates just once.
        destroyed[i] = true;
        if (eng::GameObject* burst = MakeBurst(b->transform()->position())) {
            // The burst sets its particles up before its first frame, so the count given
            // here is the one it releases.
            if (countOfCoinsPerBreakable > 0)
                if (auto* coins = burst->GetComponent<CoinParticleController>())
                    coins->MaxParticleCount = countOfCoinsPerBreakable;
            particleSystems.emplace_back(burst);
        }
        if (VibrationManager* vibration = vibrationManager.Get())
            vibration->RunVibrationQuick(vibrationType::HeavyVibration);
    }
}

}  // namespace game
