/*
 * Drives a tentacle in a simulated world and checks both what it picks and where its tip ends up.
 * Creature wires the two halves together: TentacleReach and the arm solver share one target
 * Transform, so the choice made by the first reaches the second through that object's position.
 * Each case builds a fresh world, lets three seconds run, then compares the choice by name and the
 * tip by distance.
 */
#include <gtest/gtest.h>

#include "RagdollTestWorld.h"
#include "engine/anim/TenticalArm.h"
#include "engine/core/Transform.h"
#include "game/ragdoll/TentacleReach.h"

namespace {

using eng::Vector3;

/// A creature at the origin with one four-bone tentacle standing up from it.
struct Creature {
    eng::GameObject* body = eng::GameObject::Create("Creature");
    eng::Transform* tip = nullptr;
    eng::Transform* target = eng::GameObject::Create("Target")->transform();
    game::TentacleReach* reach = nullptr;
    eng::TenticalArm* arm = nullptr;

    Creature() {
        eng::Transform* parent = body->transform();
        // Each link sits 0.5 above its parent, so the four bones from Base to Tip span 2.0 and the
        // upright tip rests at height 2.5.
        for (const char* n : {"Base", "B1", "B2", "B3", "Tip"}) {
            eng::Transform* t = eng::GameObject::Create(n)->transform();
            t->SetParent(parent, false);
            t->SetLocalPosition({0, 0.5f, 0});
            parent = t;
        }
        tip = parent;
        target->SetPosition(tip->position());
        // ChainLength and Target are filled in while the object is inactive, so the arm is first
        // active with its settings complete. The body gets the same treatment below.
        tip->gameObject()->SetActive(false);
        arm = tip->gameObject()->AddComponent<eng::TenticalArm>();
        arm->ChainLength = 4;
        arm->Target = target;
        tip->gameObject()->SetActive(true);
        body->SetActive(false);
        reach = body->AddComponent<game::TentacleReach>();
        reach->targets = {target};
        reach->reach = 3.0f;
        body->SetActive(true);
    }
};

eng::GameObject* Thing(const char* name, const char* tag, Vector3 at) {
    eng::GameObject* g = eng::GameObject::Create(name);
    g->SetTag(tag);
    g->transform()->SetPosition(at);
    return g;
}

TEST(TentacleReach, TheTentacleReachesForTheNearestThingInReach) {
    struct Case {
        const char* name;
        Vector3 crate, player;
        const char* reached;  // "" for nothing
    };
    // In the second case both things lie within 3.0 of the origin, the player at about 1.8 and the
    // crate at about 2.5, so distance decides and not range.
    const Case cases[] = {
        {"a crate nearby", {1.5f, 0.4f, 0}, {20, 0.9f, 0}, "Crate"},
        {"the player nearer than the crate", {2.5f, 0.4f, 0}, {1.2f, 0.9f, 1.0f}, "Player"},
        {"nothing in reach", {9, 0.4f, 0}, {20, 0.9f, 0}, ""},
    };
    for (const Case& k : cases) {
        ragdoll_test::RagdollTestWorld w(ragdoll_test::WorldOptions{});
        Creature c;
        eng::GameObject* crate = Thing("Crate", "CanBeGrabbed", k.crate);
        eng::GameObject* player = Thing("Player", "Player", k.player);
        const Vector3 start = c.tip->position();
        w.Seconds(3.0f);
        eng::Transform* reached = c.reach->Reaching();
        EXPECT_EQ(reached ? reached->gameObject()->name() : std::string(), k.reached) << k.name;
        if (reached) {
            // The solver has brought the tip to the thing (the arm is long enough).
            EXPECT_LT((c.tip->position() - reached->position()).Magnitude(), 0.25f) << k.name;
        } else {
            // Idle: swaying near where the tip started.
            EXPECT_LT((c.tip->position() - start).Magnitude(), 1.2f) << k.name;
        }
        (void)crate;
        (void)player;
    }
}

}  // namespace
