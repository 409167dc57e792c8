/*
 * Steps the follow camera with a synthetic clock and checks how its tracking point, distance and
 * spline shots change from frame to frame. The fixture creates the mover and the camera, and the
 * tests adjust the controller's fields and then advance the runtime. Easing is checked as the
 * share of the gap left after a frame, which holds whatever the starting gap was. Spline shots are
 * started with FollowTrack and end when the path runs out or the player steers.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/camera/LarkspinnerCameraController.h"

using namespace eng;
using game::LarkspinnerCameraController;

namespace {
struct FollowFixture : ::testing::Test {
    explicit FollowFixture(double frame = 0.02) : rt(std::make_unique<SyntheticClock>(frame)) {}
    // Nothing is stepped here, so a test can still set fields on the returned controller before
    // its first frame. Without a player, the player pointer stays null.
    LarkspinnerCameraController* MakeCamera(Vector3 at, float distance, bool withPlayer = true) {
        if (withPlayer) {
            player = GameObject::Create("mover");
            player->SetTag("Player");
            player->transform()->SetPosition({0, 0, 10});
        }
        GameObject* cam = GameObject::Create("camera");
        cam->transform()->SetPosition(at);
        cam->transform()->SetRotation(Quaternion::Euler(45, 0, 0));  // looking forward and down
        auto* c = cam->AddComponent<LarkspinnerCameraController>();
        c->Distance = distance;
        c->LookAtSpeed = 2;
        return c;
    }
    Runtime rt;
    GameObject* player = nullptr;
};
void ExpectVec(Vector3 a, Vector3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
}  // namespace

TEST_F(FollowFixture, FirstLateStepStandsOneDistanceBackAndGlidesTowardsTheMover) {
    Vector3 authored{0, 10, 0};
    auto* c = MakeCamera(authored, 5);
    Vector3 aim = Quaternion::Euler(45, 0, 0) * Vector3::Forward();
    rt.Frame();
    // The gap (0, -10, 10) times 0.02 moves the tracking point from (0, 10, 0) to (0, 9.8, 0.2).
    // Standing 5 back along the aim then puts the camera at about (0, 13.34, -3.34).
    Vector3 expectedTracking = authored + (Vector3(0, 0, 10) - authored) * 0.02f;
    ExpectVec(c->transform()->position(), expectedTracking - aim * 5.0f);
}

TEST_F(FollowFixture, FollowSpeedOneClosesTwoPercentPerFrameAtFiftyFps) {
    auto* c = MakeCamera({0, 10, 0}, 5);
    rt.Frame();
    for (int i = 0; i < 5; ++i) {
        float before = Vector3::Distance(c->trackingPoint, player->transform()->position());
        rt.Frame();
        float after = Vector3::Distance(c->trackingPoint, player->transform()->position());
        // One frame of 0.02 s at speed one covers 2% of the remaining gap, so the approach slows
        // down and the mover is never reached exactly.
        EXPECT_NEAR(after / before, 0.98f, 1e-4);
    }
}

TEST_F(FollowFixture, SplineShotAtSpeedTenEndsAfterAboutPointNineOneSeconds) {
    auto* c = MakeCamera({0, 10, 0}, 5);
    GameObject* pathObj = GameObject::Create("path");
    auto* path = pathObj->AddComponent<SplinePath>();
    path->points = {{0, 0, 0}, {0, 0, 3}, {0, 0, 6}, {0, 0, 9}};
    path->speed = 10;
    rt.Frame();
    c->FollowTrack(path);
    int frames = 0;
    // The cap of 200 frames, 4 s, keeps a shot that never ends from hanging the test.
    while (c->FollowingTrack && frames < 200) {
        rt.Frame();
        ++frames;
    }
    // 1 / 1.1 is about 0.909 s, which falls between frames 45 (0.90 s) and 46 (0.92 s); the
    // tolerance admits just those two.
    EXPECT_NEAR(frames * 0.02, 1.0 / 1.1, 0.021);
    // The last frame still used the path's end point (parameter past 1 clamps to the end).
    ExpectVec(c->followingPoint, {0, 0, 9});
    EXPECT_FALSE(c->Track);
}

TEST_F(FollowFixture, TrackWithNoSpeedRunsAtFiveWithAnErrorLine) {
    auto* c = MakeCamera({0, 10, 0}, 5);
    auto* path = GameObject::Create("path")->AddComponent<SplinePath>();
    path->points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    Log::Capture cap;
    c->FollowTrack(path);
    EXPECT_EQ(cap.Count("Track speed not set, defaulting to 5"), 1);
    EXPECT_FLOAT_EQ(c->TrackSpeed, 5);
}

TEST_F(FollowFixture, DistanceEasesAThirtiethOfTheGapPerFrameAtSixtyFps) {
    // Replaces the fixture's 50 fps clock before the first frame, so the whole test runs in steps
    // of 1/60 s.
    rt.SetClock(std::make_unique<SyntheticClock>(1.0 / 60.0));
    auto* c = MakeCamera({0, 10, 0}, 5);
    c->DistanceZoomSpeed = 2;
    rt.Frame();
    c->SetCameraHeight(20);
    float before = 20 - c->currentDistance;
    rt.Frame();
    // Zoom speed 2 times 1/60 s is 1/30 of the gap: a gap of 15 would shrink by 0.5 in one frame.
    EXPECT_NEAR((20 - c->currentDistance) / before, 1.0f - 1.0f / 30.0f, 1e-4);
}

TEST_F(FollowFixture, WithoutAPlayerTheCameraStaysAndKeepsLooking) {
    auto* c = MakeCamera({1, 2, 3}, 5, false);
    rt.Frames(5);
    ExpectVec(c->transform()->position(), {1, 2, 3});
    // The mover appears after the camera has already run without one, so the controller has to
    // keep searching after its first frames.
    GameObject* late = GameObject::Create("mover");
    late->SetTag("Player");
    rt.Frames(2);
    EXPECT_TRUE(c->Player);
}

// A shot never takes the view from a player who is steering: one asked for while the stick is
// held is skipped, and a running one ends when the player takes the stick.
TEST_F(FollowFixture, SplineShotsGiveWayToAPlayerWhoSteers) {
    auto* c = MakeCamera({0, 10, 0}, 5);
    auto* path = GameObject::Create("path")->AddComponent<SplinePath>();
    path->points = {{0, 0, 0}, {0, 0, 3}, {0, 0, 6}, {0, 0, 9}};
    path->speed = 2;
    rt.Frame();

    rt.input().SetKey("d", true);
    // The key must be held through a frame before FollowTrack, so that the controller has seen the
    // steering when the shot is asked for.
    rt.Frame();
    Log::Capture cap;
    c->FollowTrack(path);
    EXPECT_FALSE(c->FollowingTrack);
    EXPECT_EQ(cap.Count("Camera shot skipped: the player is steering"), 1);

    rt.input().SetKey("d", false);
    rt.Frame();
    c->FollowTrack(path);
    rt.Frames(5);
    EXPECT_TRUE(c->FollowingTrack) << "without steering the shot runs";
    rt.input().SetKey("d", true);
    // On these points a shot at speed 10 lasts about 45 frames, so this slower one cannot have run
    // out after seven; it is the steering that ends it.
    rt.Frames(2);
    EXPECT_FALSE(c->FollowingTrack);
    EXPECT_FALSE(c->Track);
}
