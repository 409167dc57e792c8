/*
 * Gives the data layer string names for the enumerators and authored fields of the physics module.
 * One function does all the work: enumerations first, then the small value records, then the
 * components that can be placed on objects. Two templates add the fields that the concrete
 * colliders and joints inherit, so each component's entry ends up with both inherited and own
 * fields. Only what is named here is bound, so a field newly added to a class also needs its line
 * here.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/data/Reflect.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace eng {

namespace {

// The base classes are abstract, so each concrete component carries the inherited fields.
template <class C>
void ColliderFields(Reflect<C>& r) {
    // A pointer taken as &Collider::isTrigger has the type bool Collider::*, even when the field
    // is reached through a derived class. The cast turns it into a member pointer of C, the type
    // being registered. It compiles only while C derives from Collider, unambiguously and not
    // virtually.
    r.Field("isTrigger", static_cast<bool C::*>(&Collider::isTrigger))
        .Field("material", static_cast<PhysicMaterial C::*>(&Collider::material));
}

// Shared by both concrete joints. Only the authored fields are listed; the simulation pointer
// state_ and the flag broken_ stay out, as they describe a running joint and not its setup.
template <class C>
void JointFields(Reflect<C>& r) {
    // As in ColliderFields, each cast turns a pointer to a Joint member into one of C. The type
    // inside the cast has to match the field's declared type exactly, so changing a type in
    // Joint.h means changing it here too.
    r.Field("connectedBody", static_cast<Handle<Rigidbody> C::*>(&Joint::connectedBody))
        .Field("anchor", static_cast<Vector3 C::*>(&Joint::anchor))
        .Field("axis", static_cast<Vector3 C::*>(&Joint::axis))
        .Field("autoConfigureConnectedAnchor", static_cast<bool C::*>(&Joint::autoConfigureConnectedAnchor))
        .Field("connectedAnchor", static_cast<Vector3 C::*>(&Joint::connectedAnchor))
        .Field("breakForce", static_cast<float C::*>(&Joint::breakForce))
        .Field("breakTorque", static_cast<float C::*>(&Joint::breakTorque))
        .Field("enableCollision", static_cast<bool C::*>(&Joint::enableCollision));
}

}  // namespace

// The flag is one per process, not one per Runtime, and is set before the registrations begin, so
// a nested call returns at once.
void RegisterPhysicsTypes() {
    static bool done = false;
    if (done) return;
    done = true;

    // The numbers are literals and not taken from the enumerators, so both lists must change
    // together. ForceMode jumps from 2 to 5, which is why position in the list cannot stand in for
    // the value.
    RegisterEnum<ForceMode>("ForceMode",
                            {{"Force", 0}, {"Impulse", 1}, {"VelocityChange", 2}, {"Acceleration", 5}});
    RegisterEnum<CollisionDetectionMode>(
        "CollisionDetectionMode",
        {{"Discrete", 0}, {"Continuous", 1}, {"ContinuousDynamic", 2}, {"ContinuousSpeculative", 3}});
    // These values are bit flags, and the last three names are sums of the single ones: 2 + 4 + 8
    // = 14 for position, 16 + 32 + 64 = 112 for rotation, and 14 + 112 = 126 for both.
    RegisterEnum<RigidbodyConstraints>("RigidbodyConstraints",
                                       {{"None", 0},
                                        {"FreezePositionX", 2},
                                        {"FreezePositionY", 4},
                                        {"FreezePositionZ", 8},
                                        {"FreezeRotationX", 16},
                                        {"FreezeRotationY", 32},
                                        {"FreezeRotationZ", 64},
                                        {"FreezePosition", 14},
                                        {"FreezeRotation", 112},
                                        {"FreezeAll", 126}});
    RegisterEnum<ConfigurableJointMotion>("ConfigurableJointMotion", {{"Locked", 0}, {"Limited", 1}, {"Free", 2}});
    RegisterEnum<RotationDriveMode>("RotationDriveMode", {{"XYAndZ", 0}, {"Slerp", 1}});

    // The order of these values carries meaning: CombinedFriction picks the higher mode of the
    // two. With Minimum (1) against Multiply (2), Multiply wins, so frictions 0.6 and 0.5 give 0.3
    // and not 0.5.
    RegisterEnum<PhysicMaterialCombine>("PhysicMaterialCombine",
                                        {{"Average", 0}, {"Minimum", 1}, {"Multiply", 2}, {"Maximum", 3}});
    // This is the type of the material field that ColliderFields adds to every collider below.
    RegisterRecord<PhysicMaterial>("PhysicMaterial")
        .Field("dynamicFriction", &PhysicMaterial::dynamicFriction)
        .Field("staticFriction", &PhysicMaterial::staticFriction)
        .Field("bounciness", &PhysicMaterial::bounciness)
        .Field("frictionCombine", &PhysicMaterial::frictionCombine);
    RegisterRecord<JointDrive>("JointDrive")
        .Field("positionSpring", &JointDrive::positionSpring)
        .Field("positionDamper", &JointDrive::positionDamper)
        .Field("maximumForce", &JointDrive::maximumForce);
    RegisterRecord<SoftJointLimit>("SoftJointLimit")
        .Field("limit", &SoftJointLimit::limit)
        .Field("bounciness", &SoftJointLimit::bounciness)
        .Field("contactDistance", &SoftJointLimit::contactDistance);

    // Velocities and the centre of mass override are private state reached through methods, so
    // they are not bound here.
    RegisterComponent<Rigidbody>("Rigidbody")
        .Field("mass", &Rigidbody::mass)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("collisionDetectionMode", &Rigidbody::collisionDetectionMode)
        .Field("constraints", &Rigidbody::constraints)
        .Field("maxAngularVelocity", &Rigidbody::maxAngularVelocity)
        .Field("neverSleep", &Rigidbody::neverSleep);

    // The result is kept in a named variable because ColliderFields takes a non-const reference,
    // which a temporary cannot bind to. The same pattern repeats for the other colliders and the
    // joints.
    auto box = RegisterComponent<BoxCollider>("BoxCollider");
    ColliderFields(box);
    box.Field("center", &BoxCollider::center).Field("size", &BoxCollider::size);

    auto sphere = RegisterComponent<SphereCollider>("SphereCollider");
    ColliderFields(sphere);
    sphere.Field("center", &SphereCollider::center).Field("radius", &SphereCollider::radius);

    auto capsule = RegisterComponent<CapsuleCollider>("CapsuleCollider");
    ColliderFields(capsule);
    capsule.Field("center", &CapsuleCollider::center)
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);

    // The hull points are bound as a whole vector, so they belong to the component's own data and
    // not to a separate mesh.
    auto mesh = RegisterComponent<MeshCollider>("MeshCollider");
    ColliderFields(mesh);
    mesh.Field("vertices", &MeshCollider::vertices).Field("convex", &MeshCollider::convex);

    // FixedJoint declares no fields of its own, so the inherited ones are its complete set.
    auto fixed = RegisterComponent<FixedJoint>("FixedJoint");
    JointFields(fixed);

    auto joint = RegisterComponent<ConfigurableJoint>("ConfigurableJoint");
    JointFields(joint);
    joint.Field("secondaryAxis", &ConfigurableJoint::secondaryAxis)
        .Field("xMotion", &ConfigurableJoint::xMotion)
        .Field("yMotion", &ConfigurableJoint::yMotion)
        .Field("zMotion", &ConfigurableJoint::zMotion)
        .Field("angularXMotion", &ConfigurableJoint::angularXMotion)
        .Field("angularYMotion", &ConfigurableJoint::angularYMotion)
        .Field("angularZMotion", &ConfigurableJoint::angularZMotion)
        .Field("linearLimit", &ConfigurableJoint::linearLimit)
        .Field("lowAngularXLimit", &ConfigurableJoint::lowAngularXLimit)
        .Field("highAngularXLimit", &ConfigurableJoint::highAngularXLimit)
        .Field("angularYLimit", &ConfigurableJoint::angularYLimit)
        .Field("angularZLimit", &ConfigurableJoint::angularZLimit)
        .Field("targetRotation", &ConfigurableJoint::targetRotation)
        .Field("rotationDriveMode", &ConfigurableJoint::rotationDriveMode)
        .Field("angularXDrive", &ConfigurableJoint::angularXDrive)
        .Field("angularYZDrive", &ConfigurableJoint::angularYZDrive)
        .Field("slerpDrive", &ConfigurableJoint::slerpDrive)
        .Field("rampStiffness", &ConfigurableJoint::rampStiffness)
        .Field("stiffnessRampTime", &ConfigurableJoint::stiffnessRampTime);
}

}  // namespace eng
