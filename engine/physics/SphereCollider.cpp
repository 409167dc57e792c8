/*
 * Hands the authored sphere to the shape builder, unscaled and in local space.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/physics/internal/Shapes.h"

namespace eng {

void SphereCollider::Describe(detail::ShapeDesc& out) const {
    out.kind = detail::ShapeDesc::Kind::Sphere;
    out.center = center;
    out.radius = radius;
}

}  // namespace eng
