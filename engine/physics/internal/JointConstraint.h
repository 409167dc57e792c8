#pragma once
// Our joint constraint for Bullet: locked or limited linear rows at the anchor, locked or
// limited twist and swing rows, and angular drives as implicit springs solved with the other
// rows. Internal to engine/physics (the physics benchmark builds it directly too).
#include <array>
#include <vector>

#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>

namespace eng::detail {

/// Motion of one degree of freedom.
enum class Dof : unsigned char { Locked = 0, Limited = 1, Free = 2 };

/// One drive in effect: spring N·m/rad, damper N·m·s/rad, maximum torque N·m.
struct DriveParams {
    btScalar spring = 0;
    btScalar damper = 0;
    btScalar maxTorque = SIMD_INFINITY;
    bool Active() const { return spring > 0 || damper > 0; }
};

/// Everything the rows need besides the bodies; refreshed from the joint component each step.
struct JointParams {
    std::array<Dof, 3> linear{Dof::Free, Dof::Free, Dof::Free};
    std::array<Dof, 3> angular{Dof::Free, Dof::Free, Dof::Free};
    btScalar linearLimit = 0;            ///< m
    btScalar lowTwist = 0, highTwist = 0;  ///< rad
    btScalar swingY = 0, swingZ = 0;     ///< rad
    bool slerp = false;
    DriveParams driveX, driveYZ, driveSlerp;
    btQuaternion target = btQuaternion::getIdentity();  ///< unit, joint space
    btScalar erp = 0.6f;                 ///< locked and limit rows
    btScalar explicitCfm = 0.8f;         ///< drive rows softer than this go explicit
};

class JointConstraint final : public btTypedConstraint {
public:
    /// `frameA` in A's centre-of-mass frame; `frameB` in B's, or in world space when b is null.
    JointConstraint(btRigidBody& a, btRigidBody* b, const btTransform& frameA, const btTransform& frameB);

    JointParams params;

    void SetFrames(const btTransform& frameA, const btTransform& frameB) {
        frameA_ = frameA;
        frameB_ = frameB;
    }
    const btTransform& frameA() const { return frameA_; }
    const btTransform& frameB() const { return frameB_; }

    /// Plans this step's rows at the current poses and applies the explicit drive torques.
    /// Call once before every step, with the step length in seconds.
    void Prepare(btScalar h);

    /// Joint rotation: B's joint frame in A's joint frame.
    btQuaternion JointRotation() const;
    btTransform WorldFrameA() const;
    btTransform WorldFrameB() const;
    /// Our constraint behind a Bullet one, or nullptr when it is another kind.
    static JointConstraint* Of(btTypedConstraint* c);

    /// Rows planned by the last Prepare, and the impulse each starts the solve from: what the
    /// same row (same role, same axis) ended the last solve with, turned onto its new axis.
    int RowCount() const { return static_cast<int>(rows_.size()); }
    btScalar WarmImpulse(int row) const { return rows_[static_cast<size_t>(row)].warm; }
    /// The solver hands back each row's impulse at the end of a solve.
    void SetSolvedImpulse(int row, btScalar impulse) { rows_[static_cast<size_t>(row)].impulse = impulse; }

    /// Rows planned by the last Prepare (tests look at the explicit/implicit split).
    int implicitDriveRows() const { return implicitDrives_; }
    int explicitDriveRows() const { return explicitDrives_; }

    void getInfo1(btConstraintInfo1* info) override;
    void getInfo2(btConstraintInfo2* info) override;
    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0; }

private:
    /// Role of a row, kept across steps so a row can start from its own last impulse.
    enum Key : unsigned char {
        kLinear = 0,       // + axis 0..2
        kAngularLock = 3,  // + axis 0..2
        kTwistLimit = 6,
        kSwingLimit = 7,   // + axis 0..1 (y, z)
        kConeLimit = 9,
        kDrive = 10,       // + axis 0..2
    };
    struct Row {
        btVector3 linA, angA, linB, angB;
        btVector3 dir;          ///< unit world direction the row pushes along or turns about
        btScalar warm = 0;      ///< impulse the solve starts from
        btScalar impulse = 0;   ///< impulse at the end of the last solve
        unsigned char key = 0;
        btScalar velocity = 0;  ///< target of J·v, m/s or rad/s
        btScalar cfm = 0;
        btScalar lo = -SIMD_INFINITY, hi = SIMD_INFINITY;
    };
    void AddLinearRows(const btTransform& wa, const btTransform& wb, btScalar h);
    void AddAngularRows(const btTransform& wa, btScalar h);
    void AddAngularRow(unsigned char key, const btVector3& axis, btScalar error, btScalar h, btScalar lo,
                       btScalar hi);
    void AddDriveRow(unsigned char key, const btVector3& axis, btScalar error, const DriveParams& d, btScalar h);
    void WarmFromLastStep();

    btTransform frameA_, frameB_;
    std::vector<Row> rows_;
    std::vector<Row> last_;  ///< the rows of the step before, with their impulses
    int implicitDrives_ = 0;
    int explicitDrives_ = 0;
};

/// Rotation vector (axis × angle, rad) of a unit quaternion, taking the shorter way round.
btVector3 RotationVector(const btQuaternion& q);

}  // namespace eng::detail
