#pragma once
// The Bullet side of a PhysicsWorld: the simulation records of bodies, colliders and joints,
// the step, the contact and trigger bookkeeping and the queries. Internal to engine/physics.
//
// Ownership: WorldImpl owns every record and every Bullet object. Components point at their
// record (state_) and the record points back; either side going away unlinks both.
// Records are kept in vectors sorted by the component's instance id, so that every pass of
// the step runs in creation order and two runs of one scene are identical.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/JointConstraint.h"
#include "engine/physics/internal/JointSolver.h"
#include "engine/physics/internal/Shapes.h"

namespace eng {
class Collider;
class Rigidbody;
class Joint;
class Transform;
class Component;
class GameObject;
}  // namespace eng

namespace eng::detail {

class WorldImpl;
struct BodyState;
struct ColliderState;
struct JointDesc;

/// Local pose of every Transform from an object up to its root: a change anywhere in the
/// chain means the object moved, without computing world poses. The object's change stamp
/// answers first: while it reads as captured nothing in the chain was set, and a resting
/// object costs one read. Only a chain that was set is compared link by link (a value set to
/// what it was is no move). Most objects sit a level or two deep, so those links are inline.
struct TransformChain {
    struct Link {
        Transform* transform = nullptr;
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };
    static constexpr size_t kInline = 2;
    size_t count = 0;
    uint64_t stamp = 0;  ///< the object's change stamp at the capture (0: never captured)
    std::array<Link, kInline> nearLinks{};
    std::vector<Link> farLinks;  ///< links past the inline ones
    void Capture(Transform* t);
    bool Changed(Transform* t) const;
};

/// What a Bullet collision object stands for (its user pointer).
struct ProxyRecord {
    WorldImpl* world = nullptr;
    BodyState* body = nullptr;          ///< set for a body's object
    ColliderState* collider = nullptr;  ///< set for a static collider's or a trigger's own object
    uint32_t layers = 0;                ///< layer bits of the colliders behind this object
    uint32_t collidesWith = 0;          ///< layers those may collide with
    bool trigger = false;
    /// The one collider behind this object when there is exactly one (no compound), else null.
    ColliderState* single = nullptr;
    int64_t singleSeq = 0;  ///< its sequence number
};

// The fields that the per-step checks read come first, so that a resting object costs as few
// cache lines as possible.
struct alignas(64) ColliderState {
    Collider* component = nullptr;
    Transform* transform = nullptr;    ///< the component's, cached
    GameObject* gameObject = nullptr;  ///< the component's, cached
    BodyState* body = nullptr;   ///< attached body, or null for a static collider
    int64_t seq = 0;
    bool pending = true;         ///< not built yet
    bool onBodyObject = false;   ///< attached to a body on its own object (shares its Transform)
    /// The component's class when it is one of the primitives, whose geometry the per-step check
    /// compares field by field; Other goes through Describe.
    enum class Primitive : uint8_t { Other, Box, Sphere, Capsule } primitive = Primitive::Other;
    // What the current build was made from.
    bool isTrigger = false;
    int layer = 0;
    PhysicMaterial material;
    ShapeDesc desc;
    TransformChain chain;
    Vector3 scale = Vector3::One();
    Transform* parent = nullptr;
    WorldImpl* world = nullptr;
    Handle<Collider> handle;
    int childIndex = -1;         ///< position in the body's solid shape
    BuiltShape built;
    btTransform localInBody;  ///< shape frame in the body's Transform frame (unscaled)
    // Own collision object: static colliders and triggers.
    std::unique_ptr<btCollisionObject> object;
    ProxyRecord proxy;
};

struct JointState;

struct alignas(64) BodyState {
    Rigidbody* component = nullptr;
    Transform* transform = nullptr;  ///< the component's, cached
    std::unique_ptr<btRigidBody> body;
    // Authored values in effect.
    float mass = 1, drag = 0, angularDrag = 0, dampingStep = 0;
    int constraints = 0;
    bool useGravity = true, isKinematic = false, neverSleep = false, ccd = true;
    bool hasMoveTarget = false;
    /// Step at which the colliders sharing this body's Transform must re-check their scale and
    /// parent: the chain was recaptured after a change (a teleport, a kinematic move).
    int64_t placementCheckStep = -1;
    TransformChain chain;
    ProxyRecord proxy;
    WorldImpl* world = nullptr;
    int64_t seq = 0;
    int depth = 0;
    bool pending = true;
    bool shapeDirty = true;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> emptyShape;
    btCollisionShape* shape = nullptr;
    std::vector<ColliderState*> solids;    ///< in child-index order
    std::vector<ColliderState*> triggers;
    std::vector<JointState*> joints;       ///< joints that use this body (either side)
    btTransform comOffset;                 ///< centre-of-mass frame in the Transform frame
    btTransform comInverse;                ///< its inverse, for the poses written back each step
    float minHalfExtent = 0.5f;
    btVector3 inertiaPerKg{0.1f, 0.1f, 0.1f};
    bool customMaterial = false;
    // Per step.
    btVector3 preLinear{0, 0, 0}, preAngular{0, 0, 0}, preCom{0, 0, 0};
    btTransform moveTarget;
};

struct JointState {
    WorldImpl* world = nullptr;
    Joint* component = nullptr;
    int64_t seq = 0;
    bool pending = true;
    BodyState* a = nullptr;
    BodyState* b = nullptr;
    std::unique_ptr<JointConstraint> constraint;
    std::unique_ptr<btJointFeedback> feedback;
    btTransform frameA;   ///< in A's Transform frame
    btTransform frameB;   ///< in B's Transform frame, or world
    int64_t builtAtStep = 0;
    // What the build was made from.
    ObjectId connected;
    Vector3 anchor, axis, secondaryAxis, connectedAnchor;
    bool autoConfigure = true, enableCollision = false;
    // Stiffness ramps: X, YZ, slerp.
    struct Ramp {
        float effective = 0, from = 0, to = 0, time = 0;
        bool active = false;
    };
    std::array<Ramp, 3> ramps;
    bool rampsStarted = false;
    bool warned = false;
};

/// A touching collider pair of one step, with its points (contacts) or without (triggers).
struct PairRecord {
    uint64_t key = 0;  ///< ordered pair of collider sequence numbers
    Handle<Collider> a, b;
    ColliderState* sa = nullptr;
    ColliderState* sb = nullptr;
    bool asleep = false;  ///< both sides asleep or static after the step: no Stay
    size_t firstRun = 0, runCount = 0;  ///< into runs_ (contacts only)
    const btCollisionObject* oa = nullptr;  ///< the Bullet objects behind a and b (contacts only)
    const btCollisionObject* ob = nullptr;
};

struct PointRecord {
    btVector3 point, normalOnB;  ///< normal from b towards a
    btScalar distance, impulse;
};

/// Consecutive points of one manifold that belong to one collider pair. Runs are sorted instead
/// of single points: a resting box has four points and one run.
struct ContactRun {
    uint64_t key;
    uint32_t order;               ///< emission order, the tie-break that keeps the sort stable
    uint32_t firstPoint, pointCount;  ///< into points_; none for a pair both sides of which slept through the step
    ColliderState* a;
    ColliderState* b;
    const btCollisionObject* oa;
    const btCollisionObject* ob;
    bool asleep;
};

enum class EventKind : uint8_t { Enter, Stay, Exit };

struct PendingEvent {
    EventKind kind;
    bool trigger;
    Handle<Collider> a, b;
    size_t firstPoint = 0, pointCount = 0;  ///< into eventPoints_ (contacts only)
    Vector3 relativeVelocityAB;             ///< velocity of b relative to a
};

struct BreakEvent {
    Handle<Joint> joint;
    float breakForce;
};

class WorldImpl {
public:
    WorldImpl(PhysicsWorld& owner, const PhysicsSettings& settings);
    ~WorldImpl();

    // ---- registration (from the components) ----
    void AddBody(Rigidbody* rb);
    void RemoveBody(Rigidbody* rb);
    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    void AddJoint(Joint* j);
    void RemoveJoint(Joint* j);
    /// Builds what is pending (new or changed records); queries call it too.
    void Flush();
    /// Applies a body's changed authored fields now.
    void RefreshBody(BodyState& b);

    // ---- step ----
    void Step(float dt);
    int64_t stepCount() const { return steps_; }
    double stepSeconds() const { return stepSeconds_; }
    double bulletSeconds() const { return bulletSeconds_; }

    // ---- settings ----
    PhysicsSettings settings;
    void SetGravity(Vector3 g);
    void SetLayerCollision(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const { return (collideMask_[static_cast<size_t>(a & 31)] >> (b & 31)) & 1u; }
    void IgnoreCollision(Collider* a, Collider* b, bool ignore);

    // ---- queries ----
    bool Raycast(Vector3 from, Vector3 to, RaycastHit* hit, uint32_t mask, QueryTriggerInteraction q);
    std::vector<RaycastHit> RaycastAll(Vector3 from, Vector3 to, uint32_t mask, QueryTriggerInteraction q);
    std::vector<Collider*> OverlapSphere(Vector3 center, float radius, uint32_t mask, QueryTriggerInteraction q);
    void SyncTransforms();

    // ---- for the components ----
    btTransform TransformPose(const BodyState& b) const;  ///< the body's pivot pose from the simulation
    void Teleport(BodyState& b, Vector3 position, Quaternion rotation);
    void RebuildMass(BodyState& b);
    void RebuildBodyShape(BodyState& b);
    static Rigidbody* FindOwnerBody(const Collider& c);
    /// Resting contacts are read afresh at the next contact pass (something may have ended them).
    void InvalidateStillContacts() { stillContactsValid_ = false; }

    int bodyCount() const { return static_cast<int>(bodies_.size()); }
    int colliderCount() const { return static_cast<int>(colliders_.size()); }
    int jointCount() const;
    btDiscreteDynamicsWorld& dynamics() { return *world_; }

private:
    friend class eng::PhysicsWorld;
    // Structure (WorldImpl.cpp).
    void BuildBody(BodyState& b);
    void ResolveAttachment(ColliderState& c);
    void BuildColliderObject(ColliderState& c);
    void DestroyColliderObject(ColliderState& c);
    void MoveStaticObject(ColliderState& c, const btTransform& pose);
    void WakeBodiesAround(const btCollisionObject& o, const btVector3& lo, const btVector3& hi);
    void DetachCollider(ColliderState& c);
    void AddBodyToWorld(BodyState& b);
    void RemoveBodyFromWorld(BodyState& b);
    void UpdateProxy(BodyState& b);
    void UpdateProxy(ColliderState& c);
    void RefilterAll();
    void BuildJoint(JointState& j);
    void DestroyJointConstraint(JointState& j);
    void RefreshJointFrames(JointState& j);
    void MarkJointsPending(BodyState& b);
    // Per step (WorldSync.cpp).
    void SyncIn(float dt);
    bool FieldsApplied(const BodyState& b) const;
    bool ColliderChanged(ColliderState& c) const;
    bool PlacementChanged(const ColliderState& c) const;
    void UpdateJointParams(JointState& j, const JointDesc& desc, float dt);
    void WriteBack();
    void UpdateAwakeBounds();
    void PlaceTriggers();
    void CheckBreaks();
    // Events (WorldEvents.cpp).
    void CollectContacts();
    void CollectTriggers();
    void DiffPairs(std::vector<PairRecord>& previous, std::vector<PairRecord>& current, bool trigger);
    void AddRemovalExits(ColliderState& c);
    void Deliver();
    void DeliverEvent(const PendingEvent& e, size_t index);
    Vector3 PointVelocity(const ColliderState& c, const btVector3& point, bool preStep) const;

    PhysicsWorld& owner_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<JointSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;

    std::vector<std::unique_ptr<BodyState>> bodies_;        ///< sorted by (depth, seq)
    std::vector<std::unique_ptr<ColliderState>> colliders_;  ///< sorted by seq
    std::vector<std::unique_ptr<JointState>> joints_;        ///< sorted by seq
    bool dirty_ = true;
    std::array<uint32_t, 32> collideMask_{};
    int64_t steps_ = 0;
    double stepSeconds_ = 0;  ///< wall clock, simulation only
    double bulletSeconds_ = 0;  ///< wall clock, of that only Bullet's own step
    float lastDt_ = 0.02f;

    std::vector<BodyState*> awake_;  ///< bodies awake after the step, in bodies_ order
    size_t awakeAtStart_ = 0;        ///< bodies awake when the step began
    /// Every body awake at the start of the step is awake after it: then an object asleep after
    /// the step slept through it, which the contact pass need not check object by object.
    bool noneFellAsleep_ = false;
    std::vector<btCollisionObject*> awakeObjects_;  ///< their Bullet objects, in Bullet's order
    std::vector<ColliderState*> triggerColliders_;  ///< built triggers, by seq
    bool triggerListDirty_ = true;
    std::vector<PointRecord> points_;
    std::vector<ContactRun> runs_;
    std::vector<PairRecord> contacts_, contactsNow_, freshContacts_;
    /// Nothing that could end a contact between two sleeping or static objects happened since
    /// the last contact pass (no object added, removed, rebuilt or moved by hand), so such
    /// contacts carry over without looking at their points.
    bool stillContactsValid_ = false;
    std::vector<PairRecord> triggers_, triggersNow_;
    std::vector<PendingEvent> events_;
    std::vector<ContactPoint> eventPoints_;
    std::vector<PendingEvent> removalExits_;
    std::vector<BreakEvent> breaks_;
    std::vector<Component*> recipients_;
    Collision collision_;
    mutable ShapeDesc scratchDesc_;
};

/// The record behind a Bullet collision object, or nullptr for objects that are not ours.
inline ProxyRecord* RecordOf(const btCollisionObject* o) {
    return o ? static_cast<ProxyRecord*>(o->getUserPointer()) : nullptr;
}

/// Whether a body was awake when the step began. A contact between two objects that were asleep
/// (or static) before and after the step was not touched by the step. Kept in the object's
/// second user index, beside its activation state, so the contact pass reads nothing else.
inline bool AwakeAtStart(const btCollisionObject* o) { return o->getUserIndex2() == 1; }
inline void SetAwakeAtStart(btCollisionObject* o, bool awake) { o->setUserIndex2(awake ? 1 : 0); }

}  // namespace eng::detail
