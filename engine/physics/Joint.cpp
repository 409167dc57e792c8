/*
 * Adds the joint to the physics world while enabled and reads back the load on body A; forces are
 * zero until a constraint exists.
 */
#include "engine/physics/Joint.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/BulletConvert.h"
#include "engine/physics/internal/WorldImpl.h"

namespace eng {

Joint::~Joint() {
    if (state_) state_->world->RemoveJoint(this);
}

void Joint::OnEnable() {
    // A broken joint stays out of the world even when it is enabled again.
    if (broken_) return;
    if (Runtime* rt = Runtime::Current()) PhysicsWorld::Ensure(*rt).impl().AddJoint(this);
}

void Joint::OnDisable() {
    if (state_) state_->world->RemoveJoint(this);
}

bool Joint::IsSimulated() const { return state_ && state_->constraint; }

Vector3 Joint::currentForce() const {
    if (!IsSimulated()) return Vector3::Zero();
    return detail::FromBt(state_->feedback->m_appliedForceBodyA);
}

Vector3 Joint::currentTorque() const {
    if (!IsSimulated()) return Vector3::Zero();
    const btVector3 force = state_->feedback->m_appliedForceBodyA;
    const btVector3 rA =
        state_->constraint->WorldFrameA().getOrigin() - state_->a->body->getCenterOfMassPosition();
    // Bullet's torque is about the centre of mass; subtracting rA × force leaves the torque about
    // the joint's anchor.
    return detail::FromBt(state_->feedback->m_appliedTorqueBodyA - rA.cross(force));
}

}  // namespace eng
