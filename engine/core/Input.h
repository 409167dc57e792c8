#pragma once
/// Input as game code reads it: named axes (raw and smoothed), keys by name, touches and the
/// mouse. Every source writes into the InputState, whether a device (SDL events, a gamepad) or
/// a script (tests, the player bot), so both drive the game through the same path.
///
/// Keys are named in lower case: "a".."z", "0".."9", "space", "escape", "return", "left",
/// "right", "up", "down", "left shift", "tab", "f1".."f12".
/// Axes: "Horizontal" (a/left -1, d/right +1), "Vertical" (s/down -1, w/up +1), "Jump" (space);
/// an analogue source (a gamepad stick) adds to the keys, clamped to [-1, 1].
/// "Mouse X" / "Mouse Y": the mouse movement of this frame, 0.1 per pixel (not smoothed).
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector2.h"

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;       ///< pixels, origin at the bottom left of the screen
    Vector2 deltaPosition;  ///< pixels moved since the last frame
    TouchPhase phase = TouchPhase::Began;
};

/// The kind of device a player last pressed something on (what on-screen hints show).
enum class InputDevice { Pointer = 0, Keyboard = 1, Gamepad = 2 };

class InputState {
public:
    /// Notes that a player just used `device` (the platform layer calls it on a press or a
    /// stick push, not on every event).
    void NoteDevice(InputDevice device) { lastDevice_ = device; }
    /// The device of the latest press; Pointer until anything was pressed.
    InputDevice lastDevice() const { return lastDevice_; }

    /// Called by the runtime at the start of each frame: turns this frame's raw events into
    /// down/up edges and advances the smoothed axes by `unscaledDt` seconds.
    void NewFrame(float unscaledDt);

    void SetKey(std::string_view key, bool down);
    /// Analogue contribution to an axis (for example the left stick); 0 removes it.
    void SetAnalogAxis(std::string_view axis, float value);
    void TouchBegin(int fingerId, Vector2 position);
    void TouchMove(int fingerId, Vector2 position);
    void TouchEnd(int fingerId, Vector2 position);
    void SetMousePosition(Vector2 position);
    void SetMouseButton(int button, bool down);
    /// A turn of the mouse wheel (or a touchpad scroll): notches, y up and away from the user.
    void AddMouseScroll(Vector2 notches);
    /// Releases every key, touch and button (focus loss).
    void ReleaseAll();

    bool GetKey(std::string_view key) const;
    bool GetKeyDown(std::string_view key) const;
    bool GetKeyUp(std::string_view key) const;
    float GetAxisRaw(std::string_view axis) const;
    float GetAxis(std::string_view axis) const;
    bool GetButton(std::string_view button) const;
    bool GetButtonDown(std::string_view button) const;
    bool GetButtonUp(std::string_view button) const;
    const std::vector<Touch>& Touches() const { return touches_; }
    Vector2 MousePosition() const { return mouse_; }
    bool GetMouseButton(int b) const;
    bool GetMouseButtonDown(int b) const;
    bool GetMouseButtonUp(int b) const;
    /// The wheel's turn during the last frame, notches (y > 0: away from the user).
    Vector2 MouseScrollDelta() const { return scroll_; }

    /// Smoothing of GetAxis: units per second towards the raw value and back to 0.
    float sensitivity = 3.0f;
    float gravity = 3.0f;

private:
    struct TouchEvent {
        int id;
        Vector2 pos;
        TouchPhase phase;
    };
    std::set<std::string, std::less<>> held_, pressedEvents_, releasedEvents_, down_, up_;
    std::map<std::string, float, std::less<>> analog_, smoothed_;
    std::vector<TouchEvent> touchEvents_;
    std::vector<Touch> touches_;
    Vector2 mouse_;
    Vector2 lastMouse_;
    Vector2 mouseDelta_;
    Vector2 scroll_, scrollEvents_;
    InputDevice lastDevice_ = InputDevice::Pointer;
    bool mouseHeld_[3] = {}, mouseDownEv_[3] = {}, mouseUpEv_[3] = {}, mouseDown_[3] = {}, mouseUp_[3] = {};
};

/// Static access to the current runtime's InputState.
class Input {
public:
    static float GetAxis(std::string_view axis);
    static float GetAxisRaw(std::string_view axis);
    /// The raw "Horizontal" and "Vertical" axes (the keys, a pad's left stick) as one steering
    /// deflection, clamped to the unit circle: how the keys and the pad steer a mover.
    static Vector2 MoveAxes();
    static bool GetKey(std::string_view key);
    static bool GetKeyDown(std::string_view key);
    static bool GetKeyUp(std::string_view key);
    static bool GetButton(std::string_view button);
    static bool GetButtonDown(std::string_view button);
    static bool GetButtonUp(std::string_view button);
    static int touchCount();
    static Touch GetTouch(int index);
    static Vector2 mousePosition();
    static bool GetMouseButton(int b);
    static bool GetMouseButtonDown(int b);
    static bool GetMouseButtonUp(int b);
    static Vector2 mouseScrollDelta();
    static InputState& State();
    /// The device of the latest press (InputState::lastDevice).
    static InputDevice lastDevice();
};

}  // namespace eng
