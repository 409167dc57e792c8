/*
 * Enters the collider into the physics world while it is enabled, and answers body and geometry
 * queries. state_ links it to that world; the geometry queries bypass it and use Describe with the
 * live Transform.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/WorldImpl.h"

namespace eng {

Collider::~Collider() {
    // Covers a collider destroyed while the world still holds its pointer.
    if (state_) state_->world->RemoveCollider(this);
}

void Collider::OnEnable() {
    if (Runtime* rt = Runtime::Current()) PhysicsWorld::Ensure(*rt).impl().AddCollider(this);
}

void Collider::OnDisable() {
    if (state_) state_->world->RemoveCollider(this);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (state_) {
        state_->world->Flush();
        // state_ is tested again because the flush may have changed it.
        if (state_ && !state_->pending) return state_->body ? state_->body->component : nullptr;
    }
    // Without settled state, the hierarchy is searched from this object upwards, so the nearest
    // enabled body not awaiting destruction wins.
    for (Transform* t = transform(); t; t = t->parent())
        for (const auto& c : t->gameObject()->Components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->enabled() && !rb->IsDestroyRequested()) return rb;
    return nullptr;
}

Bounds Collider::bounds() const {
    detail::ShapeDesc desc;
    Describe(desc);
    Transform* t = transform();
    return detail::ShapeBounds(desc, t->lossyScale(), t->position(), t->rotation());
}

Vector3 Collider::ClosestPoint(Vector3 point) const {
    detail::ShapeDesc desc;
    Describe(desc);
    Transform* t = transform();
    return detail::ClosestPointOnShape(desc, t->lossyScale(), t->position(), t->rotation(), point);
}

}  // namespace eng
