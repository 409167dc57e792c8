/*
 * Publishes the shop screen to the data layer under string names: component fields through member
 * pointers, and methods that UI events can call as operations. The types the screen builds on are
 * registered first, then its four components, then the operations on two of them. The strings are
 * what data refers to, so a C++ member can be renamed freely while its string stays, but a changed
 * string no longer matches data written with the old one.
 */
#include "game/shop/ShopScreenTypes.h"

#include "engine/data/Reflect.h"
#include "engine/ui/UiEvents.h"
#include "game/shop/ModelTurntable.h"
#include "game/shop/ShopButton.h"
#include "game/shop/ShopLayout.h"
#include "game/shop/ShopManager.h"
#include "game/shop/ShopUIManager.h"
#include "game/ui/UiGameTypes.h"

namespace game {

void RegisterShopScreenTypes() {
    static bool done = false;
    if (done) return;
    // Set before the nested registrations, so a call that came back here while they run would
    // return at once instead of registering twice.
    done = true;
    // Has its own once-flag, so it does no harm if the shop types were registered earlier on their
    // own.
    RegisterShopTypes();
    RegisterUiGameTypes();  // the progress bar the item buttons use

    // Page is listed here, yet ShopUIManager::AddButton overwrites it on the buttons it creates.
    // The uniqueID that ButtonOf compares is not a registered field.
    eng::RegisterComponent<ShopButton>("ShopButton")
        .Field("Item", &ShopButton::Item)
        .Field("CharacterSelect", &ShopButton::CharacterSelect)
        .Field("ShopImage", &ShopButton::ShopImage)
        .Field("LockedCharacter", &ShopButton::LockedCharacter)
        .Field("BuyButton", &ShopButton::BuyButton)
        .Field("BuyButtonPrice", &ShopButton::BuyButtonPrice)
        .Field("LockedIcon", &ShopButton::LockedIcon)
        .Field("ProgressStatus", &ShopButton::ProgressStatus)
        .Field("ProgressBar", &ShopButton::ProgressBar)
        .Field("ProgressText", &ShopButton::ProgressText)
        .Field("EquippedIcon", &ShopButton::EquippedIcon)
        .Field("Page", &ShopButton::Page);
    // The members filled while the screen runs are left out: TabButtons, Characters, Accessories,
    // ListOfItems, originalYPositionOfTabs and currentCharacterOnDisplay. The five separate tab
    // button fields are registered instead, and Start copies them into TabButtons in tab order.
    eng::RegisterComponent<ShopUIManager>("ShopUIManager")
        .Field("CharacterSelectionSpawnPoint", &ShopUIManager::CharacterSelectionSpawnPoint)
        .Field("CharactersTab", &ShopUIManager::CharactersTab)
        .Field("HeadTab", &ShopUIManager::HeadTab)
        .Field("FaceTab", &ShopUIManager::FaceTab)
        .Field("BodyTab", &ShopUIManager::BodyTab)
        .Field("MovementTab", &ShopUIManager::MovementTab)
        .Field("CharactersTabButton", &ShopUIManager::CharactersTabButton)
        .Field("HeadTabButton", &ShopUIManager::HeadTabButton)
        .Field("FaceTabButton", &ShopUIManager::FaceTabButton)
        .Field("BodyTabButton", &ShopUIManager::BodyTabButton)
        .Field("MovementTabButton", &ShopUIManager::MovementTabButton)
        .Field("CharactersToggleGroup", &ShopUIManager::CharactersToggleGroup)
        .Field("HeadTabToggleGroup", &ShopUIManager::HeadTabToggleGroup)
        .Field("FaceTabToggleGroup", &ShopUIManager::FaceTabToggleGroup)
        .Field("BodyTabToggleGroup", &ShopUIManager::BodyTabToggleGroup)
        .Field("MovementTabToggleGroup", &ShopUIManager::MovementTabToggleGroup)
        .Field("TabAnimationYPosition", &ShopUIManager::TabAnimationYPosition)
        .Field("TabAnimationSpeed", &ShopUIManager::TabAnimationSpeed)
        .Field("ItemButtonTemplate", &ShopUIManager::ItemButtonTemplate)
        .Field("PageTemplate", &ShopUIManager::PageTemplate)
        .Field("ToggleTemplate", &ShopUIManager::ToggleTemplate)
        .Field("CharacterModels", &ShopUIManager::CharacterModels)
        .Field("FreeCoinsButton", &ShopUIManager::FreeCoinsButton)
        .Field("ItemName", &ShopUIManager::ItemName);
    eng::RegisterComponent<ModelTurntable>("ModelTurntable")
        .Field("target", &ModelTurntable::target)
        .Field("degreesPerPixel", &ModelTurntable::degreesPerPixel)
        .Field("glideDamping", &ModelTurntable::glideDamping);
    // Camera, look-at and panel position settings come in pairs, one portrait and one landscape
    // field, so a new setting of this kind needs two Field lines before data can set it.
    eng::RegisterComponent<ShopLayout>("ShopLayout")
        .Field("Panel", &ShopLayout::Panel)
        .Field("Camera", &ShopLayout::Camera)
        .Field("portraitCamera", &ShopLayout::portraitCamera)
        .Field("portraitLookAt", &ShopLayout::portraitLookAt)
        .Field("landscapeCamera", &ShopLayout::landscapeCamera)
        .Field("landscapeLookAt", &ShopLayout::landscapeLookAt)
        .Field("portraitPanelPosition", &ShopLayout::portraitPanelPosition)
        .Field("landscapePanelPosition", &ShopLayout::landscapePanelPosition);

    using eng::UiEvents;
    // This and the next four operations take no argument; each calls SelectTab with its own fixed
    // index, from 0 for characters to 4 for movement.
    UiEvents::RegisterOperation<ShopUIManager>("OnCharacterTabSelected", &ShopUIManager::OnCharacterTabSelected);
    UiEvents::RegisterOperation<ShopUIManager>("OnHeadTabSelected", &ShopUIManager::OnHeadTabSelected);
    UiEvents::RegisterOperation<ShopUIManager>("OnFaceTabSelected", &ShopUIManager::OnFaceTabSelected);
    UiEvents::RegisterOperation<ShopUIManager>("OnBodyTabSelected", &ShopUIManager::OnBodyTabSelected);
    UiEvents::RegisterOperation<ShopUIManager>("OnMovementTabSelected", &ShopUIManager::OnMovementTabSelected);
    // One operation can serve all tab buttons, because the handler asks the event system which
    // object was pressed.
    UiEvents::RegisterOperation<ShopUIManager>("OnTabClicked", &ShopUIManager::OnTabClicked);
    UiEvents::RegisterOperation<ShopUIManager>("OnRandomUnlock", &ShopUIManager::OnRandomUnlock);
    UiEvents::RegisterOperation<ShopUIManager>("OnExitButton", &ShopUIManager::OnExitButton);
    UiEvents::RegisterOperation<ShopUIManager>("OnExtraCoinsButton", &ShopUIManager::OnExtraCoinsButton);
    UiEvents::RegisterOperation<ShopUIManager>("RefreshPage", &ShopUIManager::RefreshPage);
    // The cast spells out the signature without arguments, since a bare member address cannot be
    // deduced by a template when the name is overloaded.
    UiEvents::RegisterOperation<ShopButton>("BuyItem", static_cast<void (ShopButton::*)()>(&ShopButton::BuyItem));
    UiEvents::RegisterOperation<ShopButton>("PlayBuyFailedAnimation", &ShopButton::PlayBuyFailedAnimation);
}

}  // namespace game
