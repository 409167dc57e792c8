/*
 * Publishes the screen components to the engine's reflection and UI event registries.
 * RegisterScreensTypes does its work once: it calls the game UI and shop registrations first, then
 * handles UIManager through a helper, then the remaining components in turn. A Field call ties a
 * text name to a member, and RegisterOperation ties one to a method, so that event lists such as
 * ScreenAnimationStep::onStep can reach it. The strings are separate from the C++ identifiers, so
 * a rename has to be weighed on both sides.
 */
#include "engine/data/Reflect.h"
#include "engine/ui/UiEvents.h"
#include "game/shop/PlayerCoinsHUD.h"
#include "game/shop/ShopManager.h"
#include "game/ui/CanvasTextLabel.h"
#include "game/ui/ItemLayoutController.h"
#include "game/ui/LevelButtonLook.h"
#include "game/ui/PulseEffect.h"
#include "game/ui/ScreenAnimation.h"
#include "game/ui/ToggleSwitchLook.h"
#include "game/ui/TutorialManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiGameTypes.h"

namespace game {

namespace {

// Builds one entry in a single chain, with each string spelled like its member. The compiler
// checks the member pointer but not the string: a misspelt name still builds, and a renamed member
// keeps its old registered name until the string is changed too. A new member appears here only
// when a Field line is added by hand, and leaving it out raises no build error.
void RegisterUIManager() {
    eng::RegisterComponent<UIManager>("UIManager")
        .Field("Timer", &UIManager::Timer)
        .Field("Boxes", &UIManager::Boxes)
        .Field("PlayerCoinsHUD", &UIManager::PlayerCoinsHUD)
        .Field("Menu", &UIManager::Menu)
        .Field("backgroundGO", &UIManager::backgroundGO)
        .Field("Home", &UIManager::Home)
        .Field("MainMenu", &UIManager::MainMenu)
        .Field("LevelLayoutController", &UIManager::LevelLayoutController)
        .Field("WinUI", &UIManager::WinUI)
        .Field("PercentageFilled", &UIManager::PercentageFilled)
        .Field("ClaimButton", &UIManager::ClaimButton)
        .Field("CoinsRewarded", &UIManager::CoinsRewarded)
        .Field("DamageScoreLine", &UIManager::DamageScoreLine)
        .Field("WinStars", &UIManager::WinStars)
        .Field("LevelLabel", &UIManager::LevelLabel)
        .Field("AllLevelsDone", &UIManager::AllLevelsDone)
        .Field("ProgressBarUI", &UIManager::ProgressBarUI)
        .Field("SkinReward", &UIManager::SkinReward)
        .Field("NextItemIcon", &UIManager::NextItemIcon)
        .Field("CharacterUnlockUI", &UIManager::CharacterUnlockUI)
        .Field("CharacterName", &UIManager::CharacterName)
        .Field("CharacterSkin", &UIManager::CharacterSkin)
        .Field("SkinCost", &UIManager::SkinCost)
        .Field("BuyButton", &UIManager::BuyButton)
        .Field("OfferButton", &UIManager::OfferButton)
        .Field("LoseUI", &UIManager::LoseUI)
        .Field("DefeatMessage", &UIManager::DefeatMessage)
        .Field("SkipLevelButton", &UIManager::SkipLevelButton)
        .Field("Settings", &UIManager::Settings)
        .Field("SettingsButton", &UIManager::SettingsButton)
        .Field("HapticToggle", &UIManager::HapticToggle)
        .Field("MusicToggle", &UIManager::MusicToggle)
        .Field("SFXToggle", &UIManager::SFXToggle)
        .Field("MusicVolumeSlider", &UIManager::MusicVolumeSlider)
        .Field("SFXVolumeSlider", &UIManager::SFXVolumeSlider)
        .Field("InGameSettingsRestartButton", &UIManager::InGameSettingsRestartButton)
        .Field("InGameSettingsHomeButton", &UIManager::InGameSettingsHomeButton)
        .Field("SettingsInGameRowHeight", &UIManager::SettingsInGameRowHeight);

    using eng::UiEvents;
    // Operations are registered apart from the fields, with the class as template argument and the
    // method's name as text. Being public is not enough for a method to get an entry; it needs its
    // own line here.
    UiEvents::RegisterOperation<UIManager>("OnTapToPlay", &UIManager::OnTapToPlay);
    UiEvents::RegisterOperation<UIManager>("OnSettings", &UIManager::OnSettings);
    UiEvents::RegisterOperation<UIManager>("OnSettingsClose", &UIManager::OnSettingsClose);
    UiEvents::RegisterOperation<UIManager>("OnHapticSettingsSet", &UIManager::OnHapticSettingsSet);
    UiEvents::RegisterOperation<UIManager>("OnSFXSettingsSet", &UIManager::OnSFXSettingsSet);
    UiEvents::RegisterOperation<UIManager>("OnMusicSettingsSet", &UIManager::OnMusicSettingsSet);
    UiEvents::RegisterOperation<UIManager>("OnSFXVolumeSet", &UIManager::OnSFXVolumeSet);
    UiEvents::RegisterOperation<UIManager>("OnMusicVolumeSet", &UIManager::OnMusicVolumeSet);
    UiEvents::RegisterOperation<UIManager>("OnTapToContinue", &UIManager::OnTapToContinue);
    UiEvents::RegisterOperation<UIManager>("OnButtonClaim", &UIManager::OnButtonClaim);
    UiEvents::RegisterOperation<UIManager>("OnHomeButton", &UIManager::OnHomeButton);
    UiEvents::RegisterOperation<UIManager>("OnBuySkinButton", &UIManager::OnBuySkinButton);
    UiEvents::RegisterOperation<UIManager>("OnClaimOfferButton", &UIManager::OnClaimOfferButton);
    UiEvents::RegisterOperation<UIManager>("OnLoseOfferButton", &UIManager::OnLoseOfferButton);
    UiEvents::RegisterOperation<UIManager>("OnSkipLevel", &UIManager::OnSkipLevel);
    UiEvents::RegisterOperation<UIManager>("OnRestartLevel", &UIManager::OnRestartLevel);
    UiEvents::RegisterOperation<UIManager>("ActivateMainMenu", &UIManager::ActivateMainMenu);
    UiEvents::RegisterOperation<UIManager>("ShowMainMenu", &UIManager::ShowMainMenu);
    UiEvents::RegisterOperation<UIManager>("OnLoadLevelButton", &UIManager::OnLoadLevelButton);
    // ScreenAnimation::Run invokes a step's onStep right after starting the scale-up of its popIn,
    // with no wait between the two, so a sound operation placed in a step is called as the growth
    // begins.
    UiEvents::RegisterOperation<UIManager>("PlaySoundWinEffect", &UIManager::PlaySoundWinEffect);
    UiEvents::RegisterOperation<UIManager>("PlaySoundCoinEffect", &UIManager::PlaySoundCoinEffect);
    UiEvents::RegisterOperation<UIManager>("PlaySoundScaleEffect", &UIManager::PlaySoundScaleEffect);
}

}  // namespace

void RegisterScreensTypes() {
    static bool done = false;
    if (done) return;
    // Set before the other registrations are called, so a nested call that came back here would
    // return at the check instead of recursing.
    done = true;
    RegisterUiGameTypes();
    RegisterShopTypes();

    RegisterUIManager();
    // The step is a record rather than a component, registered ahead of ScreenAnimation, whose
    // steps vector holds it. Delays count from the previous step: with 0.5 and 0.25, the second
    // step comes about 0.75 real seconds after the screen is shown. A delay of zero or less adds
    // no wait.
    eng::RegisterRecord<ScreenAnimationStep>("ScreenAnimationStep")
        .Field("delay", &ScreenAnimationStep::delay)
        .Field("popIn", &ScreenAnimationStep::popIn)
        .Field("onStep", &ScreenAnimationStep::onStep);
    // Only the authored list is registered. running_ names a live routine: OnEnable fills it, and
    // both OnDisable and the end of Run reset it to 0.
    eng::RegisterComponent<ScreenAnimation>("ScreenAnimation").Field("steps", &ScreenAnimation::steps);
    eng::RegisterComponent<PulseEffect>("PulseEffect")
        .Field("scale", &PulseEffect::scale)
        .Field("period", &PulseEffect::period);
    eng::RegisterComponent<LevelButtonLook>("LevelButtonLook")
        .Field("lockIcon", &LevelButtonLook::lockIcon)
        .Field("currentMarker", &LevelButtonLook::currentMarker)
        .Field("unlockedColor", &LevelButtonLook::unlockedColor)
        .Field("currentColor", &LevelButtonLook::currentColor)
        .Field("lockedColor", &LevelButtonLook::lockedColor);
    // knobTravel and slideSeconds set the motion in LateUpdate, where the position runs from -1 to
    // 1. With the default 0.12, a frame of 0.03 real seconds moves it by 2 * 0.03 / 0.12 = 0.5, so
    // four such frames cross; zero or less makes it snap. position_ and placed_ are working state
    // and stay out of the registry.
    eng::RegisterComponent<ToggleSwitchLook>("ToggleSwitchLook")
        .Field("knob", &ToggleSwitchLook::knob)
        .Field("track", &ToggleSwitchLook::track)
        .Field("stateLabel", &ToggleSwitchLook::stateLabel)
        .Field("knobTravel", &ToggleSwitchLook::knobTravel)
        .Field("slideSeconds", &ToggleSwitchLook::slideSeconds)
        .Field("onColor", &ToggleSwitchLook::onColor)
        .Field("offColor", &ToggleSwitchLook::offColor)
        .Field("onText", &ToggleSwitchLook::onText)
        .Field("offText", &ToggleSwitchLook::offText);
    // Registered by name alone, with no member exposed as a field here.
    eng::RegisterComponent<CanvasTextLabel>("CanvasTextLabel");
    eng::RegisterComponent<TutorialManager>("TutorialManager")
        .Field("HighlightCircle", &TutorialManager::HighlightCircle)
        .Field("Tutorial", &TutorialManager::Tutorial)
        .Field("TutorialText", &TutorialManager::TutorialText)
        .Field("MoveImage", &TutorialManager::MoveImage)
        .Field("ArrowBox", &TutorialManager::ArrowBox)
        .Field("ArrowDeposit", &TutorialManager::ArrowDeposit);
    // The using-declaration in RegisterUIManager ends with that function, so the class is
    // qualified here.
    eng::UiEvents::RegisterOperation<TutorialManager>("PlayTutorialStepCompleteSound",
                                                 &TutorialManager::PlayTutorialStepCompleteSound);
}

}  // namespace game
