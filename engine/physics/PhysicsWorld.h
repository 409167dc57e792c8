#pragma once
/// The physics world of one Runtime: an EngineSystem whose FixedStep advances the simulation
/// by one fixed step, right after every FixedUpdate, and then delivers joint breaks, contact
/// and trigger callbacks.
///
/// Ownership: the world owns the simulation state of every Rigidbody, Collider and Joint of
/// its runtime; the components own their authored fields. Create one explicitly
/// (`PhysicsWorld world(runtime);`, it must not outlive the runtime) or let Ensure() create one
/// that lives as long as the runtime; bodies, colliders and joints call Ensure when enabled.
///
/// One step:
///   1. new and changed bodies, colliders and joints are (re)built; Transforms moved by game
///      code teleport their bodies and static colliders; drive targets and ramps are updated
///   2. the solver advances one step (no sub-steps)
///   3. body poses are written back to their Transforms (parents before children)
///   4. broken joints are removed; contact and trigger pairs are compared with the last step
///   5. callbacks: OnJointBreak, OnCollisionEnter/Stay/Exit, OnTriggerEnter/Stay/Exit, to every
///      component of the collider's object and of its body's object (enabled or not, as long as
///      they are not destroyed). Stay is not sent while both sides are asleep or static.
/// The same scene and inputs give bit-identical results on the same build.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collision.h"

namespace eng {

namespace detail {
class WorldImpl;
}

struct PhysicsSettings {
    Vector3 gravity = Vector3(0.0f, -9.81f, 0.0f);  ///< m/s²
    /// Solver passes per step. A drive-held figure jitters below about 50 when its joints start
    /// each step cold; warm-started at the share below, 25 hold it as steady.
    int solverIterations = 25;
    /// Share of last step's impulse each joint row starts its solve from, 0..1 (0: cold). A
    /// full share overshoots on stiff chains; 0.8 settles them.
    float jointWarmStart = 0.8f;
    float sleepLinearVelocity = 0.1f;   ///< m/s; below this (and the angular one) for 2 s a body sleeps
    float sleepAngularVelocity = 0.1f;  ///< rad/s
    float contactOffset = 0.01f;        ///< m; closer than this counts as touching
    bool queriesHitTriggers = true;     ///< casts report triggers by default
    float jointErp = 0.6f;              ///< share of a locked or limit error corrected per step, 0..1
    /// A drive row whose relative softness (CFM) would exceed this is applied as an explicit
    /// torque instead; the solver diverges as it approaches 1.
    float explicitDriveCfm = 0.8f;
};

class PhysicsWorld final : public EngineSystem {
public:
    /// Creates the world and adds it to `runtime`'s systems.
    explicit PhysicsWorld(Runtime& runtime, const PhysicsSettings& settings = {});
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The world of the current runtime, or nullptr.
    static PhysicsWorld* Current();
    /// The world of `runtime`, created (and owned for the runtime's life) when it has none.
    static PhysicsWorld& Ensure(Runtime& runtime);

    void FixedStep(float dt) override;

    const PhysicsSettings& settings() const;
    Vector3 gravity() const;
    void SetGravity(Vector3 g);
    bool queriesHitTriggers() const;
    void SetQueriesHitTriggers(bool hit);
    void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;

    /// Physics steps taken.
    int64_t stepCount() const;
    /// Wall-clock seconds the steps took, without the callbacks they delivered (for the
    /// program's timing figures; never part of the simulation).
    double stepSeconds() const;
    /// Of stepSeconds, the wall-clock seconds inside Bullet's own step (collision detection,
    /// the solver, integration); the rest is our layer around it.
    double bulletStepSeconds() const;
    /// The touching contact points between solid colliders as the last step left them (what
    /// the solver pushed apart; trigger overlaps are not contacts), for tools such as the
    /// physics overlay. `thisCollider` and `otherCollider` are set where one collider stands
    /// behind each side (none inside a body made of several); normals point from the other
    /// side into this one. Reading them changes nothing.
    std::vector<ContactPoint> ContactPoints() const;
    /// Bodies, colliders and joints in the simulation (for tests and tools).
    int bodyCount() const;
    int colliderCount() const;
    int jointCount() const;

    Runtime& runtime() { return runtime_; }
    detail::WorldImpl& impl() { return *impl_; }

private:
    friend class detail::WorldImpl;
    Runtime& runtime_;
    std::unique_ptr<detail::WorldImpl> impl_;
};

}  // namespace eng
