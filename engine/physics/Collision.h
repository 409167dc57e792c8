#pragma once
/// What a contact callback receives. Values are for the receiving side ("this"): `collider`,
/// `rigidbody` and `gameObject` name the other side; normals point from the other collider
/// into this one. Valid only during the callback.
#include <vector>

#include "engine/math/Vector3.h"

namespace eng {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct ContactPoint {
    Vector3 point;             ///< world position, m
    Vector3 normal;            ///< unit; from the other collider towards this one
    float separation = 0.0f;   ///< m; negative while penetrating
    float impulse = 0.0f;      ///< normal impulse the solver applied this step, N·s
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    Collider* collider = nullptr;    ///< the other collider
    Rigidbody* rigidbody = nullptr;  ///< the other collider's body; nullptr when it is static
    /// The other body's object, or the other collider's object when it has no body.
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;  ///< transform of `gameObject`
    /// Velocity of the other side relative to this one at the contact, m/s. On enter it is taken
    /// from before the physics step, so it is the speed of the impact, not what is left after it.
    Vector3 relativeVelocity;
    Vector3 impulse;                 ///< total impulse on this side this step, N·s
    std::vector<ContactPoint> contacts;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts.at(static_cast<size_t>(index)); }
};

}  // namespace eng
