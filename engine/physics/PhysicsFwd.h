#pragma once
/// Forward declarations of the physics module, for headers that only pass these types around.
namespace eng {
class PhysicsWorld;
class Physics;
class Rigidbody;
class Collider;
class BoxCollider;
class SphereCollider;
class CapsuleCollider;
class MeshCollider;
class Joint;
class ConfigurableJoint;
class FixedJoint;
class JointBreakListener;
struct Collision;
struct ContactPoint;
struct RaycastHit;
struct PhysicMaterial;
struct JointDrive;
struct SoftJointLimit;
enum class ForceMode;
}  // namespace eng
