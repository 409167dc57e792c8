#pragma once
/// A sphere collider; non-uniform scale uses the largest axis.
#include "engine/physics/Collider.h"

namespace eng {

class SphereCollider final : public Collider {
public:
    Vector3 center;        ///< m, local
    float radius = 0.5f;   ///< m

    void Describe(detail::ShapeDesc& out) const override;
};

}  // namespace eng
