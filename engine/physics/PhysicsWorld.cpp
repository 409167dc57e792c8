/*
 * Public face of a runtime's physics simulation: nearly every call is passed on to the WorldImpl
 * it owns, which holds the settings and the Bullet world. The constructor enters the object in the
 * runtime's systems, and that entry is how Current and Ensure find it later. ContactPoints does
 * work of its own, turning Bullet's contact manifolds into engine contact points.
 */
#include "engine/physics/PhysicsWorld.h"

#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/internal/WorldImpl.h"

namespace eng {

namespace {

// The world Ensure made for a runtime, which owns it and destroys it after its objects.
struct EnsuredWorld {
    std::unique_ptr<PhysicsWorld> world;
};

}  // namespace

// WorldImpl receives this object while it is still being constructed: runtime_ is already bound,
// but impl_ is not set yet, so its constructor must not call impl().
PhysicsWorld::PhysicsWorld(Runtime& runtime, const PhysicsSettings& settings)
    : runtime_(runtime), impl_(std::make_unique<detail::WorldImpl>(*this, settings)) {
    // Comes last, so the runtime only gets to see a world whose impl_ exists.
    runtime_.AddSystem(this);
}

PhysicsWorld::~PhysicsWorld() {
    // reset() nulls the pointer before it deletes the object, so code run by WorldImpl's
    // destructor must not go through impl(). The runtime must still be alive for the removal that
    // follows.
    impl_.reset();
    runtime_.RemoveSystem(this);
}

PhysicsWorld* PhysicsWorld::Current() {
    Runtime* rt = Runtime::Current();
    return rt ? rt->GetSystem<PhysicsWorld>() : nullptr;
}

PhysicsWorld& PhysicsWorld::Ensure(Runtime& runtime) {
    if (PhysicsWorld* w = runtime.GetSystem<PhysicsWorld>()) return *w;
    std::unique_ptr<PhysicsWorld>& world = runtime.Local<EnsuredWorld>().world;
    // The new world registers itself, so the next Ensure returns it from the lookup above, just as
    // it would a world created explicitly.
    world = std::make_unique<PhysicsWorld>(runtime);
    return *world;
}

void PhysicsWorld::FixedStep(float dt) { impl_->Step(dt); }

const PhysicsSettings& PhysicsWorld::settings() const { return impl_->settings; }
Vector3 PhysicsWorld::gravity() const { return impl_->settings.gravity; }
void PhysicsWorld::SetGravity(Vector3 g) { impl_->SetGravity(g); }
bool PhysicsWorld::queriesHitTriggers() const { return impl_->settings.queriesHitTriggers; }
void PhysicsWorld::SetQueriesHitTriggers(bool hit) { impl_->settings.queriesHitTriggers = hit; }

void PhysicsWorld::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    // WorldImpl records whether two layers collide, the opposite of ignoring, so the flag is
    // inverted here and again in the getter.
    impl_->SetLayerCollision(layer1, layer2, !ignore);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layer1, int layer2) const {
    return !impl_->LayersCollide(layer1, layer2);
}

int64_t PhysicsWorld::stepCount() const { return impl_->stepCount(); }
double PhysicsWorld::stepSeconds() const { return impl_->stepSeconds(); }
double PhysicsWorld::bulletStepSeconds() const { return impl_->bulletSeconds(); }
std::vector<ContactPoint> PhysicsWorld::ContactPoints() const {
    std::vector<ContactPoint> out;
    // An unchecked downcast: it holds as long as the Bullet world is built with a
    // btCollisionDispatcher.
    btCollisionDispatcher* dispatcher = static_cast<btCollisionDispatcher*>(impl_->dynamics().getDispatcher());
    const float touching = impl_->settings.contactOffset;
    const int manifolds = dispatcher->getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* mf = dispatcher->getManifoldByIndexInternal(m);
        const btCollisionObject* a = mf->getBody0();
        const btCollisionObject* b = mf->getBody1();
        if (!a->hasContactResponse() || !b->hasContactResponse()) continue;  // a trigger's overlap
        const detail::ProxyRecord* ra = detail::RecordOf(a);
        const detail::ProxyRecord* rb = detail::RecordOf(b);
        Collider* ca = ra && ra->single ? ra->single->handle.Get() : nullptr;
        Collider* cb = rb && rb->single ? rb->single->handle.Get() : nullptr;
        for (int i = 0; i < mf->getNumContacts(); ++i) {
            const btManifoldPoint& p = mf->getContactPoint(i);
            // Bullet also keeps points whose surfaces are slightly apart. Distance is negative
            // when they overlap. With the default offset of 0.01, a gap of 0.005 counts; a gap of
            // 0.02 counts only if the solver applied an impulse there.
            if (!(p.getDistance() <= touching || p.getAppliedImpulse() > 0)) continue;
            // The two surface points differ by the gap or overlap, so their midpoint favours
            // neither side.
            const btVector3 mid = (p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f;
            ContactPoint c;
            c.point = Vector3(mid.x(), mid.y(), mid.z());
            c.normal = Vector3(p.m_normalWorldOnB.x(), p.m_normalWorldOnB.y(), p.m_normalWorldOnB.z());  // b into a
            c.separation = p.getDistance();
            c.impulse = p.getAppliedImpulse();
            c.thisCollider = ca;
            c.otherCollider = cb;
            out.push_back(c);
        }
    }
    return out;
}

int PhysicsWorld::bodyCount() const { return impl_->bodyCount(); }
int PhysicsWorld::colliderCount() const { return impl_->colliderCount(); }
int PhysicsWorld::jointCount() const { return impl_->jointCount(); }

}  // namespace eng
