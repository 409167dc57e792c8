/*
 * Checks a truck's trip through a level: it drives in along its entry waypoints, reverses into its
 * parking place and later leaves along its exit waypoints. It holds the main camera for the
 * arrival and the departure, and a camera controller has it in between. The fixture builds the
 * truck, the tagged camera and a short entry path; the tests then step frames and read the truck's
 * public state. Waypoints and the controller reference are set before the first frame.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/camera/CameraController.h"
#include "game/camera/LarkspinnerCameraController.h"
#include "game/level/PropsManager.h"
#include "game/level/TruckController1.h"

using namespace eng;
using game::CameraController;
using game::TruckController1;

namespace {
Transform* Point(const char* name, Vector3 at, Quaternion rot = Quaternion::Identity()) {
    GameObject* g = GameObject::Create(name);
    g->transform()->SetPosition(at);
    g->transform()->SetRotation(rot);
    return g->transform();
}

struct TruckFixture : ::testing::Test {
    // Steps are fixed at 0.02 s, 50 frames to a second. The frame counts and the distances per
    // frame in the tests rest on this.
    Runtime rt{std::make_unique<SyntheticClock>(0.02)};
    TruckController1* truck = nullptr;
    GameObject* camera = nullptr;
    void SetUp() override {
        camera = GameObject::Create("camera");
        camera->SetTag("MainCamera");
        camera->transform()->SetPosition({0, 15, -10});
        GameObject* t = GameObject::Create("truck");
        t->transform()->SetPosition({0, 0, 0});  // parking place
        truck = t->AddComponent<TruckController1>();
        truck->Speed = 1;
        truck->EntryWaypoints = {Point("e0", {0, 0, 60}), Point("e1", {0, 0, 8})};
        // It lies on the same spot as e1, so the drive to the last entry waypoint brings the truck
        // inside the radius, where it changes to reversing.
        Transform* backup = Point("backup", {0, 0, 8});
        backup->SetLocalScale({2, 2, 2});  // radius |(2,2,2)| = 3.46
        truck->BackUpPoint = backup;
    }
    // The camera's own controller, off while the truck has the camera.
    CameraController* HandOverRig() {
        // Call this before the first frame, so that the truck has a controller to hand the camera
        // to when the arrival ends. The returned controller's enabled flag then shows which side
        // has the camera.
        GameObject* r = GameObject::Create("rig");
        r->transform()->SetPosition({0, 15, -10});
        auto* cc = r->AddComponent<CameraController>();
        cc->SetEnabled(false);
        truck->cameraController = cc;
        return cc;
    }
};
}  // namespace

TEST_F(TruckFixture, ArrivesFromTheFirstWaypointNeverPassesIndexOneAndBacksUp) {
    rt.Frame();
    EXPECT_TRUE(truck->Enter);
    int maxIndex = 0;
    // The loop ends when the truck starts to reverse, or after 600 frames (12 s), so a truck that
    // never gets there fails the checks instead of hanging the test. The highest index is kept
    // frame by frame because a short overrun to 2, past the end of the two-point path, might not
    // show in the final value.
    for (int i = 0; i < 600 && !truck->DirectionForwardBackward; ++i) {
        rt.Frame();
        maxIndex = std::max(maxIndex, truck->CurrentWaypoint);
    }
    EXPECT_EQ(maxIndex, 1);
    EXPECT_TRUE(truck->DirectionForwardBackward);
    // Time to reverse from near z = 8 to the origin, where the truck stood when the scene was
    // built.
    rt.RunFor(10);
    EXPECT_LT(Vector3::Distance(truck->transform()->position(), Vector3::Zero()), 0.05f);
    // The camera went back to its start pose.
    EXPECT_LT(Vector3::Distance(camera->transform()->position(), {0, 15, -10}), 0.3f);
}

TEST_F(TruckFixture, CameraIsHandedBackToItsControllerWhenHome) {
    CameraController* cc = HandOverRig();
    rt.Frame();
    EXPECT_TRUE(truck->HoldsCamera()) << "the arrival shot has the camera";
    rt.RunFor(20);
    EXPECT_TRUE(cc->enabled());
    EXPECT_FALSE(truck->HoldsCamera());
    // No exit waypoints are set in this test; the call and one frame are enough for the truck to
    // take the camera.
    truck->ExitLevel();
    rt.Frame();
    EXPECT_FALSE(cc->enabled());  // the departure takes the camera again
    EXPECT_TRUE(truck->HoldsCamera());
}

// The player takes the stick during the arrival shot: the camera goes back to its controller
// at once and stays there (the countdown runs from then), while the truck drives on into its
// place by itself.
TEST_F(TruckFixture, SteeringDuringTheArrivalTakesTheCameraBack) {
    CameraController* cc = HandOverRig();
    // This is 0.2 s into the arrival. The two ASSERTs stop the test here if the truck does not
    // have the camera, since the steps below would then prove nothing.
    rt.Frames(10);
    ASSERT_TRUE(truck->HoldsCamera());
    ASSERT_FALSE(cc->enabled());
    // Opened just before the key goes down, so the count of 1 covers the steering frame and
    // nothing logged earlier.
    Log::Capture cap;
    rt.input().SetKey("d", true);
    rt.Frame();
    EXPECT_FALSE(truck->HoldsCamera());
    EXPECT_TRUE(cc->enabled());
    EXPECT_EQ(cap.Count("Truck: the player steers; the camera goes back to the mover"), 1);
    EXPECT_LT(Vector3::Distance(camera->transform()->position(), truck->cameraEntryPosition), 1e-4f)
        << "a cut back to the level's own view";
    EXPECT_LT(eng::Quaternion::Angle(camera->transform()->rotation(), truck->cameratEntryRotatation), 0.01f)
        << "looking where the level's camera looks, not at the truck";
    // The key is released so that the following frames show a lasting hand-over, not one that
    // depends on the key being held.
    rt.input().SetKey("d", false);
    const Vector3 handedAt = camera->transform()->position();
    rt.Frames(30);
    // This camera has no mover to follow, so only the truck could move it.
    EXPECT_LT(Vector3::Distance(camera->transform()->position(), handedAt), 1e-4f)
        << "the truck no longer moves the camera";
    EXPECT_FALSE(truck->HoldsCamera());
    rt.RunFor(20);
    EXPECT_LT(Vector3::Distance(truck->transform()->position(), Vector3::Zero()), 0.05f) << "the truck still parks";
    truck->ExitLevel();
    rt.Frame();
    EXPECT_TRUE(truck->HoldsCamera()) << "the departure shot is the truck's again";
    EXPECT_FALSE(cc->enabled());
}

// On the first leg the step shrinks with the distance left: a gap of 20 becomes 19.6, then 19.208,
// so the ratio of two gaps in a row is 0.98 wherever the measuring starts. From the second leg on
// the truck covers 15 units a second, which is 0.3 per frame of 0.02 s.
TEST_F(TruckFixture, DepartureEasesOnTheFirstLegThenMovesAtAConstantRate) {
    truck->ExitWaypoints = {Point("x0", {0, 0, -20}), Point("x1", {0, 0, -100}), Point("x2", {0, 0, -200})};
    rt.RunFor(20);
    truck->testExit = true;
    rt.Frame();
    EXPECT_FALSE(truck->Enter);
    // First leg: each frame covers t = 0.02 of the remaining gap.
    float gap0 = Vector3::Distance(truck->transform()->position(), {0, 0, -20});
    rt.Frame();
    float gap1 = Vector3::Distance(truck->transform()->position(), {0, 0, -20});
    EXPECT_NEAR(gap1 / gap0, 0.98f, 1e-3);
    // An easing move gets ever slower near its target, so the wait for the next index is capped at
    // 400 frames (8 s).
    for (int i = 0; i < 400 && truck->CurrentWaypoint == 0; ++i) rt.Frame();
    ASSERT_EQ(truck->CurrentWaypoint, 1);
    // Three frames cover 0.9 of the 80 units between x0 and x1, so the measurement stays within
    // one leg.
    for (int i = 0; i < 3; ++i) {
        float z0 = truck->transform()->position().z;
        rt.Frame();
        EXPECT_NEAR(z0 - truck->transform()->position().z, 0.02f * 15.0f, 1e-3);
    }
}

TEST(Truck, FewerThanTwoWaypointsIsReportedAndTheTruckStaysParked) {
    Runtime rt;
    GameObject* t = GameObject::Create("truck");
    t->transform()->SetPosition({3, 0, 3});
    auto* truck = t->AddComponent<TruckController1>();
    // The capture opens after the component was added, so the report has to come while the frames
    // run.
    Log::Capture cap;
    rt.Frames(10);
    EXPECT_TRUE(cap.ContainsPart("at least two entry waypoints"));
    EXPECT_NEAR(Vector3::Distance(t->transform()->position(), {3, 0, 3}), 0, 1e-4);
    (void)truck;
}

// The event is raised three times but heard once, because the listener is subscribed only around
// the second call.
TEST(Truck, ReadyEventReachesItsListenersOnly) {
    Runtime rt;
    auto* c = GameObject::Create("t")->AddComponent<game::TruckController>();
    c->ChangeCameras();  // no listener: nothing happens
    int heard = 0;
    auto token = game::TruckController::OnTruckReady.Subscribe([&] { ++heard; });
    c->ChangeCameras();
    // The event is static and the handler refers to a local variable, so it must be removed before
    // the test returns.
    game::TruckController::OnTruckReady.Unsubscribe(token);
    c->ChangeCameras();
    EXPECT_EQ(heard, 1);
}

// The event acts at once: no frame is stepped between the raise and the checks of Enter. Both
// trucks have the same entry path, so the difference comes from driveOffWhenLevelWon.
TEST_F(TruckFixture, DrivesOffWhenTheLastPropIsDelivered) {
    eng::Event& won = game::PropsManager::OnAllItemsDeposited;
    TruckController1* other = nullptr;
    {
        // As a scene load does: fields are set before OnEnable runs.
        eng::ActivationBatch batch;
        other = GameObject::Create("second truck")->AddComponent<TruckController1>();
        other->EntryWaypoints = truck->EntryWaypoints;
        other->driveOffWhenLevelWon = false;
    }
    rt.RunFor(5);
    EXPECT_TRUE(truck->Enter);
    won.Raise();
    EXPECT_FALSE(truck->Enter);
    EXPECT_TRUE(other->Enter);  // not taking part
    Object::Destroy(truck->gameObject());
    // The frame lets the destruction take effect before the event is raised again.
    rt.Frame();
    won.Raise();  // a destroyed truck is no longer called
}

// The reference is given a Transform, not a controller. After one frame it yields the controller
// found on that same object, and the hand-back at the end of the arrival works through it.
TEST_F(TruckFixture, ACameraObjectReferenceFindsItsController) {
    auto* follow = camera->AddComponent<game::LarkspinnerCameraController>();
    follow->SetEnabled(false);
    truck->cameraController = camera->transform();  // what a scene file's object path gives
    rt.Frame();
    EXPECT_EQ(truck->cameraController.Get(), follow);
    rt.RunFor(20);
    EXPECT_TRUE(follow->enabled());  // handed back once the camera was home
}
