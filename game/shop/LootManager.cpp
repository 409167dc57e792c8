/*
 * Passes collected money on to the scene's ShopManager, which changes the balance; other loot
 * kinds have no effect here.
 */
#include "game/shop/LootManager.h"

#include "engine/core/SingleInstance.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/shop/ShopManager.h"

namespace game {

LootManager* LootManager::Instance() { return eng::SingleInstance<LootManager>::Get(); }

void LootManager::Awake() {
    // A second instance removes its whole game object, not just this component.
    if (!eng::SingleInstance<LootManager>::Claim(this)) {
        eng::Object::Destroy(gameObject());
        return;
    }
}

void LootManager::LootCollected(LootType kind, int amount) {
    if (kind != LootType::Money) return;
    if (ShopManager* shop = ShopManager::Instance()) shop->AwardCoins(amount);
    else eng::Log::Errorf("No ShopManager in this scene: {} collected coins were not awarded", amount);
}

}  // namespace game
