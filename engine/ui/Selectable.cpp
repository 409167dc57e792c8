/*
 * Tracks whether a control is pressed and interactable and shows it through a tint and a scale.
 * Pointer callbacks set the pressed flag and change the scale at once, while Update compares the
 * wanted tint with the current one each frame and fades towards it. Because the state is polled,
 * changing a flag or a parent group needs no notification.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace eng {

bool Selectable::IsInteractable() const {
    if (!interactable) return false;
    // The walk starts at this object and goes up to the root; a group component that is itself
    // disabled does not block.
    for (Transform* t = transform(); t; t = t->parent())
        if (CanvasGroup* g = t->gameObject()->GetComponent<CanvasGroup>(); g && g->enabled() && !g->interactable) return false;
    return true;
}

Graphic* Selectable::Target() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return GetComponent<Graphic>();
}

Color Selectable::TargetTint() const {
    if (!IsInteractable()) return colors.disabledColor;
    if (pressed_) return colors.pressedColor;
    return colors.normalColor;
}

void Selectable::SnapVisuals() {
    currentTint_ = TargetTint();
    if (transition == SelectableTransition::ColorTint)
        if (Graphic* g = Target()) g->SetStateTint(currentTint_);
}

void Selectable::Start() { SnapVisuals(); }

void Selectable::OnPointerDown(const PointerEvent&) {
    if (!IsInteractable()) return;
    pressed_ = true;
    // scaled_ keeps a second press from storing the shrunken scale as the rest scale.
    if (pressedScale != 1.0f && !scaled_) {
        restScale_ = transform()->localScale();
        transform()->SetLocalScale(restScale_ * pressedScale);
        scaled_ = true;
    }
}

void Selectable::OnPointerUp(const PointerEvent&) {
    // Interactability is not checked here, so a control switched off while held is still released.
    pressed_ = false;
    if (scaled_) {
        // Only undo our own change: a tween that took over the scale in between keeps it.
        Vector3 now = transform()->localScale();
        if (now == restScale_ * pressedScale) transform()->SetLocalScale(restScale_);
        scaled_ = false;
    }
}

void Selectable::OnDisable() {
    if (pressed_) OnPointerUp({});
}

void Selectable::Update() {
    if (transition != SelectableTransition::ColorTint) return;
    Graphic* g = Target();
    if (!g) return;
    Color want = TargetTint();
    if (want == currentTint_) {
        g->SetStateTint(currentTint_);
        return;
    }
    // The step is per channel, and fadeDuration is the time for a full change of 1. With 0.08 s
    // and a frame of 0.016 s the step is 0.2, so a change of 0.22 takes two frames.
    float step = colors.fadeDuration > 0 ? Time::UnscaledDeltaTime() / colors.fadeDuration : 1.0f;
    auto toward = [step](float a, float b) { return Mathf::MoveTowards(a, b, step); };
    currentTint_ = {toward(currentTint_.r, want.r), toward(currentTint_.g, want.g), toward(currentTint_.b, want.b),
                    toward(currentTint_.a, want.a)};
    g->SetStateTint(currentTint_);
}

}  // namespace eng
