/*
 * Static access to the current runtime's physics world: calls look the world up and forward to it
 * or to its implementation. Setters of world settings create a missing world, so the value has
 * somewhere to live. Getters, queries, IgnoreCollision and SyncTransforms do not create one;
 * without a world they return defaults, false or an empty list, or do nothing. Rays become
 * segments through RayEnd first, while linecasts pass their end points straight on.
 */
#include "engine/physics/Physics.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/WorldImpl.h"

namespace eng {

namespace {

// Rays longer than this are cut here; the levels are far smaller.
constexpr float kLongRay = 100000.0f;  // m

// Null only when no runtime is current; a setter called then has no effect.
PhysicsWorld* Ensured() {
    Runtime* rt = Runtime::Current();
    return rt ? &PhysicsWorld::Ensure(*rt) : nullptr;
}

// Turns a ray into the end point of a segment, leaving `end` untouched on failure. Origin (0,1,0),
// direction (0,0,2) and distance 5 give d = (0,0,1) and end (0,1,5). The negated comparison also
// rejects a NaN distance.
bool RayEnd(Vector3 origin, Vector3 direction, float maxDistance, Vector3& end) {
    Vector3 d = direction.Normalized();
    if (d.SqrMagnitude() == 0 || !(maxDistance > 0)) return false;
    // Infinity times a zero component of d would be NaN, so a non-finite distance is replaced; a
    // finite one is used unchanged.
    end = origin + d * (std::isfinite(maxDistance) ? maxDistance : kLongRay);
    return true;
}

}  // namespace

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

// The body's object comes first, so a hit on a collider attached to a body elsewhere in the
// hierarchy reports the body's transform.
Transform* RaycastHit::transform() const {
    if (Rigidbody* rb = rigidbody()) return rb->transform();
    return collider ? collider->transform() : nullptr;
}

// Without a world this is the same default that a world made by Ensure starts with.
Vector3 Physics::gravity() {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w ? w->gravity() : PhysicsSettings{}.gravity;
}

void Physics::SetGravity(Vector3 g) {
    if (PhysicsWorld* w = Ensured()) w->SetGravity(g);
}

bool Physics::queriesHitTriggers() {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w ? w->queriesHitTriggers() : PhysicsSettings{}.queriesHitTriggers;
}

void Physics::SetQueriesHitTriggers(bool hit) {
    if (PhysicsWorld* w = Ensured()) w->SetQueriesHitTriggers(hit);
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (PhysicsWorld* w = Ensured()) w->IgnoreLayerCollision(layer1, layer2, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w && w->GetIgnoreLayerCollision(layer1, layer2);
}

// The pair is not remembered when there is no world yet, so call this once the world exists.
void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->impl().IgnoreCollision(a, b, ignore);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, LayerMask layerMask,
                      QueryTriggerInteraction triggers) {
    PhysicsWorld* w = PhysicsWorld::Current();
    Vector3 end;
    if (!w || !RayEnd(origin, direction, maxDistance, end)) return false;
    return w->impl().Raycast(origin, end, &hit, layerMask.value, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, LayerMask layerMask,
                                            QueryTriggerInteraction triggers) {
    PhysicsWorld* w = PhysicsWorld::Current();
    Vector3 end;
    if (!w || !RayEnd(origin, direction, maxDistance, end)) return {};
    return w->impl().RaycastAll(origin, end, layerMask.value, triggers);
}

bool Physics::Linecast(Vector3 start, Vector3 end, LayerMask layerMask, QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Linecast(start, end, hit, layerMask, triggers);
}

bool Physics::Linecast(Vector3 start, Vector3 end, RaycastHit& hit, LayerMask layerMask,
                       QueryTriggerInteraction triggers) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w && w->impl().Raycast(start, end, &hit, layerMask.value, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, LayerMask layerMask,
                                              QueryTriggerInteraction triggers) {
    PhysicsWorld* w = PhysicsWorld::Current();
    if (!w) return {};
    return w->impl().OverlapSphere(center, radius, layerMask.value, triggers);
}

// Builds the full overlap list just to test whether it is empty, so it costs as much as
// OverlapSphere.
bool Physics::CheckSphere(Vector3 center, float radius, LayerMask layerMask, QueryTriggerInteraction triggers) {
    return !OverlapSphere(center, radius, layerMask, triggers).empty();
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->impl().SyncTransforms();
}

}  // namespace eng
