/*
 * Links a Rigidbody component to its simulated body. Enabling it hands it to the world, which
 * attaches `state_`; disabling or destroying it takes it out again. Most methods go through
 * Ready(), which brings the body up to date before it is read or changed. Without a usable body,
 * getters fall back to the Transform or stored values, velocity setters store their value for
 * later, and forces are dropped.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/BulletConvert.h"
#include "engine/physics/internal/WorldImpl.h"

namespace eng {

using detail::FromBt;
using detail::ToBt;

// Covers a component destroyed while still in the world. After OnDisable, `state_` has to be null
// already, or the body would be removed twice.
Rigidbody::~Rigidbody() {
    if (state_) state_->world->RemoveBody(this);
}

void Rigidbody::OnEnable() {
    if (Runtime* rt = Runtime::Current()) PhysicsWorld::Ensure(*rt).impl().AddBody(this);
}

void Rigidbody::OnDisable() {
    if (state_) state_->world->RemoveBody(this);
}

// Flush applies pending work and may change this body's state, so `state_` is tested again
// afterwards, along with the body itself. Fetch the pointer anew in each method rather than
// keeping it, since a later flush can invalidate it.
detail::BodyState* Rigidbody::Ready() const {
    if (!state_) return nullptr;
    detail::WorldImpl* w = state_->world;
    w->Flush();
    if (!state_ || !state_->body) return nullptr;
    w->RefreshBody(*state_);
    return state_;
}

Vector3 Rigidbody::position() const {
    if (auto* s = Ready()) return FromBt(s->world->TransformPose(*s).getOrigin());
    return transform()->position();
}

Quaternion Rigidbody::rotation() const {
    if (auto* s = Ready()) return FromBt(s->world->TransformPose(*s).getRotation());
    return transform()->rotation();
}

void Rigidbody::SetPosition(Vector3 p) {
    // Read before the Transform is written, so the rotation kept is the one from before the move.
    Quaternion q = rotation();
    transform()->SetPositionAndRotation(p, q);
    if (auto* s = Ready()) {
        s->world->Teleport(*s, p, q);
        // Capture reads the Transform, so it has to follow the write above to record the new pose.
        s->chain.Capture(transform());
        s->placementCheckStep = s->world->stepCount();
    }
}

void Rigidbody::SetRotation(Quaternion q) {
    Vector3 p = position();
    transform()->SetPositionAndRotation(p, q);
    if (auto* s = Ready()) {
        s->world->Teleport(*s, p, q);
        s->chain.Capture(transform());
        s->placementCheckStep = s->world->stepCount();
    }
}

// Only a kinematic body gets a move target; any other body is teleported at once through
// SetPosition.
void Rigidbody::MovePosition(Vector3 p) {
    auto* s = Ready();
    if (!s || !s->isKinematic) {
        SetPosition(p);
        return;
    }
    // Keeps the rotation of a target already set, so MoveRotation(q) followed by MovePosition(p)
    // yields a target with both q and p. Taking the current pose here would discard q.
    btQuaternion rot = s->hasMoveTarget ? s->moveTarget.getRotation() : s->world->TransformPose(*s).getRotation();
    s->moveTarget = btTransform(rot, ToBt(p));
    s->hasMoveTarget = true;
}

void Rigidbody::MoveRotation(Quaternion q) {
    auto* s = Ready();
    if (!s || !s->isKinematic) {
        SetRotation(q);
        return;
    }
    btVector3 pos = s->hasMoveTarget ? s->moveTarget.getOrigin() : s->world->TransformPose(*s).getOrigin();
    s->moveTarget = btTransform(ToBt(Quaternion::Normalize(q)), pos);
    s->hasMoveTarget = true;
}

Vector3 Rigidbody::velocity() const {
    if (auto* s = Ready()) return FromBt(s->body->getLinearVelocity());
    return pendingVelocity_;
}

void Rigidbody::SetVelocity(Vector3 v) {
    if (auto* s = Ready()) {
        s->body->setLinearVelocity(ToBt(v));
        // A sleeping body is not advanced by the solver, so it is woken or the new velocity would
        // have no effect.
        s->body->activate(true);
        return;
    }
    pendingVelocity_ = v;
    hasPendingVelocity_ = true;
}

Vector3 Rigidbody::angularVelocity() const {
    if (auto* s = Ready()) return FromBt(s->body->getAngularVelocity());
    return pendingAngularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
    if (auto* s = Ready()) {
        s->body->setAngularVelocity(ToBt(w));
        s->body->activate(true);
        return;
    }
    pendingAngularVelocity_ = w;
    // One flag covers both velocities; setting either marks the pair as pending.
    hasPendingVelocity_ = true;
}

// Bullet expects an offset from the centre of mass in world axes and returns v + w × r. With v =
// 0, w = (0,2,0) and offset (1,0,0) the result is (0,0,-2).
Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
    if (auto* s = Ready())
        return FromBt(s->body->getVelocityInLocalPoint(ToBt(worldPoint) - s->body->getCenterOfMassPosition()));
    return pendingVelocity_;
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    auto* s = Ready();
    if (!s || s->isKinematic) return;
    btRigidBody& b = *s->body;
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force: b.applyCentralForce(f); break;
        // Bullet divides by mass later, so multiplying here cancels it: 3 m/s² on a 2 kg body
        // becomes 6 N, which gives 3 m/s² again. VelocityChange does the same with an impulse.
        case ForceMode::Acceleration: b.applyCentralForce(f * s->mass); break;
        case ForceMode::Impulse: b.applyCentralImpulse(f); break;
        case ForceMode::VelocityChange: b.applyCentralImpulse(f * s->mass); break;
    }
    b.activate(true);
}

void Rigidbody::AddRelativeForce(Vector3 localForce, ForceMode mode) {
    AddForce(rotation() * localForce, mode);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode) {
    auto* s = Ready();
    if (!s || s->isKinematic) return;
    btRigidBody& b = *s->body;
    const btVector3 f = ToBt(force);
    // The lever arm from the centre of mass adds a torque r × f: a force (0,0,10) at offset
    // (1,0,0) turns the body with (0,-10,0).
    const btVector3 rel = ToBt(worldPoint) - b.getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force: b.applyForce(f, rel); break;
        case ForceMode::Acceleration: b.applyForce(f * s->mass, rel); break;
        case ForceMode::Impulse: b.applyImpulse(f, rel); break;
        case ForceMode::VelocityChange: b.applyImpulse(f * s->mass, rel); break;
    }
    b.activate(true);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    auto* s = Ready();
    if (!s || s->isKinematic) return;
    btRigidBody& b = *s->body;
    const btVector3 t = ToBt(torque);
    // World inertia from the principal moments, for the modes that ignore mass.
    auto inertiaTimes = [&b](const btVector3& v) {
        const btMatrix3x3& r = b.getWorldTransform().getBasis();
        const btVector3 inv = b.getInvInertiaDiagLocal();
        btVector3 local = r.transpose() * v;
        // Dividing by the inverse moment multiplies by the moment: 3 with an inverse of 0.5
        // becomes 6. An inverse of 0 marks an axis that cannot turn, and gives 0 instead of a
        // division by zero.
        for (int k = 0; k < 3; ++k) local[k] = inv[k] > 0 ? local[k] / inv[k] : 0;
        return r * local;
    };
    switch (mode) {
        case ForceMode::Force: b.applyTorque(t); break;
        case ForceMode::Acceleration: b.applyTorque(inertiaTimes(t)); break;
        case ForceMode::Impulse: b.applyTorqueImpulse(t); break;
        // Sets the spin directly, so inertia plays no part. Bullet's setter does not apply the
        // angular factor, hence the product: t = (1,2,3) with factor (1,0,1) adds (1,0,3).
        case ForceMode::VelocityChange: b.setAngularVelocity(b.getAngularVelocity() + t * b.getAngularFactor()); break;
    }
    b.activate(true);
}

void Rigidbody::AddRelativeTorque(Vector3 localTorque, ForceMode mode) {
    AddTorque(rotation() * localTorque, mode);
}

Vector3 Rigidbody::centerOfMass() const {
    if (auto* s = Ready()) return FromBt(s->comOffset.getOrigin());
    return comOverridden_ ? comOverride_ : Vector3::Zero();
}

void Rigidbody::SetCenterOfMass(Vector3 local) {
    // Stored before Ready, so the rebuild below runs with the override in place; with no body yet,
    // centerOfMass() still returns it.
    comOverridden_ = true;
    comOverride_ = local;
    if (auto* s = Ready()) s->world->RebuildBodyShape(*s);
}

void Rigidbody::ResetCenterOfMass() {
    comOverridden_ = false;
    if (auto* s = Ready()) s->world->RebuildBodyShape(*s);
}

Vector3 Rigidbody::worldCenterOfMass() const {
    if (auto* s = Ready()) return FromBt(s->body->getCenterOfMassPosition());
    return transform()->TransformPoint(centerOfMass());
}

Vector3 Rigidbody::inertiaTensor() const {
    if (auto* s = Ready()) return FromBt(s->inertiaPerKg * s->mass);
    return Vector3(0.1f, 0.1f, 0.1f) * mass;
}

bool Rigidbody::IsSleeping() const {
    auto* s = Ready();
    return s && !s->isKinematic && s->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
    auto* s = Ready();
    if (!s || s->isKinematic || s->neverSleep) return;
    // Speeds are cleared first, so the body is at rest when something wakes it.
    s->body->setLinearVelocity(btVector3(0, 0, 0));
    s->body->setAngularVelocity(btVector3(0, 0, 0));
    s->body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (auto* s = Ready()) s->body->activate(true);
}

}  // namespace eng
