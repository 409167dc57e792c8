#pragma once
// Collider geometry and its Bullet shapes. Internal to engine/physics.
#include <memory>
#include <vector>

#include <LinearMath/btTransform.h>

#include "engine/math/Bounds.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

class btCollisionShape;

namespace eng::detail {

/// Authored geometry of a collider in its object's local frame, before scaling.
struct ShapeDesc {
    enum class Kind { Box, Sphere, Capsule, Hull };
    Kind kind = Kind::Box;
    Vector3 center;
    Vector3 size = Vector3::One();
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;
    std::vector<Vector3> points;

    bool operator==(const ShapeDesc&) const = default;
};

/// A built shape: the Bullet shape, its pose in the collider object's (unscaled) frame and the
/// numbers the mass properties need.
struct BuiltShape {
    std::unique_ptr<btCollisionShape> shape;
    btTransform offset;        ///< shape frame in the collider object's frame
    float volume = 0.0f;       ///< m³
    float minHalfExtent = 0.0f;  ///< m, thinnest half dimension (for continuous collision)
};

/// Builds the shape for `desc` scaled by `scale` (the collider Transform's lossy scale).
BuiltShape BuildShape(const ShapeDesc& desc, Vector3 scale);

/// Nearest point of the shape placed at (position, rotation) to `point` (the point itself inside).
Vector3 ClosestPointOnShape(const ShapeDesc& desc, Vector3 scale, Vector3 position, Quaternion rotation, Vector3 point);

/// World-aligned bounds of the shape at (position, rotation).
Bounds ShapeBounds(const ShapeDesc& desc, Vector3 scale, Vector3 position, Quaternion rotation);

}  // namespace eng::detail
