#pragma once
/// A pressable control with a scene-configured event list (UiEvents.h). A click (press and
/// release on the button without a drag) fires `onClick` while the button is interactable.
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvents.h"

namespace eng {

class Button : public Selectable {
public:
    UiEventList onClick;

    /// Fires the click as a tap would (ignored while not interactable).
    void Press();
    void OnPointerClick(const PointerEvent& e) override;
};

}  // namespace eng
