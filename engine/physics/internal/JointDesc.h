#pragma once
// What a joint component asks of the constraint (filled by ConfigurableJoint and FixedJoint).
// Internal to engine/physics.
#include <array>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/internal/JointConstraint.h"

namespace eng::detail {

struct JointDesc {
    std::array<Dof, 3> linear{Dof::Locked, Dof::Locked, Dof::Locked};
    std::array<Dof, 3> angular{Dof::Locked, Dof::Locked, Dof::Locked};
    float linearLimit = 0.0f;                ///< m
    float lowX = 0.0f, highX = 0.0f;         ///< degrees
    float limitY = 0.0f, limitZ = 0.0f;      ///< degrees
    bool slerp = false;
    JointDrive driveX, driveYZ, driveSlerp;
    Quaternion target;
    bool ramp = false;
    float rampTime = 0.0f;                   ///< s
    bool hasSecondaryAxis = false;           ///< false: the frame is the object's own axes
    Vector3 secondaryAxis = Vector3::Up();
};

}  // namespace eng::detail
