#pragma once
/// The throw arcs' curve: a parabola from `start` to `end` that passes `height` above the
/// straight line between them at t = 0.5. Stateless.
#include "engine/math/Vector3.h"

namespace game {

struct MathParabola {
    /// x and z blend linearly from start to end; y = 4 h t (1 - t) + lerp(start.y, end.y, t).
    /// t is clamped to 0..1 in the blends.
    static eng::Vector3 Parabola(eng::Vector3 start, eng::Vector3 end, float height, float t);
};

}  // namespace game
