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

/// Local pose of every Transform from an object up to its root: a change anywhere in the
/// chain means the object moved, without computing world poses.
struct TransformChain {
    struct Link {
        Transform* transform = nullptr;
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };
    std::vector<Link> links;
    void Capture(Transform* t);
    bool Changed(Transform* t) const;
};

/// What a Bullet collision object stands for (its user pointer).
struct ProxyRecord {
    BodyState* body = nullptr;          ///< set for a body's object
    ColliderState* collider = nullptr;  ///< set for a static collider's or a trigger's own object
    uint32_t layers = 0;                ///< layer bits of the colliders behind this object
    uint32_t collidesWith = 0;          ///< layers those may collide with
    bool trigger = false;
    /// The one collider behind this object when there is exactly one (no compound), else null.
    ColliderState* single = nullptr;
};

struct ColliderState {
    WorldImpl* world = nullptr;
    Collider* component = nullptr;
    int64_t seq = 0;
    BodyState* body = nullptr;   ///< attached body, or null for a static collider
    int childIndex = -1;         ///< position in the body's solid shape
    bool pending = true;         ///< not built yet
    // What the current build was made from.
    ShapeDesc desc;
    Vector3 scale = Vector3::One();
    bool isTrigger = false;
    int layer = 0;
    PhysicMaterial material;
    Transform* parent = nullptr;
    BuiltShape built;
    btTransform localInBody;  ///< shape frame in the body's Transform frame (unscaled)
    TransformChain chain;
    // Own collision object: static colliders and triggers.
    std::unique_ptr<btCollisionObject> object;
    ProxyRecord proxy;
};

struct JointState;

struct BodyState {
    WorldImpl* world = nullptr;
    Rigidbody* component = nullptr;
    int64_t seq = 0;
    int depth = 0;
    bool pending = true;
    bool shapeDirty = true;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> emptyShape;
    btCollisionShape* shape = nullptr;
    std::vector<ColliderState*> solids;    ///< in child-index order
    std::vector<ColliderState*> triggers;
    std::vector<JointState*> joints;       ///< joints that use this body (either side)
    btTransform comOffset;                 ///< centre-of-mass frame in the Transform frame
    // Authored values in effect.
    float mass = 1, drag = 0, angularDrag = 0;
    bool useGravity = true, isKinematic = false, neverSleep = false, ccd = true;
    int constraints = 0;
    float linearDamping = 0, angularDamping = 0, dampingStep = 0;
    float minHalfExtent = 0.5f;
    btVector3 inertiaPerKg{0.1f, 0.1f, 0.1f};
    bool customMaterial = false;
    TransformChain chain;
    ProxyRecord proxy;
    // Per step.
    btVector3 preLinear{0, 0, 0}, preAngular{0, 0, 0}, preCom{0, 0, 0};
    bool hasMoveTarget = false;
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
};

struct PointRecord {
    uint64_t key;
    ColliderState* a;
    ColliderState* b;
    btVector3 point, normalOnB;  ///< normal from b towards a
    btScalar distance, impulse;
    uint32_t order;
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
    bool ColliderChanged(ColliderState& c) const;
    void UpdateJointParams(JointState& j, float dt);
    void WriteBack();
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
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;

    std::vector<std::unique_ptr<BodyState>> bodies_;        ///< sorted by (depth, seq)
    std::vector<std::unique_ptr<ColliderState>> colliders_;  ///< sorted by seq
    std::vector<std::unique_ptr<JointState>> joints_;        ///< sorted by seq
    bool dirty_ = true;
    std::array<uint32_t, 32> collideMask_{};
    int64_t steps_ = 0;
    float lastDt_ = 0.02f;

    std::vector<PointRecord> points_;
    std::vector<PairRecord> contacts_, contactsNow_;
    std::vector<PairRecord> triggers_, triggersNow_;
    std::vector<size_t> pointStart_;  ///< first point of each pair in contactsNow_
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

}  // namespace eng::detail
