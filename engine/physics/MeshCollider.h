#pragma once
/// A convex collider: the convex hull of a point set (a mesh's vertices). Concave meshes are
/// not simulated; their hull is used.
#include <vector>

#include "engine/physics/Collider.h"

namespace eng {

class MeshCollider final : public Collider {
public:
    /// Hull points in the local frame, m. At least four points not in one plane.
    std::vector<Vector3> vertices;
    bool convex = true;  ///< always treated as convex; kept for authored data

    void Describe(detail::ShapeDesc& out) const override;
};

}  // namespace eng
