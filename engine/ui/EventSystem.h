#pragma once
/// Routes touches and the mouse to the canvases: each frame, before other updates, it lays the
/// canvases out, then sends presses, drags, releases and clicks to the topmost element under
/// each pointer (see PointerHandler.h). Touches come from the engine's Input; the mouse acts as
/// one more pointer (id -1) while no touch is down. The first canvas makes one when none exists;
/// where a scene adds another, only the current one (the first enabled) routes pointers.
///
/// The element just pressed (`currentSelectedGameObject`) is the object of the component that
/// took the last press (a button), or the element hit when nothing took it; it stays until the
/// next press, so a click handler can ask which element called it.
///
/// After the pointers it runs the keyboard and gamepad focus (FocusNavigation.h).
#include <map>

#include "engine/core/Component.h"
#include "engine/ui/FocusNavigation.h"
#include "engine/ui/PointerHandler.h"

namespace eng {

class EventSystem : public Component {
public:
    float dragThreshold = 12.0f;  ///< pixels a press must move before it becomes a drag
    bool processMouse = true;     ///< treat the mouse as a pointer while no touch is down
    bool navigation = true;       ///< run the keyboard and gamepad focus

    /// The scene's event system (the first live one), or nullptr.
    static EventSystem* current();
    GameObject* currentSelectedGameObject() const { return selected_.Get(); }
    void SetSelectedGameObject(GameObject* g) { selected_ = g; }
    FocusNavigation& focusNavigation() { return focus_; }
    /// True while pointer `pointerId` (or any pointer, for -2) is pressed on a canvas element.
    bool IsPointerOverUi(int pointerId = -2) const;
    /// True if a press at `screen` would land on a canvas element.
    static bool IsScreenPointOverUi(Vector2 screen);

    int ExecutionOrder() const override { return -1000; }
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

    // Pointer events by hand (Update calls these from Input); positions in screen pixels.
    void PointerDown(int pointerId, Vector2 position);
    void PointerMove(int pointerId, Vector2 position);
    void PointerUp(int pointerId, Vector2 position);

private:
    struct Pointer {
        Handle<Component> press;
        Handle<Component> drag;
        Handle<GameObject> hit;
        Vector2 pressPosition;
        Vector2 lastPosition;
        bool dragging = false;
        bool eligibleForClick = false;
    };
    PointerEvent MakeEvent(int id, const Pointer& p, Vector2 position, Vector2 delta) const;
    std::map<int, Pointer> pointers_;
    FocusNavigation focus_;
    Handle<GameObject> selected_;
};

}  // namespace eng
