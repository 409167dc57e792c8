#pragma once
/// Base of the joints. A joint sits on an object with a Rigidbody and links that body to
/// `connectedBody`, or to the world when there is none. Its frame is captured when the physics
/// layer builds it (at the next physics step after it is enabled, and again whenever the
/// connected body, the anchors, the axes or `enableCollision` change): the relative pose of the
/// two bodies at that moment is the joint's rest pose.
///
/// A joint whose force reaches `breakForce` (or torque `breakTorque`) after a physics step is
/// removed from the simulation, every JointBreakListener on its object is told once, and the
/// joint component is destroyed (GetComponent no longer finds it at once).
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"

namespace eng {

class Rigidbody;

namespace detail {
struct JointState;
struct JointDesc;
class WorldImpl;
}  // namespace detail

/// Implemented by components that want to hear that a joint on their object broke.
class JointBreakListener {
public:
    virtual ~JointBreakListener() = default;
    /// `breakForce` is the joint's break force (N) at the moment it broke.
    virtual void OnJointBreak(float breakForce) = 0;
};

class Joint : public Component {
public:
    /// The other body; none links to the world.
    Handle<Rigidbody> connectedBody;
    Vector3 anchor;                         ///< m, in this object's local frame
    Vector3 axis = Vector3::Right();        ///< primary axis (the joint's x), local
    /// When true the connected anchor is placed where `anchor` is at build time (and written
    /// back to `connectedAnchor`).
    bool autoConfigureConnectedAnchor = true;
    Vector3 connectedAnchor;                ///< m, in the connected body's local frame (world if none)
    float breakForce = Mathf::Infinity;     ///< N; the joint breaks when its force reaches this
    float breakTorque = Mathf::Infinity;    ///< N·m
    bool enableCollision = false;           ///< the two linked bodies collide with each other

    /// Force and torque the joint applied to this body in the last step, N and N·m.
    Vector3 currentForce() const;
    Vector3 currentTorque() const;
    /// True while the joint acts in a physics world (built and not broken).
    bool IsSimulated() const;
    bool IsBroken() const { return broken_; }

    /// Motion, limits and drives of this joint type (for the physics layer).
    virtual void Describe(detail::JointDesc& out) const = 0;

    void OnEnable() override;
    void OnDisable() override;
    ~Joint() override;

protected:
    Joint() = default;
    detail::JointState* state_ = nullptr;

private:
    friend class detail::WorldImpl;
    bool broken_ = false;
};

}  // namespace eng
