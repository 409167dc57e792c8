#pragma once
/// Teaches the first level in three on-screen steps: move with the joystick, pick up a prop,
/// carry it to the delivery zone. It watches the joystick and what the mover holds (the ragdoll's
/// two hands, or the carrier's prop),
/// moves the hint text and arrows on, plays a jingle at each completed step and reports the
/// two completed steps to attribution as "af_tutorial_completion". Picking a prop up before
/// moving skips the movement step (and its report). The ring sits over the mover (found when it
/// appears) while it shows. Every object reference is optional.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/fx/Tween.h"
#include "engine/math/Vector2.h"
#include "engine/services/AttributionSdk.h"

namespace eng {
class Joystick;
class LocalizedText;
}  // namespace eng

namespace game {

class APRController;
class HandContact;
class LarkspinCharacterController;

class TutorialManager : public eng::Component {
public:
    // ---- authored ----
    eng::Handle<eng::GameObject> HighlightCircle;  ///< screen ring put over the mover at start
    eng::Handle<eng::GameObject> Tutorial;         ///< hint panel; its turn is replayed at each step
    eng::Handle<eng::GameObject> TutorialText;     ///< hint text, with a LocalizedText
    eng::Handle<eng::GameObject> MoveImage;        ///< picture of how to move
    eng::Handle<eng::GameObject> ArrowBox;         ///< points at the prop to pick up
    eng::Handle<eng::GameObject> ArrowDeposit;     ///< points at the delivery zone

    // ---- run time ----
    eng::Handle<eng::GameObject> player;
    eng::Handle<APRController> playerController;
    eng::Handle<HandContact> rightHand;
    eng::Handle<HandContact> leftHand;
    eng::Handle<LarkspinCharacterController> carrier;  ///< when the mover is a carrier
    eng::Handle<eng::Joystick> touchJoystick;
    eng::Vector2 InputValue;
    bool movementTutorialComplete = false;
    bool tutorialShownStep2 = false;
    bool tutorialShownStep3 = false;
    bool tutorialShownStep4 = false;
    eng::AttributionParams TutorialCompletionEventStep1;
    eng::AttributionParams TutorialCompletionEventStep2;

    static constexpr const char* kCompletionEvent = "af_tutorial_completion";

    /// The step jingle; also called by the panel's animations.
    void PlayTutorialStepCompleteSound();
    /// Hides every tutorial element for good; the lose screen calls it so that no hint shows
    /// over it (delivering every prop does the same).
    void HideForTheEndOfTheLevel();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool FindPlayer();
    /// What the mover holds now: the carrier's prop, else the ragdoll's left hand's, else its right's.
    eng::GameObject* HeldObject() const;
    void PlaceHighlight();
    void ShowStep(int step);
    void AllItemsDeposited();
    eng::LocalizedText* TutorialLocalizedText();
    bool ended_ = false;  ///< the level ended: nothing shows again
    eng::TweenPtr panelTurn_;
    eng::Handle<eng::LocalizedText> text_;
};

}  // namespace game
