/*
 * Turns raw key, mouse and touch input into a per-frame picture that stays steady while game code
 * reads it. Setters update what is held at once but queue presses, releases, scrolling and touch
 * events; NewFrame then publishes those queues as the frame's edges, deltas and touch list. It
 * smooths the named axes last, from the held keys and analogue values as they stand at that
 * moment. The static Input functions forward to the InputState of the current runtime, so an edge
 * is visible from one NewFrame to the next.
 */
#include "engine/core/Input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"

namespace eng {

namespace {
// Each direction has up to two alternative keys; a null entry is an unused slot.
struct AxisKeys {
    const char* axis;
    const char* negative[2];
    const char* positive[2];
};
// The axes of the project's input table.
constexpr AxisKeys kAxes[] = {
    {"Horizontal", {"a", "left"}, {"d", "right"}},
    {"Vertical", {"s", "down"}, {"w", "up"}},
    {"Jump", {nullptr, nullptr}, {"space", nullptr}},
};
const AxisKeys* FindAxis(std::string_view name) {
    for (const auto& a : kAxes)
        if (name == a.axis) return &a;
    return nullptr;
}
// Buttons are named like axes; each maps to its positive keys.
bool AnyKey(const std::set<std::string, std::less<>>& set, const char* const (&keys)[2]) {
    // The null test must come first, since a string_view cannot be built from a null pointer. Two
    // held alternatives still count as one, so "d" and "right" together give +1, not +2.
    for (const char* k : keys)
        if (k && set.count(std::string_view(k))) return true;
    return false;
}
}  // namespace

void InputState::NewFrame(float unscaledDt) {
    // The difference has to be taken before lastMouse_ is overwritten, or the delta would always
    // be zero.
    mouseDelta_ = mouse_ - lastMouse_;
    lastMouse_ = mouse_;
    scroll_ = scrollEvents_;
    scrollEvents_ = {};
    // A key pressed and released between two frames lands in both sets, so a quick tap is still
    // seen although GetKey is already false. The sources are cleared afterwards because a
    // moved-from set has no guaranteed content.
    down_ = std::move(pressedEvents_);
    up_ = std::move(releasedEvents_);
    pressedEvents_.clear();
    releasedEvents_.clear();
    for (int b = 0; b < 3; ++b) {
        mouseDown_[b] = mouseDownEv_[b];
        mouseUp_[b] = mouseUpEv_[b];
        mouseDownEv_[b] = mouseUpEv_[b] = false;
    }

    // Touches: ended ones disappear, the rest become stationary unless moved this frame.
    std::erase_if(touches_,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    // Events apply in arrival order, after the reset above, so an ended touch stays listed for
    // exactly one frame. Moves and ends for an unknown finger are dropped.
    for (const TouchEvent& ev : touchEvents_) {
        auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == ev.id; });
        if (ev.phase == TouchPhase::Began) {
            if (it == touches_.end()) {
                touches_.push_back({ev.id, ev.pos, {}, TouchPhase::Began});
            } else {
                it->deltaPosition = ev.pos - it->position;
                it->position = ev.pos;
            }
        } else if (it != touches_.end()) {
            // Deltas add up over several events in one frame: from x = 10, moves to 13 and then 18
            // give 3 + 5 = 8.
            it->deltaPosition = it->deltaPosition + (ev.pos - it->position);
            it->position = ev.pos;
            if (ev.phase == TouchPhase::Ended) {
                it->phase = TouchPhase::Ended;
            } else if (it->phase != TouchPhase::Began) {
                // A touch that began this frame keeps Began even if it also moved, so its start is
                // not hidden.
                it->phase = TouchPhase::Moved;
            }
        }
    }
    touchEvents_.clear();

    // Smoothed axes move towards the raw value at `sensitivity` units per second and fall back
    // to zero at `gravity`; reversing direction snaps through zero.
    for (const auto& a : kAxes) {
        float raw = GetAxisRaw(a.axis);
        float& s = smoothed_[a.axis];
        if (raw != 0.0f) {
            // With s = 0.9, raw = -1 and a step of 0.3, s drops to 0 here and ends the same frame
            // at -0.3.
            if ((raw > 0.0f && s < 0.0f) || (raw < 0.0f && s > 0.0f)) s = 0.0f;
            float step = sensitivity * unscaledDt;
            // The min and max stop the step from overshooting: at 3 per second and 0.1 s frames, s
            // goes 0.3, 0.6, 0.9, 1.0. A raw value that shrinks without reaching zero is also
            // followed at this rate, not at gravity.
            s = raw > s ? std::min(raw, s + step) : std::max(raw, s - step);
        } else {
            float step = gravity * unscaledDt;
            s = s > 0.0f ? std::max(0.0f, s - step) : std::min(0.0f, s + step);
        }
    }
}

void InputState::SetKey(std::string_view key, bool down) {
    std::string k(key);
    if (down) {
        // Repeated downs for a held key add no new press, and releasing a key that is not held
        // adds no release.
        if (!held_.count(k)) {
            held_.insert(k);
            pressedEvents_.insert(k);
        }
    } else if (held_.erase(k)) {
        releasedEvents_.insert(k);
    }
}

void InputState::SetAnalogAxis(std::string_view axis, float value) {
    // Zero erases the entry because GetAxis takes its mere presence as a sign to skip smoothing.
    if (value == 0.0f)
        analog_.erase(std::string(axis));
    else
        analog_[std::string(axis)] = std::clamp(value, -1.0f, 1.0f);
}

void InputState::TouchBegin(int fingerId, Vector2 position) {
    touchEvents_.push_back({fingerId, position, TouchPhase::Began});
}
void InputState::TouchMove(int fingerId, Vector2 position) {
    touchEvents_.push_back({fingerId, position, TouchPhase::Moved});
}
void InputState::TouchEnd(int fingerId, Vector2 position) {
    touchEvents_.push_back({fingerId, position, TouchPhase::Ended});
}
void InputState::SetMousePosition(Vector2 position) { mouse_ = position; }
void InputState::AddMouseScroll(Vector2 notches) { scrollEvents_ = scrollEvents_ + notches; }
void InputState::SetMouseButton(int button, bool down) {
    if (button < 0 || button > 2) return;
    if (down && !mouseHeld_[button]) mouseDownEv_[button] = true;
    if (!down && mouseHeld_[button]) mouseUpEv_[button] = true;
    mouseHeld_[button] = down;
}

void InputState::ReleaseAll() {
    // Iterates over a copy, since SetKey erases from held_. Touches need none: TouchEnd only
    // queues an event, and they leave the list through NewFrame.
    std::vector<std::string> keys(held_.begin(), held_.end());
    for (const auto& k : keys) SetKey(k, false);
    analog_.clear();
    for (int b = 0; b < 3; ++b) SetMouseButton(b, false);
    for (const Touch& t : touches_) TouchEnd(t.fingerId, t.position);
}

bool InputState::GetKey(std::string_view key) const { return held_.count(key) > 0; }
bool InputState::GetKeyDown(std::string_view key) const { return down_.count(key) > 0; }
bool InputState::GetKeyUp(std::string_view key) const { return up_.count(key) > 0; }

float InputState::GetAxisRaw(std::string_view axis) const {
    // Mouse axes return early and are not clamped: 25 pixels give 2.5.
    if (axis == "Mouse X") return mouseDelta_.x * 0.1f;
    if (axis == "Mouse Y") return mouseDelta_.y * 0.1f;
    float v = 0.0f;
    if (const AxisKeys* a = FindAxis(axis)) {
        if (AnyKey(held_, a->positive)) v += 1.0f;
        if (AnyKey(held_, a->negative)) v -= 1.0f;
    }
    if (auto it = analog_.find(axis); it != analog_.end()) v += it->second;
    // Opposite keys cancel out, and a stick adds to them: "d" with 0.5 is 1.5, clamped to 1, while
    // "a" with 0.5 is -0.5.
    return std::clamp(v, -1.0f, 1.0f);
}

float InputState::GetAxis(std::string_view axis) const {
    if (auto it = smoothed_.find(axis); it != smoothed_.end()) {
        // Analogue sources are already smooth: report them as they are.
        if (auto an = analog_.find(axis); an != analog_.end()) return GetAxisRaw(axis);
        return it->second;
    }
    // Reached by names that have no smoothed value, such as the mouse axes, or any axis before the
    // first NewFrame.
    return GetAxisRaw(axis);
}

bool InputState::GetButton(std::string_view b) const {
    const AxisKeys* a = FindAxis(b);
    // A name outside the axis table is taken as a key name, so "escape" works as a button. For an
    // axis, only the positive keys count.
    return a ? AnyKey(held_, a->positive) : GetKey(b);
}
bool InputState::GetButtonDown(std::string_view b) const {
    const AxisKeys* a = FindAxis(b);
    return a ? AnyKey(down_, a->positive) : GetKeyDown(b);
}
bool InputState::GetButtonUp(std::string_view b) const {
    const AxisKeys* a = FindAxis(b);
    return a ? AnyKey(up_, a->positive) : GetKeyUp(b);
}
bool InputState::GetMouseButton(int b) const { return b >= 0 && b < 3 && mouseHeld_[b]; }
bool InputState::GetMouseButtonDown(int b) const { return b >= 0 && b < 3 && mouseDown_[b]; }
bool InputState::GetMouseButtonUp(int b) const { return b >= 0 && b < 3 && mouseUp_[b]; }

InputDevice Input::lastDevice() { return State().lastDevice(); }

InputState& Input::State() {
    // Shared by calls made while no runtime is current, so callers get a valid reference either
    // way.
    static InputState fallback;
    Runtime* rt = Runtime::Current();
    return rt ? rt->input() : fallback;
}
float Input::GetAxis(std::string_view a) { return State().GetAxis(a); }
float Input::GetAxisRaw(std::string_view a) { return State().GetAxisRaw(a); }
Vector2 Input::MoveAxes() {
    // Both axes at 1 have length 1.41 and become about (0.71, 0.71), so diagonals are no stronger
    // than straight directions; shorter deflections keep their length.
    return Vector2::ClampMagnitude({State().GetAxisRaw("Horizontal"), State().GetAxisRaw("Vertical")}, 1.0f);
}
bool Input::GetKey(std::string_view k) { return State().GetKey(k); }
bool Input::GetKeyDown(std::string_view k) { return State().GetKeyDown(k); }
bool Input::GetKeyUp(std::string_view k) { return State().GetKeyUp(k); }
bool Input::GetButton(std::string_view b) { return State().GetButton(b); }
bool Input::GetButtonDown(std::string_view b) { return State().GetButtonDown(b); }
bool Input::GetButtonUp(std::string_view b) { return State().GetButtonUp(b); }
int Input::touchCount() { return static_cast<int>(State().Touches().size()); }
Touch Input::GetTouch(int i) {
    const auto& t = State().Touches();
    // An index out of range yields a default Touch, whose finger 0 and Began phase look like a
    // real one; compare with touchCount first.
    return i >= 0 && i < static_cast<int>(t.size()) ? t[static_cast<size_t>(i)] : Touch{};
}
Vector2 Input::mousePosition() { return State().MousePosition(); }
bool Input::GetMouseButton(int b) { return State().GetMouseButton(b); }
bool Input::GetMouseButtonDown(int b) { return State().GetMouseButtonDown(b); }
bool Input::GetMouseButtonUp(int b) { return State().GetMouseButtonUp(b); }
Vector2 Input::mouseScrollDelta() { return State().MouseScrollDelta(); }

}  // namespace eng
