/*
 * Passes money loot on to ShopManager as coins, and keeps one registered instance through a handle
 * that the first component to wake fills.
 */
#include "game/shop/LootManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/shop/ShopManager.h"

namespace game {

namespace {
eng::Handle<LootManager>& TheInstance() {
    static eng::Handle<LootManager> h;
    return h;
}
}  // namespace

LootManager* LootManager::Instance() { return TheInstance().Get(); }

void LootManager::Awake() {
    // A second instance destroys its whole game object, not just this component, and returns
    // before it can replace the registered handle.
    if (LootManager* existing = Instance(); existing && existing != this) {
        eng::Object::Destroy(gameObject());
        return;
    }
    TheInstance() = eng::Handle<LootManager>(this);
}

void LootManager::LootCollected(LootType kind, int amount) {
    if (kind != LootType::Money) return;
    if (ShopManager* shop = ShopManager::Instance()) shop->AwardCoins(amount);
    else eng::Log::Errorf("No ShopManager in this scene: {} collected coins were not awarded", amount);
}

}  // namespace game
