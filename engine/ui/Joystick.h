#pragma once
/// The on-screen joystick: a floating stick that appears where a touch begins inside its own
/// rectangle (the lower part of the screen) and follows the finger. Deflection is the finger's
/// offset from where it began, in units of the ring's radius, clamped to the unit circle:
/// `Horizontal()` and `Vertical()` in -1..1 and `Direction()` as a vector. While no finger is
/// on it, the deflection read is the input layer's move axes (`Input::MoveAxes()`: the keys, a
/// gamepad's left stick), so every reader steers the same way whatever the device; the stick
/// only draws them, at its rest position. Nothing writes the axes into the stick.
///
/// Children found by name when not set: "Background" (the ring) and "Handle" (the knob). The
/// joystick's own object needs a raycast target graphic (a transparent Image) to receive
/// touches; controls drawn after it (buttons) take touches first.
#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"

namespace eng {

enum class JoystickAxes { Both = 0, Horizontal = 1, Vertical = 2 };

class Joystick : public Component, public PointerHandler {
public:
    float handleRange = 1.0f;  ///< how far the knob travels, in ring radii
    float deadZone = 0.0f;     ///< deflections shorter than this read as 0 (0..1)
    JoystickAxes axisOptions = JoystickAxes::Both;
    bool followInputAxes = true;        ///< read the move axes while untouched
    bool showWhenAxisDriven = true;     ///< draw the stick at rest while the axes move it
    Vector2 restPosition{0.5f, 0.33f};  ///< where the ring sits at rest, fraction of the zone (0..1)
    Handle<RectTransform> background;
    Handle<RectTransform> handle;

    float Horizontal() const { return Direction().x; }
    float Vertical() const { return Direction().y; }
    /// The finger's deflection while one is on the stick, else the move axes (see above).
    Vector2 Direction() const;
    bool IsTouched() const { return pointer_ != kNone; }

    bool HandlesPress() const override { return true; }
    bool HandlesDrag() const override { return true; }
    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    static constexpr int kNone = -1000;
    /// The stick's axis choice and the unit-circle clamp applied to a raw deflection (what the
    /// knob shows); Filter adds the dead zone (what is read).
    Vector2 Shape(Vector2 raw) const;
    Vector2 Filter(Vector2 raw) const;
    void Apply(Vector2 raw);
    void DrawKnob(Vector2 deflection);
    void ShowAt(Vector2 zoneLocal, bool visible);
    Vector2 RestLocal() const;
    int pointer_ = kNone;
    Vector2 value_;           ///< the finger's deflection
    bool knobMoved_ = false;  ///< the knob shows the axes' deflection (drawn back once they rest)
    Vector2 origin_;          ///< ring centre in the zone's space
};

}  // namespace eng
