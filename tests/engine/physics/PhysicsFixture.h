/*
 * Ties a synthetic clock to the physics step so that tests can count time in whole steps and
 * repeat exactly. A test derives from the fixture, builds bodies with its helpers, calls Steps to
 * advance and reads the results from the transforms. A Recorder added to an object logs its
 * callbacks with the same step counter that StepCount returns, so the two can be compared.
 */
#pragma once
// A runtime whose every frame is exactly one 0.02 s physics step, with its own physics world,
// and small builders for the scenes the physics tests use.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace physics_test {

constexpr float kStep = 0.02f;

/// Records every contact and trigger callback its object receives, with the step it came in.
class Recorder : public eng::Component {
public:
    // Names are stored as copies, so an entry stays readable after the other object has been
    // destroyed. For triggers, speed and contacts are 0 and the normal is a default vector.
    struct Entry {
        std::string what;
        std::string other;
        int64_t step;
        float speed;
        int contacts;
        eng::Vector3 normal;
    };
    std::vector<Entry> entries;
    int Count(const std::string& what) const {
        int n = 0;
        for (const auto& e : entries) n += e.what == what;
        return n;
    }
    // Returns null when nothing matches. The pointer leads into the vector, so stepping the world
    // again may invalidate it if a new callback makes the vector grow.
    const Entry* First(const std::string& what) const {
        for (const auto& e : entries)
            if (e.what == what) return &e;
        return nullptr;
    }
    void OnCollisionEnter(const eng::Collision& c) override { Add("CollisionEnter", c); }
    void OnCollisionStay(const eng::Collision& c) override { Add("CollisionStay", c); }
    void OnCollisionExit(const eng::Collision& c) override { Add("CollisionExit", c); }
    void OnTriggerEnter(eng::Collider* o) override { AddTrigger("TriggerEnter", o); }
    void OnTriggerStay(eng::Collider* o) override { AddTrigger("TriggerStay", o); }
    void OnTriggerExit(eng::Collider* o) override { AddTrigger("TriggerExit", o); }

private:
    static int64_t Step() { return eng::Runtime::Current()->time().fixedStepCount; }
    // Only the first contact's normal is kept. A collision may arrive without contacts, so the
    // count is tested before element 0 is read.
    void Add(const char* what, const eng::Collision& c) {
        entries.push_back({what, c.gameObject->name(), Step(), c.relativeVelocity.Magnitude(), c.contactCount(),
                           c.contactCount() ? c.contacts[0].normal : eng::Vector3()});
    }
    void AddTrigger(const char* what, eng::Collider* o) {
        entries.push_back({what, o->gameObject()->name(), Step(), 0.0f, 0, eng::Vector3()});
    }
};

class PhysicsFixture : public ::testing::Test {
protected:
    PhysicsFixture()
        : runtime(std::make_unique<eng::SyntheticClock>(static_cast<double>(kStep))), world(runtime) {}

    // Must stay declared above the world: members are built in this order and destroyed in
    // reverse, and the world is constructed from the runtime.
    eng::Runtime runtime;
    eng::PhysicsWorld world;

    void Steps(int n) { runtime.Frames(n); }
    // The const_cast lets a const method call time() on the runtime; it only reads the counter.
    int64_t StepCount() const { return const_cast<eng::Runtime&>(runtime).time().fixedStepCount; }

    // Takes the height of the surface, not of the centre: the slab is 1 m thick, so top = -5 puts
    // its centre at -5.5. It has no Rigidbody and so stays where it is.
    eng::GameObject* Ground(float top = 0.0f, int layer = 0) {
        auto* g = eng::GameObject::Create("Ground");
        g->SetLayer(layer);
        g->transform()->SetPosition({0, top - 0.5f, 0});
        g->AddComponent<eng::BoxCollider>()->size = {200, 1, 200};
        return g;
    }
    // The position is the box's centre and the size gives full edge lengths. With dynamic false no
    // Rigidbody is added and the mass is ignored.
    eng::GameObject* Box(const std::string& name, eng::Vector3 pos, eng::Vector3 size, float mass = 1.0f,
                         bool dynamic = true) {
        auto* g = eng::GameObject::Create(name);
        g->transform()->SetPosition(pos);
        g->AddComponent<eng::BoxCollider>()->size = size;
        if (dynamic) g->AddComponent<eng::Rigidbody>()->mass = mass;
        return g;
    }
    eng::GameObject* Ball(const std::string& name, eng::Vector3 pos, float radius, float mass = 1.0f,
                          bool dynamic = true) {
        auto* g = eng::GameObject::Create(name);
        g->transform()->SetPosition(pos);
        g->AddComponent<eng::SphereCollider>()->radius = radius;
        if (dynamic) g->AddComponent<eng::Rigidbody>()->mass = mass;
        return g;
    }
    // Null for objects built with dynamic false and for Ground, so check before using it on those.
    static eng::Rigidbody* Body(eng::GameObject* g) { return g->GetComponent<eng::Rigidbody>(); }
};

}  // namespace physics_test
