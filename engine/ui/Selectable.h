#pragma once
/// Base of the controls a player presses (buttons, toggles): an interactable state, and a
/// colour transition of the target graphic for normal, pressed and disabled, faded in real
/// time so that it works behind menus that slow the game.
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"

namespace eng {

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.62f, 0.62f, 0.62f, 0.55f};  ///< greyed and see-through: the disabled look
    float fadeDuration = 0.08f;                       ///< seconds of real time
};

enum class SelectableTransition { None = 0, ColorTint = 1 };

class Selectable : public Component, public PointerHandler {
public:
    bool interactable = true;
    SelectableTransition transition = SelectableTransition::ColorTint;
    ColorBlock colors;
    Handle<Graphic> targetGraphic;  ///< none: the graphic on this object
    float pressedScale = 0.96f;     ///< scale while held (1 for none), a tactile cue on touch screens
    /// Reachable by the keyboard and gamepad focus (FocusNavigation.h); the HUD's buttons in
    /// play are not, so that the keys and the stick stay the game's.
    bool navigable = true;
    /// Takes the focus first when its screen comes up (the screen's main action).
    bool focusFirst = false;

    /// Interactable itself and under no canvas group that disables interaction.
    bool IsInteractable() const;
    void SetInteractable(bool on) { interactable = on; }
    bool IsPressed() const { return pressed_; }
    RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }

    /// Enter or the gamepad's A on the focused control: what a tap does.
    virtual void Submit() {}
    /// A direction pushed while focused; a control that uses it itself (a slider's left and
    /// right) returns true and the focus stays.
    virtual bool MoveWithin(Vector2 /*direction*/) { return false; }

    bool HandlesPress() const override { return true; }
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

protected:
    Graphic* Target() const;
    /// Applies the transition at once (no fade), for a state set from code.
    void SnapVisuals();

private:
    Color TargetTint() const;
    bool pressed_ = false;
    Color currentTint_ = Color::White();
    Vector3 restScale_ = Vector3::One();
    bool scaled_ = false;
};

}  // namespace eng
