#pragma once
/// A simulated rigid body. Colliders on the same object and on child objects without a body of
/// their own make up its shape (a compound); with no solid collider it still has mass and
/// inertia but touches nothing.
///
/// The authored fields are plain data and take effect at the next physics step or at the next
/// call on this body, whichever comes first. Velocities, forces and poses go through the
/// methods. The body belongs to the current Runtime's PhysicsWorld, created on first use.
#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace eng {

namespace detail {
struct BodyState;
class WorldImpl;
}  // namespace detail

/// How AddForce and AddTorque read their argument.
enum class ForceMode {
    Force = 0,           ///< N (or N·m), applied over the next physics step; scales with mass
    Impulse = 1,         ///< N·s, applied at once
    VelocityChange = 2,  ///< m/s (or rad/s), applied at once, ignores mass
    Acceleration = 5,    ///< m/s² (or rad/s²), over the next step, ignores mass
};

/// Swept collision for fast bodies.
enum class CollisionDetectionMode {
    Discrete = 0,              ///< contacts only at step poses; fast small bodies can tunnel
    Continuous = 1,            ///< sweeps bodies that move more than half their size in a step
    ContinuousDynamic = 2,     ///< same as Continuous here
    ContinuousSpeculative = 3  ///< same as Continuous here
};

/// Frozen degrees of freedom (flags; the named combinations are the ones data files use).
enum class RigidbodyConstraints {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};

class Rigidbody final : public Component {
public:
    // ---- authored ----
    float mass = 1.0f;              ///< kg, > 0
    float drag = 0.0f;              ///< linear damping, 1/s: v shrinks by 1 / (1 + drag·dt) per step
    float angularDrag = 0.05f;      ///< angular damping, 1/s, same law
    bool useGravity = true;
    /// Moved only by its Transform (or MovePosition); pushes dynamic bodies, is not pushed.
    bool isKinematic = false;
    CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Continuous;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    float maxAngularVelocity = 7.0f;  ///< rad/s; the spin is clamped to this after every step
    /// Never put to sleep (active figures whose drives must keep working at rest).
    bool neverSleep = false;

    // ---- pose ----
    /// Position of the body's Transform pivot, m (not the centre of mass).
    Vector3 position() const;
    Quaternion rotation() const;
    /// Teleports the body (and its Transform); the velocity is kept.
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion q);
    /// Kinematic bodies travel there over the next step, pushing what is in the way; dynamic
    /// bodies are teleported.
    void MovePosition(Vector3 p);
    void MoveRotation(Quaternion q);

    // ---- velocity (setting wakes the body) ----
    Vector3 velocity() const;                ///< of the centre of mass, m/s
    void SetVelocity(Vector3 v);
    Vector3 angularVelocity() const;         ///< rad/s, world axes
    void SetAngularVelocity(Vector3 w);
    float speed() const { return velocity().Magnitude(); }
    /// Velocity of the body's material at a world point, m/s.
    Vector3 GetPointVelocity(Vector3 worldPoint) const;

    // ---- forces ----
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vector3 localForce, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vector3 localTorque, ForceMode mode = ForceMode::Force);

    // ---- mass properties ----
    /// Centre of mass in the Transform's local frame, m. By default computed from the solid
    /// colliders (by volume); setting it overrides that until ResetCenterOfMass.
    Vector3 centerOfMass() const;
    void SetCenterOfMass(Vector3 local);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;
    /// Principal moments of inertia, kg·m².
    Vector3 inertiaTensor() const;

    // ---- sleep ----
    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    /// True while the body is part of a physics world.
    bool IsSimulated() const { return state_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;
    ~Rigidbody() override;

private:
    friend class detail::WorldImpl;
    detail::BodyState* Ready() const;  ///< applies pending changes; nullptr if not simulated
    detail::BodyState* state_ = nullptr;
    bool comOverridden_ = false;
    Vector3 comOverride_;
    Vector3 pendingVelocity_;          ///< kept for a body that is not simulated yet
    Vector3 pendingAngularVelocity_;
    bool hasPendingVelocity_ = false;
};

}  // namespace eng
