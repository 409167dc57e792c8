/*
 * Translates the authored joint settings into a joint description and reports the live spring and
 * rotation from the built constraint. Until a constraint exists, the queries fall back to the
 * authored spring and the identity rotation.
 */
#include "engine/physics/ConfigurableJoint.h"

#include "engine/physics/internal/BulletConvert.h"
#include "engine/physics/internal/JointDesc.h"
#include "engine/physics/internal/WorldImpl.h"

namespace eng {

namespace {
// The cast goes by number, so both enums must give Locked, Limited and Free the same values.
detail::Dof ToDof(ConfigurableJointMotion m) { return static_cast<detail::Dof>(static_cast<int>(m)); }
}  // namespace

void ConfigurableJoint::Describe(detail::JointDesc& out) const {
    out.linear = {ToDof(xMotion), ToDof(yMotion), ToDof(zMotion)};
    out.angular = {ToDof(angularXMotion), ToDof(angularYMotion), ToDof(angularZMotion)};
    out.linearLimit = linearLimit.limit;
    out.lowX = lowAngularXLimit.limit;
    out.highX = highAngularXLimit.limit;
    out.limitY = angularYLimit.limit;
    out.limitZ = angularZLimit.limit;
    out.slerp = rotationDriveMode == RotationDriveMode::Slerp;
    out.driveX = angularXDrive;
    out.driveYZ = angularYZDrive;
    out.driveSlerp = slerpDrive;
    out.target = targetRotation;
    out.ramp = rampStiffness;
    out.rampTime = stiffnessRampTime;
    out.hasSecondaryAxis = true;
    out.secondaryAxis = secondaryAxis;
}

float ConfigurableJoint::EffectiveSpring(JointDriveSlot slot) const {
    const size_t i = static_cast<size_t>(slot);
    // During a ramp the spring in force lags the authored one, so it is read from the slot's ramp
    // once ramps have started.
    if (state_ && state_->constraint && state_->rampsStarted) return state_->ramps[i].effective;
    // The order must match the values of JointDriveSlot, which index this array.
    const JointDrive* drives[3] = {&angularXDrive, &angularYZDrive, &slerpDrive};
    return drives[i]->positionSpring;
}

Quaternion ConfigurableJoint::CurrentJointRotation() const {
    if (!state_ || !state_->constraint) return Quaternion::Identity();
    return detail::FromBt(state_->constraint->JointRotation());
}

}  // namespace eng
