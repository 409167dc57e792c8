#pragma once
/// Seams through which the progress controller reaches subsystems built on top of it: the coin
/// economy (the shop's ShopManager), the offer screen of the menus and the loading bar. Each is
/// an interface that the component of the other subsystem implements next to eng::Component;
/// the controller finds it through a weak handle, so a destroyed one counts as none.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class Unlockable;

/// Every change of the coin balance (implemented by ShopManager).
class CoinEconomy {
public:
    virtual ~CoinEconomy() = default;
    virtual void AwardCoins(int coins) = 0;
    /// Lowers the item's cost for good by `percentageOff` (0 to 1), truncated; saves.
    virtual void Rebate(const std::shared_ptr<Unlockable>& item, float percentageOff) = 0;

    /// The scene's coin economy, or none.
    static CoinEconomy* Current();
    /// Registers `owner` (a component that also derives from CoinEconomy) as the current one.
    static void SetCurrent(eng::Component* owner);
};

/// The offer screen's price label (implemented by the menus' screen controller).
class OfferPriceDisplay {
public:
    virtual ~OfferPriceDisplay() = default;
    virtual void UpdateUnlockableItemDisplayPrice() = 0;

    static OfferPriceDisplay* Current();
    static void SetCurrent(eng::Component* owner);
};

/// A bar showing a value from 0 to 100 (implemented by the progress bar of the canvas).
class ProgressReadout {
public:
    virtual ~ProgressReadout() = default;
    virtual void SetProgressValue(float percent) = 0;
    /// What the bar shows at this moment, 0 to 100: behind the last value while it fills.
    virtual float ShownProgressValue() const = 0;
};

}  // namespace game
