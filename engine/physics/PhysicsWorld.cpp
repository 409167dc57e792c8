#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <vector>

#include "engine/physics/internal/WorldImpl.h"

namespace eng {

namespace {

// Worlds that Ensure created, one per runtime. The runtime has no place to own a system, so the
// world lives here; one left behind by a destroyed runtime is replaced when a new runtime at the
// same address asks (by then every component of the old one has unregistered).
std::vector<std::unique_ptr<PhysicsWorld>>& Owned() {
    static std::vector<std::unique_ptr<PhysicsWorld>> worlds;
    return worlds;
}

}  // namespace

PhysicsWorld::PhysicsWorld(Runtime& runtime, const PhysicsSettings& settings)
    : runtime_(runtime), impl_(std::make_unique<detail::WorldImpl>(*this, settings)) {
    runtime_.AddSystem(this);
}

PhysicsWorld::~PhysicsWorld() {
    impl_.reset();
    // A registry-owned world outlives its runtime (it is dropped later), so it must not touch it.
    if (!ownedByRegistry_) runtime_.RemoveSystem(this);
}

PhysicsWorld* PhysicsWorld::Current() {
    Runtime* rt = Runtime::Current();
    return rt ? rt->GetSystem<PhysicsWorld>() : nullptr;
}

PhysicsWorld& PhysicsWorld::Ensure(Runtime& runtime) {
    if (PhysicsWorld* w = runtime.GetSystem<PhysicsWorld>()) return *w;
    auto& owned = Owned();
    owned.erase(std::remove_if(owned.begin(), owned.end(), [&runtime](const auto& w) { return &w->runtime_ == &runtime; }),
                owned.end());
    auto world = std::make_unique<PhysicsWorld>(runtime);
    world->ownedByRegistry_ = true;
    owned.push_back(std::move(world));
    return *owned.back();
}

void PhysicsWorld::FixedStep(float dt) { impl_->Step(dt); }

const PhysicsSettings& PhysicsWorld::settings() const { return impl_->settings; }
Vector3 PhysicsWorld::gravity() const { return impl_->settings.gravity; }
void PhysicsWorld::SetGravity(Vector3 g) { impl_->SetGravity(g); }
bool PhysicsWorld::queriesHitTriggers() const { return impl_->settings.queriesHitTriggers; }
void PhysicsWorld::SetQueriesHitTriggers(bool hit) { impl_->settings.queriesHitTriggers = hit; }

void PhysicsWorld::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    impl_->SetLayerCollision(layer1, layer2, !ignore);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layer1, int layer2) const {
    return !impl_->LayersCollide(layer1, layer2);
}

int64_t PhysicsWorld::stepCount() const { return impl_->stepCount(); }
double PhysicsWorld::stepSeconds() const { return impl_->stepSeconds(); }
double PhysicsWorld::bulletStepSeconds() const { return impl_->bulletSeconds(); }
int PhysicsWorld::bodyCount() const { return impl_->bodyCount(); }
int PhysicsWorld::colliderCount() const { return impl_->colliderCount(); }
int PhysicsWorld::jointCount() const { return impl_->jointCount(); }

}  // namespace eng
