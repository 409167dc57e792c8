#pragma once
/// One item button of the shop: the item's icon, its locked look with the unlock progress, its
/// buy button with the price, and the mark on the equipped item. Tapping the button previews
/// the item (and equips it when owned); the buy button buys it.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/progress/Unlockable.h"
#include "game/ui/ProgressBar.h"

namespace game {

class ShopButton : public eng::Component {
public:
    eng::Handle<eng::GameObject> Item;             ///< the owned look, shown when unlocked
    eng::Handle<eng::Button> CharacterSelect;      ///< tapping the item
    eng::Handle<eng::Image> ShopImage;             ///< the item's icon
    eng::Handle<eng::GameObject> LockedCharacter;  ///< the locked look (its image gets the icon)
    eng::Handle<eng::GameObject> BuyButton;        ///< the buy button
    eng::Handle<eng::Text> BuyButtonPrice;         ///< its price label
    eng::AssetPtr<eng::Sprite> LockedIcon;         ///< authored; not read
    eng::Handle<eng::GameObject> ProgressStatus;   ///< progress display of a locked item
    eng::Handle<game::ProgressBar> ProgressBar;    ///< fed the percentage 0 to 100
    eng::Handle<eng::Text> ProgressText;           ///< the percentage as text
    eng::Handle<eng::GameObject> EquippedIcon;     ///< mark on the equipped item
    int32_t Page = 0;                              ///< page within its tab (0-based)
    std::string uniqueID;                          ///< uniqueID of the item
    std::shared_ptr<Unlockable> thisItem;          ///< the item

    /// The price label's text: the cost and the inline coin sprite.
    static std::string PriceText(int32_t cost);
    /// The progress label's text: the percentage without trailing zeros and "%".
    static std::string ProgressLabel(float percentage);

    /// Takes the item, shows it and wires the taps.
    void InitializeShopItemButton(const std::shared_ptr<Unlockable>& item);
    /// Shows the item's current state.
    void RefreshShopItemButton();
    /// Tapping the item: the shop previews it.
    void OnSelectItem(const std::shared_ptr<Unlockable>& item);
    /// Buys an item through the shop; the button turns on success and shakes on failure.
    void BuyItem(const std::shared_ptr<Unlockable>& item);
    /// Buys this button's item.
    void BuyItem() { BuyItem(thisItem); }
    /// The failed-purchase shake.
    void PlayBuyFailedAnimation();

private:
    uint64_t selectToken_ = 0, buyToken_ = 0;
    eng::Button* wiredSelect_ = nullptr;
    eng::Button* wiredBuy_ = nullptr;
};

}  // namespace game
