#pragma once
/// What canvas components implement to receive presses and drags. The event system sends a
/// press to the nearest component at or above the element hit that handles presses, and a drag
/// to the nearest one that handles drags (a scroll view above its buttons); once a drag starts
/// on another component than the pressed one, the press is released without a click.
#include "engine/math/Vector2.h"

namespace eng {

class GameObject;

struct PointerEvent {
    int pointerId = 0;          ///< touch finger id, -1 for the mouse
    Vector2 position;           ///< screen pixels, origin at the lower left
    Vector2 pressPosition;      ///< where the press began
    Vector2 delta;              ///< movement since the last event, pixels
    GameObject* hit = nullptr;  ///< the element under the pointer (topmost ray cast target)
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual bool HandlesPress() const { return false; }
    virtual bool HandlesDrag() const { return false; }
    /// A drag handler that also takes presses starts dragging at once, without the threshold.
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    /// Press and release on the same handler without a drag in between.
    virtual void OnPointerClick(const PointerEvent&) {}
    /// Sent to the drag handler when a press lands under it (a scroll view stops gliding).
    virtual void OnInitializePotentialDrag(const PointerEvent&) {}
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}
};

}  // namespace eng
