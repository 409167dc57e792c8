/*
 * Checks a rig that trails the mover and a main camera that closes in on the rig. The rig takes
 * its distance from the starting layout, so one frame runs before anything is measured. After that
 * the rig holds its offset from the mover, while the camera covers a fixed share of its gap each
 * frame.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "game/camera/CameraController.h"

using namespace eng;
using game::CameraController;

namespace {
struct RigFixture : ::testing::Test {
    Runtime rt{std::make_unique<SyntheticClock>(0.02)};
    GameObject* player = nullptr;
    GameObject* camera = nullptr;
    CameraController* rig = nullptr;
    void SetUp() override {
        // Mover and camera get their tags before the rig is created, so they can be found from its
        // first step.
        player = GameObject::Create("mover");
        player->SetTag("Player");
        camera = GameObject::Create("camera");
        camera->SetTag("MainCamera");
        camera->transform()->SetPosition({0, 20, 0});
        GameObject* r = GameObject::Create("rig");
        r->transform()->SetPosition({0, 10, -10});
        rig = r->AddComponent<CameraController>();
    }
};
}  // namespace

TEST_F(RigFixture, StillMoverRigStaysAndCameraClosesFifteenPercentPerFrame) {
    rt.Frame();
    // From (0, 10, -10) to the origin: sqrt(100 + 100), about 14.14.
    EXPECT_NEAR(rig->distance, std::sqrt(200.0f), 1e-4);
    Vector3 rigPos = rig->transform()->position();
    for (int i = 0; i < 4; ++i) {
        float before = Vector3::Distance(camera->transform()->position(), rigPos);
        rt.Frame();
        float after = Vector3::Distance(camera->transform()->position(), rigPos);
        // A gap of 10 would become 8.5, then 7.225.
        EXPECT_NEAR(after / before, 0.85f, 1e-4);
        EXPECT_NEAR(Vector3::Distance(rig->transform()->position(), rigPos), 0, 1e-4);
    }
}

TEST_F(RigFixture, MoverWalkingAwayIsTrailedAtTheStartDistanceOnTheSameLine) {
    rt.Frame();
    float d0 = rig->distance;
    Vector3 dir = (rig->transform()->position() - player->transform()->position()).Normalized();
    for (int i = 0; i < 30; ++i) {
        // Moves the mover 0.1 straight away from the rig, 3 units over the loop. Staying on that
        // line lets the direction be checked as well as the length.
        player->transform()->SetPosition(player->transform()->position() - dir * 0.1f);
        rt.Frame();
        Vector3 offset = rig->transform()->position() - player->transform()->position();
        EXPECT_NEAR(offset.Magnitude(), d0, 1e-3);
        EXPECT_NEAR(Vector3::Dot(offset.Normalized(), dir), 1.0f, 1e-5);
    }
}
