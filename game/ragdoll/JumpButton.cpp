/*
 * Derives one pressed state from the finger and the time of the last press, and forwards its
 * changes to the input axis.
 */
#include "game/ragdoll/JumpButton.h"

#include "engine/core/Input.h"
#include "engine/core/Time.h"

namespace game {

void JumpButton::OnPointerDown(const eng::PointerEvent&) {
    held_ = true;
    pressedAt_ = eng::Time::RealtimeSinceStartup();
    Update();
}

void JumpButton::OnPointerUp(const eng::PointerEvent&) {
    held_ = false;
}

// A tap at 10.00 s released at 10.05 s still reads as pressed until 10.15 s.
void JumpButton::Update() {
    const bool press =
        held_ || (pressedAt_ >= 0.0f && eng::Time::RealtimeSinceStartup() - pressedAt_ < minimumHold);
    if (press == pressing_) return;
    pressing_ = press;
    eng::Input::State().SetAnalogAxis(axis, press ? 1.0f : 0.0f);
}

void JumpButton::OnDisable() {
    held_ = false;
    pressedAt_ = -1.0f;
    if (pressing_) eng::Input::State().SetAnalogAxis(axis, 0.0f);
    pressing_ = false;
}

}  // namespace game
