#pragma once
/// A joint with a choice of locked, limited or free motion per axis and angular drives that
/// turn the body towards a target rotation.
///
/// Frame: x = `axis`, y = `secondaryAxis` (made orthogonal to x), z = x × y, all in this
/// object's local frame. The joint rotation is the connected body's frame relative to this
/// body's joint frame, taken as identity at build time; `targetRotation` is the joint rotation
/// the drives pull towards. Hence with the identity frame and no connected body, a target of
/// Inverse(q) turns the body to face rotation q. Angular limits bound the same joint rotation:
/// its twist about x within [lowAngularXLimit, highAngularXLimit] and its swing about y and z
/// within ±angularYLimit and ±angularZLimit (an ellipse when both are limited). Note that a body
/// turning by +a about the axis gives a joint x angle of -a.
///
/// Drives are implicit springs solved inside the constraint solver, stable at any stiffness
/// for the step used; very soft drives on heavy parts are applied as explicit torques, since
/// the implicit form would not converge there. Quaternion targets need not be normalised.
///
/// Stiffness ramp: when a drive's spring is raised (a limp figure getting its strength back),
/// the spring in effect rises smoothly from its old value to the new one over
/// `stiffnessRampTime` seconds instead of jumping, so the figure does not launch itself.
/// Lowering a spring acts at once. Set `rampStiffness` false to apply every change at once.
#include "engine/math/Quaternion.h"
#include "engine/physics/Joint.h"

namespace eng {

/// Motion allowed along or about one axis.
enum class ConfigurableJointMotion { Locked = 0, Limited = 1, Free = 2 };

/// How the angular drives act: X about the axis and YZ about the other two, or one slerp drive.
enum class RotationDriveMode { XYAndZ = 0, Slerp = 1 };

/// One drive: a spring towards the target with a damper, capped at a maximum torque.
struct JointDrive {
    float positionSpring = 0.0f;               ///< N·m/rad
    float positionDamper = 0.0f;               ///< N·m·s/rad
    float maximumForce = 3.402823e38f;         ///< N·m, cap of the drive torque
    bool operator==(const JointDrive&) const = default;
};

/// A limit: angle in degrees (or distance in m for the linear limit).
struct SoftJointLimit {
    float limit = 0.0f;
    float bounciness = 0.0f;       ///< kept for authored data; limits do not bounce
    float contactDistance = 0.0f;  ///< kept for authored data
    bool operator==(const SoftJointLimit&) const = default;
};

/// Which drive a stiffness query is about.
enum class JointDriveSlot { AngularX = 0, AngularYZ = 1, Slerp = 2 };

class ConfigurableJoint final : public Joint {
public:
    Vector3 secondaryAxis = Vector3::Up();  ///< the joint's y, local
    ConfigurableJointMotion xMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion yMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion zMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularXMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularYMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularZMotion = ConfigurableJointMotion::Free;
    SoftJointLimit linearLimit;        ///< m, per limited linear axis, either side of the anchor
    SoftJointLimit lowAngularXLimit;   ///< degrees, -180..0 typically
    SoftJointLimit highAngularXLimit;  ///< degrees, 0..180 typically
    SoftJointLimit angularYLimit;      ///< degrees, 0..180, symmetric
    SoftJointLimit angularZLimit;      ///< degrees, 0..180, symmetric
    Quaternion targetRotation;         ///< joint rotation to reach (see above)
    RotationDriveMode rotationDriveMode = RotationDriveMode::XYAndZ;
    JointDrive angularXDrive;          ///< about x, in XYAndZ mode
    JointDrive angularYZDrive;         ///< about y and z, in XYAndZ mode
    JointDrive slerpDrive;             ///< about all three axes, in Slerp mode
    bool rampStiffness = true;         ///< raise springs smoothly (see above)
    float stiffnessRampTime = 1.0f;    ///< s, duration of a spring increase

    /// Spring in effect right now for a drive (differs from the authored one during a ramp).
    float EffectiveSpring(JointDriveSlot slot) const;
    /// Current joint rotation (connected frame in this joint frame); identity at build time.
    Quaternion CurrentJointRotation() const;

    void Describe(detail::JointDesc& out) const override;
};

}  // namespace eng
