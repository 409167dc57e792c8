#include "game/bot/ShopVisit.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"
#include "game/progress/GameManager.h"
#include "game/progress/PlayerData.h"
#include "game/shop/ShopButton.h"
#include "game/shop/ShopUIManager.h"
#include "game/shop/SkinsButton.h"
#include "game/ui/ButtonInit.h"

namespace game {

namespace {

eng::GameObject* Visible(eng::GameObject* g) {
    eng::Vector2 centre;
    return g && g->activeInHierarchy() && ElementOnScreen(g, centre) ? g : nullptr;
}

template <class T>
eng::GameObject* VisibleWith() {
    for (T* c : eng::FindObjectsOfType<T>())
        if (eng::GameObject* g = Visible(c->gameObject())) return g;
    return nullptr;
}

eng::GameObject* VisibleNamed(const std::string& name) {
    for (eng::Button* b : eng::FindObjectsOfType<eng::Button>())
        if (b->gameObject()->name() == name && b->IsInteractable())
            if (eng::GameObject* g = Visible(b->gameObject())) return g;
    return nullptr;
}

}  // namespace

bool ShopVisit::Tap(eng::GameObject* element) {
    eng::Vector2 centre;
    if (!element || !ElementOnScreen(element, centre)) return false;
    input_.TapAt(centre);
    return true;
}

bool ShopVisit::Wanted() const {
    const PlayerData* save = PlayerData::Instance();
    if (!save) return false;
    for (const auto& a : save->accessories)
        if (a && a->isUnlocked && !a->isPurchased && a->cost <= save->coins) return true;
    return false;
}

bool ShopVisit::Step() {
    if (ShopUIManager* shop = ShopUIManager::Instance()) {
        (void)shop;
        return InShop();
    }
    GameManager* progress = GameManager::Instance();
    if (!progress || !progress->CurrentLevel()) return false;
    const int level = progress->CurrentLevel()->LevelNumber;
    if (level != levelSeen_) {
        // A new level: the one before it was won (or the game has just started).
        levelSeen_ = level;
        done_ = false;
        menuWaits_ = 0;
        going_ = levelSeen_ > 1 && Wanted();
        if (going_) eng::Log::Info("BOT: going to the shop");
    }
    if (!going_ || done_) return false;
    // Main menu: the skins button, once the menu has opened; in play: settings, then home.
    for (SkinsButton* skins : eng::FindObjectsOfType<SkinsButton>()) {
        if (!skins->gameObject()->activeInHierarchy()) continue;
        if (Tap(skins->gameObject())) return true;
        if (++menuWaits_ < kMenuWaits) return true;
        done_ = true;  // the button never came on screen: play on
        return false;
    }
    if (Tap(VisibleWith<ExitButton>())) return true;
    if (Tap(VisibleNamed("Settings Button"))) return true;
    return false;
}

bool ShopVisit::InShop() {
    ShopUIManager* shop = ShopUIManager::Instance();
    going_ = false;
    done_ = true;
    if (wearing_) {
        // The item bought is worn from the purchase; tapping it shows it on the model too.
        wearing_ = false;
        if (Tap(worn_)) return true;
    }
    if (!worn_) {
        // An enabled buy button on the page shown: buy that accessory.
        for (const auto& handle : shop->ListOfItems) {
            ShopButton* b = handle.Get();
            if (!b || !std::dynamic_pointer_cast<AccessoryData>(b->thisItem)) continue;
            eng::GameObject* buy = b->BuyButton.Get();
            auto* button = buy ? buy->GetComponent<eng::Button>() : nullptr;
            if (!button || !button->IsInteractable() || !Visible(buy)) continue;
            if (Tap(buy)) {
                eng::Log::Info("BOT: buying " + b->thisItem->name);
                ++bought_;
                worn_ = b->gameObject();
                wearing_ = true;
                return true;
            }
        }
        // None here: the next page of this tab, then the next accessory tab.
        const int tab = shop->SelectedTab();
        const std::array<eng::Handle<eng::GameObject>, 5> containers = {shop->CharactersTab, shop->HeadTab, shop->FaceTab,
                                                                         shop->BodyTab, shop->MovementTab};
        if (tab >= 1) {
            eng::ScrollRect* scroll = ShopUIManager::PageScrollOf(containers[static_cast<size_t>(tab)].Get());
            if (scroll && scroll->CurrentPage() + 1 < scroll->PageCount()) {
                for (eng::Toggle* t : eng::FindObjectsOfType<eng::Toggle>())
                    if (!t->isOn && t->transform()->GetSiblingIndex() == scroll->CurrentPage() + 1 &&
                        t->transform()->parent() && t->transform()->parent()->parent() == scroll->transform())
                        if (Tap(t->gameObject())) return true;
            }
        }
        if (tab + 1 < 5) {
            if (Tap(shop->TabButtons[static_cast<size_t>(tab + 1)].Get())) return true;
        }
    }
    // Bought, or nothing to buy: back to the level.
    worn_ = nullptr;
    return Tap(VisibleNamed("Exit"));
}

}  // namespace game
