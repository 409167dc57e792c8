#pragma once
/// Input made by a program (a script or the player bot) through the same path a person uses:
/// fingers on the on-screen joystick and taps on screen elements become touches in the
/// engine's InputState, which the canvas routes like real ones.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/math/Vector2.h"

namespace eng {
class GameObject;
class Joystick;
}

namespace eng {

class VirtualInput : public eng::EngineSystem {
public:
    /// Once at the start of each frame, before the script's or the bot's events: releases last
    /// frame's taps and finishes a joystick press with its drag.
    void BeforeFrame() override;

    /// Holds the on-screen joystick at deflection (x, y) in -1..1 with a finger; (0, 0) lifts
    /// it. Without an on-screen joystick in the scene the deflection goes through the
    /// "Horizontal"/"Vertical" axes, as a gamepad stick would.
    void SetJoystick(eng::Vector2 deflection);
    eng::Vector2 joystick() const { return deflection_; }

    /// Taps the centre of the named active screen element (press now, release next frame).
    /// False when no such element is on screen.
    bool Tap(const std::string& elementName);
    /// Taps a screen point (pixels, origin bottom left).
    void TapAt(eng::Vector2 screen);

    void Key(const std::string& name, bool down);
    void Touch(eng::TouchPhase phase, int fingerId, eng::Vector2 screen);

    /// Screen rectangle centre of an active element with this name under a canvas.
    static std::optional<eng::Vector2> ElementCentre(const std::string& elementName);

private:
    static constexpr int kJoystickFinger = 101;
    static constexpr int kTapFinger = 102;
    eng::Vector2 deflection_;
    bool fingerDown_ = false;
    /// The joystick the finger went down on: a finger still held when the level's joystick is
    /// another one (a new level, after an ad that covered the screen) lifts and presses again,
    /// as a person's would, since the new stick never saw it land.
    eng::Handle<eng::Joystick> pressedOn_;
    bool viaAxes_ = false;
    std::vector<eng::Vector2> pendingTapReleases_;
    std::optional<eng::Vector2> pendingMove_;
};

}  // namespace eng
