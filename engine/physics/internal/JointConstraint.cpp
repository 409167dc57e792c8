/*
 * Plans one joint's solver rows afresh each step and hands them to Bullet. Prepare keeps the
 * previous rows for their impulses, measures how far the two joint frames are apart, appends
 * linear, limit and drive rows, then seeds them from the old impulses. getInfo1 and getInfo2 only
 * copy that plan, so the count one reports fits the rows the other writes as long as no Prepare
 * runs in between. Very soft drives make no row: they change the bodies' velocities inside
 * Prepare, so a second call in the same step would push twice.
 */
#include "engine/physics/internal/JointConstraint.h"

#include <algorithm>
#include <cmath>

#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace eng::detail {
namespace {

constexpr btScalar kTinyLimit = btScalar(1e-4);  // rad; a limited axis below this is locked
constexpr int kOurConstraintType = 0x4a4e5431;    // marks our constraints among Bullet's

// q and -q are the same rotation; keeping w >= 0 picks the one that turns at most 180°. A turn of
// 270° about x has w = cos 135° < 0, and negated it reads as 90° about -x.
btQuaternion Canonical(btQuaternion q) {
    q.normalize();
    return q.w() < 0 ? -q : q;
}

}  // namespace

// The vector part of a unit quaternion is axis · sin(angle/2), so atan2 of its length and w gives
// the half angle. Near zero the division by s would break down, and there sin(angle/2) ≈ angle/2
// makes 2v the answer.
btVector3 RotationVector(const btQuaternion& in) {
    btQuaternion q = Canonical(in);
    btVector3 v(q.x(), q.y(), q.z());
    btScalar s = v.length();
    if (s < btScalar(1e-9)) return v * 2;  // small-angle limit
    btScalar angle = 2 * std::atan2(s, q.w());
    return v * (angle / s);
}

JointConstraint::JointConstraint(btRigidBody& a, btRigidBody* b, const btTransform& frameA, const btTransform& frameB)
    : btTypedConstraint(D6_CONSTRAINT_TYPE, a, b ? *b : getFixedBody()), frameA_(frameA), frameB_(frameB) {
    // Bullet's own six-axis joints carry the same D6 type, so this tag is what lets Of tell ours
    // apart before its static_cast.
    setUserConstraintType(kOurConstraintType);
}

JointConstraint* JointConstraint::Of(btTypedConstraint* c) {
    return c && c->getUserConstraintType() == kOurConstraintType ? static_cast<JointConstraint*>(c) : nullptr;
}

btTransform JointConstraint::WorldFrameA() const { return m_rbA.getCenterOfMassTransform() * frameA_; }
btTransform JointConstraint::WorldFrameB() const { return m_rbB.getCenterOfMassTransform() * frameB_; }

btQuaternion JointConstraint::JointRotation() const {
    return Canonical(WorldFrameA().getRotation().inverse() * WorldFrameB().getRotation());
}

// The swap has to come before the clear: it saves the solved impulses and reuses the older buffer.
// A step of h <= 0 plans nothing, since the rows divide by h, and it also leaves the following
// step no impulses to start from.
void JointConstraint::Prepare(btScalar h) {
    last_.swap(rows_);
    rows_.clear();
    implicitDrives_ = explicitDrives_ = 0;
    if (h <= 0) return;
    const btTransform wa = WorldFrameA();
    const btTransform wb = WorldFrameB();
    AddLinearRows(wa, wb, h);
    AddAngularRows(wa, h);
    WarmFromLastStep();
}

// A key occurs at most once per step, so the first match is the only one. The dot product keeps
// the share of the old impulse along the new direction: after the axis turns by 60°, half remains.
// A row with no predecessor starts from 0.
void JointConstraint::WarmFromLastStep() {
    for (Row& row : rows_) {
        for (const Row& old : last_) {
            if (old.key != row.key) continue;
            row.warm = old.impulse * old.dir.dot(row.dir);
            break;
        }
        // A step whose solve is skipped (an island asleep) keeps the impulse for the next.
        row.impulse = row.warm;
    }
}

void JointConstraint::AddLinearRows(const btTransform& wa, const btTransform& wb, btScalar h) {
    const btVector3 pA = wa.getOrigin(), pB = wb.getOrigin();
    const btVector3 rA = pA - m_rbA.getCenterOfMassPosition();
    const btVector3 rB = pB - m_rbB.getCenterOfMassPosition();
    const btMatrix3x3& basis = wa.getBasis();
    for (int i = 0; i < 3; ++i) {
        Dof dof = params.linear[static_cast<size_t>(i)];
        if (dof == Dof::Free) continue;
        const btVector3 n = basis.getColumn(i);
        // Offset of B's anchor from A's along A's axis i. Each axis is limited separately, so the
        // permitted region is a box, not a ball.
        const btScalar d = n.dot(pB - pA);
        btScalar velocity = 0, lo = -SIMD_INFINITY, hi = SIMD_INFINITY;
        if (dof == Dof::Locked || params.linearLimit <= 0) {
            velocity = params.erp * -d / h;
        } else if (d > params.linearLimit) {
            // With limit 0.1 m, d = 0.15, erp 0.6 and h = 0.02 the target is 0.6 · (-0.05) / 0.02
            // = -1.5 m/s. The upper bound of 0 lets the row push B back but never hold it out at
            // the limit.
            velocity = params.erp * (params.linearLimit - d) / h;
            hi = 0;
        } else if (d < -params.linearLimit) {
            velocity = params.erp * (-params.linearLimit - d) / h;
            lo = 0;
        } else {
            continue;
        }
        // Rows are made where they are kept: the step plans a few hundred of them.
        Row& row = rows_.emplace_back();
        row.linA = -n;
        row.angA = -rA.cross(n);
        row.linB = n;
        row.angB = rB.cross(n);
        row.dir = n;
        row.key = static_cast<unsigned char>(kLinear + i);
        row.velocity = velocity;
        row.lo = lo;
        row.hi = hi;
    }
}

// `error` is the turn about `axis` that B still has to make relative to A, so a positive error
// asks for a positive relative angular velocity.
void JointConstraint::AddAngularRow(unsigned char key, const btVector3& axis, btScalar error, btScalar h, btScalar lo,
                                    btScalar hi) {
    Row& row = rows_.emplace_back();
    row.linA = row.linB = btVector3(0, 0, 0);
    row.angA = -axis;
    row.angB = axis;
    row.dir = axis;
    row.key = key;
    row.velocity = params.erp * error / h;
    row.lo = lo;
    row.hi = hi;
}

// A drive is the implicit spring-damper of the integrator solved as a soft row: with step h,
// spring k, damper c and the row's effective inverse inertia A = n·(IA⁻¹ + IB⁻¹)·n,
//   ERP = h·k / (h·k + c),  CFM = 1 / ((h²·k + h·c)·A)
// (Bullet's CFM is relative to the row's effective mass). Under a constant torque T the row
// settles at exactly T / k. Sequential impulses diverge as CFM approaches 1, which very soft
// drives on heavy parts reach; those are applied as an explicit impulse instead, with the
// implicit damping term kept, h·(k·θ − (c + k·h)·ω), which is stable in that regime.
void JointConstraint::AddDriveRow(unsigned char key, const btVector3& n, btScalar theta, const DriveParams& d,
                                  btScalar h) {
    const btScalar invA = n.dot(m_rbA.getInvInertiaTensorWorld() * n) + n.dot(m_rbB.getInvInertiaTensorWorld() * n);
    const btScalar soft = h * h * d.spring + h * d.damper;
    if (invA <= 0 || soft <= 0) return;
    const btScalar cfm = 1 / (soft * invA);
    const btScalar maxImpulse = d.maxTorque >= SIMD_INFINITY ? SIMD_INFINITY : d.maxTorque * h;
    // With h = 0.01 and invA = 100, spring 10 and damper 1 give soft = 0.011 and cfm ≈ 0.91, which
    // goes explicit at the default threshold of 0.8; ten times stiffer gives 0.09 and a solver
    // row.
    if (cfm > params.explicitCfm) {
        ++explicitDrives_;
        // A pair at rest is left alone, though the drive has already been counted.
        if (!m_rbA.isActive() && !m_rbB.isActive()) return;
        const btScalar omega = n.dot(m_rbB.getAngularVelocity() - m_rbA.getAngularVelocity());
        btScalar impulse = h * (d.spring * theta - (d.damper + d.spring * h) * omega);
        impulse = std::clamp(impulse, -maxImpulse, maxImpulse);
        // Equal and opposite impulses, applied at once: the drive of the next axis already reads
        // the changed velocities.
        m_rbA.applyTorqueImpulse(-impulse * n);
        if (!m_rbB.isStaticOrKinematicObject()) m_rbB.applyTorqueImpulse(impulse * n);
        return;
    }
    ++implicitDrives_;
    Row& row = rows_.emplace_back();
    row.linA = row.linB = btVector3(0, 0, 0);
    row.angA = -n;
    row.angB = n;
    row.dir = n;
    row.key = key;
    // The denominator is above zero because soft is. A pure damper gets erp 0, so its row just
    // aims for zero relative velocity.
    const btScalar erp = h * d.spring / (h * d.spring + d.damper);
    row.velocity = erp * theta / h;
    row.cfm = cfm;
    row.lo = -maxImpulse;
    row.hi = maxImpulse;
}

void JointConstraint::AddAngularRows(const btTransform& wa, btScalar h) {
    const btMatrix3x3& basis = wa.getBasis();
    const btVector3 axes[3] = {basis.getColumn(0), basis.getColumn(1), basis.getColumn(2)};
    const btQuaternion q = Canonical(wa.getRotation().inverse() * m_rbB.getCenterOfMassTransform().getRotation() *
                                     frameB_.getRotation());
    const auto& ang = params.angular;
    auto key = [](int base, int i) { return static_cast<unsigned char>(base + i); };
    auto Lock = [&](int i) { return key(kAngularLock, i); };
    auto SwingLimit = [&](int i) { return key(kSwingLimit, i - 1); };
    auto Drive = [&](int i) { return key(kDrive, i); };
    // Locking a tiny swing limit also keeps it out of the cone test below, which divides by the
    // limits. Twist has no such threshold.
    auto locked = [&](int i, btScalar limit) {
        return ang[static_cast<size_t>(i)] == Dof::Locked ||
               (ang[static_cast<size_t>(i)] == Dof::Limited && limit < kTinyLimit);
    };
    const bool lockX = ang[0] == Dof::Locked;
    const bool lockY = locked(1, params.swingY), lockZ = locked(2, params.swingZ);

    if (lockX && lockY && lockZ) {
        // Welded: the rotation vector of q⁻¹ is the exact left-hand correction.
        const btVector3 e = RotationVector(q.inverse());
        for (int i = 0; i < 3; ++i) AddAngularRow(Lock(i), axes[i], e[i], h, -SIMD_INFINITY, SIMD_INFINITY);
        return;
    }

    // Twist about x and swing about y/z, with q = swing · twist.
    btQuaternion twist(q.x(), 0, 0, q.w());
    btScalar twistAngle = 0;
    // At a swing of 180° both x and w vanish and the twist is undefined; it is taken as zero,
    // since normalizing would divide by zero.
    if (twist.length2() < btScalar(1e-12)) {
        twist = btQuaternion::getIdentity();
    } else {
        twist.normalize();
        twistAngle = 2 * std::atan2(twist.x(), twist.w());
    }
    // Removing the twist leaves no x component, so y and z hold the whole swing.
    const btVector3 swing = RotationVector(q * twist.inverse());
    const btScalar sy = swing.y(), sz = swing.z();

    if (lockX) {
        AddAngularRow(Lock(0), axes[0], -twistAngle, h, -SIMD_INFINITY, SIMD_INFINITY);
    } else if (ang[0] == Dof::Limited) {
        // Below the range only positive impulses are allowed, above it only negative ones; inside
        // it there is no row.
        if (twistAngle < params.lowTwist) AddAngularRow(kTwistLimit, axes[0], params.lowTwist - twistAngle, h, 0, SIMD_INFINITY);
        else if (twistAngle > params.highTwist)
            AddAngularRow(kTwistLimit, axes[0], params.highTwist - twistAngle, h, -SIMD_INFINITY, 0);
    }
    if (lockY) AddAngularRow(Lock(1), axes[1], -sy, h, -SIMD_INFINITY, SIMD_INFINITY);
    if (lockZ) AddAngularRow(Lock(2), axes[2], -sz, h, -SIMD_INFINITY, SIMD_INFINITY);
    const bool limY = !lockY && ang[1] == Dof::Limited;
    const bool limZ = !lockZ && ang[2] == Dof::Limited;
    if (limY && limZ) {
        // Elliptic cone: push back along the swing direction past the ellipse.
        const btScalar ey = sy / params.swingY, ez = sz / params.swingZ;
        if (ey * ey + ez * ez > 1) {
            const btScalar theta = std::sqrt(sy * sy + sz * sz);
            const btScalar dy = sy / theta, dz = sz / theta;
            const btScalar ly = dy / params.swingY, lz = dz / params.swingZ;
            // Radius of the ellipse in the direction of the swing. For limits 0.4 and 0.2 and a
            // swing of (0.3, 0.2), theta ≈ 0.361 and limit ≈ 0.288, so the error is about -0.072
            // rad. theta cannot be zero here, as the swing lies outside the ellipse.
            const btScalar limit = 1 / std::sqrt(ly * ly + lz * lz);
            AddAngularRow(kConeLimit, axes[1] * dy + axes[2] * dz, limit - theta, h, -SIMD_INFINITY, 0);
        }
    } else {
        auto oneSided = [&](int i, btScalar angle, btScalar limit) {
            if (angle > limit) AddAngularRow(SwingLimit(i), axes[i], limit - angle, h, -SIMD_INFINITY, 0);
            else if (angle < -limit) AddAngularRow(SwingLimit(i), axes[i], -limit - angle, h, 0, SIMD_INFINITY);
        };
        if (limY) oneSided(1, sy, params.swingY);
        if (limZ) oneSided(2, sz, params.swingZ);
    }

    // Drives pull q towards the target: the left-hand correction is target · q⁻¹.
    const btVector3 err = RotationVector(params.target * q.inverse());
    // Limited axes are driven too, alongside their limit row; locked ones are not, including those
    // locked for a tiny limit.
    const bool free[3] = {!lockX, !lockY, !lockZ};
    if (params.slerp) {
        if (params.driveSlerp.Active())
            for (int i = 0; i < 3; ++i)
                if (free[i]) AddDriveRow(Drive(i), axes[i], err[i], params.driveSlerp, h);
    } else {
        if (free[0] && params.driveX.Active()) AddDriveRow(Drive(0), axes[0], err[0], params.driveX, h);
        if (params.driveYZ.Active())
            for (int i = 1; i < 3; ++i)
                if (free[i]) AddDriveRow(Drive(i), axes[i], err[i], params.driveYZ, h);
    }
}

void JointConstraint::getInfo1(btConstraintInfo1* info) {
    info->m_numConstraintRows = static_cast<int>(rows_.size());
    info->nub = 0;
}

void JointConstraint::getInfo2(btConstraintInfo2* info) {
    const int skip = info->rowskip;
    for (size_t r = 0; r < rows_.size(); ++r) {
        const Row& row = rows_[r];
        // Bullet interleaves its rows, so row r starts r · rowskip scalars into each array.
        const int o = static_cast<int>(r) * skip;
        for (int k = 0; k < 3; ++k) {
            info->m_J1linearAxis[o + k] = row.linA[k];
            info->m_J1angularAxis[o + k] = row.angA[k];
            if (info->m_J2linearAxis) info->m_J2linearAxis[o + k] = row.linB[k];
            if (info->m_J2angularAxis) info->m_J2angularAxis[o + k] = row.angB[k];
        }
        // erp and 1/h are already in this velocity, so Bullet's own values in `info` are not
        // applied again.
        info->m_constraintError[o] = row.velocity;
        info->cfm[o] = row.cfm;
        info->m_lowerLimit[o] = row.lo;
        info->m_upperLimit[o] = row.hi;
    }
}

}  // namespace eng::detail
