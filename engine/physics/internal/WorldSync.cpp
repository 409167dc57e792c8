// The step: Transforms into the simulation, joints, the solver, poses back out, breaks.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/BulletConvert.h"
#include "engine/physics/internal/JointDesc.h"
#include "engine/physics/internal/WorldImpl.h"

namespace eng::detail {
namespace {

btTransform PoseOf(Transform* t) { return ToBt(t->position(), t->rotation()); }

btScalar Radians(float degrees) { return degrees * Mathf::Deg2Rad; }

// The basis of a joint frame in its object's local frame: x = axis, y = the secondary axis made
// orthogonal to it, z = x × y.
btMatrix3x3 JointBasis(Vector3 axis, Vector3 secondary) {
    btVector3 x = ToBt(axis);
    if (x.length2() < 1e-12f) x = btVector3(1, 0, 0);
    x.normalize();
    btVector3 y = ToBt(secondary);
    y -= x * x.dot(y);
    if (y.length2() < 1e-12f) {
        y = std::fabs(x.x()) < 0.9f ? btVector3(1, 0, 0) : btVector3(0, 1, 0);
        y -= x * x.dot(y);
    }
    y.normalize();
    btVector3 z = x.cross(y);
    return btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
}

}  // namespace

void TransformChain::Capture(Transform* t) {
    links.clear();
    for (Transform* x = t; x; x = x->parent())
        links.push_back({x, x->localPosition(), x->localRotation(), x->localScale()});
}

bool TransformChain::Changed(Transform* t) const {
    size_t i = 0;
    for (Transform* x = t; x; x = x->parent(), ++i) {
        if (i >= links.size()) return true;
        const Link& l = links[i];
        if (l.transform != x || !l.position.ExactlyEquals(x->localPosition()) ||
            !l.rotation.ExactlyEquals(x->localRotation()) || !l.scale.ExactlyEquals(x->localScale()))
            return true;
    }
    return i != links.size();
}

bool WorldImpl::ColliderChanged(ColliderState& c) const {
    Collider* comp = c.component;
    if (comp->isTrigger != c.isTrigger || comp->gameObject()->layer() != c.layer ||
        !(comp->material == c.material) || comp->transform()->parent() != c.parent)
        return true;
    // Reused between colliders: reset what a collider type may leave unset (keeps the capacity).
    ShapeDesc& d = scratchDesc_;
    d.kind = ShapeDesc::Kind::Box;
    d.center = Vector3::Zero();
    d.size = Vector3::One();
    d.radius = 0.5f;
    d.height = 2.0f;
    d.direction = 1;
    d.points.clear();
    comp->Describe(d);
    if (!(scratchDesc_ == c.desc)) return true;
    if (!comp->transform()->lossyScale().ExactlyEquals(c.scale)) return true;
    return false;
}

void WorldImpl::SyncIn(float dt) {
    // Bodies: authored fields, then poses that game code set since the last step.
    for (auto& bp : bodies_) {
        BodyState& b = *bp;
        if (!b.body) continue;
        RefreshBody(b);
        Transform* t = b.component->transform();
        if (b.hasMoveTarget) {
            b.hasMoveTarget = false;
            const btTransform from = TransformPose(b);
            const btTransform to = b.moveTarget;
            // Bullet derives a kinematic body's velocity from its last pose (the interpolation
            // transform) to its new one, so only the new pose is set: pushed bodies see the motion.
            b.body->setInterpolationWorldTransform(from * b.comOffset);
            b.body->setWorldTransform(to * b.comOffset);
            if (!b.isKinematic) b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
            world_->updateSingleAabb(b.body.get());
            t->SetPositionAndRotation(FromBt(to.getOrigin()), FromBt(to.getRotation()));
            b.chain.Capture(t);
            continue;
        }
        if (b.isKinematic) {
            b.body->setLinearVelocity(btVector3(0, 0, 0));
            b.body->setAngularVelocity(btVector3(0, 0, 0));
        }
        if (b.chain.Changed(t)) {
            Teleport(b, t->position(), t->rotation());
            b.chain.Capture(t);
        }
    }
    // Colliders: rebuilt when their authored geometry changed; static ones follow their Transform.
    for (auto& cp : colliders_) {
        ColliderState& c = *cp;
        if (c.pending) continue;
        if (ColliderChanged(c)) {
            c.pending = true;
            dirty_ = true;
            continue;
        }
        Transform* t = c.component->transform();
        if (!c.body) {
            if (c.chain.Changed(t)) {
                c.object->setWorldTransform(PoseOf(t) * c.built.offset);
                world_->updateSingleAabb(c.object.get());
                c.chain.Capture(t);
            }
        } else if (c.component->gameObject() != c.body->component->gameObject()) {
            // A child collider moved against its body: the compound must be rebuilt.
            if (c.chain.Changed(t)) {
                c.chain.Capture(t);
                btTransform local = TransformPose(*c.body).inverse() * PoseOf(t) * c.built.offset;
                const btScalar turn = std::fabs(local.getRotation().dot(c.localInBody.getRotation()));
                if (!(local.getOrigin() - c.localInBody.getOrigin()).fuzzyZero() || turn < btScalar(1 - 1e-7)) {
                    c.pending = true;
                    dirty_ = true;
                }
            }
        }
    }
    if (dirty_) Flush();
    // Joints: rebuild on frame changes, then this step's targets, ramps and rows.
    for (auto& jp : joints_) {
        JointState& j = *jp;
        Joint* comp = j.component;
        if (comp->IsBroken()) continue;
        if (j.constraint) {
            Rigidbody* connected = comp->connectedBody.Get();
            BodyState* target = connected ? connected->state_ : nullptr;
            JointDesc current;
            comp->Describe(current);
            Vector3 secondary = current.hasSecondaryAxis ? current.secondaryAxis : Vector3::Up();
            bool rebuild = target != j.b || comp->connectedBody.Id() != j.connected ||
                           !comp->anchor.ExactlyEquals(j.anchor) || !comp->axis.ExactlyEquals(j.axis) ||
                           !secondary.ExactlyEquals(j.secondaryAxis) ||
                           comp->autoConfigureConnectedAnchor != j.autoConfigure ||
                           comp->enableCollision != j.enableCollision ||
                           !comp->connectedAnchor.ExactlyEquals(j.connectedAnchor);
            if (rebuild) {
                DestroyJointConstraint(j);
                j.pending = true;
            }
        }
        if (j.pending) BuildJoint(j);
        if (!j.constraint) continue;
        UpdateJointParams(j, dt);
        j.constraint->Prepare(dt);
    }
    // Velocities before the step: the speed of an impact is read from these.
    for (auto& bp : bodies_) {
        BodyState& b = *bp;
        if (!b.body) continue;
        b.preLinear = b.body->getLinearVelocity();
        b.preAngular = b.body->getAngularVelocity();
        b.preCom = b.body->getCenterOfMassPosition();
    }
}

void WorldImpl::BuildJoint(JointState& j) {
    Joint* comp = j.component;
    if (comp->IsBroken() || comp->IsDestroyRequested()) return;
    Rigidbody* own = comp->GetComponent<Rigidbody>();
    if (!own || !own->state_ || own->state_->pending || !own->state_->body) {
        if (!own && !j.warned) Log::Errorf("Joint on \"{}\" needs a Rigidbody on the same object", comp->gameObject()->name());
        j.warned = true;
        return;
    }
    Rigidbody* connected = comp->connectedBody.Get();
    if (connected == own) connected = nullptr;
    if (connected && (!connected->state_ || connected->state_->pending || !connected->state_->body)) return;
    BodyState* a = own->state_;
    BodyState* b = connected ? connected->state_ : nullptr;

    JointDesc desc;
    comp->Describe(desc);
    Transform* ta = own->transform();
    const btTransform poseA = PoseOf(ta);
    const Vector3 scaleA = ta->lossyScale();
    btTransform frameLocal;
    frameLocal.setBasis(desc.hasSecondaryAxis ? JointBasis(comp->axis, desc.secondaryAxis) : btMatrix3x3::getIdentity());
    frameLocal.setOrigin(ToBt(Vector3::Scale(comp->anchor, scaleA)));
    const btTransform world = poseA * frameLocal;
    btVector3 anchorB;
    if (b) {
        Transform* tb = connected->transform();
        const btTransform poseB = PoseOf(tb);
        const Vector3 scaleB = tb->lossyScale();
        if (comp->autoConfigureConnectedAnchor) {
            anchorB = world.getOrigin();
            Vector3 local = FromBt(poseB.inverse() * anchorB);
            auto safeDiv = [](float v, float s) { return std::fabs(s) > 1e-9f ? v / s : v; };
            comp->connectedAnchor = Vector3(safeDiv(local.x, scaleB.x), safeDiv(local.y, scaleB.y), safeDiv(local.z, scaleB.z));
        } else {
            anchorB = poseB * ToBt(Vector3::Scale(comp->connectedAnchor, scaleB));
        }
        j.frameB = poseB.inverse() * btTransform(world.getBasis(), anchorB);
    } else {
        if (comp->autoConfigureConnectedAnchor) {
            anchorB = world.getOrigin();
            comp->connectedAnchor = FromBt(anchorB);
        } else {
            anchorB = ToBt(comp->connectedAnchor);
        }
        j.frameB = btTransform(world.getBasis(), anchorB);
    }
    j.frameA = frameLocal;
    j.a = a;
    j.b = b;
    btTransform fa = a->comOffset.inverse() * j.frameA;
    btTransform fb = b ? b->comOffset.inverse() * j.frameB : j.frameB;
    j.constraint = std::make_unique<JointConstraint>(*a->body, b ? b->body.get() : nullptr, fa, fb);
    j.feedback = std::make_unique<btJointFeedback>();
    j.constraint->enableFeedback(true);
    j.constraint->setJointFeedback(j.feedback.get());
    world_->addConstraint(j.constraint.get(), !comp->enableCollision);
    a->joints.push_back(&j);
    if (b) b->joints.push_back(&j);
    a->body->activate(true);
    if (b) b->body->activate(true);
    j.connected = comp->connectedBody.Id();
    j.anchor = comp->anchor;
    j.axis = comp->axis;
    j.secondaryAxis = desc.hasSecondaryAxis ? desc.secondaryAxis : Vector3::Up();
    j.connectedAnchor = comp->connectedAnchor;
    j.autoConfigure = comp->autoConfigureConnectedAnchor;
    j.enableCollision = comp->enableCollision;
    j.builtAtStep = steps_;
    j.pending = false;
    j.rampsStarted = false;
}

void WorldImpl::UpdateJointParams(JointState& j, float dt) {
    JointDesc desc;
    j.component->Describe(desc);
    JointParams& p = j.constraint->params;
    p.linear = desc.linear;
    p.angular = desc.angular;
    p.linearLimit = desc.linearLimit;
    p.lowTwist = Radians(std::min(desc.lowX, desc.highX));
    p.highTwist = Radians(std::max(desc.lowX, desc.highX));
    p.swingY = Radians(std::fabs(desc.limitY));
    p.swingZ = Radians(std::fabs(desc.limitZ));
    p.slerp = desc.slerp;
    btQuaternion target = ToBt(desc.target);
    p.target = target.length2() > 1e-12f ? target.normalized() : btQuaternion::getIdentity();
    p.erp = settings.jointErp;
    p.explicitCfm = settings.explicitDriveCfm;
    // Stiffness ramps: a raised spring rises along a smoothstep over the ramp time; a lowered
    // one acts at once. At build time the authored springs apply as they are.
    const JointDrive* drives[3] = {&desc.driveX, &desc.driveYZ, &desc.driveSlerp};
    for (size_t i = 0; i < 3; ++i) {
        JointState::Ramp& r = j.ramps[i];
        const float authored = std::max(0.0f, drives[i]->positionSpring);
        if (!j.rampsStarted || !desc.ramp || desc.rampTime <= 0 || authored <= r.effective) {
            r.effective = authored;
            r.active = false;
        } else {
            if (!r.active || authored != r.to) {
                r.from = r.effective;
                r.to = authored;
                r.time = 0;
                r.active = true;
            }
            r.time += dt;
            float s = Mathf::Clamp01(r.time / desc.rampTime);
            s = s * s * (3.0f - 2.0f * s);
            r.effective = r.from + (r.to - r.from) * s;
            if (r.time >= desc.rampTime) {
                r.effective = r.to;
                r.active = false;
            }
        }
    }
    j.rampsStarted = true;
    auto drive = [](const JointDrive& d, float spring) {
        DriveParams out;
        out.spring = spring;
        out.damper = std::max(0.0f, d.positionDamper);
        out.maxTorque = d.maximumForce >= 3.0e38f ? SIMD_INFINITY : std::max(0.0f, d.maximumForce);
        return out;
    };
    p.driveX = drive(desc.driveX, j.ramps[0].effective);
    p.driveYZ = drive(desc.driveYZ, j.ramps[1].effective);
    p.driveSlerp = drive(desc.driveSlerp, j.ramps[2].effective);
}

void WorldImpl::WriteBack() {
    for (auto& bp : bodies_) {
        BodyState& b = *bp;
        if (!b.body || b.isKinematic || !b.body->isActive()) continue;
        const btTransform t = TransformPose(b);
        b.component->transform()->SetPositionAndRotation(FromBt(t.getOrigin()), FromBt(t.getRotation()));
        const float maxSpin = b.component->maxAngularVelocity;
        const btVector3 w = b.body->getAngularVelocity();
        if (maxSpin >= 0 && w.length2() > maxSpin * maxSpin) b.body->setAngularVelocity(w * (maxSpin / w.length()));
    }
    // Record after every write: a child's local pose depends on its parent's new pose.
    for (auto& bp : bodies_)
        if (bp->body && !bp->isKinematic && bp->body->isActive()) bp->chain.Capture(bp->component->transform());
}

void WorldImpl::PlaceTriggers() {
    for (auto& bp : bodies_) {
        BodyState& b = *bp;
        if (!b.body || !b.body->isActive()) continue;
        const btTransform pose = TransformPose(b);
        for (ColliderState* c : b.triggers) {
            if (!c->object) continue;
            c->object->setWorldTransform(pose * c->localInBody);
            world_->updateSingleAabb(c->object.get());
            c->chain.Capture(c->component->transform());
        }
        for (ColliderState* c : b.solids)
            if (c->component->gameObject() != b.component->gameObject()) c->chain.Capture(c->component->transform());
    }
}

void WorldImpl::CheckBreaks() {
    for (auto& jp : joints_) {
        JointState& j = *jp;
        if (!j.constraint || j.builtAtStep >= steps_) continue;
        Joint* comp = j.component;
        const float maxForce = comp->breakForce, maxTorque = comp->breakTorque;
        if (!(maxForce < Mathf::Infinity) && !(maxTorque < Mathf::Infinity)) continue;
        const btVector3 force = j.feedback->m_appliedForceBodyA;
        const btVector3 rA = j.constraint->WorldFrameA().getOrigin() - j.a->body->getCenterOfMassPosition();
        const btVector3 torque = j.feedback->m_appliedTorqueBodyA - rA.cross(force);
        if (force.length() >= maxForce || torque.length() >= maxTorque) {
            DestroyJointConstraint(j);
            j.pending = false;
            comp->broken_ = true;
            breaks_.push_back({Handle<Joint>(comp), maxForce});
            Object::Destroy(comp);
        }
    }
}

void WorldImpl::Step(float dt) {
    if (dt <= 0) return;
    lastDt_ = dt;
    Flush();
    SyncIn(dt);
    world_->stepSimulation(dt, 0, dt);
    ++steps_;
    WriteBack();
    PlaceTriggers();
    // Bounds after the step, so that triggers and queries see where bodies are now.
    world_->updateAabbs();
    CheckBreaks();
    CollectContacts();
    CollectTriggers();
    Deliver();
}

void WorldImpl::SyncTransforms() {
    Flush();
    for (auto& bp : bodies_) {
        BodyState& b = *bp;
        if (!b.body) continue;
        Transform* t = b.component->transform();
        if (b.chain.Changed(t)) {
            Teleport(b, t->position(), t->rotation());
            b.chain.Capture(t);
        }
    }
    for (auto& cp : colliders_) {
        ColliderState& c = *cp;
        if (c.pending || c.body || !c.object) continue;
        Transform* t = c.component->transform();
        if (c.chain.Changed(t)) {
            c.object->setWorldTransform(PoseOf(t) * c.built.offset);
            world_->updateSingleAabb(c.object.get());
            c.chain.Capture(t);
        }
    }
}

}  // namespace eng::detail
