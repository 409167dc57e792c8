/*
 * Checks that AnimationController turns the local position of its target into the velocity of the
 * body on its own object. The test moves the target by hand, runs one step and compares the two.
 */
#include <gtest/gtest.h>

#include "RagdollTestWorld.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/ragdoll/AnimationController.h"

namespace {

TEST(AnimationController, CopiesTheTargetsLocalPositionIntoItsVelocityEveryFrame) {
    ragdoll_test::RagdollTestWorld w;
    eng::GameObject* block = eng::GameObject::Create("Block");
    block->transform()->SetPosition({0, 5, 0});
    auto* rb = block->AddComponent<eng::Rigidbody>();
    // Gravity would add to y in the step and spoil the exact comparison.
    rb->useGravity = false;
    eng::GameObject* curve = eng::GameObject::Create("Speed Curve");
    curve->transform()->SetParent(block->transform(), false);
    auto* copier = block->AddComponent<game::AnimationController>();
    copier->animationTarget = curve;
    // The zero vector comes last, after a moving one, to show that a zero position stops the body.
    for (const eng::Vector3 v : {eng::Vector3(12, 0, 0), eng::Vector3(-3, 0, 4), eng::Vector3()}) {
        curve->transform()->SetLocalPosition(v);
        w.Steps(1);
        EXPECT_EQ(rb->velocity(), v);
    }
    copier->animationTarget = nullptr;  // nothing to copy: the body keeps its own motion
    rb->SetVelocity({1, 0, 0});
    w.Steps(1);
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-4f);
}

}  // namespace
