#pragma once
/// An on-screen jump button: while it is pressed, and for a short moment after a quick tap,
/// the engine's jump axis reads as fully pressed, so the animated player jumps exactly as with
/// the space key or the gamepad's A button. Sits on a canvas element with a raycast target.
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/PointerHandler.h"

namespace game {

class JumpButton : public eng::Component, public eng::PointerHandler {
  public:
    std::string axis = "Jump";  ///< the input axis it presses
    float minimumHold = 0.15f;  ///< s (real time), how long a tap keeps the axis pressed

    bool HandlesPress() const override { return true; }
    void OnPointerDown(const eng::PointerEvent& e) override;
    void OnPointerUp(const eng::PointerEvent& e) override;
    void Update() override;
    void OnDisable() override;

  private:
    bool held_ = false;
    bool pressing_ = false;  ///< the axis is set by this button
    float pressedAt_ = -1.0f;
};

}  // namespace game
