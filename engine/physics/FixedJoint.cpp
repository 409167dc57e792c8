/*
 * Describes a weld by locking all six degrees of freedom, so no secondary axis is needed.
 */
#include "engine/physics/FixedJoint.h"

#include "engine/physics/internal/JointDesc.h"

namespace eng {

void FixedJoint::Describe(detail::JointDesc& out) const {
    out.linear = {detail::Dof::Locked, detail::Dof::Locked, detail::Dof::Locked};
    out.angular = {detail::Dof::Locked, detail::Dof::Locked, detail::Dof::Locked};
    out.hasSecondaryAxis = false;
}

}  // namespace eng
