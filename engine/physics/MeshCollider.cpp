/*
 * Passes the authored points on as a hull description; the `convex` flag is not read.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/physics/internal/Shapes.h"

namespace eng {

void MeshCollider::Describe(detail::ShapeDesc& out) const {
    out.kind = detail::ShapeDesc::Kind::Hull;
    out.points = vertices;
}

}  // namespace eng
