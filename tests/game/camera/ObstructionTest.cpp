/*
 * Checks how walls between the camera and the mover are lowered or hidden, how their blockers are
 * built, and how a trigger zone zooms the camera in. The obstruction manager collects its walls in
 * a scan half a second after the start, so the tests place objects and choose settings first and
 * then run past that moment. From then on it judges the walls frame by frame, by comparing
 * directions from the camera and, when switched on, by a segment against box test that is also
 * checked on its own. The zoom zone has a small world of its own, where physics triggers report
 * the mover coming and going.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/camera/CameraObstructionManager.h"
#include "game/camera/IsometricCameraController.h"

using namespace eng;
using game::CameraObstructionManager;
using game::obstructionMoveType;

namespace {
// The world is built on the runtime, so rt has to stay declared before it.
struct ObstructionFixture : ::testing::Test {
    Runtime rt{std::make_unique<SyntheticClock>(1.0 / 60.0)};
    PhysicsWorld world{rt};
    GameObject* camera = nullptr;
    CameraObstructionManager* manager = nullptr;

    // Camera above and behind the mover, looking 30 degrees down, so the mover is in the lower
    // half of the view.
    void MakeCamera(Vector3 at = {0, 10, -10}, Quaternion rot = Quaternion::Euler(30, 0, 0)) {
        camera = GameObject::Create("camera");
        camera->transform()->SetPosition(at);
        camera->transform()->SetRotation(rot);
        manager = camera->AddComponent<CameraObstructionManager>();
    }
    GameObject* MakePlayer(Vector3 at) {
        GameObject* p = GameObject::Create("mover");
        p->SetTag("Player");
        p->transform()->SetPosition(at);
        return p;
    }
    // The size comes from the scale on a default box collider, so the wall is 4 m wide, 3 m high
    // and 0.2 m thick.
    GameObject* MakeWall(Vector3 at) {
        GameObject* w = GameObject::Create("wall");
        w->SetTag("Wall");
        w->transform()->SetPosition(at);
        w->transform()->SetLocalScale({4, 3, 0.2f});
        w->AddComponent<BoxCollider>();
        return w;
    }
};
}  // namespace

TEST_F(ObstructionFixture, LevelWithoutWallsDoesNothing) {
    MakeCamera();
    MakePlayer({0, 0, 0});
    rt.RunFor(1.0);
    EXPECT_TRUE(manager->Walls.empty());
    // The one entry is the mover, so it is collected even when the level has no walls.
    EXPECT_EQ(manager->propsAndPlayer.size(), 1u);
    EXPECT_TRUE(GameObject::Find("VanishingWallsColliderParent"));
}

TEST_F(ObstructionFixture, WallBetweenCameraAndMoverIsLoweredASixtiethPerFrame) {
    MakeCamera();
    MakePlayer({0, 0, 0});
    GameObject* wall = MakeWall({0, 5, -5});
    // 0.55 s is 33 frames, a few more than the scan needs, so the wall has already begun to sink
    // when the checks start.
    rt.RunFor(0.55);  // the scan ran at 0.5 s
    ASSERT_EQ(manager->Walls.size(), 1u);
    ASSERT_TRUE(manager->HitWall[0]);
    EXPECT_TRUE(wall->GetComponent<BoxCollider>()->enabled()) << "without the sight test the wall keeps its collider";
    // The blocker stands where the wall was, with the wall's bounds and no mesh.
    GameObject* blocker = manager->BlockerBoxes[0].Get();
    ASSERT_NE(blocker, nullptr);
    EXPECT_NE(blocker->GetComponent<BoxCollider>(), nullptr);
    EXPECT_NEAR(blocker->transform()->position().y, 5, 1e-4);
    // The wall sinks towards a point 0.5 m below where it was authored.
    float goal = 5 - 0.5f;
    for (int i = 0; i < 3; ++i) {
        float before = wall->transform()->position().y - goal;
        rt.Frame();
        float after = wall->transform()->position().y - goal;
        // Comparing the gap before and after a frame makes the steps already taken irrelevant.
        // From a full gap of 0.5 m, one frame leaves about 0.4917 m.
        EXPECT_NEAR(after / before, 1.0f - 1.0f / 60.0f, 1e-3);
    }
    EXPECT_NEAR(blocker->transform()->position().y, 5, 1e-4);  // blockers never move
}

// Wall and mover lie in exactly the same direction from the camera, so it is not poor alignment
// that keeps this wall up.
TEST_F(ObstructionFixture, WallStraightAheadAtCameraHeightIsNeverLowered) {
    MakeCamera({0, 2, 0}, Quaternion::Identity());
    MakePlayer({0, 2, 10});
    GameObject* wall = MakeWall({0, 2, 5});
    rt.RunFor(2.0);
    EXPECT_FALSE(manager->HitWall[0]);
    EXPECT_NEAR(wall->transform()->position().y, 2, 1e-5);
}

TEST_F(ObstructionFixture, MoverExactlyOnTheThresholdDoesNotLowerTheWall) {
    MakeCamera();
    Vector3 c{0, 10, -10};
    // The mover stands 1 m to the side so that the two directions differ slightly; in line with
    // the wall their dot product would be 1.
    Vector3 playerAt{1, 0, 0}, wallAt{0, 5, -5};
    MakePlayer(playerAt);
    MakeWall(wallAt);
    // The dot product is about 0.9975. Using the pair's own value as the threshold makes the
    // comparison a tie, and a tie must not count as obstructing.
    manager->VectorMatchThreshold = Vector3::Dot((wallAt - c).Normalized(), (playerAt - c).Normalized());
    rt.RunFor(0.6);
    EXPECT_FALSE(manager->HitWall[0]);
}

TEST_F(ObstructionFixture, DeactivateMethodHidesTheWallWhileItObstructs) {
    MakeCamera();
    GameObject* player = MakePlayer({0, 0, 0});
    GameObject* wall = MakeWall({0, 5, -5});
    manager->ObstructionMoveMethod = obstructionMoveType::DeactivateObject;
    rt.RunFor(0.6);
    EXPECT_FALSE(wall->activeSelf());
    // From the camera the mover is now far to the side: the dot product with the wall's direction
    // falls to about 0.58. The manager must go on checking a wall it has deactivated, or the wall
    // would never come back.
    player->transform()->SetPosition({20, 0, 0});
    rt.Frame();
    EXPECT_TRUE(wall->activeSelf());
}

// A camera 20 m up, a zoom zone whose near position is 10 m up, and a mover to walk in and out.
struct IsometricWorld {
    Runtime rt{std::make_unique<SyntheticClock>(0.02)};
    PhysicsWorld world{rt};
    GameObject* cam = nullptr;
    GameObject* player = nullptr;
    game::IsometricCameraController* iso = nullptr;
    explicit IsometricWorld(Vector3 zoneSize = {1, 1, 1}) {
        cam = GameObject::Create("camera");
        cam->transform()->SetPosition({0, 20, 0});
        GameObject* zone = GameObject::Create("zone");
        auto* box = zone->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = zoneSize;
        iso = zone->AddComponent<game::IsometricCameraController>();
        iso->camera = cam->transform();
        iso->maxZoomedInPosition = {0, 10, 0};
    }
    // Kept apart from the constructor so that a test can run a frame first and the mover then
    // enters a zone that is already live. Gravity is off because there is no floor, and a falling
    // mover would leave the zone by itself.
    void AddMover(Vector3 at) {
        player = GameObject::Create("mover");
        player->SetTag("Player");
        player->transform()->SetPosition(at);
        player->AddComponent<Rigidbody>()->useGravity = false;
        player->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    }
};

TEST(IsometricCamera, ZoomsTowardsTheNearPositionWhileThePlayerIsInside) {
    IsometricWorld w;
    w.rt.Frame();
    w.AddMover({0, 0, 0});
    Log::Capture cap;
    w.rt.Frames(3);
    EXPECT_EQ(cap.Count("ZOOM IN"), 1);
    EXPECT_TRUE(w.iso->playerInZoomZone);
    float before = w.cam->transform()->position().y - 10;
    w.rt.Frame();
    // Each frame of 0.02 s leaves 98% of the height above the near position.
    EXPECT_NEAR((w.cam->transform()->position().y - 10) / before, 0.98f, 1e-3);
    // 50 m is far outside the zone. The frames after it give the physics time to report the exit,
    // which must be logged once.
    w.player->transform()->SetPosition({50, 0, 0});
    w.rt.Frames(3);
    EXPECT_EQ(cap.Count("ZOOM OUT"), 1);
    EXPECT_FALSE(w.iso->playerInZoomZone);
}

// Zoomed in, the near position slides along x after the mover, by at most followSideways.
struct SidewaysCase {
    const char* name;
    float follow, moverX, cameraX;
};
const SidewaysCase kSidewaysCases[] = {
    {"Off", 0.0f, 3.0f, 0.0f},
    {"WithinTheLimit", 2.0f, 1.5f, 1.5f},
    {"AtTheLimit", 2.0f, 3.0f, 2.0f},
    {"TheOtherWay", 2.0f, -3.0f, -2.0f},
};
class IsometricSideways : public ::testing::TestWithParam<SidewaysCase> {};

TEST_P(IsometricSideways, TheNearPositionFollowsTheMoverAlongX) {
    const SidewaysCase& c = GetParam();
    // The zone reaches 5 m to either side, so the movers at 3 and -3 are still inside it.
    IsometricWorld w({10, 2, 10});
    // At the 2% per frame of the zoom test above, 200 frames would still leave about 0.18 m of the
    // 10 m, more than the tolerance, so this test needs a faster zoom.
    w.iso->zoomSpeed = 5;
    w.iso->followSideways = c.follow;
    w.rt.Frame();
    w.AddMover({c.moverX, 0, 0});
    w.rt.Frames(200);
    ASSERT_TRUE(w.iso->playerInZoomZone);
    EXPECT_NEAR(w.cam->transform()->position().x, c.cameraX, 1e-2f);
    EXPECT_NEAR(w.cam->transform()->position().y, 10.0f, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(Moves, IsometricSideways, ::testing::ValuesIn(kSidewaysCases),
                         [](const ::testing::TestParamInfo<SidewaysCase>& i) { return std::string(i.param.name); });

// ---- the sight-line test ----------------------------------------------------------------------

struct SegmentCase {
    const char* name;
    Vector3 from, to;
    bool crosses;
};

class SightLine : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(SightLine, CrossesTheBoxExactlyWhenTheSegmentPassesThroughIt) {
    // The box covers x -2 to 2, y 0 to 2 and z -0.1 to 0.1; the end cases pass 0.1 m inside and
    // outside x = 2.
    const Bounds box({0, 1, 0}, {4, 2, 0.2f});  // a wall 4 m wide, 2 m high, at z = 0
    EXPECT_EQ(CameraObstructionManager::SegmentCrossesBox(GetParam().from, GetParam().to, box), GetParam().crosses);
}

// OverTheTop is still about 3.7 m high on reaching the wall's near face, while DownFromAboveIntoIt
// has come down to about 0.57 m there. Several segments do not change in x or y at all, so the
// test must also cope with an axis that has no extent.
INSTANTIATE_TEST_SUITE_P(Obstruction, SightLine,
                         ::testing::Values(SegmentCase{"ThroughTheMiddle", {0, 1, -5}, {0, 1, 5}, true},
                                           SegmentCase{"ThroughTheEnd", {1.9f, 1, -5}, {1.9f, 1, 5}, true},
                                           SegmentCase{"PastTheEnd", {2.1f, 1, -5}, {2.1f, 1, 5}, false},
                                           SegmentCase{"OverTheTop", {0, 10, -10}, {0, 3, 1}, false},
                                           SegmentCase{"StopsShortOfIt", {0, 1, -5}, {0, 1, -1}, false},
                                           SegmentCase{"DownFromAboveIntoIt", {0, 10, -10}, {0, 0, 0.5f}, true},
                                           SegmentCase{"ParallelBeside", {3, 1, -5}, {3, 1, 5}, false}),
                         [](const ::testing::TestParamInfo<SegmentCase>& p) { return std::string(p.param.name); });

TEST_F(ObstructionFixture, ALongWallWhoseCentreIsOffTheSightLineIsLoweredByTheSightTest) {
    MakeCamera({0, 6, -8}, Quaternion::Euler(30, 0, 0));
    // The sight line meets z = 0 at about x = 2.67, y = 0.67: well inside the 9 m wall, but far
    // from its centre, which is the point the direction test looks at.
    MakePlayer({3, 0, 1});  // behind the wall's right end
    GameObject* wall = GameObject::Create("long wall");
    wall->SetTag("Wall");
    wall->transform()->SetPosition({0, 1.2f, 0});
    wall->transform()->SetLocalScale({9, 2.4f, 0.2f});
    wall->AddComponent<BoxCollider>();
    rt.RunFor(0.55);
    ASSERT_EQ(manager->Walls.size(), 1u);
    EXPECT_FALSE(manager->HitWall[0]) << "the direction test alone misses it";
    manager->LineOfSightTest = true;
    rt.Frame();
    EXPECT_TRUE(manager->HitWall[0]);
    // Colliders are switched off only during the scan, so turning the sight test on later lowers
    // the wall without touching its collider.
    EXPECT_TRUE(wall->GetComponent<BoxCollider>()->enabled()) << "switched after the scan: the collider stays";
    rt.RunFor(3.0);
    // After 180 frames about 95% of the 0.5 m drop is done, roughly 0.48 m, so 0.4 m leaves some
    // margin.
    EXPECT_LT(wall->transform()->position().y, 1.2f - 0.4f);
}

TEST_F(ObstructionFixture, WithTheSightTestTheBlockerStandsForTheWallsOwnCollider) {
    MakeCamera();
    MakePlayer({0, 0, 0});
    GameObject* wall = MakeWall({0, 5, -5});
    // Set before the scan, unlike in the test above, so here the blocker takes over and the wall's
    // own collider is switched off.
    manager->LineOfSightTest = true;
    rt.RunFor(0.55);
    ASSERT_TRUE(manager->BlockerBoxes[0]);
    EXPECT_FALSE(wall->GetComponent<BoxCollider>()->enabled());
}

// The blocker is the wall's own box, turned as the wall is: a tilted rail beside a ramp must not
// become a full-height box over the ramp.
struct BlockerShape {
    const char* name;
    Vector3 euler;
};
class BlockerOfATurnedWall : public ObstructionFixture, public ::testing::WithParamInterface<BlockerShape> {};

TEST_P(BlockerOfATurnedWall, KeepsTheWallsOwnBoxAndTurn) {
    MakeCamera();
    MakePlayer({0, 0, 0});
    GameObject* wall = MakeWall({3, 1.5f, 4});
    // The turn has to be in place before the scan, which is when the blocker is made from the
    // wall.
    wall->transform()->SetRotation(Quaternion::Euler(GetParam().euler));
    rt.RunFor(0.55);
    GameObject* blocker = manager->BlockerBoxes[0].Get();
    ASSERT_NE(blocker, nullptr);
    const Quaternion turn = blocker->transform()->rotation();
    const Quaternion want = wall->transform()->rotation();
    // A quaternion and its negative describe the same turn, so the sign of the dot product is
    // ignored.
    EXPECT_NEAR(std::abs(Quaternion::Dot(turn, want)), 1.0f, 1e-5f);
    const Vector3 size = blocker->transform()->lossyScale();
    // An axis-aligned box around the wall would fail here: turned by 35 degrees, the 4 by 0.2 m
    // wall would need one of about 3.39 by 2.46 m.
    EXPECT_NEAR(size.x, 4, 1e-4);
    EXPECT_NEAR(size.y, 3, 1e-4);
    EXPECT_NEAR(size.z, 0.2f, 1e-4);
    EXPECT_NEAR(Vector3::Distance(blocker->transform()->position(), {3, 1.5f, 4}), 0, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Walls, BlockerOfATurnedWall,
                         ::testing::Values(BlockerShape{"Upright", {0, 0, 0}},
                                           BlockerShape{"TiltedAlongARamp", {-19.12f, 0, 0}},
                                           BlockerShape{"TurnedAcrossARoom", {0, 35, 0}}),
                         [](const auto& p) { return std::string(p.param.name); });
