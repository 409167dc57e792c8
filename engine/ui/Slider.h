#pragma once
/// A horizontal value control: a press or a drag anywhere on its rectangle (the track) puts the
/// value where the pointer is, and while it has the keyboard and gamepad focus
/// (FocusNavigation.h) left and right move it by `keyStep` (up and down move the focus on).
/// Every change fires `onValueChanged` with the new value (calls with a Dynamic argument
/// receive it as a float).
///
/// Looks: `fillRect` is stretched from the left edge of its parent to the value, `handleRect`
/// is anchored at the value (both optional; a child named "Fill Area/Fill" and "Handle Slide
/// Area/Handle" or simply "Fill" and "Handle" are found when not set). `valueLabel` shows the
/// value, rounded to a whole number, followed by `valueSuffix` ("80%").
#include <optional>
#include <string>

#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvents.h"

namespace eng {

class Slider : public Selectable {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;  ///< the value is rounded to whole numbers
    float value = 0.0f;
    /// How far one key press moves the value; 0: a tenth of the range.
    float keyStep = 0.0f;
    Handle<RectTransform> fillRect;
    Handle<RectTransform> handleRect;
    Handle<Text> valueLabel;
    std::string valueSuffix;
    UiEventList onValueChanged;  ///< fired with UiArgument::Float(value)

    Slider() { pressedScale = 1.0f; }  // a track that shrinks under the finger would move the value

    /// Sets the value (clamped, rounded for whole numbers); fires the event when it changed.
    void SetValue(float v);
    /// Changes the value and the looks without firing the event (a screen syncing to settings).
    void SetValueWithoutNotify(float v);
    /// The value as a fraction of the range, 0..1.
    float NormalizedValue() const;
    void SetNormalizedValue(float t);
    /// Moves the value by `steps` key steps (negative: to the left).
    void Step(int steps);
    /// The value a press at `screen` pixels gives, or nothing when the point cannot be mapped
    /// onto the track.
    std::optional<float> ValueAtScreenPoint(Vector2 screen) const;

    /// Left and right step the value and keep the focus here; up and down leave it.
    bool MoveWithin(Vector2 direction) override;
    bool HandlesDrag() const override { return true; }
    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void Awake() override;
    void Start() override;

private:
    float Clean(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void FollowPointer(Vector2 screen);
};

}  // namespace eng
