// The step: Transforms into the simulation, joints, the solver, poses back out, breaks.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/BulletConvert.h"
#include "engine/physics/internal/JointDesc.h"
#include "engine/physics/internal/WorldImpl.h"

namespace eng::detail {
namespace {

btTransform PoseOf(Transform* t) { return ToBt(t->position(), t->rotation()); }

btScalar Radians(float degrees) { return degrees * Mathf::Deg2Rad; }

// The checks below visit every object each step and mostly find nothing changed; what they
// cost is waiting for memory, so the objects a few places ahead are fetched early.
constexpr size_t kStateAhead = 8;   // our records
constexpr size_t kFieldsAhead = 4;  // the components and Transforms they point at
// Components keep their own fields after the Component base.
constexpr size_t kOwnFields = sizeof(Component);
// Where a GameObject keeps its layer, after its name and tag (a hint: a wrong guess only costs time).
constexpr size_t kLayerAt = sizeof(Object) + 2 * sizeof(std::string);

void Fetch(const void* p, size_t from, size_t to) {
    const char* c = static_cast<const char*>(p);
    for (size_t at = from; at < to; at += 64) __builtin_prefetch(c + at);
    __builtin_prefetch(c + to - 1);
}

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
    count = 0;
    stamp = t ? t->changeStamp() : 0;
    farLinks.clear();
    for (Transform* x = t; x; x = x->parent(), ++count) {
        const Link l{x, x->localPosition(), x->localRotation(), x->localScale()};
        if (count < kInline) nearLinks[count] = l;
        else farLinks.push_back(l);
    }
}

bool TransformChain::Changed(Transform* t) const {
    if (stamp != 0 && t && t->changeStamp() == stamp) return false;
    size_t i = 0;
    for (Transform* x = t; x; x = x->parent(), ++i) {
        if (i >= count) return true;
        const Link& l = i < kInline ? nearLinks[i] : farLinks[i - kInline];
        if (l.transform != x || !l.position.ExactlyEquals(x->localPosition()) ||
            !l.rotation.ExactlyEquals(x->localRotation()) || !l.scale.ExactlyEquals(x->localScale()))
            return true;
    }
    return i != count;
}

// True when RefreshBody would find nothing to apply: the check every body pays each step, so
// it reads only the component's fields and our copy of them.
bool WorldImpl::FieldsApplied(const BodyState& b) const {
    const Rigidbody* rb = b.component;
    return rb->mass == b.mass && rb->isKinematic == b.isKinematic && rb->drag == b.drag &&
           rb->angularDrag == b.angularDrag && lastDt_ == b.dampingStep && rb->useGravity == b.useGravity &&
           rb->neverSleep == b.neverSleep && static_cast<int>(rb->constraints) == b.constraints &&
           (rb->collisionDetectionMode != CollisionDetectionMode::Discrete) == b.ccd;
}

// The collider's own fields and geometry. Scale and parent come from the Transform chain and
// are checked only when the chain changed (PlacementChanged).
bool WorldImpl::ColliderChanged(ColliderState& c) const {
    Collider* comp = c.component;
    if (comp->isTrigger != c.isTrigger || c.gameObject->layer() != c.layer || !(comp->material == c.material))
        return true;
    // The primitives' fields compare as Describe would fill them (the rest of the description
    // keeps its defaults), without the virtual call.
    const ShapeDesc& was = c.desc;
    using Primitive = ColliderState::Primitive;
    switch (c.primitive) {
        case Primitive::Box: {
            const auto* box = static_cast<const BoxCollider*>(comp);
            return !(box->center == was.center && box->size == was.size);
        }
        case Primitive::Sphere: {
            const auto* sphere = static_cast<const SphereCollider*>(comp);
            return !(sphere->center == was.center && sphere->radius == was.radius);
        }
        case Primitive::Capsule: {
            const auto* capsule = static_cast<const CapsuleCollider*>(comp);
            return !(capsule->center == was.center && capsule->radius == was.radius && capsule->height == was.height &&
                     capsule->direction == was.direction);
        }
        case Primitive::Other: break;
    }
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
    return !(scratchDesc_ == c.desc);
}

bool WorldImpl::PlacementChanged(const ColliderState& c) const {
    return c.transform->parent() != c.parent || !c.transform->lossyScale().ExactlyEquals(c.scale);
}

void WorldImpl::SyncIn(float dt) {
    // Bodies: authored fields, then poses that game code set since the last step.
    const size_t bodyCount = bodies_.size();
    for (size_t i = 0; i < bodyCount; ++i) {
        if (i + kStateAhead < bodyCount) Fetch(bodies_[i + kStateAhead].get(), 0, 128);
        if (i + kFieldsAhead < bodyCount) {
            const BodyState& ahead = *bodies_[i + kFieldsAhead];
            Fetch(ahead.component, kOwnFields, kOwnFields + 40);
            Fetch(ahead.transform, kOwnFields, kOwnFields + 56);
        }
        BodyState& b = *bodies_[i];
        if (!b.body) continue;
        if (!FieldsApplied(b)) RefreshBody(b);
        Transform* t = b.transform;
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
            b.placementCheckStep = steps_;
            continue;
        }
        if (b.isKinematic) {
            b.body->setLinearVelocity(btVector3(0, 0, 0));
            b.body->setAngularVelocity(btVector3(0, 0, 0));
        }
        if (b.chain.Changed(t)) {
            Teleport(b, t->position(), t->rotation());
            b.chain.Capture(t);
            b.placementCheckStep = steps_;
        }
    }
    // Colliders: rebuilt when their authored geometry changed; static ones follow their Transform.
    const size_t colliderCount = colliders_.size();
    for (size_t i = 0; i < colliderCount; ++i) {
        if (i + kStateAhead < colliderCount) Fetch(colliders_[i + kStateAhead].get(), 0, 192);
        if (i + kFieldsAhead < colliderCount) {
            const ColliderState& ahead = *colliders_[i + kFieldsAhead];
            Fetch(ahead.component, kOwnFields, kOwnFields + 56);
            Fetch(ahead.gameObject, kLayerAt, kLayerAt + sizeof(int));
            if (!ahead.onBodyObject) Fetch(ahead.transform, kOwnFields, kOwnFields + 56);
        }
        ColliderState& c = *colliders_[i];
        if (c.pending) continue;
        if (ColliderChanged(c)) {
            c.pending = true;
            dirty_ = true;
            continue;
        }
        Transform* t = c.transform;
        if (c.onBodyObject) {
            // The body's pass saw this Transform; scale and parent matter only if it changed.
            if (c.body->placementCheckStep == steps_ && PlacementChanged(c)) {
                c.pending = true;
                dirty_ = true;
            }
        } else if (c.chain.Changed(t)) {
            if (PlacementChanged(c)) {
                c.pending = true;
                dirty_ = true;
                continue;
            }
            c.chain.Capture(t);
            if (!c.body) {
                MoveStaticObject(c, PoseOf(t) * c.built.offset);
            } else {
                // A child collider moved against its body: the compound must be rebuilt.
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
    JointDesc current;
    for (auto& jp : joints_) {
        JointState& j = *jp;
        Joint* comp = j.component;
        if (comp->IsBroken()) continue;
        current = JointDesc{};
        comp->Describe(current);
        if (j.constraint) {
            Rigidbody* connected = comp->connectedBody.Get();
            BodyState* target = connected ? connected->state_ : nullptr;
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
        UpdateJointParams(j, current, dt);
        j.constraint->Prepare(dt);
    }
    // Velocities before the step: the speed of an impact is read from these. A sleeping body
    // stands still, so only awake ones are recorded.
    awakeAtStart_ = 0;
    for (auto& bp : bodies_) {
        BodyState& b = *bp;
        if (!b.body) continue;
        const bool awake = b.body->isActive();
        SetAwakeAtStart(b.body.get(), awake);
        if (!awake) continue;
        ++awakeAtStart_;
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

void WorldImpl::UpdateJointParams(JointState& j, const JointDesc& desc, float dt) {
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
    // Only awake bodies moved; the later passes of the step use the same list.
    awake_.clear();
    size_t stayedAwake = 0;
    for (auto& bp : bodies_)
        if (bp->body && bp->body->isActive()) {
            awake_.push_back(bp.get());
            stayedAwake += AwakeAtStart(bp->body.get()) ? 1 : 0;
        }
    noneFellAsleep_ = stayedAwake == awakeAtStart_;
    for (BodyState* b : awake_) {
        if (b->isKinematic) continue;
        const btTransform t = TransformPose(*b);
        b->transform->SetPositionAndRotation(FromBt(t.getOrigin()), FromBt(t.getRotation()));
        const float maxSpin = b->component->maxAngularVelocity;
        const btVector3 w = b->body->getAngularVelocity();
        if (maxSpin >= 0 && w.length2() > maxSpin * maxSpin) b->body->setAngularVelocity(w * (maxSpin / w.length()));
    }
    // Record after every write: a child's local pose depends on its parent's new pose.
    for (BodyState* b : awake_)
        if (!b->isKinematic) b->chain.Capture(b->transform);
}

void WorldImpl::PlaceTriggers() {
    for (BodyState* bp : awake_) {
        BodyState& b = *bp;
        if (!b.triggers.empty()) {
            const btTransform pose = TransformPose(b);
            for (ColliderState* c : b.triggers) {
                if (!c->object) continue;
                c->object->setWorldTransform(pose * c->localInBody);
                world_->updateSingleAabb(c->object.get());
                c->chain.Capture(c->transform);
            }
        }
        for (ColliderState* c : b.solids)
            if (!c->onBodyObject) c->chain.Capture(c->transform);
    }
}

// Bounds after the step, so that triggers and queries see where bodies are now. Bullet's own
// pass would box a moving body at its pose and again at its interpolation pose; after the step
// the two are the same, so one box gives the same bounds. Objects go in Bullet's order, since
// the broadphase tree depends on the order of its updates; the awake ones are our bodies
// (static objects and triggers are parked asleep).
void WorldImpl::UpdateAwakeBounds() {
    const btVector3 margin(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    btCollisionObjectArray& objects = world_->getCollisionObjectArray();
    awakeObjects_.clear();
    if (awake_.size() * 4 < static_cast<size_t>(objects.size())) {
        for (BodyState* b : awake_) awakeObjects_.push_back(b->body.get());
        std::sort(awakeObjects_.begin(), awakeObjects_.end(),
                  [](const btCollisionObject* x, const btCollisionObject* y) {
                      return x->getWorldArrayIndex() < y->getWorldArrayIndex();
                  });
    } else {
        for (int i = 0; i < objects.size(); ++i)
            if (objects[i]->isActive()) awakeObjects_.push_back(objects[i]);
    }
    for (btCollisionObject* o : awakeObjects_) {
        if (!o->getBroadphaseHandle()) continue;
        if (!(o->getInterpolationWorldTransform() == o->getWorldTransform())) {
            world_->updateSingleAabb(o);
            continue;
        }
        btVector3 lo, hi;
        o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
        lo -= margin;
        hi += margin;
        if (!o->isStaticObject() && !((hi - lo).length2() < btScalar(1e12))) {
            world_->updateSingleAabb(o);  // Bullet's own handling of a body gone astray
            continue;
        }
        broadphase_->setAabb(o->getBroadphaseHandle(), lo, hi, dispatcher_.get());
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
    // Wall time of the simulation itself, for the program's figures; the callbacks delivered
    // afterwards are game code and not counted.
    const auto started = std::chrono::steady_clock::now();
    lastDt_ = dt;
    Flush();
    SyncIn(dt);
    const auto solveStarted = std::chrono::steady_clock::now();
    world_->stepSimulation(dt, 0, dt);
    bulletSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - solveStarted).count();
    ++steps_;
    WriteBack();
    PlaceTriggers();
    UpdateAwakeBounds();
    CheckBreaks();
    CollectContacts();
    CollectTriggers();
    stepSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    Deliver();
}

void WorldImpl::SyncTransforms() {
    Flush();
    for (auto& bp : bodies_) {
        BodyState& b = *bp;
        if (!b.body) continue;
        Transform* t = b.transform;
        if (b.chain.Changed(t)) {
            Teleport(b, t->position(), t->rotation());
            b.chain.Capture(t);
            b.placementCheckStep = steps_;
        }
    }
    for (auto& cp : colliders_) {
        ColliderState& c = *cp;
        if (c.pending || c.body || !c.object) continue;
        Transform* t = c.transform;
        if (c.chain.Changed(t)) {
            MoveStaticObject(c, PoseOf(t) * c.built.offset);
            // A new scale or parent rebuilds the collider at the step, whose check must still see it.
            if (!PlacementChanged(c)) c.chain.Capture(t);
        }
    }
}

}  // namespace eng::detail
