#pragma once
/// Turns the shop's displayed character when the player drags across the screen (a mouse or a
/// finger), about the vertical axis, and lets it glide to a stop after release. It sits on a
/// screen element behind the shop's panels, so drags that start on a button or a page of items
/// go to them instead.
#include "engine/core/Component.h"
#include "engine/ui/PointerHandler.h"

namespace game {

class ModelTurntable : public eng::Component, public eng::PointerHandler {
public:
    eng::Handle<eng::Transform> target;  ///< what turns (the podium's spawn point)
    float degreesPerPixel = 0.35f;
    float glideDamping = 4.0f;           ///< per second: how fast a released spin slows

    /// Degrees per second of the current glide.
    float spinSpeed() const { return spin_; }

    bool HandlesDrag() const override { return true; }
    bool HandlesPress() const override { return true; }
    void OnBeginDrag(const eng::PointerEvent& e) override;
    void OnDrag(const eng::PointerEvent& e) override;
    void OnEndDrag(const eng::PointerEvent& e) override;
    void Update() override;

private:
    void Turn(float degrees);
    bool dragging_ = false;
    float spin_ = 0.0f;
};

}  // namespace game
