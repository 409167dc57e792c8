#pragma once
/// Surface values of a collider. Two touching colliders use the average of their values
/// (friction (a + b) / 2, bounciness (a + b) / 2), whatever the solver underneath would do,
/// unless one of them asks for another friction combination (the higher mode of the two wins:
/// Average < Minimum < Multiply < Maximum), as a body that slides along the floor does.

namespace eng {

enum class PhysicMaterialCombine { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

struct PhysicMaterial {
    /// Friction while sliding, 0 (ice) to 1 or more; the solver uses this one value.
    float dynamicFriction = 0.6f;
    /// Friction at rest; kept for authored data, the solver has a single friction value.
    float staticFriction = 0.6f;
    /// 0 (no bounce) to 1 (elastic).
    float bounciness = 0.0f;
    /// How this friction is combined with the other collider's.
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;

    /// The friction of a touching pair.
    static float CombinedFriction(const PhysicMaterial& a, const PhysicMaterial& b) {
        const PhysicMaterialCombine mode =
            a.frictionCombine > b.frictionCombine ? a.frictionCombine : b.frictionCombine;
        const float x = a.dynamicFriction, y = b.dynamicFriction;
        switch (mode) {
            case PhysicMaterialCombine::Minimum: return x < y ? x : y;
            case PhysicMaterialCombine::Multiply: return x * y;
            case PhysicMaterialCombine::Maximum: return x > y ? x : y;
            default: return (x + y) * 0.5f;
        }
    }

    bool operator==(const PhysicMaterial&) const = default;
};

}  // namespace eng
