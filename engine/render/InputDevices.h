#pragma once
/// Turns SDL input events into InputState, the path every input source shares:
///   keyboard   keys by their InputState names (physical positions: W/A/S/D stay put on any
///              layout), so W/A/S/D and the arrows feed "Horizontal"/"Vertical", space "Jump"
///   mouse      mouse position, buttons and wheel (InputState::MouseScrollDelta), and the left
///              button as touch id 0
///   touch      real touches as ids 1, 2, ... in the order fingers go down
///   gamepad    left stick -> analogue "Horizontal"/"Vertical" (stick up is +1), d-pad -> the
///              arrow keys, buttons -> keys:
///                A "space" and "joystick button 0" (jump)
///                B "joystick button 1" (throw)
///                X "joystick button 2", Y "joystick button 3"
///                Back "joystick button 6", Start "escape" and "joystick button 7"
/// Positions are in drawable pixels with the origin at the bottom left, as Screen reports them.
#include <cstdint>
#include <map>
#include <string>

#include "engine/core/Input.h"

union SDL_Event;
struct _SDL_GameController;

namespace eng {

class InputDevices {
public:
    explicit InputDevices(InputState* input);
    ~InputDevices();
    InputDevices(const InputDevices&) = delete;
    InputDevices& operator=(const InputDevices&) = delete;

    /// Where events go from now on (nullptr drops them).
    void SetInput(InputState* input) { input_ = input; }
    /// Window size in SDL's window units and in drawable pixels (they differ on high-DPI screens).
    void SetViewSize(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);
    /// Feeds one event; true if it was an input event.
    bool Handle(const SDL_Event& event);
    /// Releases every key, button, touch and stick (the window lost focus).
    void ReleaseAll();
    /// Opens the game controllers already plugged in (later ones arrive as events).
    void OpenConnectedControllers();

    /// Rumbles the most recently connected controller; false when none can.
    bool Rumble(float lowFrequency, float highFrequency, uint32_t durationMs);
    bool hasGamepad() const { return !controllers_.empty(); }

    /// Stick deflection below this (0..1) reads as 0; above it the range is rescaled to 0..1.
    float stickDeadZone = 0.2f;

    /// The InputState name of an SDL scancode, or "" for keys the game has no name for.
    static std::string KeyName(int scancode);
    /// The devices of the open window, or nullptr (headless).
    static InputDevices* Active();

private:
    void HandleStick();
    void SetStickAxis(int axis, int16_t value);
    Vector2 ToPixels(float windowX, float windowY) const;

    InputState* input_;
    float scaleX_ = 1.0f, scaleY_ = 1.0f;
    int drawableWidth_ = 1;
    int drawableHeight_ = 1;
    bool mouseTouchDown_ = false;
    std::map<int64_t, int> fingerIds_;  ///< SDL finger id -> touch id
    int nextFingerId_ = 1;
    std::map<int32_t, _SDL_GameController*> controllers_;  ///< by joystick instance id
    int32_t lastController_ = -1;
    float stickRaw_[2] = {0.0f, 0.0f};  ///< left stick x and y (SDL: y grows downwards), -1..1
};

}  // namespace eng
