#pragma once
/// Surface values of a collider. Two touching colliders use the average of their values
/// (friction (a + b) / 2, bounciness (a + b) / 2), whatever the solver underneath would do.

namespace eng {

struct PhysicMaterial {
    /// Friction while sliding, 0 (ice) to 1 or more; the solver uses this one value.
    float dynamicFriction = 0.6f;
    /// Friction at rest; kept for authored data, the solver has a single friction value.
    float staticFriction = 0.6f;
    /// 0 (no bounce) to 1 (elastic).
    float bounciness = 0.0f;

    bool operator==(const PhysicMaterial&) const = default;
};

}  // namespace eng
