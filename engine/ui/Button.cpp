/*
 * Both routes to a click end in onClick, and both do nothing while the button is not interactable.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"

namespace eng {

void Button::Press() {
    if (!IsInteractable() || !IsActiveAndEnabled()) return;
    // Selected before the event fires, so a click handler can ask which element called it, as
    // after a real tap.
    if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
    onClick.Invoke();
}

void Button::OnPointerClick(const PointerEvent&) {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace eng
