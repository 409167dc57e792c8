/*
 * Builds the scene the mover's tests run in and lets a test drive it step by step. The constructor
 * starts the runtime on a synthetic clock, registers the game's types and then adds the scene
 * objects the options ask for. SpawnMover comes afterwards: it keeps the loaded template and
 * stores the new controller in `mover`, which ControlStep and the hips readers work on. Stick and
 * Key write into the runtime's simulated input, and the destructor puts that input back to rest.
 */
#include "RagdollTestWorld.h"

#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/data/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Joystick.h"
#include "game/ragdoll/APRController.h"
#include "game/ragdoll/RagdollTypes.h"

namespace ragdoll_test {

// `other` must not be null. Its collider and rigidbody are looked up on that object alone, and the
// rigidbody stays null for static things such as the floor.
eng::Collision ContactWith(eng::GameObject* other, eng::Vector3 relativeVelocity) {
    eng::Collision c;
    c.gameObject = other;
    c.transform = other->transform();
    c.collider = other->GetComponent<eng::Collider>();
    c.rigidbody = other->GetComponent<eng::Rigidbody>();
    c.relativeVelocity = relativeVelocity;
    return c;
}

// `runtime` is declared before `physics` in the class, so it exists when the physics is built on
// it and is destroyed after it.
RagdollTestWorld::RagdollTestWorld(const WorldOptions& o)
    : runtime(std::make_unique<eng::SyntheticClock>(0.02)), physics(runtime) {
    game::RegisterRagdollTypes();
    // A box 1 high centred at -0.5 has its top face at y = 0, the height the movers stand on.
    if (o.withFloor) floor = AddGroundBox({0, -0.5f, 0}, {200, 1, 200}, "Floor");
    if (o.withSpawnPoint) {
        spawn = eng::GameObject::Create("Spawn Point");
        spawn->SetTag("SpawnPoint");
        spawn->transform()->SetRotation(eng::Quaternion::Euler(0, o.spawnYaw, 0));
    }
    if (o.withJoystick) {
        eng::GameObject* j = eng::GameObject::Create("Joystick");
        j->SetTag("Joystick");
        joystick = j->AddComponent<eng::Joystick>();
    }
    if (o.withCamera) {
        eng::GameObject* c = eng::GameObject::Create("Main Camera");
        c->SetTag("MainCamera");
        c->transform()->SetRotation(eng::Quaternion::Euler(o.cameraEuler));
        camera = c->AddComponent<eng::Camera>();
    }
}

RagdollTestWorld::~RagdollTestWorld() {
    Stick(0, 0);
    runtime.input().ReleaseAll();
    prefab.reset();  // the runtime's cached templates go with it
}

game::APRController* RagdollTestWorld::SpawnMover(const std::string& id, eng::Vector3 position) {
    prefab = eng::Resources::Load<eng::Prefab>("Characters/" + id);
    // A failed load leaves `mover` as it was, so test the returned pointer and not the member.
    if (!prefab) return nullptr;
    eng::GameObject* g = eng::InstantiatePrefab(*prefab, position, eng::Quaternion::Identity());
    mover = g ? g->GetComponent<game::APRController>() : nullptr;
    return mover;
}

eng::GameObject* RagdollTestWorld::AddGroundBox(eng::Vector3 center, eng::Vector3 size, const std::string& name) {
    eng::GameObject* g = eng::GameObject::Create(name);
    g->SetLayer(eng::LayerMask::NameToLayer("Ground"));
    g->transform()->SetPosition(center);
    g->AddComponent<eng::BoxCollider>()->size = size;
    return g;
}

eng::GameObject* RagdollTestWorld::AddProp(eng::Vector3 center, eng::Vector3 size, float mass, const std::string& tag) {
    eng::GameObject* g = eng::GameObject::Create("Prop");
    g->SetTag(tag);
    g->SetLayer(eng::LayerMask::NameToLayer("Prop"));
    g->transform()->SetPosition(center);
    g->AddComponent<eng::BoxCollider>()->size = size;
    g->AddComponent<eng::Rigidbody>()->mass = mass;
    return g;
}

// Needs a spawned mover, since the pointer is used unchecked.
void RagdollTestWorld::ControlStep(int count) {
    for (int i = 0; i < count; ++i) mover->FixedUpdate();
}

void RagdollTestWorld::Stick(float horizontal, float vertical) {
    runtime.input().SetAnalogAxis("Horizontal", horizontal);
    runtime.input().SetAnalogAxis("Vertical", vertical);
}

void RagdollTestWorld::Key(const char* key, bool down) { runtime.input().SetKey(key, down); }

eng::Rigidbody* RagdollTestWorld::Hips() const { return mover ? mover->PartBody(game::PartIndex::Root) : nullptr; }

eng::Vector3 RagdollTestWorld::HipsPosition() const {
    // Without a mover the result is the zero vector, which looks the same as hips at the origin.
    eng::Transform* t = mover ? mover->PartTransform(game::PartIndex::Root) : nullptr;
    return t ? t->position() : eng::Vector3();
}

float RagdollTestWorld::HipsYaw() const {
    eng::Transform* t = mover ? mover->PartTransform(game::PartIndex::Root) : nullptr;
    if (!t) return 0.0f;
    eng::Vector3 f = t->forward();
    // Taking x before z measures from +z: a forward of (1, 0, 0) gives atan2(1, 0) = 90 degrees.
    // Results lie between -180 and 180.
    return std::atan2(f.x, f.z) * eng::Mathf::Rad2Deg;
}

}  // namespace ragdoll_test
