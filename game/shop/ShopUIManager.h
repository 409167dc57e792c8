#pragma once
/// The shop screen of the "Character Selection" scene: the equipped character's shop model on
/// the podium, five tabs of item buttons (characters and the four accessory slots) in pages of
/// six that a horizontal scroll view turns page by page, the coin unlock, the free-coins video
/// and the exit back to the current level. One per scene; a later copy destroys itself.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/data/Prefab.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/progress/PlayerData.h"

namespace eng {
class AdMediationSdk;
class ScrollRect;
}  // namespace eng

namespace game {

class ShopButton;

class ShopUIManager : public eng::Component {
public:
    static constexpr int kButtonsPerPage = 6;
    static constexpr const char* kShopCharacterFolder = "Shop/Characters/";

    eng::Handle<eng::GameObject> CharacterSelectionSpawnPoint;  ///< parent of the displayed model
    eng::Handle<eng::GameObject> CharactersTab, HeadTab, FaceTab, BodyTab, MovementTab;  ///< content containers
    std::array<eng::Handle<eng::GameObject>, 5> TabButtons;     ///< Characters, Head, Face, Body, Movement; filled at start
    eng::Handle<eng::GameObject> CharactersTabButton, HeadTabButton, FaceTabButton, BodyTabButton, MovementTabButton;
    eng::Handle<eng::GameObject> CharactersToggleGroup, HeadTabToggleGroup, FaceTabToggleGroup, BodyTabToggleGroup,
        MovementTabToggleGroup;  ///< page indicators; one toggle is added per extra page
    float TabAnimationYPosition = 80.0f;  ///< local height of the selected tab button
    float TabAnimationSpeed = 0.5f;       ///< seconds of the tab button's movement
    eng::AssetPtr<eng::Prefab> ItemButtonTemplate, PageTemplate, ToggleTemplate;
    std::vector<eng::Handle<eng::GameObject>> CharacterModels;  ///< authored; not read
    eng::Handle<eng::Button> FreeCoinsButton;
    /// The name, in the player's language, of the character on the podium or the item last put
    /// on it (optional).
    eng::Handle<eng::Text> ItemName;
    PlayerData::CharacterList Characters;  ///< the progress controller's characters
    PlayerData::AccessoryList Accessories;  ///< the progress controller's accessories
    std::vector<eng::Handle<ShopButton>> ListOfItems;  ///< characters first, then accessories in list order
    float originalYPositionOfTabs = 0.0f;
    eng::Handle<eng::GameObject> currentCharacterOnDisplay;

    /// The scene's instance, or none.
    static ShopUIManager* Instance();

    /// Tapping an item: a character is shown (and equipped when owned), an accessory is put on
    /// the shown model (and equipped when owned); a locked item does nothing.
    void SelectItem(const std::shared_ptr<Unlockable>& item);
    /// Buys the item at its cost through the coin economy; true when bought.
    bool BuyItem(const std::shared_ptr<Unlockable>& item);
    /// Every button shows its item's state again; the free-coins button follows the video.
    void RefreshPage();

    void OnCharacterTabSelected() { SelectTab(0); }
    void OnHeadTabSelected() { SelectTab(1); }
    void OnFaceTabSelected() { SelectTab(2); }
    void OnBodyTabSelected() { SelectTab(3); }
    void OnMovementTabSelected() { SelectTab(4); }
    /// The pressed tab button's sibling position picks the panel in the same position.
    void OnTabClicked();
    /// The coin unlock of the item being unlocked.
    void OnRandomUnlock();
    /// Saves and goes back to the current level, on its main menu.
    void OnExitButton();
    /// Plays the free-coins rewarded video when one is ready.
    void OnExtraCoinsButton();
    /// Handler of the ad SDK's rewarded-video-loaded event.
    void OnRewardedVideoLoadedEvent(const std::string& adUnitId);

    /// The button of an item (first match by uniqueID), or none.
    ShopButton* ButtonOf(const std::string& uniqueID) const;
    /// The page scroll view of a tab's content container (found among its parents), or none.
    static eng::ScrollRect* PageScrollOf(eng::GameObject* container);
    /// The index of the tab shown, or -1.
    int SelectedTab() const;

    void Awake() override;
    void Start() override;
    /// The buttons follow the balance: coins that arrive (a rewarded video's) enable the buy
    /// buttons they now cover.
    void Update() override;
    void OnDestroy() override;

private:
    void ShowName(const Unlockable& item);
    std::array<eng::GameObject*, 5> Containers() const;
    std::array<eng::GameObject*, 5> ToggleGroups() const;
    /// A tab's panel: the parent of its content container.
    static eng::GameObject* PanelOf(eng::GameObject* container);
    void PopulateCharacters();
    void PopulateAccessories();
    eng::GameObject* AddPage(int tab);
    void AddButton(eng::GameObject* page, const std::shared_ptr<Unlockable>& item, int pageIndex);
    void FitPages();
    void ResetTabs();
    void SelectTab(int tab);
    void RaiseTabButton(eng::GameObject* button);
    void ShowModel(const std::string& characterId);
    void RefreshFreeCoins();

    bool isInstance_ = false;
    int32_t shownCoins_ = 0;  ///< the balance the buttons were last refreshed for
    eng::AdMediationSdk* sdk_ = nullptr;
    std::array<std::vector<eng::GameObject*>, 5> pages_;
};

}  // namespace game
