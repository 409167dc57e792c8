/*
 * Builds and runs the shop screen. Start shows the current character, creates pages of item
 * buttons for five tabs, sizes them, and opens the first tab. From then on taps arrive through the
 * public handlers, which change the equipment, the coins or the visible tab and mostly finish in
 * RefreshPage, where the buttons read their items' state again. Update does the same when the coin
 * balance changes from elsewhere. A tab is known by one index, 0 to 4, shared by the containers,
 * toggle groups, tab buttons and page lists.
 */
#include "game/shop/ShopUIManager.h"

#include <fmt/format.h>

#include "engine/core/SingleInstance.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/data/Resources.h"
#include "engine/fx/Tweens.h"
#include "engine/services/Services.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"
#include "game/ads/AdsManager.h"
#include "game/progress/GameManager.h"
#include "game/shop/EquipmentSpawner.h"
#include "game/shop/ShopButton.h"
#include "game/shop/ShopManager.h"
#include "game/ui/ItemNames.h"
#include "game/ui/UIHelper.h"

namespace game {

using eng::Log;

namespace {

// Without an ads manager the answer is false, so a true result also guarantees that
// AdsManager::Instance() is not null; OnExtraCoinsButton relies on that.
bool ShopVideoReady() {
    AdsManager* ads = AdsManager::Instance();
    return ads && ads->IsRewardedVideoAdReady(RewardedVideoAdType::RewardedVideoShopCoins);
}

/// The tab of an item: 0 for characters, else 1 + the slot's position in tab order
/// (Head, Face, Body, Movement); -1 for an accessory with no valid slot.
int TabOf(const Unlockable& item) {
    auto* accessory = dynamic_cast<const AccessoryData*>(&item);
    if (!accessory) return 0;
    switch (accessory->accessoryType) {
        case AccessoryType::Head: return 1;
        case AccessoryType::Face: return 2;
        case AccessoryType::Body: return 3;
        case AccessoryType::Movement: return 4;
    }
    // Reached when accessoryType holds none of the four slots. PopulateAccessories skips such an
    // item with an error, and OnRandomUnlock leaves the open tab alone.
    return -1;
}

}  // namespace

ShopUIManager* ShopUIManager::Instance() { return eng::SingleInstance<ShopUIManager>::Get(); }

// The order here defines the tab index. ToggleGroups, TabButtons, TabOf and the fixed numbers
// passed to SelectTab follow it, so a reordering has to be made in all of them. An unset handle
// gives a null entry, which callers test for.
std::array<eng::GameObject*, 5> ShopUIManager::Containers() const {
    return {CharactersTab.Get(), HeadTab.Get(), FaceTab.Get(), BodyTab.Get(), MovementTab.Get()};
}

std::array<eng::GameObject*, 5> ShopUIManager::ToggleGroups() const {
    return {CharactersToggleGroup.Get(), HeadTabToggleGroup.Get(), FaceTabToggleGroup.Get(), BodyTabToggleGroup.Get(),
            MovementTabToggleGroup.Get()};
}

// Tabs are shown and hidden through the panel, and page widths are taken from it, while the pages
// themselves hang under the container.
eng::GameObject* ShopUIManager::PanelOf(eng::GameObject* container) {
    if (!container || !container->transform()->parent()) return nullptr;
    return container->transform()->parent()->gameObject();
}

// The search starts at the parent and climbs to the root, passing over scroll views that are not
// horizontal, such as a vertical one in between.
eng::ScrollRect* ShopUIManager::PageScrollOf(eng::GameObject* container) {
    for (eng::Transform* t = container ? container->transform()->parent() : nullptr; t; t = t->parent())
        if (auto* scroll = t->gameObject()->GetComponent<eng::ScrollRect>(); scroll && scroll->horizontal) return scroll;
    return nullptr;
}

void ShopUIManager::Awake() {
    // A copy that fails the claim keeps isInstance_ false, so its OnDestroy does not release the
    // claim held by the first one.
    if (!eng::SingleInstance<ShopUIManager>::Claim(this)) {
        eng::Object::Destroy(gameObject());
        return;
    }
    isInstance_ = true;
}

void ShopUIManager::OnDestroy() {
    // The stored pointer is compared with the current service before it is used: if the service
    // was replaced since Start, the old object may be gone and is not touched. It is null when
    // Start never ran.
    if (sdk_ && &eng::Services::Ads() == sdk_) sdk_->OnRewardedVideoLoadedEvent.UnsubscribeOwner(this);
    if (isInstance_) eng::SingleInstance<ShopUIManager>::Release(this);
}

void ShopUIManager::Start() {
    GameManager* progress = GameManager::Instance();
    if (progress && progress->CurrentCharacter) {
        ShowModel(progress->CurrentCharacter->uniqueID);
        ShowName(*progress->CurrentCharacter);
    } else
        Log::Error("The shop has no progress controller: no character to show");

    ListOfItems.clear();
    // Has to be filled before SelectTab, which moves the buttons through this array.
    TabButtons = {CharactersTabButton, HeadTabButton, FaceTabButton, BodyTabButton, MovementTabButton};
    PopulateCharacters();
    PopulateAccessories();
    FitPages();
    // Read before SelectTab starts moving buttons, or a height from mid-animation could be stored.
    // The characters button's height serves as the resting height of all five.
    if (eng::GameObject* first = TabButtons[0].Get()) originalYPositionOfTabs = first->transform()->localPosition().y;
    SelectTab(0);
    RefreshFreeCoins();
    sdk_ = &eng::Services::Ads();
    // The second argument names this object as owner, which is the key OnDestroy unsubscribes by;
    // without it the lambda could be called with a dead `this`.
    sdk_->OnRewardedVideoLoadedEvent.Subscribe([this](const std::string& unit) { OnRewardedVideoLoadedEvent(unit); },
                                               this);
    if (AdsManager* ads = AdsManager::Instance()) ads->DestroyBannerAd();
}

// ---- building the pages -----------------------------------------------------------------------

eng::GameObject* ShopUIManager::AddPage(int tab) {
    eng::GameObject* container = Containers()[static_cast<size_t>(tab)];
    if (!container || !PageTemplate) return nullptr;
    eng::GameObject* page = eng::InstantiatePrefab(*PageTemplate, container->transform());
    // Added before the size test below, so the second page sees a size of 2 and gets an indicator
    // while the first sees 1 and gets none.
    pages_[static_cast<size_t>(tab)].push_back(page);
    // Every page after the first gets its indicator.
    eng::GameObject* group = ToggleGroups()[static_cast<size_t>(tab)];
    if (pages_[static_cast<size_t>(tab)].size() > 1 && group && ToggleTemplate) {
        eng::GameObject* toggle = eng::InstantiatePrefab(*ToggleTemplate, group->transform());
        if (auto* t = toggle->GetComponent<eng::Toggle>()) {
            t->group = group->GetComponent<eng::ToggleGroup>();
            t->SetIsOnWithoutNotify(false);
        }
    }
    return page;
}

void ShopUIManager::AddButton(eng::GameObject* page, const std::shared_ptr<Unlockable>& item, int pageIndex) {
    // A null page comes from AddPage when the container or page template is unset. The item then
    // gets no button and no entry in ListOfItems, so ButtonOf will not find it.
    if (!page || !ItemButtonTemplate) return;
    eng::GameObject* button = eng::InstantiatePrefab(*ItemButtonTemplate, page->transform());
    auto* shopButton = button->GetComponent<ShopButton>();
    if (!shopButton) {
        Log::Error("The shop's item button template has no ShopButton");
        return;
    }
    shopButton->InitializeShopItemButton(item);
    shopButton->Page = pageIndex;
    ListOfItems.emplace_back(shopButton);
}

void ShopUIManager::PopulateCharacters() {
    GameManager* progress = GameManager::Instance();
    Characters = progress ? progress->Characters() : PlayerData::CharacterList{};
    eng::GameObject* page = AddPage(0);
    for (size_t i = 0; i < Characters.size(); ++i) {
        // Index 0 is excluded because the first page already exists. With 13 characters, new pages
        // start at 6 and 12, and the last button gets page index 12 / 6 = 2.
        if (i > 0 && i % kButtonsPerPage == 0) page = AddPage(0);
        AddButton(page, Characters[i], static_cast<int>(i / kButtonsPerPage));
    }
}

void ShopUIManager::PopulateAccessories() {
    GameManager* progress = GameManager::Instance();
    Accessories = progress ? progress->Accessories() : PlayerData::AccessoryList{};
    std::array<eng::GameObject*, 5> current{};
    // Each slot's first page is made up front, so a tab without accessories still has one, empty,
    // page.
    for (int tab = 1; tab <= 4; ++tab) current[static_cast<size_t>(tab)] = AddPage(tab);
    // The list may mix slots, so each tab counts its own items: Head, Face, Head gives n = 0, 0,
    // 1.
    std::array<int, 5> counters{};
    for (const auto& accessory : Accessories) {
        if (!accessory) continue;
        const int tab = TabOf(*accessory);
        if (tab < 1) {
            Log::Error("Accessory " + accessory->uniqueID + " does not have a type set");
            continue;
        }
        int& n = counters[static_cast<size_t>(tab)];
        // n is the number of items already placed in this tab. The seventh arrives with n = 6,
        // which opens a new page and gives it page index 1.
        if (n > 0 && n % kButtonsPerPage == 0) current[static_cast<size_t>(tab)] = AddPage(tab);
        AddButton(current[static_cast<size_t>(tab)], accessory, n / kButtonsPerPage);
        ++n;
    }
}

void ShopUIManager::FitPages() {
    // Pages sit side by side, each as wide as the tab's panel, so the scroll view turns them
    // one panel at a time.
    for (size_t tab = 0; tab < 5; ++tab) {
        eng::GameObject* container = Containers()[tab];
        eng::GameObject* panel = PanelOf(container);
        if (!container || !panel) continue;
        auto* panelRect = panel->GetComponent<eng::RectTransform>();
        auto* content = container->GetComponent<eng::RectTransform>();
        if (!panelRect || !content) continue;
        const float width = panelRect->size().x;
        for (eng::GameObject* page : pages_[tab])
            if (auto* r = page->GetComponent<eng::RectTransform>()) r->SetSizeWithCurrentAnchors(eng::RectAxis::Horizontal, width);
        // The content spans all pages: 3 pages in a panel 400 wide make it 1200. The minimum of 1
        // keeps it one panel wide when no page could be created.
        content->SetSizeWithCurrentAnchors(eng::RectAxis::Horizontal, width * static_cast<float>(std::max<size_t>(1, pages_[tab].size())));
        if (eng::ScrollRect* scroll = PageScrollOf(container)) {
            // The indicators follow the page shown; tapping one turns to its page.
            eng::GameObject* group = ToggleGroups()[tab];
            // A toggle's place in this list is taken as its page number, so the group's toggles
            // must stay in page order.
            std::vector<eng::Toggle*> toggles;
            if (group)
                for (eng::Transform* child : group->transform()->children())
                    if (auto* t = child->gameObject()->GetComponent<eng::Toggle>()) toggles.push_back(t);
            // Sets the toggles without notifying; otherwise turning a page would fire the
            // listeners below, which would ask for a page turn again.
            scroll->onPageChanged.AddListener([toggles](int page) {
                for (size_t i = 0; i < toggles.size(); ++i) toggles[i]->SetIsOnWithoutNotify(static_cast<int>(i) == page);
            });
            for (size_t i = 0; i < toggles.size(); ++i)
                toggles[i]->onValueChanged.AddListener([scroll, i](const eng::UiArgument& on) {
                    // Switching indicators can also report the old one going off; that event is
                    // ignored and the one switched on turns the page.
                    if (on.boolValue) scroll->SetPage(static_cast<int>(i));
                });
        }
    }
}

// ---- tabs -------------------------------------------------------------------------------------

void ShopUIManager::ResetTabs() {
    // Leaves all tab panels hidden and the buttons heading for their resting height; the caller
    // then opens one panel and raises one button.
    for (const auto& button : TabButtons)
        if (eng::GameObject* b = button.Get()) eng::Tweens::LocalMoveY(b->transform(), originalYPositionOfTabs, TabAnimationSpeed);
    // Head, Body, Face, Movement and Characters, as the screen has always hidden them.
    for (eng::GameObject* container : {HeadTab.Get(), BodyTab.Get(), FaceTab.Get(), MovementTab.Get(), CharactersTab.Get()})
        if (eng::GameObject* panel = PanelOf(container)) panel->SetActive(false);
}

void ShopUIManager::RaiseTabButton(eng::GameObject* button) {
    if (button) eng::Tweens::LocalMoveY(button->transform(), TabAnimationYPosition, TabAnimationSpeed);
}

// `tab` must be 0 to 4, as it indexes the arrays unchecked; OnRandomUnlock filters out -1 before
// calling. The raise comes after the reset, which has just sent the same button down.
void ShopUIManager::SelectTab(int tab) {
    ResetTabs();
    if (eng::GameObject* panel = PanelOf(Containers()[static_cast<size_t>(tab)])) panel->SetActive(true);
    RaiseTabButton(TabButtons[static_cast<size_t>(tab)].Get());
}

int ShopUIManager::SelectedTab() const {
    const auto containers = Containers();
    for (size_t i = 0; i < containers.size(); ++i)
        if (eng::GameObject* panel = PanelOf(containers[i]); panel && panel->activeSelf()) return static_cast<int>(i);
    return -1;
}

void ShopUIManager::OnTabClicked() {
    ResetTabs();
    eng::EventSystem* events = eng::EventSystem::current();
    eng::GameObject* pressed = events ? events->currentSelectedGameObject() : nullptr;
    if (!pressed) return;
    // The match is by place among siblings, not by tab index: a button that is third under its
    // parent opens the panel that is third under its own, so the two hierarchies must keep the
    // same order.
    const int position = pressed->transform()->GetSiblingIndex();
    for (eng::GameObject* container : {HeadTab.Get(), BodyTab.Get(), FaceTab.Get(), MovementTab.Get(), CharactersTab.Get()}) {
        eng::GameObject* panel = PanelOf(container);
        if (panel && panel->transform()->GetSiblingIndex() == position) {
            panel->SetActive(true);
            break;
        }
    }
    RaiseTabButton(pressed);
}

// ---- items ------------------------------------------------------------------------------------

ShopButton* ShopUIManager::ButtonOf(const std::string& uniqueID) const {
    // Handles whose button no longer exists give null and are passed over.
    for (const auto& b : ListOfItems)
        if (ShopButton* button = b.Get(); button && button->uniqueID == uniqueID) return button;
    return nullptr;
}

void ShopUIManager::ShowModel(const std::string& characterId) {
    eng::GameObject* spawnPoint = CharacterSelectionSpawnPoint.Get();
    if (!spawnPoint) {
        Log::Error("The shop has no CharacterSelectionSpawnPoint: no character is shown");
        return;
    }
    const std::string path = kShopCharacterFolder + characterId;
    // The new model is loaded before the old one is touched, so a failed load leaves the podium as
    // it is.
    auto model = eng::Resources::Load<eng::Prefab>(path);
    if (!model) {
        Log::Error("No shop model " + path + ": the character shown stays as it was");
        return;
    }
    eng::GameObject* previous = currentCharacterOnDisplay.Get();
    currentCharacterOnDisplay = eng::InstantiatePrefab(*model, spawnPoint->transform());
    if (previous) {
        // Detaching takes the old model out from under the spawn point at once, whenever the
        // destruction itself takes effect.
        previous->transform()->SetParent(nullptr);
        eng::Object::Destroy(previous);
    }
}

void ShopUIManager::ShowName(const Unlockable& item) {
    if (eng::Text* label = ItemName.Get()) label->SetText(LocalizedItemName(item));
}

void ShopUIManager::SelectItem(const std::shared_ptr<Unlockable>& item) {
    if (!item || !item->isUnlocked) return;
    if (auto character = std::dynamic_pointer_cast<CharacterData>(item)) {
        // An unlocked character that has not been bought is previewed on the podium without being
        // equipped.
        if (character->isPurchased)
            if (GameManager* progress = GameManager::Instance()) progress->Equip(character);
        ShowModel(character->uniqueID);
    } else if (auto accessory = std::dynamic_pointer_cast<AccessoryData>(item)) {
        eng::GameObject* model = currentCharacterOnDisplay.Get();
        // The spawner sits on the displayed model, so it is null both when nothing is shown and
        // when the model lacks the component.
        EquipmentSpawner* spawner = model ? model->GetComponent<EquipmentSpawner>() : nullptr;
        if (spawner) spawner->ChangeEquipment(accessory);
        else Log::Error("The character shown has no EquipmentSpawner: " + accessory->name + " cannot be shown");
    }
    ShowName(*item);
    RefreshPage();
}

bool ShopUIManager::BuyItem(const std::shared_ptr<Unlockable>& item) {
    ShopManager* economy = ShopManager::Instance();
    if (!item || !economy) return false;
    // Purchase has the final say. On a refusal the buttons are not refreshed and the caller gets
    // false.
    if (!economy->Purchase(item, item->cost)) return false;
    RefreshPage();
    return true;
}

void ShopUIManager::Update() {
    const PlayerData* save = PlayerData::Instance();
    // Catches balance changes that did not go through this screen. RefreshPage stores the new
    // balance, so going from 100 to 150 coins causes one refresh, not one per frame.
    if (save && save->coins != shownCoins_) RefreshPage();
}

void ShopUIManager::RefreshPage() {
    // Stored here rather than in Update, so a refresh after a purchase also settles the balance
    // and Update does not repeat it.
    if (const PlayerData* save = PlayerData::Instance()) shownCoins_ = save->coins;
    for (const auto& b : ListOfItems)
        if (ShopButton* button = b.Get()) button->RefreshShopItemButton();
    RefreshFreeCoins();
}

void ShopUIManager::RefreshFreeCoins() {
    if (eng::Button* button = FreeCoinsButton.Get()) button->SetInteractable(ShopVideoReady());
}

void ShopUIManager::OnRandomUnlock() {
    eng::EventSystem* events = eng::EventSystem::current();
    // The pressed object is noted before the unlock, so the failure animation plays on the button
    // that was tapped.
    eng::GameObject* pressed = events ? events->currentSelectedGameObject() : nullptr;
    ShopManager* economy = ShopManager::Instance();
    std::shared_ptr<Unlockable> item = economy ? economy->UnlockRandomItem() : nullptr;
    // Null covers both a missing shop manager and an unlock that yielded no item.
    if (!item) {
        if (pressed) UIHelper::PlayFailedPurchaseAnimation(pressed);
        return;
    }
    const int tab = TabOf(*item);
    // The tab opens first, so the page turn and the animation happen on a visible panel. The
    // button's Page, set when it was built, says where to scroll: the eighth item of a tab is on
    // page 1.
    if (tab >= 0) SelectTab(tab);
    ShopButton* button = ButtonOf(item->uniqueID);
    if (eng::ScrollRect* scroll = tab >= 0 ? PageScrollOf(Containers()[static_cast<size_t>(tab)]) : nullptr; scroll && button)
        scroll->SetPage(button->Page);
    if (button) UIHelper::PlaySuccesfulPurchaseAnimation(button->gameObject());
    RefreshPage();
}

void ShopUIManager::OnExitButton() {
    // Saved before anything else, so progress is kept even when there is no controller to load a
    // level.
    if (PlayerData* save = PlayerData::Instance()) save->Save();
    GameManager* progress = GameManager::Instance();
    if (!progress) {
        Log::Error("The shop has no progress controller: there is no level to go back to");
        return;
    }
    // Must be set before the load starts, so that it is already in place for the level being
    // loaded.
    progress->ShouldShowMainMenu = true;
    progress->LoadCurrentLevel();
}

void ShopUIManager::OnExtraCoinsButton() {
    // Asked again at the tap, because the button shows the readiness of the last refresh and that
    // may have changed. If no video is ready the button is disabled until a later refresh finds
    // one.
    if (ShopVideoReady()) {
        AdsManager::Instance()->ShowRewardedVideo(RewardedVideoAdType::RewardedVideoShopCoins);
    } else if (eng::Button* button = FreeCoinsButton.Get()) {
        button->SetInteractable(false);
    }
}

// The ad unit is ignored: readiness is queried afresh, so a load event for a different unit leaves
// the button correct too.
void ShopUIManager::OnRewardedVideoLoadedEvent(const std::string&) { RefreshFreeCoins(); }

}  // namespace game
