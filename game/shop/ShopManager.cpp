/*
 * Moves coins in and out of the save record. Full price, discount and coin unlock all end in the
 * Purchase that takes a price, the one place here that deducts coins and marks an item bought.
 * Awards raise the balance and a per-level tally, which LevelChanged reports and clears. Awake
 * claims the single instance and makes it the current coin economy; Start subscribes to level
 * changes only for the instance that holds the claim, and OnDestroy ends that subscription.
 */
#include "game/shop/ShopManager.h"

#include <algorithm>
#include <limits>

#include "engine/core/SingleInstance.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/progress/GameManager.h"
#include "game/progress/PlayerData.h"
#include "game/shop/PlayerCoinsHUD.h"
#include "game/shop/ShopHooks.h"

namespace game {

namespace {

// Prices after a cut are truncated toward zero; the share off is kept within 0 to 1 so that a
// cut can never raise a price or turn it negative.
int32_t CutPrice(int32_t cost, float percentageOff) {
    // A quarter off 99 gives 74.25, cut to 74; a share of 1.5 counts as 1 and gives 0.
    double off = std::clamp(static_cast<double>(percentageOff), 0.0, 1.0);
    return static_cast<int32_t>((1.0 - off) * static_cast<double>(cost));
}

void Report(ResourceFlow flow, int amount, const std::string& itemId) {
    if (ResourceEventSink* sink = ResourceEventSink::Current())
        sink->SendResourceEvent({flow, ShopManager::kCurrency, amount, ShopManager::kItemType, itemId});
}

int32_t SaturatingAdd(int32_t a, int32_t b) {
    // Added in 64 bits, where two 32-bit values cannot overflow, then clamped, so a full balance
    // stays at 2147483647 instead of wrapping to a negative one.
    int64_t s = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(std::clamp<int64_t>(s, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}
}  // namespace

ShopManager* ShopManager::Instance() { return eng::SingleInstance<ShopManager>::Get(); }

void ShopManager::Awake() {
    if (!eng::SingleInstance<ShopManager>::Claim(this)) {
        eng::Object::Destroy(gameObject());
        return;
    }
    CoinEconomy::SetCurrent(this);
}

void ShopManager::Start() {
    if (Instance() != this) return;
    GameManager::OnLevelChanged.Subscribe([this] { LevelChanged(); }, this);
    subscribed_ = true;
}

void ShopManager::OnDestroy() {
    // The event is static and its handler captures this object, so the handler must be gone before
    // the object is.
    if (subscribed_) GameManager::OnLevelChanged.UnsubscribeOwner(this);
    subscribed_ = false;
}

bool ShopManager::Purchase(const std::shared_ptr<Unlockable>& item, int price) {
    PlayerData* save = PlayerData::Instance();
    if (!item || !save) return false;
    if (price < 0) {
        eng::Log::Errorf("Refusing to sell {} at a negative price ({})", item->name, price);
        return false;
    }
    // The last of the checks, all made before the first change, so a refused purchase leaves
    // balance and item as they were.
    if (save->coins < price) return false;
    save->coins -= price;
    item->isPurchased = true;
    item->isUnlocked = true;
    item->percentageUnlocked = 100.0f;
    if (GameManager* gm = GameManager::Instance()) gm->Equip(item);
    RefreshCounter();
    Report(ResourceFlow::Sink, price, item->uniqueID);
    save->Save();
    return true;
}

bool ShopManager::Purchase(const std::shared_ptr<Unlockable>& item) {
    return item && Purchase(item, item->cost);
}

bool ShopManager::PurchaseAtDiscount(const std::shared_ptr<Unlockable>& item, float percentageOff) {
    return item && Purchase(item, CutPrice(item->cost, percentageOff));
}

void ShopManager::Rebate(const std::shared_ptr<Unlockable>& item, float percentageOff) {
    if (!item) {
        eng::Log::Error("No item to give a rebate on");
        return;
    }
    // Overwrites the stored cost, so repeated rebates compound: half off 1000 twice gives 500,
    // then 250.
    item->cost = CutPrice(item->cost, percentageOff);
    if (PlayerData* save = PlayerData::Instance()) save->Save();
}

void ShopManager::AwardCoins(int coins) {
    PlayerData* save = PlayerData::Instance();
    if (!save) {
        eng::Log::Errorf("No save to award {} coins to", coins);
        return;
    }
    save->coins = SaturatingAdd(save->coins, coins);
    coinsGainedInLevel = SaturatingAdd(coinsGainedInLevel, coins);
    RefreshCounter();
}

void ShopManager::OfferShown(const std::shared_ptr<Unlockable>& item) {
    if (!item) return;
    item->hasBeenPresentedInOffer = true;
    item->isUnlocked = true;
}

std::shared_ptr<Unlockable> ShopManager::UnlockRandomItem() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return nullptr;
    std::shared_ptr<Unlockable> item = gm->NextItemToUnlock();
    if (!item) return nullptr;
    // Charges the flat unlock price; the item's own cost plays no part.
    if (!Purchase(item, priceToUnlockRandomItem)) return nullptr;
    if (PlayerData* save = PlayerData::Instance()) save->priorityOfItemBeingUnlocked += 1;
    return item;
}

bool ShopManager::ShouldShowOffer() const {
    GameManager* gm = GameManager::Instance();
    std::shared_ptr<Unlockable> item = gm ? gm->NextItemToUnlock() : nullptr;
    if (!item) return false;
    // An item at 80 percent that gains 20 per level reaches 100 and is offered; one at 70 is not.
    return item->percentageUnlocked + static_cast<float>(item->percentageUnlockPerLevel) >= 100.0f;
}

void ShopManager::LevelChanged() {
    // A level without coins sends no event.
    if (coinsGainedInLevel != 0) Report(ResourceFlow::Source, coinsGainedInLevel, kCurrency);
    coinsGainedInLevel = 0;
}

void ShopManager::RefreshCounter() {
    if (PlayerCoinsHUD* hud = PlayerCoins.Get()) hud->UpdateCoins();
}

}  // namespace game
