#pragma once
// A physics scene for the carrier: a floor, the on-screen joystick, a camera looking along +z
// and one of the shipped carrier templates spawned at the origin; props are made with the props
// tests' builder.
#include <memory>
#include <string>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/data/Prefab.h"
#include "engine/data/Resources.h"
#include "engine/physics/Collision.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/ui/Joystick.h"
#include "game/props/GrabController.h"
#include "game/props/HandController.h"
#include "game/props/LarkspinCharacterController.h"
#include "game/registry/GameTypes.h"
#include "tests/game/props/PropsTestSupport.h"

namespace propstest {

// The contact a sensor hears when it touches `other`, as the physics would report it.
inline eng::Collision Touching(eng::GameObject* other) {
    eng::Collision c;
    c.gameObject = other;
    c.transform = other->transform();
    c.collider = other->GetComponent<eng::Collider>();
    c.rigidbody = other->GetComponent<eng::Rigidbody>();
    return c;
}

class CarrierWorld {
public:
    explicit CarrierWorld(bool withJoystick = true)
        : runtime(std::make_unique<eng::SyntheticClock>(0.02)), physics(runtime) {
        game::RegisterAllTypes();
        eng::GameObject* f = eng::GameObject::Create("Floor");
        f->transform()->SetPosition({0, -0.5f, 0});
        f->AddComponent<eng::BoxCollider>()->size = {200, 1, 200};
        if (withJoystick) {
            eng::GameObject* j = eng::GameObject::Create("Joystick");
            j->SetTag("Joystick");
            joystick = j->AddComponent<eng::Joystick>();
        }
        eng::GameObject* c = eng::GameObject::Create("Main Camera");
        c->SetTag("MainCamera");
        c->transform()->SetPosition({0, 5, -8});
        camera = c->AddComponent<eng::Camera>();
    }
    ~CarrierWorld() {
        Stick(0, 0);
        runtime.input().ReleaseAll();
        prefab.reset();
        eng::Resources::ClearCache();
    }

    /// Instantiates "Characters/<id>" with its feet at `at`.
    game::LarkspinCharacterController* Spawn(const std::string& id, eng::Vector3 at = {}) {
        prefab = eng::Resources::Load<eng::Prefab>("Characters/" + id);
        if (!prefab) return nullptr;
        eng::GameObject* g = eng::InstantiatePrefab(*prefab, at, eng::Quaternion::Identity());
        carrier = g ? g->GetComponent<game::LarkspinCharacterController>() : nullptr;
        return carrier;
    }
    template <class Sensor>
    Sensor* SensorOf() const {
        return carrier ? carrier->gameObject()->GetComponentInChildren<Sensor>() : nullptr;
    }
    /// A light or heavy prop standing on the floor at `at` (centre height 0.5).
    game::ObjectThrowing* Prop(eng::Vector3 at, float mass, const std::string& name = "Crate") {
        game::ObjectThrowing* p = MakeProp(name, at, {0.8f, 0.8f, 0.8f});
        p->gameObject()->GetComponent<eng::Rigidbody>()->mass = mass;
        return p;
    }
    void Stick(float horizontal, float vertical) {
        runtime.input().SetAnalogAxis("Horizontal", horizontal);
        runtime.input().SetAnalogAxis("Vertical", vertical);
    }
    void Seconds(float s) { runtime.Frames(static_cast<int>(s / 0.02f + 0.5f)); }

    eng::Runtime runtime;
    eng::PhysicsWorld physics;
    eng::Joystick* joystick = nullptr;
    eng::Camera* camera = nullptr;
    eng::AssetPtr<eng::Prefab> prefab;
    game::LarkspinCharacterController* carrier = nullptr;
};

}  // namespace propstest
