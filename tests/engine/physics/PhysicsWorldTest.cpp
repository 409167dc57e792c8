/*
 * Drives physics through a Runtime with a synthetic clock, so frame counts map to known numbers of
 * physics steps. The tests cover repeatability, the lifetime of the world relative to its runtime,
 * and the link between time scale and step count. A world can be constructed explicitly or come
 * into being when the first body is added, and both ways are used here. Where both are locals, the
 * runtime is declared first, so it outlives the world that refers to it.
 */
#include "tests/engine/physics/PhysicsFixture.h"

#include <cstring>

using namespace eng;
using physics_test::kStep;

namespace {

// One scene for the determinism check: a floor, a stack and a scatter of boxes and balls, a
// jointed chain with drives, all stepped for 1,000 steps.
struct Snapshot {
    // Entry i of both vectors belongs to the same body: the 24 props first, then the five links
    // from top to bottom.
    std::vector<Vector3> positions;
    std::vector<Quaternion> rotations;
};

// Runtime and world are locals, so a second call starts from nothing. The poses are copied out
// before both are destroyed, and no object pointer leaves the function.
Snapshot RunScene() {
    // The clock advances one fixed step per frame, so 1,000 frames give 1,000 steps.
    Runtime runtime(std::make_unique<SyntheticClock>(static_cast<double>(kStep)));
    PhysicsWorld world(runtime);
    auto* ground = GameObject::Create("ground");
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {50, 1, 50};
    std::vector<GameObject*> bodies;
    for (int i = 0; i < 24; ++i) {
        auto* g = GameObject::Create("prop");
        // Columns are 0.45 m apart, less than the widths of the boxes, so props land on each other
        // and tumble. For i = 7 the place is (-0.1, 4.7, 0.3).
        g->transform()->SetPositionAndRotation({static_cast<float>(i % 5) * 0.45f - 1.0f, 0.5f + static_cast<float>(i) * 0.6f,
                                                static_cast<float>(i % 3) * 0.3f},
                                               Quaternion::Euler(static_cast<float>(i) * 17.0f, static_cast<float>(i) * 29.0f, 0));
        if (i % 2) g->AddComponent<BoxCollider>()->size = {0.5f, 0.4f, 0.6f};
        else g->AddComponent<SphereCollider>()->radius = 0.25f;
        g->AddComponent<Rigidbody>()->mass = 1.0f + static_cast<float>(i % 4);
        bodies.push_back(g);
    }
    GameObject* previous = nullptr;
    for (int i = 0; i < 5; ++i) {
        auto* link = GameObject::Create("link");
        link->transform()->SetPosition({4.0f, 3.0f - static_cast<float>(i) * 0.5f, 0});
        link->AddComponent<CapsuleCollider>()->height = 0.5f;
        link->GetComponent<CapsuleCollider>()->radius = 0.1f;
        link->AddComponent<Rigidbody>()->neverSleep = true;
        auto* j = link->AddComponent<ConfigurableJoint>();
        // The anchor is the top end of a 0.5 m capsule. With links 0.5 m apart it coincides with
        // the bottom end of the link above.
        j->anchor = {0, 0.25f, 0};
        j->xMotion = j->yMotion = j->zMotion = ConfigurableJointMotion::Locked;
        // The first link has no predecessor, so its connectedBody stays unset.
        if (previous) j->connectedBody = previous->GetComponent<Rigidbody>();
        j->slerpDrive.positionSpring = 300.0f;
        j->rotationDriveMode = RotationDriveMode::Slerp;
        j->targetRotation = Quaternion::Euler(0, 0, 20);
        previous = link;
        bodies.push_back(link);
    }
    runtime.Frames(1000);
    Snapshot s;
    for (GameObject* g : bodies) {
        s.positions.push_back(g->transform()->position());
        s.rotations.push_back(g->transform()->rotation());
    }
    return s;
}

TEST(PhysicsWorldTest, TwoRunsOfOneSceneAreBitIdenticalAfterAThousandSteps) {
    Snapshot a = RunScene();
    Snapshot b = RunScene();
    ASSERT_EQ(a.positions.size(), b.positions.size());
    bool moved = false;
    for (size_t i = 0; i < a.positions.size(); ++i) {
        // Compared without a tolerance: one differing bit early on would grow through the contacts
        // into a different pile.
        EXPECT_TRUE(a.positions[i].ExactlyEquals(b.positions[i])) << "body " << i;
        EXPECT_TRUE(a.rotations[i].ExactlyEquals(b.rotations[i])) << "body " << i;
        moved = moved || a.positions[i].y < 10.0f;
    }
    EXPECT_TRUE(moved);
}

TEST(PhysicsWorldTest, BodiesCreateAWorldPerRuntimeOnFirstUse) {
    // The second round shows that the first world went away with its runtime, since Current() must
    // be null again.
    for (int round = 0; round < 2; ++round) {
        Runtime runtime(std::make_unique<SyntheticClock>(static_cast<double>(kStep)));
        EXPECT_EQ(PhysicsWorld::Current(), nullptr);
        auto* g = GameObject::Create("ball");
        g->transform()->SetPosition({0, 10, 0});
        g->AddComponent<SphereCollider>();
        g->AddComponent<Rigidbody>();
        PhysicsWorld* world = PhysicsWorld::Current();
        ASSERT_NE(world, nullptr);
        // Ensure must find the world the body created and not make a second one, which would split
        // the scene.
        EXPECT_EQ(&PhysicsWorld::Ensure(runtime), world);
        runtime.Frames(10);
        EXPECT_EQ(world->stepCount(), 10);
        EXPECT_LT(g->transform()->position().y, 10.0f);
        EXPECT_EQ(world->bodyCount(), 1);
        EXPECT_EQ(world->colliderCount(), 1);
    }
}

TEST(PhysicsWorldTest, AWorldDestroyedBeforeItsRuntimeLeavesComponentsDetached) {
    Runtime runtime(std::make_unique<SyntheticClock>(static_cast<double>(kStep)));
    auto world = std::make_unique<PhysicsWorld>(runtime);
    auto* g = GameObject::Create("ball");
    g->AddComponent<SphereCollider>();
    Rigidbody* rb = g->AddComponent<Rigidbody>();
    EXPECT_TRUE(rb->IsSimulated());
    world.reset();
    EXPECT_FALSE(rb->IsSimulated());
    runtime.Frames(3);  // no world, no crash; destruction at the end detaches nothing twice
    Object::Destroy(g);
    runtime.Frames(1);
}

// At 60 frames a second and a step of 0.02 s, one second gives 50 steps, not one per frame.
TEST(PhysicsWorldTest, PhysicsStepsFollowTheFixedTimeScale) {
    Runtime runtime(std::make_unique<SyntheticClock>(1.0 / 60.0));
    PhysicsWorld world(runtime);
    runtime.RunFor(1.0);
    EXPECT_EQ(world.stepCount(), 50);
    // Scaling makes steps rarer, not shorter: 60 frames now add 0.01 s of game time, half a step,
    // which has to be carried over until the next 60 frames complete it.
    Time::SetTimeScale(0.01f);
    runtime.Frames(60);                // one real second is a hundredth of a second of game time
    EXPECT_EQ(world.stepCount(), 50);
    runtime.Frames(60);                // two hundredths: one more step
    EXPECT_EQ(world.stepCount(), 51);
}

}  // namespace
