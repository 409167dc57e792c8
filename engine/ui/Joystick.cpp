/*
 * Turns pointer events into a stick deflection and draws it. A press claims the stick through
 * pointer_, moves the ring to the touched point and makes that point origin_; drags are measured
 * from origin_, and release parks the ring again. Apply splits a raw deflection in two: the
 * filtered value_ for readers and the shaped one for the knob. While no pointer holds the stick,
 * Update draws the move axes and Direction reads them afresh.
 */
#include "engine/ui/Joystick.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

namespace eng {

void Joystick::Awake() {
    if (!background)
        if (Transform* t = transform()->Find("Background")) background = t->gameObject()->GetComponent<RectTransform>();
    if (!handle && background)
        if (Transform* t = background->transform()->Find("Handle"))
            handle = t->gameObject()->GetComponent<RectTransform>();
    if (!handle)
        if (Transform* t = transform()->Find("Handle")) handle = t->gameObject()->GetComponent<RectTransform>();
    ShowAt(RestLocal(), false);
}

Vector2 Joystick::RestLocal() const {
    RectTransform* zone = GetComponent<RectTransform>();
    if (!zone) return {};
    UiRect r = zone->rect();
    return {r.x + r.width * restPosition.x, r.y + r.height * restPosition.y};
}

// Sets origin_ before looking for the ring, so drags are still measured correctly on a stick that
// has none.
void Joystick::ShowAt(Vector2 zoneLocal, bool visible) {
    origin_ = zoneLocal;
    RectTransform* bg = background.Get();
    if (!bg) return;
    if (bg->gameObject()->activeSelf() != visible) bg->gameObject()->SetActive(visible);
    // The ring is a child of the zone: its local position is the zone point.
    Vector3 lp = bg->transform()->localPosition();
    bg->transform()->SetLocalPosition({zoneLocal.x, zoneLocal.y, lp.z});
    bg->Sync();
}

// The unused axis is zeroed before the clamp: with Horizontal, (3, 4) becomes (3, 0) and then (1,
// 0), where clamping first would leave (0.6, 0).
Vector2 Joystick::Shape(Vector2 raw) const {
    if (axisOptions == JoystickAxes::Horizontal) raw.y = 0;
    if (axisOptions == JoystickAxes::Vertical) raw.x = 0;
    return Vector2::ClampMagnitude(raw, 1.0f);
}

Vector2 Joystick::Filter(Vector2 raw) const {
    raw = Shape(raw);
    // The remainder is not rescaled: with a dead zone of 0.2, a length of 0.2 reads as 0 and 0.21
    // as 0.21.
    return raw.Magnitude() <= deadZone ? Vector2{0, 0} : raw;
}

Vector2 Joystick::Direction() const {
    if (pointer_ != kNone || !followInputAxes || !IsActiveAndEnabled()) return value_;
    return Filter(Input::MoveAxes());
}

void Joystick::Apply(Vector2 raw) {
    value_ = Filter(raw);
    DrawKnob(Shape(raw));
}

void Joystick::DrawKnob(Vector2 raw) {
    if (RectTransform* h = handle.Get()) {
        float radius = background ? background->rect().width * 0.5f : 0.0f;
        Vector3 lp = h->transform()->localPosition();
        Vector2 ref = h->AnchorReference();
        h->Sync();
        h->transform()->SetLocalPosition(
            {ref.x + raw.x * radius * handleRange, ref.y + raw.y * radius * handleRange, lp.z});
        h->Sync();
    }
}

void Joystick::OnPointerDown(const PointerEvent& e) {
    if (pointer_ != kNone) return;  // a second finger does not steal the stick
    RectTransform* zone = GetComponent<RectTransform>();
    auto local = zone ? Canvas::ScreenToElement(zone, e.position) : std::nullopt;
    // An unmapped press leaves pointer_ unclaimed, so another finger can still take the stick.
    if (!local) return;
    pointer_ = e.pointerId;
    ShowAt(*local, true);
    Apply({0, 0});
}

void Joystick::OnDrag(const PointerEvent& e) {
    if (e.pointerId != pointer_) return;
    RectTransform* zone = GetComponent<RectTransform>();
    auto local = zone ? Canvas::ScreenToElement(zone, e.position) : std::nullopt;
    if (!local) return;
    float radius = background ? background->rect().width * 0.5f : 100.0f;
    if (radius <= 0) radius = 100.0f;
    // Dividing by handleRange keeps the knob under the finger: with radius 50 and range 0.5, a 25
    // unit offset gives 1, which DrawKnob puts back at 25. The 0.01 floor avoids a division by
    // zero.
    Apply((*local - origin_) / (radius * std::max(0.01f, handleRange)));
}

void Joystick::OnPointerUp(const PointerEvent& e) {
    if (e.pointerId != pointer_) return;
    pointer_ = kNone;
    Apply({0, 0});
    ShowAt(RestLocal(), false);
}

void Joystick::OnDisable() {
    pointer_ = kNone;
    value_ = {0, 0};
}

void Joystick::Update() {
    if (pointer_ != kNone || !followInputAxes) return;
    // The axes are drawn, not stored: Direction() reads them from the input layer.
    const Vector2 axes = Input::MoveAxes();
    bool moving = axes.SqrMagnitude() > 0;
    // One more draw after the axes come to rest brings the knob back to the centre.
    if (moving || knobMoved_) DrawKnob(Shape(axes));
    knobMoved_ = moving;
    bool show = moving && showWhenAxisDriven;
    if (background && background->gameObject()->activeSelf() != show) ShowAt(RestLocal(), show);
}

}  // namespace eng
