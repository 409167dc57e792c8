/*
 * Copies the capsule's local centre, radius, full height and axis index, unscaled, into a shape
 * description.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/physics/internal/Shapes.h"

namespace eng {

void CapsuleCollider::Describe(detail::ShapeDesc& out) const {
    out.kind = detail::ShapeDesc::Kind::Capsule;
    out.center = center;
    out.radius = radius;
    out.height = height;
    out.direction = direction;
}

}  // namespace eng
