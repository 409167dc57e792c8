/*
 * Registers the shop's and the coin loot's components with the data layer, along with one enum,
 * one button operation and the catalogue resource checks. The calls run top to bottom a single
 * time per process, and their order matters where one type refers to another.
 * RegisterShopScreenTypes calls this before it adds the screen's own components.
 */
#include "engine/data/Reflect.h"
#include "engine/world/Breakable.h"
#include "game/shop/AccessoryOutlineFixer.h"
#include "game/shop/CoinParticleController.h"
#include "game/shop/EquipmentSpawner.h"
#include "game/shop/LootManager.h"
#include "game/shop/LootManagerSystem.h"
#include "game/shop/PlayerCoinsHUD.h"
#include "game/shop/ShopManager.h"
#include "game/shop/ShopResources.h"
#include "game/shop/SkinsButton.h"
#include "engine/ui/UiEvents.h"

namespace game {

void RegisterShopTypes() {
    static bool done = false;
    if (done) return;
    // Raised before any work, so a repeated or nested call does nothing.
    done = true;

    eng::RegisterWorldTypes();
    // Also registers the catalogue types, as its checks attach to them, so those types are known
    // before the components below.
    RegisterShopResourceChecks();
    // Ties each name to a number, such as "Ammo" to 2. If the enumerators of LootType are
    // renumbered, these pairs have to change with them.
    eng::RegisterEnum<LootType>("LootType", {{"Money", 0}, {"Health", 1}, {"Ammo", 2}});
    // The counter first: the shop's reference to it is named after its registration.
    eng::RegisterComponent<PlayerCoinsHUD>("PlayerCoinsHUD")
        .Field("playerCoinsText", &PlayerCoinsHUD::playerCoinsText)
        .Field("animationTime", &PlayerCoinsHUD::animationTime)
        .Field("Coins", &PlayerCoinsHUD::Coins);
    // PlayerCoins is the reference that needs PlayerCoinsHUD registered above; moving this block
    // up would break that order.
    eng::RegisterComponent<ShopManager>("ShopManager")
        .Field("priceToUnlockRandomItem", &ShopManager::priceToUnlockRandomItem)
        .Field("PlayerCoins", &ShopManager::PlayerCoins);
    eng::RegisterComponent<LootManager>("LootManager")
        .Field("Coins", &LootManager::Coins)
        .Field("CoinsToDistributeInLevelAmount", &LootManager::CoinsToDistributeInLevelAmount);
    eng::RegisterComponent<CoinParticleController>("CoinParticleController")
        .Field("CollectDelay", &CoinParticleController::CollectDelay)
        .Field("MaxParticleCount", &CoinParticleController::MaxParticleCount)
        .Field("Player", &CoinParticleController::Player)
        .Field("CollectionEffectOffset", &CoinParticleController::CollectionEffectOffset)
        .Field("CoinSize", &CoinParticleController::CoinSize)
        .Field("AttractionRange", &CoinParticleController::AttractionRange)
        .Field("CollectRange", &CoinParticleController::CollectRange)
        .Field("AttractionSpeed", &CoinParticleController::AttractionSpeed)
        .Field("collectionEffect", &CoinParticleController::collectionEffect)
        .Field("coinParticles", &CoinParticleController::coinParticles);
    eng::RegisterComponent<EquipmentSpawner>("EquipmentSpawner")
        .Field("UniqueCharacterID", &EquipmentSpawner::UniqueCharacterID)
        .Field("HeadAnchor", &EquipmentSpawner::HeadAnchor)
        .Field("BodyAnchor", &EquipmentSpawner::BodyAnchor)
        .Field("FaceAnchor", &EquipmentSpawner::FaceAnchor)
        .Field("MovementAnchor", &EquipmentSpawner::MovementAnchor);
    eng::RegisterComponent<AccessoryOutlineFixer>("AccessoryOutlineFixer")
        .Field("outline", &AccessoryOutlineFixer::outline);
    // The level menu's way into the shop.
    eng::RegisterComponent<SkinsButton>("SkinsButton");
    // SkinsButton registers no fields, so this operation is what data can connect to: a button's
    // event names "OnButtonPress" and reaches the method.
    eng::UiEvents::RegisterOperation<SkinsButton>("OnButtonPress", &SkinsButton::OnButtonPress);
    eng::RegisterComponent<LootManagerSystem>("LootManagerSystem")
        .Field("CoinBurstTemplate", &LootManagerSystem::CoinBurstTemplate)
        .Field("CoinBurstObject", &LootManagerSystem::CoinBurstObject);
}

}  // namespace game
