/*
 * Keeps a number inside a range and mirrors it onto a fill bar, a handle and a label. Key steps,
 * pointer positions and direct calls all end in Set, which cleans the value, stores it, redraws
 * and only then fires the event. Pointer input first goes through ValueAtScreenPoint, which turns
 * a screen point into a fraction of the track's width. The public fields can be written directly,
 * but the looks follow only when Awake, Start or a setter runs.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

namespace eng {

namespace {
RectTransform* ChildRect(Transform* root, const char* nested, const char* plain) {
    Transform* t = root->Find(nested);
    if (!t) t = root->Find(plain);
    return t ? t->gameObject()->GetComponent<RectTransform>() : nullptr;
}
}  // namespace

void Slider::Awake() {
    if (!fillRect) fillRect = ChildRect(transform(), "Fill Area/Fill", "Fill");
    if (!handleRect) handleRect = ChildRect(transform(), "Handle Slide Area/Handle", "Handle");
    value = Clean(value);
    UpdateVisuals();
}

void Slider::Start() {
    Selectable::Start();
    UpdateVisuals();
}

float Slider::Clean(float v) const {
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    // std::clamp would let a NaN through, and since NaN differs from itself every later Set would
    // count as a change.
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::NormalizedValue() const {
    const float span = maxValue - minValue;
    // An empty range would divide by zero, so the fill and handle rest at the left edge.
    if (std::fabs(span) < 1e-6f) return 0.0f;
    return std::clamp((value - minValue) / span, 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * t); }

void Slider::Set(float v, bool notify) {
    v = Clean(v);
    // Compared after cleaning: in a range of 0..1 with the value at 1, setting 5 gives 1 again and
    // fires nothing.
    const bool changed = v != value;
    value = v;
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(UiArgument::Float(value));
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Step(int steps) {
    if (!IsInteractable() || steps == 0) return;
    float step = keyStep > 0 ? keyStep : std::fabs(maxValue - minValue) / 10.0f;
    // In a range of 0..3 the default step is 0.3, which rounds to 0; the floor of 1 keeps the keys
    // working.
    if (wholeNumbers) step = std::max(1.0f, std::round(step));
    // The range may run either way; a step to the right always moves towards maxValue.
    SetValue(value + static_cast<float>(steps) * step * (maxValue >= minValue ? 1.0f : -1.0f));
}

std::optional<float> Slider::ValueAtScreenPoint(Vector2 screen) const {
    RectTransform* track = rectTransform();
    if (!track) return std::nullopt;
    std::optional<Vector2> local = Canvas::ScreenToElement(track, screen);
    if (!local) return std::nullopt;
    const UiRect r = track->rect();
    if (r.width <= 0) return std::nullopt;
    const float t = std::clamp((local->x - r.x) / r.width, 0.0f, 1.0f);
    return minValue + (maxValue - minValue) * t;
}

void Slider::FollowPointer(Vector2 screen) {
    if (!IsInteractable()) return;
    if (std::optional<float> v = ValueAtScreenPoint(screen)) SetValue(*v);
}

void Slider::OnPointerDown(const PointerEvent& e) {
    Selectable::OnPointerDown(e);
    FollowPointer(e.position);
}

void Slider::OnDrag(const PointerEvent& e) { FollowPointer(e.position); }

bool Slider::MoveWithin(Vector2 direction) {
    // An exact diagonal counts as vertical, so the slider does not take the move.
    if (std::fabs(direction.x) <= std::fabs(direction.y)) return false;
    Step(direction.x > 0 ? 1 : -1);
    // Also true at the end of the range, where Step changes nothing, so the focus does not slip
    // away.
    return true;
}

void Slider::UpdateVisuals() {
    const float t = NormalizedValue();
    if (RectTransform* fill = fillRect.Get()) {
        fill->SetAnchors({0.0f, fill->anchorMin.y}, {t, fill->anchorMax.y});
        fill->Sync();
    }
    if (RectTransform* handle = handleRect.Get()) {
        handle->SetAnchors({t, handle->anchorMin.y}, {t, handle->anchorMax.y});
        handle->Sync();
    }
    if (Text* label = valueLabel.Get()) label->text = std::to_string(std::lround(value)) + valueSuffix;
}

}  // namespace eng
