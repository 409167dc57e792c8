/*
 * Drives the game's input from code by writing touches, keys and analog axes into the shared
 * InputState. Gestures that a real finger spreads over several frames are split: the press is sent
 * at once, and the tap release or first joystick drag is queued until BeforeFrame. The caller
 * therefore has to run BeforeFrame once per frame, or taps stay held. Joystick deflection goes
 * through a simulated finger when an on-screen stick is usable and through the axes otherwise.
 */
#include "engine/ui/VirtualInput.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"

namespace eng {

using eng::Vector2;

namespace {
// Prefers a joystick on the tagged object itself and searches its children only if there is none.
// An inactive or disabled stick counts as absent, which sends SetJoystick to the axes.
eng::Joystick* FindJoystick() {
    eng::GameObject* holder = eng::GameObject::FindWithTag("Joystick");
    if (!holder) return nullptr;
    eng::Joystick* j = holder->GetComponent<eng::Joystick>();
    if (!j) j = holder->GetComponentInChildren<eng::Joystick>();
    return j && j->IsActiveAndEnabled() ? j : nullptr;
}

// Where a finger lands on the joystick (its rest point) and how far one unit of deflection is.
bool JoystickGeometry(eng::Joystick* j, Vector2& rest, float& radius) {
    auto* zone = j->GetComponent<eng::RectTransform>();
    if (!zone) return false;
    eng::UiRect r = eng::Canvas::ScreenRect(zone);
    if (r.width <= 0 || r.height <= 0) return false;
    // restPosition is a fraction of the zone: with x = 0 and width 1080, 0.5 gives 540.
    rest = {r.x + r.width * j->restPosition.x, r.y + r.height * j->restPosition.y};
    radius = 0.0f;
    if (eng::RectTransform* ring = j->background.Get()) radius = eng::Canvas::ScreenRect(ring).width * 0.5f;
    // Without a usable background ring, 15% of the zone's shorter side stands in: 1080 x 800 gives
    // 120, before handleRange scales it.
    if (radius <= 0) radius = std::min(r.width, r.height) * 0.15f;
    radius *= j->handleRange;
    return true;
}
}  // namespace

// Delivers what earlier calls queued, so press and release fall in different frames.
void VirtualInput::BeforeFrame() {
    eng::InputState& in = eng::Input::State();
    for (Vector2 p : pendingTapReleases_) in.TouchEnd(kTapFinger, p);
    pendingTapReleases_.clear();
    if (pendingMove_) {
        in.TouchMove(kJoystickFinger, *pendingMove_);
        pendingMove_.reset();
    }
}

void VirtualInput::SetJoystick(Vector2 deflection) {
    eng::InputState& in = eng::Input::State();
    deflection_ = Vector2::ClampMagnitude(deflection, 1.0f);
    // The length is compared squared, so deflections shorter than 0.0001 count as letting go.
    const bool release = deflection_.SqrMagnitude() < 1e-8f;
    eng::Joystick* j = FindJoystick();
    Vector2 rest;
    float radius = 0.0f;
    if (!j || !JoystickGeometry(j, rest, radius)) {
        // No on-screen stick: a gamepad's stick feeds the same axes.
        if (fingerDown_) {
            in.TouchEnd(kJoystickFinger, {});
            fingerDown_ = false;
        }
        viaAxes_ = true;
        in.SetAnalogAxis("Horizontal", release ? 0.0f : deflection_.x);
        in.SetAnalogAxis("Vertical", release ? 0.0f : deflection_.y);
        return;
    }
    // Clears the values left from axis mode, which would otherwise persist beside the finger's
    // input.
    if (viaAxes_) {
        in.SetAnalogAxis("Horizontal", 0.0f);
        in.SetAnalogAxis("Vertical", 0.0f);
        viaAxes_ = false;
    }
    // With rest (540, 400), radius 100 and deflection (0.6, 0.8), the target is (600, 480).
    Vector2 target = rest + deflection_ * radius;
    // The active stick changed while held: lift the finger first, so the code below presses afresh
    // on the new one.
    if (fingerDown_ && pressedOn_.Get() != j) {
        in.TouchEnd(kJoystickFinger, rest);
        fingerDown_ = false;
        pendingMove_.reset();
    }
    if (release) {
        if (fingerDown_) in.TouchEnd(kJoystickFinger, rest);
        fingerDown_ = false;
        pendingMove_.reset();
        return;
    }
    if (!fingerDown_) {
        // Press at the rest point; the drag to the deflection comes in the next frame, as a
        // finger's would.
        in.TouchBegin(kJoystickFinger, rest);
        fingerDown_ = true;
        pressedOn_ = j;
        pendingMove_ = target;
    } else {
        in.TouchMove(kJoystickFinger, target);
    }
}

// Names may repeat: the first active match with a non-empty screen rectangle wins, and unsuitable
// ones are skipped.
std::optional<Vector2> VirtualInput::ElementCentre(const std::string& elementName) {
    for (eng::GameObject* g : eng::GameObject::AllObjects()) {
        if (g->name() != elementName || !g->activeInHierarchy()) continue;
        auto* rt = g->GetComponent<eng::RectTransform>();
        if (!rt) continue;
        eng::UiRect r = eng::Canvas::ScreenRect(rt);
        if (r.width <= 0 || r.height <= 0) continue;
        return Vector2(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    }
    return std::nullopt;
}

// True means the touch was sent, not that the element reacted.
bool VirtualInput::Tap(const std::string& elementName) {
    std::optional<Vector2> c = ElementCentre(elementName);
    if (!c) return false;
    TapAt(*c);
    return true;
}

void VirtualInput::TapAt(Vector2 screen) {
    eng::Input::State().TouchBegin(kTapFinger, screen);
    pendingTapReleases_.push_back(screen);
}

void VirtualInput::Key(const std::string& name, bool down) { eng::Input::State().SetKey(name, down); }

void VirtualInput::Touch(eng::TouchPhase phase, int fingerId, Vector2 screen) {
    eng::InputState& in = eng::Input::State();
    switch (phase) {
        case eng::TouchPhase::Began: in.TouchBegin(fingerId, screen); break;
        case eng::TouchPhase::Ended:
        case eng::TouchPhase::Canceled: in.TouchEnd(fingerId, screen); break;
        default: in.TouchMove(fingerId, screen); break;
    }
}

}  // namespace eng
