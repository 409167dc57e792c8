#pragma once
/// A pressable control with a scene-configured event list (UiEvents.h). A click (press and
/// release on the button without a drag) fires `onClick` while the button is interactable.
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvents.h"

namespace eng {

/// Which back keys press a button (the close or back button of its screen).
enum class BackInput {
    None = 0,
    Gamepad = 1,           ///< the gamepad's B, while the screen is driven by the focus
    GamepadAndEscape = 2,  ///< B and Escape (on screens where Escape does not pause)
};

class Button : public Selectable {
public:
    UiEventList onClick;
    BackInput backInput = BackInput::None;

    /// Fires the click as a tap would (ignored while not interactable).
    void Press();
    void Submit() override { Press(); }
    void OnPointerClick(const PointerEvent& e) override;
};

}  // namespace eng
