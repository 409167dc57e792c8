#pragma once
/// A box collider.
#include "engine/physics/Collider.h"

namespace eng {

class BoxCollider final : public Collider {
public:
    Vector3 center;                 ///< m, local
    Vector3 size = Vector3::One();  ///< full edge lengths, m, local

    void Describe(detail::ShapeDesc& out) const override;
};

}  // namespace eng
