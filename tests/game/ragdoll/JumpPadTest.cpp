/*
 * Checks what a jump pad does to bodies entering its trigger: it replaces their upward speed,
 * keeps the horizontal one, and then ignores entries until a cooldown has passed. One pad serves
 * all the cases in order, so each depends on the launches before it.
 */
#include <gtest/gtest.h>

#include "RagdollTestWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/ragdoll/JumpPad.h"

namespace {

using eng::Vector3;

TEST(JumpPad, LaunchesBodiesUpKeepingTheirStrideWithACooldown) {
    ragdoll_test::RagdollTestWorld w;
    eng::GameObject* padObject = eng::GameObject::Create("Pad");
    auto* trigger = padObject->AddComponent<eng::BoxCollider>();
    trigger->isTrigger = true;
    auto* pad = padObject->AddComponent<game::JumpPad>();
    pad->launchSpeed = 9.0f;

    struct Case {
        const char* name;
        bool kinematic;
        float wait;  // s since the last launch
        Vector3 before, after;
    };
    const Case cases[] = {
        {"a runner", false, 1.0f, {4, -1, 2}, {4, 9, 2}},
        {"again within the cooldown", false, 0.2f, {4, -1, 2}, {4, -1, 2}},
        {"after the cooldown", false, 0.6f, {0, 0, 0}, {0, 9, 0}},
        {"a kinematic body", true, 1.0f, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& k : cases) {
        // The waits add up: the third ball enters 0.8 s after the first launch.
        w.Seconds(k.wait);
        eng::GameObject* ball = eng::GameObject::Create("Ball");
        // Far from the pad, so the only entry is the direct call below.
        ball->transform()->SetPosition({30, 5, 0});
        auto* rb = ball->AddComponent<eng::Rigidbody>();
        rb->useGravity = false;
        rb->isKinematic = k.kinematic;
        auto* col = ball->AddComponent<eng::BoxCollider>();
        rb->SetVelocity(k.before);
        pad->OnTriggerEnter(col);
        // The vertical speed is set, not added: -1 becomes 9, not 8.
        EXPECT_EQ(rb->velocity(), k.after) << k.name;
        eng::GameObject::Destroy(ball);
    }
    pad->OnTriggerEnter(nullptr);  // nothing to launch
}

}  // namespace
