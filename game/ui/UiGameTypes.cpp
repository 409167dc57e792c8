/*
 * Ties the components of the menus and HUD to fixed text names. A single pass first brings in the
 * engine's UI and audio types and a validator check, then registers component types together with
 * their named fields, and last most of the operations that event lists can refer to. Each
 * operation pairs a text name with a method of a component registered earlier in the same pass. No
 * component is created here; the pass only hands over names, member pointers and method pointers.
 */
#include "game/ui/UiGameTypes.h"

#include "engine/audio/AudioTypes.h"
#include "engine/data/Reflect.h"
#include "engine/data/Validator.h"
#include "engine/ui/UiEvents.h"
#include "engine/ui/UiTypes.h"
#include "game/ui/ButtonActivate.h"
#include "game/ui/ButtonInit.h"
#include "game/ui/DoorAnimator.h"
#include "game/ui/ItemNames.h"
#include "game/ui/ItemLayoutController.h"
#include "game/ui/KeyText.h"
#include "game/ui/TransitionOverlay.h"
#include "game/ui/LanguageButton.h"
#include "game/ui/Level.h"
#include "engine/anim/Animator.h"
#include "game/ui/PlaygroundFigure.h"
#include "game/ui/PlaygroundLink.h"
#include "game/ui/PooledGridController.h"
#include "game/ui/ProgressBar.h"
#include "game/ui/SaveWarning.h"
#include "game/ui/UIHelper.h"

namespace game {

namespace {
// Retypes a pointer to an inherited member as a pointer to a member of the derived class T. Taking
// the address of an inherited field yields a type that names the base class B, even when written
// through T. Callers give only T, while B and F are deduced from the argument; the cast does not
// compile unless B is T itself or an accessible base of it.
template <class T, class B, class F>
F T::*As(F B::*member) {
    return static_cast<F T::*>(member);
}
}  // namespace

void RegisterUiGameTypes() {
    // Set before the work starts, so a call that arrives while the registrations are still running
    // returns at once instead of starting a second pass.
    static bool done = false;
    if (done) return;
    done = true;
    eng::RegisterUiTypes();
    eng::RegisterAudioTypes();
    // Passed as a function for the validator to call; the guard above keeps it from being added a
    // second time.
    eng::AddValidatorFolderCheck(CheckCatalogueNames);

    // The quoted name and the member pointer are independent: renaming a member in C++ leaves its
    // string as it was, and changing the string changes the name the data layer knows the field
    // by.
    eng::RegisterComponent<ProgressBar>("ProgressBar")
        .Field("Title", &ProgressBar::Title)
        .Field("TitleColor", &ProgressBar::TitleColor)
        .Field("TitleFont", &ProgressBar::TitleFont)
        .Field("TitleFontSize", &ProgressBar::TitleFontSize)
        .Field("BarColor", &ProgressBar::BarColor)
        .Field("BarBackGroundColor", &ProgressBar::BarBackGroundColor)
        .Field("BarBackGroundSprite", &ProgressBar::BarBackGroundSprite)
        .Field("Alert", &ProgressBar::Alert)
        .Field("BarAlertColor", &ProgressBar::BarAlertColor)
        .Field("sound", &ProgressBar::sound)
        .Field("RepeatRate", &ProgressBar::RepeatRate)
        .Field("FillSeconds", &ProgressBar::FillSeconds)
        .Field("barValue", &ProgressBar::barValue)
        .Field("oldValue", &ProgressBar::oldValue)
        .Field("nextPlay", &ProgressBar::nextPlay);
    eng::RegisterComponent<UIHelper>("UIHelper");

    eng::RegisterComponent<Level>("Level")
        .Field("LockedButton", &Level::LockedButton)
        .Field("UnlockedButton", &Level::UnlockedButton)
        .Field("Button", &Level::Button)
        .Field("LevelNumber", &Level::LevelNumber)
        .Field("LevelText", &Level::LevelText)
        .Field("Stars", &Level::Stars);
    eng::RegisterComponent<LevelElement>("LevelElement");
    using LevelList = PooledScrollRectController<LevelData, LevelElement>;
    // These three fields are declared in the pooled list template, not in ItemLayoutController, so
    // each pointer goes through As to carry the derived type. LevelList has to match the base that
    // ItemLayoutController really has, or the casts stop compiling.
    eng::RegisterComponent<ItemLayoutController>("ItemLayoutController")
        .Field("Template", As<ItemLayoutController>(&LevelList::Template))
        .Field("ElementsPoolCapacity", As<ItemLayoutController>(&LevelList::ElementsPoolCapacity))
        .Field("ExternalViewPort", As<ItemLayoutController>(&LevelList::ExternalViewPort));
    eng::RegisterComponent<SpaceCell>("SpaceCell");

    eng::RegisterComponent<ButtonInit>("ButtonInit").Field("levelNumber", &ButtonInit::levelNumber);
    eng::RegisterComponent<ExitButton>("ExitButton");
    eng::RegisterComponent<LanguageButton>("LanguageButton");
    eng::RegisterComponent<ButtonActivate>("ButtonActivate").Field("door", &ButtonActivate::door);
    eng::RegisterComponent<DoorAnimator>("DoorAnimator")
        .Field("closedPosition", &DoorAnimator::closedPosition)
        .Field("openPosition", &DoorAnimator::openPosition)
        .Field("closedEulerAngles", &DoorAnimator::closedEulerAngles)
        .Field("openEulerAngles", &DoorAnimator::openEulerAngles)
        .Field("Open", &DoorAnimator::Open)
        .Field("Blend", &DoorAnimator::Blend);
    eng::RegisterComponent<KeyText>("KeyText");
    eng::RegisterComponent<TransitionOverlay>("TransitionOverlay").Field("animator", &TransitionOverlay::animator);
    eng::RegisterComponent<SaveWarning>("SaveWarning");

    // From here on methods are registered by name for the event lists. As with fields, the string
    // is separate from the method's C++ name, so a rename in code does not alter it.
    eng::UiEvents::RegisterOperation<ButtonInit>("OnClick", &ButtonInit::OnClick);
    eng::UiEvents::RegisterOperation<ExitButton>("OnExitButton", &ExitButton::OnExitButton);
    eng::RegisterComponent<PlaygroundLink>("PlaygroundLink");
    eng::RegisterComponent<PlaygroundFigure>("PlaygroundFigure").Field("figure", &PlaygroundFigure::figure);
    eng::UiEvents::RegisterOperation<PlaygroundLink>("OpenPlayground", &PlaygroundLink::OpenPlayground);
    eng::UiEvents::RegisterOperation<PlaygroundLink>("LeavePlayground", &PlaygroundLink::LeavePlayground);
    eng::UiEvents::RegisterOperation<LanguageButton>("OnLanguageButton", &LanguageButton::OnLanguageButton);
    eng::UiEvents::RegisterOperation<ProgressBar>("SetBarValue", &ProgressBar::SetBarValue);
    // The cast picks the overload that takes no arguments and returns nothing; a bare address of
    // an overloaded method would leave the template unable to deduce which one is meant.
    eng::UiEvents::RegisterOperation<UIHelper>("PlayScaleUpEffect", static_cast<void (UIHelper::*)()>(&UIHelper::PlayScaleUpEffect));
    eng::UiEvents::RegisterOperation<UIHelper>("ScaleDownAndClose", &UIHelper::ScaleDownAndClose);
    eng::UiEvents::RegisterOperation<UIHelper>("PlaySuccesfulPurchaseAnimation",
                                               static_cast<void (UIHelper::*)()>(&UIHelper::PlaySuccesfulPurchaseAnimation));
    eng::UiEvents::RegisterOperation<UIHelper>("PlayFailedPurchaseAnimation",
                                               static_cast<void (UIHelper::*)()>(&UIHelper::PlayFailedPurchaseAnimation));
}

}  // namespace game
