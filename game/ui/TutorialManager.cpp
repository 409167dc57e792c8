/*
 * Drives the tutorial by polling: Update refreshes the mover, the ring and the joystick value,
 * then checks them against the step flags to decide whether ShowStep moves on. Those flags are the
 * shared state, and a step whose flag is set is not entered again. Start puts up the first hint
 * and builds the panel tween that ShowStep later restarts, so it has to run before the first step
 * change. Delivering the props or losing the level sets ended_, after which Update does nothing.
 * OnDestroy undoes the subscription and the tween made in Start.
 */
#include "game/ui/TutorialManager.h"

#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/fx/Tweens.h"
#include "engine/render/Camera.h"
#include "engine/services/Services.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/SoundManager.h"
#include "game/level/PropsManager.h"
#include "game/props/LarkspinCharacterController.h"
#include "game/ragdoll/APRController.h"
#include "game/ragdoll/HandContact.h"

namespace game {

namespace {

void SetActive(const eng::Handle<eng::GameObject>& g, bool active) {
    if (eng::GameObject* o = g.Get()) o->SetActive(active);
}

eng::GameObject* GrabbedObject(const eng::Handle<HandContact>& hand) {
    HandContact* h = hand.Get();
    if (!h) return nullptr;
    eng::Rigidbody* body = h->connectedObject.Get();
    return body ? body->gameObject() : nullptr;
}

}  // namespace

void TutorialManager::Awake() {
    if (eng::GameObject* j = eng::GameObject::FindWithTag("Joystick")) {
        eng::Joystick* stick = j->GetComponent<eng::Joystick>();
        if (!stick) stick = j->GetComponentInChildren<eng::Joystick>();
        touchJoystick = stick;
    }
    if (!touchJoystick) touchJoystick = eng::FindObjectOfType<eng::Joystick>();
}

// Looked up on first use and kept in text_; while the lookup finds nothing it is tried again on
// the next call.
eng::LocalizedText* TutorialManager::TutorialLocalizedText() {
    if (!text_)
        if (eng::GameObject* t = TutorialText.Get()) text_ = t->GetComponent<eng::LocalizedText>();
    return text_.Get();
}

bool TutorialManager::FindPlayer() {
    if (player) return true;
    player = eng::GameObject::FindWithTag("Player");
    eng::GameObject* p = player.Get();
    if (!p) return false;
    // The tagged object may be a part deep inside the mover, so the controller is looked for on
    // its root. With neither controller there, the hands and the carrier stay unset and HeldObject
    // finds nothing.
    eng::GameObject* root = p->transform()->root()->gameObject();
    if (APRController* c = root->GetComponent<APRController>()) {
        playerController = c;
        rightHand = c->GrabRight;
        leftHand = c->GrabLeft;
    } else if (auto* walker = root->GetComponent<LarkspinCharacterController>()) {
        carrier = walker;
    }
    return true;
}

eng::GameObject* TutorialManager::HeldObject() const {
    if (LarkspinCharacterController* c = carrier.Get()) {
        eng::Transform* held = c->target.Get();
        return held ? held->gameObject() : nullptr;
    }
    // The left hand's last grab decides while it has one, whatever the right holds.
    if (eng::GameObject* left = GrabbedObject(leftHand)) return left;
    return GrabbedObject(rightHand);
}

void TutorialManager::PlaceHighlight() {
    eng::GameObject* p = player.Get();
    eng::GameObject* ring = HighlightCircle.Get();
    eng::Camera* cam = eng::Camera::main();
    if (!p || !ring || !ring->activeSelf() || !cam) return;
    if (eng::RectTransform* rt = eng::RectTransform::Of(ring)) {
        eng::Vector3 screen = cam->WorldToScreenPoint(p->transform()->position());
        eng::Canvas::SetScreenPosition(rt, {screen.x, screen.y + 20.0f});
    }
}

void TutorialManager::Start() {
    FindPlayer();
    SetActive(HighlightCircle, true);
    SetActive(Tutorial, true);
    if (eng::GameObject* panel = Tutorial.Get()) {
        panelTurn_ = eng::Tweens::LocalRotate(panel->transform(), {360.0f, 0.0f, 0.0f}, 1.0f, eng::RotateMode::Fast);
        // Without auto-kill the finished tween stays usable, which ShowStep needs to restart it;
        // OnDestroy must therefore kill it.
        panelTurn_->SetAutoKill(false);
    }
    SetActive(TutorialText, true);
    SetActive(MoveImage, true);
    SetActive(ArrowBox, false);
    SetActive(ArrowDeposit, false);
    if (eng::LocalizedText* t = TutorialLocalizedText()) t->SetTerm("TUTORIAL_TEXT_1");
    PlaceHighlight();
    // The callback holds a bare this, so OnDestroy has to unsubscribe the same owner before the
    // object goes.
    PropsManager::OnAllItemsDeposited.Subscribe([this] { AllItemsDeposited(); }, this);
    TutorialCompletionEventStep1.clear();
    TutorialCompletionEventStep2.clear();
}

void TutorialManager::OnDestroy() {
    PropsManager::OnAllItemsDeposited.UnsubscribeOwner(this);
    if (panelTurn_) panelTurn_->Kill();
}

void TutorialManager::PlayTutorialStepCompleteSound() {
    if (SoundManager* s = SoundManager::Instance.Get()) s->PlaySound(Sound::TutorialComplete);
}

void TutorialManager::Update() {
    if (ended_) return;
    // The mover may be spawned after the tutorial starts, and the camera still flies in with the
    // truck then: the ring keeps to the mover while it shows, the hands are found once it exists.
    FindPlayer();
    PlaceHighlight();
    if (eng::Joystick* stick = touchJoystick.Get()) InputValue = stick->Direction();
    // A push of 0.05 does not count as moving, one of 0.2 does; the flag keeps the report to a
    // single one.
    if (InputValue.Magnitude() > 0.1f && !movementTutorialComplete) {
        movementTutorialComplete = true;
        TutorialCompletionEventStep1 = {
            {"af_success", "true"}, {"af_tutorial_id", "1"}, {"af_tutorial_content", "Character Movement"}};
        eng::Services::Attribution().SendEvent(kCompletionEvent, TutorialCompletionEventStep1);
    }
    if (movementTutorialComplete && !tutorialShownStep2) {
        PlayTutorialStepCompleteSound();
        ShowStep(2);
    }

    if (tutorialShownStep3) return;
    eng::GameObject* grabbed = HeldObject();
    if (!grabbed || !grabbed->CompareTag("Prop")) return;
    PlayTutorialStepCompleteSound();
    // Both flags are raised so that a later push of the joystick can neither report movement nor
    // bring the step 2 hint back over step 3.
    movementTutorialComplete = true;
    tutorialShownStep2 = true;
    TutorialCompletionEventStep2 = {{"af_success", "true"}, {"af_tutorial_id", "2"}, {"af_tutorial_content", "Box pickup"}};
    eng::Services::Attribution().SendEvent(kCompletionEvent, TutorialCompletionEventStep2);
    ShowStep(3);
}

void TutorialManager::ShowStep(int step) {
    static const char* const kTerms[] = {"TUTORIAL_TEXT_2", "TUTORIAL_TEXT_3", "TUTORIAL_TEXT_4"};
    SetActive(HighlightCircle, false);
    SetActive(TutorialText, true);
    SetActive(MoveImage, false);
    // Steps start at 2, so step 2 reads index 0 and step 3 index 1; a step below 2 would index
    // before the array.
    if (eng::LocalizedText* t = TutorialLocalizedText()) t->SetTerm(kTerms[step - 2]);
    SetActive(Tutorial, true);
    if (panelTurn_) panelTurn_->Restart(true);
    if (step == 2) {
        SetActive(ArrowBox, true);
        tutorialShownStep2 = true;
    } else {
        SetActive(ArrowBox, false);
        SetActive(ArrowDeposit, true);
        (step == 3 ? tutorialShownStep3 : tutorialShownStep4) = true;
    }
}

void TutorialManager::AllItemsDeposited() { HideForTheEndOfTheLevel(); }

void TutorialManager::HideForTheEndOfTheLevel() {
    // Stops Update before it can call ShowStep, which would switch the panel and arrows on again;
    // a second call just hides them once more.
    ended_ = true;
    for (auto* g : {&HighlightCircle, &Tutorial, &TutorialText, &MoveImage, &ArrowBox, &ArrowDeposit}) SetActive(*g, false);
}

}  // namespace game
