#pragma once
/// Base of the collision shapes. A collider belongs to the nearest enabled Rigidbody on its
/// object or above it in the hierarchy (and then moves with that body); without one it is
/// static. A trigger collider does not collide: it reports OnTriggerEnter / Stay / Exit to the
/// components of both objects (and of their bodies' objects) when it starts, keeps and stops
/// overlapping another collider, provided at least one of the two has a body.
///
/// Geometry fields are in the collider object's local frame and are scaled by its Transform's
/// scale; changes take effect at the next physics step.
#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicMaterial.h"

namespace eng {

class Rigidbody;

namespace detail {
struct ColliderState;
struct ShapeDesc;
class WorldImpl;
}  // namespace detail

class Collider : public Component {
public:
    bool isTrigger = false;    ///< overlaps are reported instead of collided with; switchable
    PhysicMaterial material;   ///< friction and bounciness, averaged with the other collider's

    /// The body this collider moves with, or nullptr for a static collider.
    Rigidbody* attachedRigidbody() const;
    /// World-aligned box around the collider at its Transform's current pose.
    Bounds bounds() const;
    /// The point of the collider nearest to `point` (the point itself when it is inside).
    Vector3 ClosestPoint(Vector3 point) const;
    /// Nearest point of `bounds()`.
    Vector3 ClosestPointOnBounds(Vector3 point) const { return bounds().ClosestPoint(point); }

    /// Geometry in the collider object's local frame, before scaling (for the physics layer).
    virtual void Describe(detail::ShapeDesc& out) const = 0;

    void OnEnable() override;
    void OnDisable() override;
    ~Collider() override;

protected:
    Collider() = default;

private:
    friend class detail::WorldImpl;
    detail::ColliderState* state_ = nullptr;
};

}  // namespace eng
