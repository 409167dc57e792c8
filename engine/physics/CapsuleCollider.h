#pragma once
/// A capsule collider: a cylinder with half-sphere ends along one local axis.
#include "engine/physics/Collider.h"

namespace eng {

class CapsuleCollider final : public Collider {
public:
    Vector3 center;        ///< m, local
    float radius = 0.5f;   ///< m
    float height = 2.0f;   ///< m, end to end including the caps (at least 2·radius)
    int direction = 1;     ///< axis of the capsule: 0 = x, 1 = y, 2 = z

    void Describe(detail::ShapeDesc& out) const override;
};

}  // namespace eng
