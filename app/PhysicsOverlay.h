#pragma once
/// The physics part of the development overlay (F3 in a window, beside the frame readout):
/// while DebugDraw is on, every enabled collider is outlined each frame, boxes as their own
/// oriented box and other shapes as their bounds: static colliders grey, colliders on a body
/// orange (a kinematic body's too) and trigger volumes green; every touching contact point is
/// a magenta cross with its normal. It only draws; it changes nothing in the world.
#include "engine/core/Runtime.h"

namespace app {

class PhysicsOverlay : public eng::EngineSystem {
public:
    /// Runs before the renderer in the same frame step (it is added ahead of it).
    void Render() override;
};

}  // namespace app
