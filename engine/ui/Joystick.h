#pragma once
/// The on-screen joystick: a floating stick that appears where a touch begins inside its own
/// rectangle (the lower part of the screen) and follows the finger. Deflection is the finger's
/// offset from where it began, in units of the ring's radius, clamped to the unit circle:
/// `Horizontal()` and `Vertical()` in -1..1 and `Direction()` as a vector. While no finger is
/// on it, the engine's "Horizontal" and "Vertical" axes (a gamepad's left stick, or the keys)
/// drive the same deflection, and the stick is drawn at its rest position.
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
    float handleRange = 1.0f;   ///< how far the knob travels, in ring radii
    float deadZone = 0.0f;      ///< deflections shorter than this read as 0 (0..1)
    JoystickAxes axisOptions = JoystickAxes::Both;
    bool followInputAxes = true;     ///< read "Horizontal"/"Vertical" while untouched
    bool showWhenAxisDriven = true;  ///< draw the stick at rest while the axes move it
    Vector2 restPosition{0.5f, 0.33f};  ///< where the ring sits at rest, fraction of the zone (0..1)
    Handle<RectTransform> background;
    Handle<RectTransform> handle;

    float Horizontal() const { return value_.x; }
    float Vertical() const { return value_.y; }
    Vector2 Direction() const { return value_; }
    bool isTouched() const { return pointer_ != kNone; }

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
    void Apply(Vector2 raw);
    void ShowAt(Vector2 zoneLocal, bool visible);
    Vector2 RestLocal() const;
    int pointer_ = kNone;
    Vector2 value_;
    Vector2 origin_;  ///< ring centre in the zone's space
};

}  // namespace eng
