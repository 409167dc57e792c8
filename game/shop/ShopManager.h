#pragma once
/// Every change of the coin balance and every purchase: coins awarded, items bought at their
/// price, the price cut of the offer's rewarded video and the coin unlock of the next item.
/// Keeps no state beyond a per-level tally: the balance and the item flags live in the save.
/// One per scene that shows coins or sells items; a later copy destroys itself.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/progress/ProgressHooks.h"
#include "game/progress/Unlockable.h"

namespace game {

class PlayerCoinsHUD;

class ShopManager : public eng::Component, public CoinEconomy {
public:
    int32_t priceToUnlockRandomItem = 1000;   ///< coins for the coin unlock of the next item
    eng::Handle<PlayerCoinsHUD> PlayerCoins;  ///< the scene's coin counter (optional)
    int32_t coinsGainedInLevel = 0;           ///< coins awarded since the last level change

    static constexpr const char* kCurrency = "Coins";
    static constexpr const char* kItemType = "Gameplay";

    /// The scene's instance, or none.
    static ShopManager* Instance();

    /// Buys `item` for `price` coins: marks it bought, equips it and saves. False (nothing
    /// changed) when the balance is below the price.
    bool Purchase(const std::shared_ptr<Unlockable>& item, int price);
    /// Buys `item` at its cost.
    bool Purchase(const std::shared_ptr<Unlockable>& item);
    /// Buys at (1 - percentageOff) x cost, truncated; the item's cost stays as it was.
    bool PurchaseAtDiscount(const std::shared_ptr<Unlockable>& item, float percentageOff);
    /// Lowers the item's cost for good to (1 - percentageOff) x cost, truncated; saves.
    void Rebate(const std::shared_ptr<Unlockable>& item, float percentageOff) override;
    /// Adds coins to the balance (no save; the next save writes it).
    void AwardCoins(int coins) override;
    /// Marks the item as presented in the offer screen: unlocked, no longer being unlocked.
    void OfferShown(const std::shared_ptr<Unlockable>& item);
    /// Buys the item being unlocked at priceToUnlockRandomItem; none when there is none or the
    /// balance is too low.
    std::shared_ptr<Unlockable> UnlockRandomItem();
    /// True when the next won level completes the item being unlocked.
    bool ShouldShowOffer() const;
    /// Handler of the level-changed event: reports the coins earned in the level.
    void LevelChanged();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void RefreshCounter();
    bool subscribed_ = false;
};

/// Registers the components of game/shop (and the breakable objects they watch) with the
/// data layer (once).
void RegisterShopTypes();

}  // namespace game
