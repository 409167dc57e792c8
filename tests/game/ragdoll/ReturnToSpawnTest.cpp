/*
 * Drops a ball far from the spawn point and checks that falling below its minimum height brings it
 * back over that point, and that it then stays.
 */
#include <gtest/gtest.h>

#include "RagdollTestWorld.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/ragdoll/ReturnToSpawn.h"

namespace {

TEST(ReturnToSpawn, AFallenBodyComesBackAboveTheSpawnPointOnce) {
    eng::Log::Capture log;
    ragdoll_test::RagdollTestWorld w;  // with a spawn point at the origin and a floor
    // Away from the origin and from the ball's start, so both coordinates show the move.
    w.spawn->transform()->SetPosition({3, 0, -2});
    eng::GameObject* ball = eng::GameObject::Create("Ball");
    ball->transform()->SetPosition({50, 2, 0});
    auto* rb = ball->AddComponent<eng::Rigidbody>();
    ball->AddComponent<eng::SphereCollider>();
    auto* back = ball->AddComponent<game::ReturnToSpawn>();
    back->minimumHeight = 1.0f;  // the floor is at 0: landing on it counts as fallen
    rb->SetVelocity({0, -3, 0});
    w.Seconds(1.0f);
    EXPECT_GE(log.Count("Ball RETURNED TO THE SPAWN POINT"), 1);
    EXPECT_NEAR(ball->transform()->position().x, 3.0f, 0.01f);
    EXPECT_NEAR(ball->transform()->position().z, -2.0f, 0.01f);
    // Now below the floor, so a ball resting there no longer counts as fallen.
    back->minimumHeight = -10.0f;
    log.Clear();
    w.Seconds(1.0f);
    EXPECT_EQ(log.Count("Ball RETURNED TO THE SPAWN POINT"), 0);
}

}  // namespace
