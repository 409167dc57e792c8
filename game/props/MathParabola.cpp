/*
 * Adds a hump to a straight blend: height 2 lifts t = 0.25 by 4 * 2 * 0.25 * 0.75 = 1.5.
 */
#include "game/props/MathParabola.h"

#include "engine/math/Mathf.h"

namespace game {

eng::Vector3 MathParabola::Parabola(eng::Vector3 start, eng::Vector3 end, float height, float t) {
    const float lift = 4.0f * height * t * (1.0f - t);
    return {eng::Mathf::Lerp(start.x, end.x, t), lift + eng::Mathf::Lerp(start.y, end.y, t),
            eng::Mathf::Lerp(start.z, end.z, t)};
}

}  // namespace game
