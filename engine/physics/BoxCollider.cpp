/*
 * Copies the box's local centre and full edge lengths, unscaled, into a shape description.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/physics/internal/Shapes.h"

namespace eng {

void BoxCollider::Describe(detail::ShapeDesc& out) const {
    out.kind = detail::ShapeDesc::Kind::Box;
    out.center = center;
    out.size = size;
}

}  // namespace eng
