#pragma once
// A closed-form stand-in for Bullet's closest-point query between two primitive shapes, for the
// trigger scan and the sphere overlap query. Internal to engine/physics.
#include <cstdint>

#include <LinearMath/btTransform.h>

class btCollisionShape;

namespace eng::detail {

/// The answer of QuickOverlap.
enum class OverlapAnswer : uint8_t { No, Yes, Unsure };

/// Whether two convex shapes at these poses overlap as Bullet's closest-point query judges them:
/// each shape is its core (a point, a segment or a box) grown by its collision margin, and
/// touching counts. Handles boxes, spheres and capsules; Unsure for any other shape and
/// whenever the shapes are within `band` (m) of touching, where only Bullet's own query can say
/// what it would answer (its own error there is about 0.1 mm).
OverlapAnswer QuickOverlap(const btCollisionShape& a, const btTransform& poseA, const btCollisionShape& b,
                           const btTransform& poseB, btScalar band = btScalar(2e-3));

}  // namespace eng::detail
