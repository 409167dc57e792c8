/*
 * Turns the target with the horizontal drag and, after release, carries on at the speed of the
 * last drag event until that decays.
 */
#include "game/shop/ModelTurntable.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"

namespace game {

void ModelTurntable::Turn(float degrees) {
    if (eng::Transform* t = target.Get())
        t->SetLocalRotation(eng::Quaternion::AngleAxis(degrees, eng::Vector3::Up()) * t->localRotation());
}

void ModelTurntable::OnBeginDrag(const eng::PointerEvent&) {
    dragging_ = true;
    spin_ = 0.0f;
}

void ModelTurntable::OnDrag(const eng::PointerEvent& e) {
    // Dragging right turns the figure's front to the right, as if pushing its near side.
    const float degrees = e.delta.x * degreesPerPixel;
    Turn(degrees);
    const float dt = eng::Time::UnscaledDeltaTime();
    // A 10 pixel move at 0.35 is 3.5 degrees; over 0.02 s that stores 175 degrees per second.
    if (dt > 0.0f) spin_ = degrees / dt;
}

void ModelTurntable::OnEndDrag(const eng::PointerEvent&) { dragging_ = false; }

void ModelTurntable::Update() {
    if (dragging_ || spin_ == 0.0f) return;
    const float dt = eng::Time::UnscaledDeltaTime();
    Turn(spin_ * dt);
    // Exponential decay keeps the slowdown independent of the frame rate.
    spin_ *= std::exp(-glideDamping * dt);
    if (std::fabs(spin_) < 1.0f) spin_ = 0.0f;
}

}  // namespace game
