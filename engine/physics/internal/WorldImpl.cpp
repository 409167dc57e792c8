/*
 * Keeps one Bullet dynamics world in step with the engine's bodies, colliders and joints. Adding a
 * component creates a heap-allocated state record and raises dirty_; Flush later does the
 * building, in the order bodies, collider attachment, body shapes, joints, because each stage
 * reads what the one before it produced. Solid colliders on a body are merged into that body's
 * shape, while triggers and colliders without a body get a static collision object of their own.
 * Bullet places a body at its centre of mass, so poses cross between the two systems through
 * comOffset and comInverse. Changes that can end or alter a resting contact also call
 * InvalidateStillContacts, and changes to solid static objects wake the sleeping bodies around
 * them.
 */
#include "engine/physics/internal/WorldImpl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/BulletConvert.h"

namespace eng::detail {
namespace {

// Bullet multiplies the two frictions (and restitutions); the tuned values of the game assume
// the average, so every pair is combined here instead.
const PhysicMaterial* MaterialAt(const btCollisionObject* o, int index);

// Passes index -1, so for a body with several solids this looks at the first one's material;
// CombinePerPoint refines the value afterwards for bodies that ask for it. If either side has no
// material, the plain average of the two Bullet frictions is used, for example 0.4 and 0.8 give
// 0.6.
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    const PhysicMaterial* m0 = MaterialAt(a, -1);
    const PhysicMaterial* m1 = MaterialAt(b, -1);
    if (m0 && m1) return PhysicMaterial::CombinedFriction(*m0, *m1);
    return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}

// Finds the material through the object's record: a collider object has its own, a body takes it
// from the solid at the given index. That index matches the compound's child order, which
// RebuildBodyShape takes from solids. An index out of range falls back to the first solid, so with
// three solids 2 picks the third, while -1 and 7 both pick the first. The result is null without a
// record or without solids, and callers must check for that.
const PhysicMaterial* MaterialAt(const btCollisionObject* o, int index) {
    const ProxyRecord* r = RecordOf(o);
    if (!r) return nullptr;
    if (r->collider) return &r->collider->material;
    if (!r->body || r->body->solids.empty()) return nullptr;
    size_t i = index >= 0 && static_cast<size_t>(index) < r->body->solids.size() ? static_cast<size_t>(index) : 0;
    return &r->body->solids[i]->material;
}

// Bodies whose colliders carry different materials ask for the per-point combination.
bool CombinePerPoint(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                     const btCollisionObjectWrapper* w1, int, int index1) {
    const PhysicMaterial* m0 = MaterialAt(w0->getCollisionObject(), index0);
    const PhysicMaterial* m1 = MaterialAt(w1->getCollisionObject(), index1);
    // When a material is missing on either side, the point keeps the values Bullet has already
    // combined for the pair.
    if (m0 && m1) {
        cp.m_combinedFriction = PhysicMaterial::CombinedFriction(*m0, *m1);
        cp.m_combinedRestitution = (m0->bounciness + m1->bounciness) * 0.5f;
    }
    return true;
}

// Pairs the broadphase hands to the narrowphase: triggers never (their overlaps are tested
// exactly after the step), static or kinematic objects not with each other, and only layers
// that the collision matrix lets collide.
class PairFilter final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
        const ProxyRecord* r0 = RecordOf(o0);
        const ProxyRecord* r1 = RecordOf(o1);
        // Objects without a record carry no layer data, so Bullet's usual group and mask test
        // decides, and both sides must agree.
        if (!r0 || !r1)
            return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) &&
                   (p1->m_collisionFilterGroup & p0->m_collisionFilterMask);
        if (r0->trigger || r1->trigger) return false;
        if (o0->isStaticOrKinematicObject() && o1->isStaticOrKinematicObject()) return false;
        // Testing one direction is enough because SetLayerCollision writes both rows of the
        // matrix. A body's masks are unions over its solids, so the pair passes as soon as one
        // layer of the first may meet one layer of the second.
        return (r0->collidesWith & r1->layers) != 0;
    }
};

// The mask keeps the shift between 0 and 31, since shifting a 32-bit value by 32 or more is
// undefined; layer 35 therefore lands on bit 3.
uint32_t LayerBit(int layer) { return 1u << static_cast<uint32_t>(layer & 31); }

btTransform PoseOf(Transform* t) { return ToBt(t->position(), t->rotation()); }

// The collision dispatcher of one world. A contact between two objects at rest is carried from
// step to step without reading it again, as long as nothing could have removed it. Bullet
// removes contacts on its own only between objects one of which moved; every other way a
// resting contact ends (a pair removed, an object taken out of the world) clears its manifold
// through the dispatcher, which tells its own world to read its contacts again.
class WorldDispatcher final : public btCollisionDispatcher {
public:
    WorldDispatcher(btCollisionConfiguration* config, WorldImpl& world)
        : btCollisionDispatcher(config), world_(world) {}
    // The check has to come before the base call, which empties the manifold and with it the
    // contact count that Ending reads. The same order holds in releaseManifold.
    void clearManifold(btPersistentManifold* manifold) override {
        Ending(*manifold);
        btCollisionDispatcher::clearManifold(manifold);
    }
    void releaseManifold(btPersistentManifold* manifold) override {
        Ending(*manifold);
        btCollisionDispatcher::releaseManifold(manifold);
    }

private:
    // Asks for a fresh read of contacts only when a resting contact is really being lost: the
    // manifold has points and neither object is active.
    void Ending(const btPersistentManifold& manifold) {
        if (manifold.getNumContacts() == 0) return;
        const btCollisionObject* a = manifold.getBody0();
        if (a->isActive() || manifold.getBody1()->isActive()) return;  // read again at the next step anyway
        if (const ProxyRecord* r = RecordOf(a); r && r->world) world_.InvalidateStillContacts();
    }
    WorldImpl& world_;
};

// Bullet takes the combination of two materials as process globals. They hold no state (each
// finds the materials through the bodies' records), so every world of the process shares them;
// installed once.
void InstallContactCallbacks() {
    static const bool installed = [] {
        gCalculateCombinedFrictionCallback = &AverageFriction;
        gCalculateCombinedRestitutionCallback = &AverageRestitution;
        gContactAddedCallback = &CombinePerPoint;
        return true;
    }();
    (void)installed;
}

}  // namespace

// The Bullet world keeps raw pointers to the dispatcher, broadphase, solver, configuration and
// pair filter and owns none of them, so the members here must outlive its use of them. The
// collision matrix starts with all bits set, which lets every layer meet every other.
WorldImpl::WorldImpl(PhysicsWorld& owner, const PhysicsSettings& s) : settings(s), owner_(owner) {
    InstallContactCallbacks();
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<WorldDispatcher>(config_.get(), *this);
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<JointSolver>();
    solver_->warmStart = btScalar(settings.jointWarmStart);
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    world_->setGravity(ToBt(settings.gravity));
    world_->getSolverInfo().m_numIterations = settings.solverIterations;
    // Static objects are parked asleep and moved by hand, so Bullet need not refresh their
    // bounds every step.
    world_->setForceUpdateAllAabbs(false);
    filter_ = std::make_unique<PairFilter>();
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    collideMask_.fill(0xFFFFFFFFu);
}

// Joints go first because their constraints refer to bodies, then collider objects, then bodies.
// All of them leave the Bullet world before the lists are cleared, so no shape is freed while
// something in the world still points to it. Components that are still alive get a null state_,
// which makes a later Remove call on them return at once.
WorldImpl::~WorldImpl() {
    for (auto& j : joints_) {
        DestroyJointConstraint(*j);
        if (j->component) j->component->state_ = nullptr;
    }
    for (auto& c : colliders_) {
        DestroyColliderObject(*c);
        if (c->component) c->component->state_ = nullptr;
    }
    for (auto& b : bodies_) {
        RemoveBodyFromWorld(*b);
        if (b->component) b->component->state_ = nullptr;
    }
    joints_.clear();
    colliders_.clear();
    bodies_.clear();
}

// Counts joints whose constraint is built; one still waiting for Flush is left out.
int WorldImpl::jointCount() const {
    int n = 0;
    for (const auto& j : joints_) n += j->constraint ? 1 : 0;
    return n;
}

// ---------------------------------------------------------------- registration

template <class V, class T>
static void InsertBySeq(V& v, std::unique_ptr<T> item) {
    auto it = std::upper_bound(v.begin(), v.end(), item->seq, [](int64_t s, const auto& p) { return s < p->seq; });
    v.insert(it, std::move(item));
}

// Does nothing when the component is already registered. The Bullet body itself is made by Flush.
// The state lives on the heap, so the raw pointers held by the component, the proxy record and the
// colliders stay valid when bodies_ is sorted or grows.
void WorldImpl::AddBody(Rigidbody* rb) {
    if (rb->state_) return;
    auto b = std::make_unique<BodyState>();
    b->world = this;
    b->component = rb;
    b->transform = rb->transform();
    b->seq = rb->InstanceId();
    b->comOffset.setIdentity();
    b->comInverse.setIdentity();
    b->moveTarget.setIdentity();
    rb->state_ = b.get();
    bodies_.push_back(std::move(b));  // sorted at the next Flush
    dirty_ = true;
}

void WorldImpl::RemoveBody(Rigidbody* rb) {
    BodyState* b = rb->state_;
    if (!b) return;
    // Joints are taken down first, while the body they are attached to still exists; they stay
    // pending so that the next Flush can build them again.
    MarkJointsPending(*b);
    // Solids have no collision object while on a body, so cutting the link is enough. With body
    // already null, the detach in the next Flush will not try to rebuild the shape of a body that
    // is gone. They then attach to the next body up the hierarchy or become static objects.
    for (ColliderState* c : b->solids) {
        c->body = nullptr;
        c->childIndex = -1;
        c->pending = true;
    }
    for (ColliderState* c : b->triggers) {
        DestroyColliderObject(*c);
        c->body = nullptr;
        c->pending = true;
    }
    b->solids.clear();
    b->triggers.clear();
    // The Bullet body must leave the world before the erase frees it, because the world holds only
    // a raw pointer.
    RemoveBodyFromWorld(*b);
    rb->state_ = nullptr;
    bodies_.erase(std::find_if(bodies_.begin(), bodies_.end(), [b](const auto& p) { return p.get() == b; }));
    dirty_ = true;
}

// Records the collider and its concrete primitive type once, so later code can branch on the enum
// instead of repeating the dynamic casts. Its shape and its attachment to a body are worked out in
// Flush.
void WorldImpl::AddCollider(Collider* c) {
    if (c->state_) return;
    auto s = std::make_unique<ColliderState>();
    s->world = this;
    s->component = c;
    s->transform = c->transform();
    s->gameObject = c->gameObject();
    s->handle = Handle<Collider>(c);
    using Primitive = ColliderState::Primitive;
    s->primitive = dynamic_cast<BoxCollider*>(c)      ? Primitive::Box
                   : dynamic_cast<SphereCollider*>(c)  ? Primitive::Sphere
                   : dynamic_cast<CapsuleCollider*>(c) ? Primitive::Capsule
                                                       : Primitive::Other;
    s->seq = c->InstanceId();
    s->localInBody.setIdentity();
    c->state_ = s.get();
    InsertBySeq(colliders_, std::move(s));
    dirty_ = true;
}

void WorldImpl::RemoveCollider(Collider* c) {
    ColliderState* s = c->state_;
    if (!s) return;
    // Runs before the detach, which clears the collider's body and its collision object.
    AddRemovalExits(*s);
    DetachCollider(*s);
    c->state_ = nullptr;
    triggerListDirty_ = true;
    colliders_.erase(std::find_if(colliders_.begin(), colliders_.end(), [s](const auto& p) { return p.get() == s; }));
}

void WorldImpl::AddJoint(Joint* j) {
    if (j->state_) return;
    auto s = std::make_unique<JointState>();
    s->world = this;
    s->component = j;
    s->seq = j->InstanceId();
    s->frameA.setIdentity();
    s->frameB.setIdentity();
    j->state_ = s.get();
    InsertBySeq(joints_, std::move(s));
    dirty_ = true;
}

// Needs no Flush: dropping the constraint also unlinks the joint from both bodies, and nothing
// else is built from it.
void WorldImpl::RemoveJoint(Joint* j) {
    JointState* s = j->state_;
    if (!s) return;
    DestroyJointConstraint(*s);
    j->state_ = nullptr;
    joints_.erase(std::find_if(joints_.begin(), joints_.end(), [s](const auto& p) { return p.get() == s; }));
}

// ---------------------------------------------------------------- structure

Rigidbody* WorldImpl::FindOwnerBody(const Collider& c) {
    for (Transform* t = c.transform(); t; t = t->parent()) {
        GameObject* g = t->gameObject();
        for (const auto& comp : g->Components()) {
            auto* rb = dynamic_cast<Rigidbody*>(comp.get());
            if (rb && rb->enabled() && !rb->IsDestroyRequested() && rb->state_) return rb;
        }
    }
    return nullptr;
}

// Brings the Bullet world up to date with the changes noted since the last call, and returns at
// once when there are none. dirty_ is cleared before the work, so a mark set while flushing stays
// for the next call.
void WorldImpl::Flush() {
    if (!dirty_) return;
    dirty_ = false;
    InvalidateStillContacts();
    // Bodies first, in hierarchy order (parents write their poses before their children).
    for (auto& b : bodies_) {
        int depth = 0;
        for (Transform* t = b->transform->parent(); t; t = t->parent()) ++depth;
        b->depth = depth;
    }
    std::stable_sort(bodies_.begin(), bodies_.end(), [](const auto& x, const auto& y) {
        return x->depth != y->depth ? x->depth < y->depth : x->seq < y->seq;
    });
    // Attachment needs finished bodies, since a trigger is placed from its body's Bullet pose.
    // Shapes wait until the colliders are resolved, so a body that gains five new solids is
    // rebuilt for them once instead of five times. Joints come last because their frames depend on
    // the centre of mass that the shape rebuild sets.
    for (auto& b : bodies_)
        if (b->pending) BuildBody(*b);
    for (auto& c : colliders_) ResolveAttachment(*c);
    for (auto& b : bodies_)
        if (b->shapeDirty) RebuildBodyShape(*b);
    for (auto& j : joints_)
        if (j->pending) BuildJoint(*j);
}

// Creates the Bullet body with a small placeholder sphere, because Bullet needs a shape before any
// collider is attached. The mass and inertia given here are provisional too. The body does not
// enter the world yet; RebuildBodyShape adds it once shape, mass and flags are right.
void WorldImpl::BuildBody(BodyState& b) {
    b.emptyShape = std::make_unique<btSphereShape>(btScalar(0.05));
    b.shape = b.emptyShape.get();
    btRigidBody::btRigidBodyConstructionInfo info(b.component->mass, nullptr, b.shape, btVector3(0.1f, 0.1f, 0.1f));
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b.proxy);
    SetAwakeAtStart(b.body.get(), false);
    b.proxy = ProxyRecord{};
    b.proxy.world = this;
    b.proxy.body = &b;
    b.body->setWorldTransform(PoseOf(b.transform));
    b.body->setSleepingThresholds(settings.sleepLinearVelocity, settings.sleepAngularVelocity);
    b.chain.Capture(b.transform);
    b.pending = false;
    b.shapeDirty = true;
    // Authored values are applied by RebuildBodyShape through RefreshBody(force).
    b.mass = -1;
}

void WorldImpl::ResolveAttachment(ColliderState& c) {
    Collider* comp = c.component;
    Rigidbody* owner = FindOwnerBody(*comp);
    BodyState* target = owner ? owner->state_ : nullptr;
    // Nothing to do when the collider is up to date and its owner is unchanged. A change of owner
    // alone, such as a body enabled further up the hierarchy, is enough to go through the whole
    // attachment again.
    if (!c.pending && target == c.body) return;
    // Must come before c.built is replaced: the old body or collision object may still point to
    // the old shape.
    DetachCollider(c);
    ShapeDesc desc;
    comp->Describe(desc);
    c.desc = desc;
    c.scale = comp->transform()->lossyScale();
    c.isTrigger = comp->isTrigger;
    c.layer = comp->gameObject()->layer();
    c.material = comp->material;
    c.parent = comp->transform()->parent();
    c.built = BuildShape(c.desc, c.scale);
    c.chain.Capture(comp->transform());
    c.body = target;
    c.onBodyObject = target && target->component->gameObject() == c.gameObject;
    c.pending = false;
    if (target) {
        btTransform bodyPose = PoseOf(target->component->transform());
        // The shape's pose relative to the body: undo the body's pose, then apply the collider's
        // pose and the shape offset. With no rotation or offset, a body at x = 10 and a collider
        // at x = 12 give x = 2.
        c.localInBody = bodyPose.inverse() * PoseOf(comp->transform()) * c.built.offset;
        if (c.isTrigger) {
            target->triggers.push_back(&c);
            std::sort(target->triggers.begin(), target->triggers.end(),
                      [](auto* x, auto* y) { return x->seq < y->seq; });
            BuildColliderObject(c);
        } else {
            target->solids.push_back(&c);
            // Sorting by seq makes the order independent of when colliders were attached. It
            // matters because the first solid supplies the body's friction and restitution and the
            // order becomes the compound's child index.
            std::sort(target->solids.begin(), target->solids.end(), [](auto* x, auto* y) { return x->seq < y->seq; });
            target->shapeDirty = true;
        }
    } else {
        c.localInBody.setIdentity();
        BuildColliderObject(c);
    }
}

// Takes the collider out of the world and off its body and leaves it pending, so the next Flush
// attaches it again unless it is being removed.
void WorldImpl::DetachCollider(ColliderState& c) {
    DestroyColliderObject(c);
    if (BodyState* b = c.body) {
        auto drop = [&c](std::vector<ColliderState*>& v) { v.erase(std::remove(v.begin(), v.end(), &c), v.end()); };
        // Must be asked before the lists are trimmed, because afterwards the answer would be no
        // and the body would keep pointing to this collider's shape.
        bool wasSolid = std::find(b->solids.begin(), b->solids.end(), &c) != b->solids.end();
        drop(b->solids);
        drop(b->triggers);
        // The body's shape refers to this collider's shape: rebuild it now, before the shape goes.
        if (wasSolid) RebuildBodyShape(*b);
    }
    c.body = nullptr;
    c.childIndex = -1;
    c.onBodyObject = false;
    c.pending = true;
    dirty_ = true;
}

void WorldImpl::BuildColliderObject(ColliderState& c) {
    c.object = std::make_unique<btCollisionObject>();
    c.object->setCollisionShape(c.built.shape.get());
    // On a body, the pose follows the simulated body and not its Transform, which may differ from
    // it; without one, the collider's own Transform decides.
    btTransform pose = c.body ? TransformPose(*c.body) * c.localInBody : PoseOf(c.component->transform()) * c.built.offset;
    c.object->setWorldTransform(pose);
    c.object->setFriction(c.material.dynamicFriction);
    c.object->setRestitution(c.material.bounciness);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    c.object->setCollisionFlags(flags);
    c.proxy = ProxyRecord{};
    c.proxy.world = this;
    c.proxy.collider = &c;
    c.object->setUserPointer(&c.proxy);
    SetAwakeAtStart(c.object.get(), false);
    // The record has to be complete before the object enters the world, since the pair filter
    // reads trigger and layers from it.
    UpdateProxy(c);
    world_->addCollisionObject(c.object.get(), 1, -1);
    // Parked asleep: Bullet skips its bounds; we refresh them whenever we move it.
    c.object->forceActivationState(ISLAND_SLEEPING);
    if (c.isTrigger) triggerListDirty_ = true;
    InvalidateStillContacts();
    // A new solid may appear where a body is asleep, so the bodies around it are woken to react to
    // it.
    if (btBroadphaseProxy* p = c.object->getBroadphaseHandle()) WakeBodiesAround(*c.object, p->m_aabbMin, p->m_aabbMax);
}

// Has no effect on a collider without an object, such as a solid that is part of a body. The
// wake-up comes before the removal because the bounds it uses belong to the broadphase proxy,
// which goes away with the object.
void WorldImpl::DestroyColliderObject(ColliderState& c) {
    if (!c.object) return;
    InvalidateStillContacts();
    if (btBroadphaseProxy* p = c.object->getBroadphaseHandle()) WakeBodiesAround(*c.object, p->m_aabbMin, p->m_aabbMax);
    world_->removeCollisionObject(c.object.get());
    c.object.reset();
    triggerListDirty_ = true;
}

// Bullet never wakes a sleeping body for a static object that moved, changed or went away (it
// looks only at pairs with an awake side), so a box asleep on a floor would hang in the air
// when the floor goes. The bodies whose bounds meet a solid static object where it was or
// where it is now are woken instead.
void WorldImpl::WakeBodiesAround(const btCollisionObject& o, const btVector3& lo, const btVector3& hi) {
    if (!o.hasContactResponse()) return;  // triggers push nothing
    struct Waker final : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
            const ProxyRecord* r = RecordOf(other);
            // Static collider objects have no body in their record and stay parked. Returning true
            // below keeps the query going through the remaining hits.
            if (r && r->body && !other->isActive()) other->activate();
            return true;
        }
    } waker;
    broadphase_->aabbTest(lo, hi, waker);
}

void WorldImpl::MoveStaticObject(ColliderState& c, const btTransform& pose) {
    btCollisionObject& o = *c.object;
    btBroadphaseProxy* p = o.getBroadphaseHandle();
    // The old bounds are copied by value, because updateSingleAabb overwrites those in the proxy.
    btVector3 lo = p ? p->m_aabbMin : btVector3(0, 0, 0), hi = p ? p->m_aabbMax : btVector3(0, 0, 0);
    o.setWorldTransform(pose);
    world_->updateSingleAabb(&o);
    if (c.isTrigger || !p) return;  // a trigger's overlaps are tested afresh every step
    InvalidateStillContacts();
    // The search box covers the old and the new place and the space between. A floor moved along x
    // from 0..1 to 5..6 wakes bodies from 0 to 6.
    lo.setMin(p->m_aabbMin);
    hi.setMax(p->m_aabbMax);
    WakeBodiesAround(o, lo, hi);
}

void WorldImpl::UpdateProxy(ColliderState& c) {
    c.proxy.trigger = c.isTrigger;
    c.proxy.single = &c;
    c.proxy.singleSeq = c.seq;
    c.proxy.layers = LayerBit(c.layer);
    c.proxy.collidesWith = collideMask_[static_cast<size_t>(c.layer & 31)];
}

// Merges the layers of the body's solids into one record: solids on layers 2 and 4 give 4 | 16 =
// 20. A body without solids gets zero for both masks, so its placeholder sphere meets nothing that
// has a record. Call it after the compound has been decided, because single is set only when one
// collider's shape is used directly.
void WorldImpl::UpdateProxy(BodyState& b) {
    uint32_t layers = 0, with = 0;
    for (ColliderState* c : b.solids) {
        layers |= LayerBit(c->layer);
        with |= collideMask_[static_cast<size_t>(c->layer & 31)];
    }
    b.proxy.trigger = false;
    b.proxy.single = !b.compound && !b.solids.empty() ? b.solids[0] : nullptr;
    b.proxy.singleSeq = b.proxy.single ? b.proxy.single->seq : 0;
    b.proxy.layers = layers;
    b.proxy.collidesWith = with;
}

// Bullet's transform is the Transform's pose times comOffset, so multiplying by the inverse gives
// the Transform's pose back.
btTransform WorldImpl::TransformPose(const BodyState& b) const {
    return b.body->getWorldTransform() * b.comInverse;
}

// Does nothing for a body already in the world. The kinematic state and mass must be applied
// beforehand, since Bullet sorts the body by its flags as it is added. The body enters awake and
// with its sleep timer at zero.
void WorldImpl::AddBodyToWorld(BodyState& b) {
    if (b.body->getBroadphaseHandle()) return;
    world_->addRigidBody(b.body.get(), 1, -1);
    // addRigidBody resets gravity and activation; put ours back.
    b.body->setGravity(b.useGravity && !b.isKinematic ? ToBt(settings.gravity) : btVector3(0, 0, 0));
    if (b.isKinematic || b.neverSleep) b.body->forceActivationState(DISABLE_DEACTIVATION);
    else b.body->forceActivationState(ACTIVE_TAG);
    b.body->setDeactivationTime(0);
}

void WorldImpl::RemoveBodyFromWorld(BodyState& b) {
    if (b.body && b.body->getBroadphaseHandle()) world_->removeRigidBody(b.body.get());
    InvalidateStillContacts();
}

// Solid colliders make the body's shape: one collider becomes the shape itself with the
// centre-of-mass frame on it; several become a compound around their volume-weighted centroid,
// turned to the principal axes of the summed inertia.
void WorldImpl::RebuildBodyShape(BodyState& b) {
    if (!b.body) return;
    const bool wasInWorld = b.body->getBroadphaseHandle() != nullptr;
    // The body leaves the world before its shape changes, so that no pair or cached contact
    // outlives the shape it was computed for. It goes back in at the end.
    RemoveBodyFromWorld(b);
    Rigidbody* rb = b.component;
    const btTransform bodyPose = PoseOf(rb->transform());
    const float mass = std::max(rb->mass, 1e-6f);
    b.compound.reset();
    b.customMaterial = false;
    btVector3 inertia(0.1f, 0.1f, 0.1f);
    b.minHalfExtent = 0.5f;
    if (b.solids.empty()) {
        b.shape = b.emptyShape.get();
        b.comOffset.setIdentity();
        if (rb->comOverridden_) b.comOffset.setOrigin(ToBt(rb->comOverride_));
        inertia = btVector3(0.1f, 0.1f, 0.1f);
    } else if (b.solids.size() == 1 && !rb->comOverridden_) {
        ColliderState* c = b.solids[0];
        c->localInBody = bodyPose.inverse() * PoseOf(c->component->transform()) * c->built.offset;
        c->childIndex = 0;
        b.shape = c->built.shape.get();
        // The body frame is laid on the shape's own frame, where Bullet's inertia is already
        // diagonal, so no search for principal axes is needed.
        b.comOffset = c->localInBody;
        b.shape->calculateLocalInertia(1.0f, inertia);
        b.minHalfExtent = c->built.minHalfExtent;
    } else {
        float totalVolume = 0;
        btVector3 centroid(0, 0, 0);
        for (ColliderState* c : b.solids) {
            c->localInBody = bodyPose.inverse() * PoseOf(c->component->transform()) * c->built.offset;
            // The floor on the volume keeps the division by the total away from zero when shapes
            // are flat or empty. As an example of the centroid, volume 1 at x = 0 and volume 3 at
            // x = 4 give (0 + 12) / 4 = 3.
            float v = std::max(c->built.volume, 1e-9f);
            totalVolume += v;
            centroid += c->localInBody.getOrigin() * v;
        }
        centroid /= totalVolume;
        if (rb->comOverridden_) centroid = ToBt(rb->comOverride_);
        // Inertia per kg about the centroid, in the Transform frame.
        btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
        b.minHalfExtent = 1e9f;
        for (ColliderState* c : b.solids) {
            float share = std::max(c->built.volume, 1e-9f) / totalVolume;
            btVector3 local;
            c->built.shape->calculateLocalInertia(share, local);
            const btMatrix3x3& r = c->localInBody.getBasis();
            btMatrix3x3 diag(local.x(), 0, 0, 0, local.y(), 0, 0, 0, local.z());
            // Turns the shape's diagonal inertia from its own axes into those of the Transform
            // before summing; tensors in different axes cannot be added.
            tensor += r * diag * r.transpose();
            btVector3 d = c->localInBody.getOrigin() - centroid;
            btScalar d2 = d.length2();
            // The parallel axis theorem moves the inertia from the shape's centre to the common
            // one. For volumes 1 and 3 at x = 0 and 4, the centroid is 3, the shares are 0.25 and
            // 0.75 and the distances 3 and 1, which adds 2.25 + 0.75 = 3 about y and about z, and
            // nothing about x.
            tensor += btMatrix3x3(share * (d2 - d.x() * d.x()), -share * d.x() * d.y(), -share * d.x() * d.z(),
                                  -share * d.y() * d.x(), share * (d2 - d.y() * d.y()), -share * d.y() * d.z(),
                                  -share * d.z() * d.x(), -share * d.z() * d.y(), share * (d2 - d.z() * d.z()));
            b.minHalfExtent = std::min(b.minHalfExtent, c->built.minHalfExtent);
        }
        btMatrix3x3 axes;
        axes.setIdentity();
        // Afterwards the diagonal of tensor holds the principal moments, and axes the rotation
        // from the principal frame to the Transform's. Bullet stores body inertia as three
        // numbers, so the body frame has to be turned this way.
        tensor.diagonalize(axes, btScalar(1e-7), 30);
        inertia = btVector3(tensor[0][0], tensor[1][1], tensor[2][2]);
        b.comOffset = btTransform(axes, centroid);
        b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.solids.size()));
        const btTransform toCom = b.comOffset.inverse();
        for (size_t i = 0; i < b.solids.size(); ++i) {
            ColliderState* c = b.solids[i];
            c->childIndex = static_cast<int>(i);
            // Children are placed relative to the centre of mass, because that is the compound's
            // origin. The compound keeps only a pointer to each child shape; the colliders own
            // them.
            b.compound->addChildShape(toCom * c->localInBody, c->built.shape.get());
            if (!(c->material == b.solids[0]->material)) b.customMaterial = true;
        }
        b.shape = b.compound.get();
    }
    b.comInverse = b.comOffset.inverse();
    // Keeps each moment above zero, since Bullet treats a zero moment as infinite resistance to
    // turning about that axis.
    for (int k = 0; k < 3; ++k) inertia[k] = std::max(inertia[k], btScalar(1e-6));
    b.inertiaPerKg = inertia;
    b.body->setCollisionShape(b.shape);
    b.body->setWorldTransform(bodyPose * b.comOffset);
    // Bullet derives a kinematic body's velocity from the difference between these two transforms,
    // so a shifted centre of mass would otherwise look like motion.
    b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
    if (!b.solids.empty()) {
        b.body->setFriction(b.solids[0]->material.dynamicFriction);
        b.body->setRestitution(b.solids[0]->material.bounciness);
    }
    int flags = b.body->getCollisionFlags() & ~btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (b.customMaterial) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    b.body->setCollisionFlags(flags);
    UpdateProxy(b);
    b.mass = -1;  // forces RefreshBody to apply the mass with the new inertia
    RefreshBody(b);
    // Constraint frames are measured from the centre of mass, which may just have moved.
    for (JointState* j : b.joints) RefreshJointFrames(*j);
    b.shapeDirty = false;
    (void)wasInWorld;
    AddBodyToWorld(b);
    (void)mass;
}

void WorldImpl::RebuildMass(BodyState& b) {
    btRigidBody& body = *b.body;
    if (b.isKinematic) {
        // Zero mass makes Bullet mark the body static, so the flags have to be corrected after
        // this call and not before it.
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setCollisionFlags((body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                               ~btCollisionObject::CF_STATIC_OBJECT);
    } else {
        float m = std::max(b.mass, 1e-6f);
        body.setCollisionFlags(body.getCollisionFlags() &
                               ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
        // The stored inertia is per kilogram, so a mass change needs no new shape: 3 per kg at 2
        // kg gives 6.
        body.setMassProps(m, b.inertiaPerKg * m);
    }
    body.updateInertiaTensor();
}

// Compares the component's settings with the values last applied and passes on what differs, so it
// is cheap to call again when nothing has changed. RebuildBodyShape sets b.mass to -1 to force the
// mass and inertia through.
void WorldImpl::RefreshBody(BodyState& b) {
    if (!b.body) return;
    Rigidbody* rb = b.component;
    btRigidBody& body = *b.body;
    const bool kinematicChanged = rb->isKinematic != b.isKinematic;
    if (kinematicChanged || rb->mass != b.mass) {
        // Noted before the removal, because the handle is gone afterwards. When RebuildBodyShape
        // calls, the body is already outside the world and that method adds it back itself.
        const bool inWorld = body.getBroadphaseHandle() != nullptr;
        // A switch between kinematic and dynamic changes which pairs exist: re-enter the world.
        if (kinematicChanged && inWorld) {
            world_->removeRigidBody(&body);
            InvalidateStillContacts();
        }
        b.mass = rb->mass;
        b.isKinematic = rb->isKinematic;
        RebuildMass(b);
        if (kinematicChanged) {
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            if (inWorld) AddBodyToWorld(b);
        }
    }
    if (rb->drag != b.drag || rb->angularDrag != b.angularDrag || lastDt_ != b.dampingStep) {
        b.drag = rb->drag;
        b.angularDrag = rb->angularDrag;
        b.dampingStep = lastDt_;
        // Drag shrinks the velocity by 1 / (1 + drag·h) per step; Bullet multiplies by (1 - d)^h.
        auto toBullet = [h = lastDt_](float dragValue) {
            if (dragValue <= 0 || h <= 0) return 0.0f;
            return 1.0f - std::pow(1.0f / (1.0f + dragValue * h), 1.0f / h);
        };
        body.setDamping(toBullet(b.drag), toBullet(b.angularDrag));
    }
    if (rb->useGravity != b.useGravity || kinematicChanged) {
        // The flag stops Bullet from giving the body the world's gravity when it is added or when
        // that gravity changes.
        b.useGravity = rb->useGravity;
        if (b.useGravity) body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        else body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(b.useGravity && !b.isKinematic ? ToBt(settings.gravity) : btVector3(0, 0, 0));
    }
    if (rb->neverSleep != b.neverSleep || kinematicChanged) {
        b.neverSleep = rb->neverSleep;
        if (b.isKinematic || b.neverSleep) body.forceActivationState(DISABLE_DEACTIVATION);
        else if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
        body.activate(true);
    }
    const int constraints = static_cast<int>(rb->constraints);
    if (constraints != b.constraints) {
        b.constraints = constraints;
        // A set bit turns the factor of its axis to 0, which blocks motion there. For example,
        // constraints 80 = 16 + 64 gives the angular factor (0, 1, 0), leaving rotation about y
        // free.
        auto factor = [constraints](int bx, int by, int bz) {
            return btVector3((constraints & bx) ? 0 : 1, (constraints & by) ? 0 : 1, (constraints & bz) ? 0 : 1);
        };
        body.setLinearFactor(factor(2, 4, 8));
        body.setAngularFactor(factor(16, 32, 64));
    }
    const bool ccd = rb->collisionDetectionMode != CollisionDetectionMode::Discrete;
    // A threshold of zero turns Bullet's sweep off. With a thinnest half size of 0.1 m, the body
    // is swept once it moves more than 0.1 m in a step, using a sphere of radius 0.09 m.
    const float threshold = ccd ? b.minHalfExtent : 0;
    if (body.getCcdMotionThreshold() != threshold) {
        // Swept only when the body moves more than half its thinnest size in a step.
        body.setCcdMotionThreshold(threshold);
        body.setCcdSweptSphereRadius(threshold * 0.9f);
    }
    b.ccd = ccd;
}

// Puts the body at a Transform pose at once; the Bullet body must already exist. Both transforms
// are set so that the jump is not taken for motion, and the velocity is left as it was. With a
// centre of mass 0.5 above the origin, a teleport to y = 2 places the Bullet body at 2.5.
void WorldImpl::Teleport(BodyState& b, Vector3 position, Quaternion rotation) {
    btTransform t = ToBt(position, rotation) * b.comOffset;
    b.body->setWorldTransform(t);
    b.body->setInterpolationWorldTransform(t);
    if (b.body->getBroadphaseHandle()) world_->updateSingleAabb(b.body.get());
    b.body->activate(true);
    // Triggers are separate objects that Bullet does not carry along with the body, so they are
    // moved here too.
    for (ColliderState* c : b.triggers) {
        if (!c->object) continue;
        c->object->setWorldTransform(ToBt(position, rotation) * c->localInBody);
        world_->updateSingleAabb(c->object.get());
    }
}

// The broadphase asks the filter when a pair forms, not again for a pair it already keeps. Taking
// objects out and adding them back makes it ask anew under the current masks. As a side effect,
// the bodies in the world end up awake.
void WorldImpl::RefilterAll() {
    InvalidateStillContacts();
    for (auto& c : colliders_) {
        UpdateProxy(*c);
        if (c->object) {
            world_->removeCollisionObject(c->object.get());
            world_->addCollisionObject(c->object.get(), 1, -1);
            c->object->forceActivationState(ISLAND_SLEEPING);
        }
    }
    for (auto& b : bodies_) {
        if (!b->body) continue;
        UpdateProxy(*b);
        if (b->body->getBroadphaseHandle()) {
            RemoveBodyFromWorld(*b);
            AddBodyToWorld(*b);
        }
    }
}

// Sets the bit in both rows, so the matrix stays symmetric as PairFilter expects: layers 3 and 5
// change bit 5 of row 3 and bit 3 of row 5. Each call re-adds the world's objects, so it is costly
// in a large scene.
void WorldImpl::SetLayerCollision(int a, int b, bool collide) {
    a &= 31;
    b &= 31;
    auto set = [collide](uint32_t& row, int bit) {
        if (collide) row |= LayerBit(bit);
        else row &= ~LayerBit(bit);
    };
    set(collideMask_[static_cast<size_t>(a)], b);
    set(collideMask_[static_cast<size_t>(b)], a);
    RefilterAll();
}

void WorldImpl::SetGravity(Vector3 g) {
    settings.gravity = g;
    world_->setGravity(ToBt(g));
    // Bullet hands a new gravity only to active bodies, so sleeping ones get theirs here. They are
    // not woken by it.
    for (auto& b : bodies_)
        if (b->body) b->body->setGravity(b->useGravity && !b->isKinematic ? ToBt(g) : btVector3(0, 0, 0));
}

// Flushes first so that newly added colliders already have their Bullet objects. A solid on a body
// stands for the whole body, so the setting then covers that body's other solids as well. Two
// colliders of the same body, or one without an object, are left alone.
void WorldImpl::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
    Flush();
    auto objectOf = [](Collider* c) -> btCollisionObject* {
        if (!c || !c->state_) return nullptr;
        ColliderState* s = c->state_;
        if (s->object) return s->object.get();
        return s->body ? s->body->body.get() : nullptr;
    };
    btCollisionObject* oa = objectOf(a);
    btCollisionObject* ob = objectOf(b);
    if (!oa || !ob || oa == ob) return;
    InvalidateStillContacts();
    oa->setIgnoreCollisionCheck(ob, ignore);
    ob->setIgnoreCollisionCheck(oa, ignore);
}

// ---------------------------------------------------------------- joints

void WorldImpl::MarkJointsPending(BodyState& b) {
    // Works on a copy, because DestroyJointConstraint erases the joint from b.joints during the
    // loop.
    std::vector<JointState*> js = b.joints;
    for (JointState* j : js) {
        DestroyJointConstraint(*j);
        j->pending = true;
    }
    dirty_ = true;
}

// May be called again on a joint that is already down. The constraint leaves the world before it
// is freed, and both bodies forget the joint so that their lists hold no stale pointer.
void WorldImpl::DestroyJointConstraint(JointState& j) {
    if (j.constraint) world_->removeConstraint(j.constraint.get());
    auto drop = [&j](BodyState* b) {
        if (b) b->joints.erase(std::remove(b->joints.begin(), b->joints.end(), &j), b->joints.end());
    };
    drop(j.a);
    drop(j.b);
    j.a = j.b = nullptr;
    j.constraint.reset();
    j.feedback.reset();
}

// Turns the joint's frames from Transform space into centre-of-mass space. With the centre at y =
// 0.5, an anchor at y = 1 becomes 0.5. Without a second body there is no centre to correct for, so
// frameB is passed on unchanged.
void WorldImpl::RefreshJointFrames(JointState& j) {
    if (!j.constraint) return;
    btTransform fa = j.a->comOffset.inverse() * j.frameA;
    btTransform fb = j.b ? j.b->comOffset.inverse() * j.frameB : j.frameB;
    j.constraint->SetFrames(fa, fb);
}

}  // namespace eng::detail
