/*
 * Binds one shop item to its widgets and hands taps to ShopUIManager, which carries out the
 * selection or purchase. InitializeShopItemButton has to come first, because a refresh without an
 * item returns at once. Nothing here watches the item or the balance, so RefreshShopItemButton
 * must be called again after either changes.
 */
#include "game/shop/ShopButton.h"

#include "engine/core/GameObject.h"
#include "game/progress/PlayerData.h"
#include "game/shop/ShopUIManager.h"
#include "game/ui/NumberFormat.h"
#include "game/ui/UIHelper.h"

namespace game {

namespace {
void Show(const eng::Handle<eng::GameObject>& g, bool shown) {
    // An unset or expired handle is passed over, so a layout may leave out some of its parts.
    if (eng::GameObject* o = g.Get()) o->SetActive(shown);
}
}  // namespace

std::string ShopButton::PriceText(int32_t cost) { return std::to_string(cost) + " <sprite index=2>"; }

std::string ShopButton::ProgressLabel(float percentage) { return GeneralNumber(percentage) + "%"; }

void ShopButton::InitializeShopItemButton(const std::shared_ptr<Unlockable>& item) {
    thisItem = item;
    uniqueID = item ? item->uniqueID : std::string();
    RefreshShopItemButton();
    // The taps go to this item; a second initialisation replaces the first wiring.
    if (wiredSelect_) wiredSelect_->onClick.RemoveListener(selectToken_);
    if (wiredBuy_) wiredBuy_->onClick.RemoveListener(buyToken_);
    // Keeps the very buttons the listeners are added to, so a later call removes them from these
    // even if the public handles have been pointed elsewhere by then.
    wiredSelect_ = CharacterSelect.Get();
    wiredBuy_ = BuyButton ? BuyButton->GetComponent<eng::Button>() : nullptr;
    // The item is captured as a shared pointer, so it stays alive as long as the listener does.
    if (wiredSelect_) selectToken_ = wiredSelect_->onClick.AddListener([this, item] { OnSelectItem(item); });
    if (wiredBuy_) buyToken_ = wiredBuy_->onClick.AddListener([this, item] { BuyItem(item); });
}

void ShopButton::RefreshShopItemButton() {
    if (!thisItem) return;
    const Unlockable& item = *thisItem;
    auto icon = thisItem->shopIcon<eng::Sprite>();
    if (eng::Image* image = ShopImage.Get()) image->SetSprite(icon);
    if (item.isUnlocked) {
        Show(LockedCharacter, false);
        Show(Item, true);
    } else {
        if (eng::GameObject* locked = LockedCharacter.Get())
            if (auto* image = locked->GetComponent<eng::Image>()) image->SetSprite(icon);
        Show(LockedCharacter, true);
        Show(Item, false);
        if (item.percentageUnlocked > 0.0f) {
            Show(ProgressStatus, true);
            if (game::ProgressBar* bar = ProgressBar.Get()) bar->SetBarValue(item.percentageUnlocked);
            if (eng::Text* label = ProgressText.Get()) label->SetText(ProgressLabel(item.percentageUnlocked));
        }
    }
    // Only an item that is unlocked but not yet bought offers the buy button; locked and owned
    // items both hide it.
    if (item.isUnlocked && !item.isPurchased) {
        Show(BuyButton, true);
        if (eng::Text* price = BuyButtonPrice.Get()) price->SetText(PriceText(item.cost));
        const PlayerData* save = PlayerData::Instance();
        // A balance equal to the cost is enough, matching the check in ShopManager::Purchase;
        // without a save the button is shown but cannot be pressed.
        const bool affordable = save && save->coins >= item.cost;
        if (eng::GameObject* buy = BuyButton.Get())
            if (auto* button = buy->GetComponent<eng::Button>()) button->SetInteractable(affordable);
    } else {
        Show(BuyButton, false);
    }
    Show(EquippedIcon, item.isEquipped);
}

void ShopButton::OnSelectItem(const std::shared_ptr<Unlockable>& item) {
    if (ShopUIManager* shop = ShopUIManager::Instance()) shop->SelectItem(item);
}

void ShopButton::BuyItem(const std::shared_ptr<Unlockable>& item) {
    ShopUIManager* shop = ShopUIManager::Instance();
    // A scene without a shop counts as a failed purchase, so the tap still gets a visible answer.
    if (shop && shop->BuyItem(item))
        UIHelper::PlaySuccesfulPurchaseAnimation(gameObject());
    else
        PlayBuyFailedAnimation();
}

void ShopButton::PlayBuyFailedAnimation() { UIHelper::PlayFailedPurchaseAnimation(gameObject()); }

}  // namespace game
