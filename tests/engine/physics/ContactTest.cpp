/*
 * Puts boxes and balls into a physics world, steps it, and checks which collision and trigger
 * callbacks arrive, how often, and with what data. Most tests attach a Recorder before the steps
 * of interest, run Steps, then read its counts and its first entry for an event. Changes made
 * between steps, such as a new position, layer rule or disabled collider, are checked through the
 * events that the following steps report. The grab test reacts inside a callback with its own
 * component instead, and the last test reads the world's contact points directly.
 */
#include "tests/engine/physics/PhysicsFixture.h"

using namespace eng;
using physics_test::kStep;
using physics_test::PhysicsFixture;
using physics_test::Recorder;

namespace {

class ContactTest : public PhysicsFixture {};

TEST_F(ContactTest, EnterStayExitOnceEachWithContactsOnBothSides) {
    auto* ground = Ground();
    auto* groundLog = ground->AddComponent<Recorder>();
    // The box's underside starts 0.5 m above the ground, so it lands after roughly 0.32 s. The 60
    // steps (1.2 s at 0.02 s each) leave plenty of time for Stay events after the landing.
    auto* box = Box("box", {0, 1.0f, 0}, {1, 1, 1});
    auto* boxLog = box->AddComponent<Recorder>();
    Steps(60);
    EXPECT_EQ(boxLog->Count("CollisionEnter"), 1);
    EXPECT_EQ(groundLog->Count("CollisionEnter"), 1);
    EXPECT_GT(boxLog->Count("CollisionStay"), 10);
    const auto* enter = boxLog->First("CollisionEnter");
    EXPECT_EQ(enter->other, "Ground");
    EXPECT_GT(enter->contacts, 0);
    EXPECT_NEAR(enter->normal.y, 1.0f, 1e-3f);  // from the ground into the box
    // Both sides describe the same contact, but each gets the normal pointing into itself, so the
    // ground's is the box's with the sign flipped.
    EXPECT_NEAR(groundLog->First("CollisionEnter")->normal.y, -1.0f, 1e-3f);
    // Lift it away.
    Body(box)->isKinematic = true;
    box->transform()->SetPosition({0, 5, 0});
    Steps(2);
    EXPECT_EQ(boxLog->Count("CollisionExit"), 1);
    EXPECT_EQ(groundLog->Count("CollisionExit"), 1);
    // Further steps with the box still in the air show that the exit is not repeated.
    Steps(5);
    EXPECT_EQ(boxLog->Count("CollisionExit"), 1);
}

// One impact set-up: otherDynamic picks a free ball or a static box as the target, mode is set on
// the moving ball only, and name becomes the test's suffix.
struct ImpactCase {
    const char* name;
    bool otherDynamic;
    CollisionDetectionMode mode;
};

class ImpactSpeedTest : public PhysicsFixture, public ::testing::WithParamInterface<ImpactCase> {};

TEST_P(ImpactSpeedTest, TwentyMetresPerSecondIsReportedAsTwenty) {
    // Without gravity the balls keep the speed they are given until the impact, so the expected 20
    // m/s needs no correction for falling.
    world.SetGravity(Vector3::Zero());
    const ImpactCase& c = GetParam();
    // The static box has its top at y = 0, leaving 2.75 m below the ball's underside. Against the
    // target ball the gap is 2.5 m. At 20 m/s, or 0.4 m a step, both are closed within about 7 of
    // the 30 steps.
    GameObject* target = c.otherDynamic ? Ball("target", {0, 0, 0}, 0.25f, 1.0f) : Box("target", {0, -0.5f, 0}, {4, 1, 4}, 0, false);
    auto* ball = Ball("ball", {0, 3, 0}, 0.25f, 1.0f);
    Body(ball)->collisionDetectionMode = c.mode;
    auto* ballLog = ball->AddComponent<Recorder>();
    auto* targetLog = target->AddComponent<Recorder>();
    Steps(1);
    // Both branches close at 20 m/s: 10 down against 10 up, or 20 down onto a still box. The
    // reported speed is therefore the relative one, not the ball's own.
    if (c.otherDynamic) {
        Body(ball)->SetVelocity({0, -10, 0});
        Body(target)->SetVelocity({0, 10, 0});
    } else {
        Body(ball)->SetVelocity({0, -20, 0});
    }
    Steps(30);
    // ASSERT ends the test here if the count is wrong, so First is read only when there is an
    // entry.
    ASSERT_EQ(ballLog->Count("CollisionEnter"), 1);
    EXPECT_NEAR(ballLog->First("CollisionEnter")->speed, 20.0f, 0.5f);
    ASSERT_EQ(targetLog->Count("CollisionEnter"), 1);
    EXPECT_NEAR(targetLog->First("CollisionEnter")->speed, 20.0f, 0.5f);
}

// The last argument names each case from its struct. GoogleTest needs these names to be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ImpactSpeedTest,
                         ::testing::Values(ImpactCase{"OnStaticSwept", false, CollisionDetectionMode::Continuous},
                                           ImpactCase{"OnStaticDiscrete", false, CollisionDetectionMode::Discrete},
                                           ImpactCase{"HeadOnSwept", true, CollisionDetectionMode::Continuous},
                                           ImpactCase{"HeadOnDiscrete", true, CollisionDetectionMode::Discrete}),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(ContactTest, CallbacksReachTheCollidersObjectAndTheBodysObject) {
    Ground();
    auto* body = GameObject::Create("body");
    body->transform()->SetPosition({0, 1, 0});
    auto* bodyLog = body->AddComponent<Recorder>();
    // The body object has no collider of its own. Its events can come only from the foot, a child
    // without a Rigidbody, and both objects must hear of the landing once.
    body->AddComponent<Rigidbody>();
    auto* foot = GameObject::Create("foot");
    foot->transform()->SetParent(body->transform());
    foot->transform()->SetLocalPosition({0, -0.5f, 0});
    foot->AddComponent<SphereCollider>()->radius = 0.2f;
    auto* footLog = foot->AddComponent<Recorder>();
    Steps(40);
    EXPECT_EQ(bodyLog->Count("CollisionEnter"), 1);
    EXPECT_EQ(footLog->Count("CollisionEnter"), 1);
}

TEST_F(ContactTest, TriggerEnterAndExitWithinOneStepOfTheCrossingAndOnceEach) {
    world.SetGravity(Vector3::Zero());
    auto* zone = Box("zone", {1.5f, 0, 0}, {1, 1, 1}, 0, false);  // x 1..2
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    auto* zoneLog = zone->AddComponent<Recorder>();
    auto* ball = Ball("ball", {0, 0, 0}, 0.1f);
    auto* ballLog = ball->AddComponent<Recorder>();
    Steps(1);
    // Counted after the settling step and just before the velocity is set, so event times are
    // measured from the start of the motion.
    const int64_t start = StepCount();
    Body(ball)->SetVelocity({1, 0, 0});
    Steps(150);
    ASSERT_EQ(ballLog->Count("TriggerEnter"), 1);
    ASSERT_EQ(ballLog->Count("TriggerExit"), 1);
    EXPECT_EQ(zoneLog->Count("TriggerEnter"), 1);
    EXPECT_EQ(zoneLog->Count("TriggerExit"), 1);
    // The ball's edge reaches x = 1 at 0.9 s and leaves x = 2 at 2.1 s.
    const float enterAt = static_cast<float>(ballLog->First("TriggerEnter")->step - start) * kStep;
    const float exitAt = static_cast<float>(ballLog->First("TriggerExit")->step - start) * kStep;
    // Events fall on whole steps, so a crossing may be reported up to one step away from its exact
    // time. The small extra absorbs float rounding.
    EXPECT_NEAR(enterAt, 0.9f, kStep + 1e-4f);
    EXPECT_NEAR(exitAt, 2.1f, kStep + 1e-4f);
    EXPECT_EQ(ballLog->First("TriggerEnter")->other, "zone");
    // The ball overlaps the zone for 1.2 s, which is about 60 steps. The margin of 2 covers the
    // steps at either end.
    EXPECT_NEAR(ballLog->Count("TriggerStay"), (2.1f - 0.9f) / kStep, 2);
    // A trigger does not collide: the ball kept its speed.
    EXPECT_NEAR(Body(ball)->velocity().x, 1.0f, 1e-5f);
    EXPECT_EQ(ballLog->Count("CollisionEnter"), 0);
}

// Objects wholly inside a (turned) zone are in it without an exact test; one straddling its
// edge is tested exactly; every collider of a body counts on its own, once.
TEST_F(ContactTest, CollidersWhollyInsideATurnedZoneStayInItUntilTheyLeave) {
    auto* zone = GameObject::Create("zone");
    zone->transform()->SetPositionAndRotation({0, 2, 0}, Quaternion::Euler(0, 45, 0));
    zone->AddComponent<BoxCollider>()->size = {4, 4, 2};
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    auto* zoneLog = zone->AddComponent<Recorder>();
    auto* crate = Box("crate", {0, 2, 0}, {0.4f, 0.4f, 0.4f});
    Body(crate)->useGravity = false;
    auto* arm = GameObject::Create("arm");
    arm->transform()->SetParent(crate->transform());
    arm->transform()->SetLocalPosition({0.5f, 0, 0});
    // The arm has no Rigidbody, so it belongs to the crate's body, yet the zone must report it
    // separately under its own name.
    arm->AddComponent<SphereCollider>()->radius = 0.15f;
    auto* ball = Ball("ball", {-0.3f, 1.5f, 0.2f}, 0.2f);
    Body(ball)->useGravity = false;
    Steps(5);
    EXPECT_EQ(zoneLog->Count("TriggerEnter"), 3);
    for (const char* name : {"crate", "arm", "ball"}) {
        int n = 0;
        for (const auto& e : zoneLog->entries) n += e.what == "TriggerEnter" && e.other == name;
        EXPECT_EQ(n, 1) << name;
    }
    // Along the zone's short side (2 m across its turned z axis): the crate straddles the edge
    // while its arm (turned towards the middle) stays inside.
    const Vector3 across = zone->transform()->rotation() * Vector3(0, 0, -1);
    // The unturned crate reaches 0.28 m either way along the zone's z axis, so at 0.9 m it spans
    // about 0.62 to 1.18 and crosses the face at 1. The arm sits 0.35 m nearer the middle and
    // reaches only about 0.70.
    crate->transform()->SetPosition(Vector3(0, 2, 0) + across * 0.9f);
    Steps(3);
    EXPECT_EQ(zoneLog->Count("TriggerExit"), 0);
    // Now both are clear of the zone, while the ball was not moved and must not add a third exit.
    crate->transform()->SetPosition(Vector3(0, 2, 0) + across * 3.0f);
    Steps(3);
    EXPECT_EQ(zoneLog->Count("TriggerExit"), 2);  // the crate and its arm
    EXPECT_GT(zoneLog->Count("TriggerStay"), 0);
}

TEST_F(ContactTest, TriggersNeedABodyAndRespectTheLayerMatrix) {
    auto* zone = Box("zone", {0, 0, 0}, {2, 2, 2}, 0, false);
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    auto* zoneLog = zone->AddComponent<Recorder>();
    Box("static", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, 0, false);  // static inside: no event
    auto* player = Ball("player", {0, 0, 0.5f}, 0.2f);
    player->SetLayer(LayerMask::NameToLayer("Player_1"));
    Body(player)->useGravity = false;
    Physics::IgnoreLayerCollision(0, LayerMask::NameToLayer("Player_1"));
    Steps(3);
    EXPECT_EQ(zoneLog->Count("TriggerEnter"), 0);
    // Passing false lets the two layers meet again. The player has not been moved, so the enter
    // that follows comes from the rule change alone.
    Physics::IgnoreLayerCollision(0, LayerMask::NameToLayer("Player_1"), false);
    Steps(3);
    ASSERT_EQ(zoneLog->Count("TriggerEnter"), 1);
    EXPECT_EQ(zoneLog->First("TriggerEnter")->other, "player");
}

TEST_F(ContactTest, DisablingAColliderInsideATriggerReportsItsExit) {
    world.SetGravity(Vector3::Zero());
    auto* zone = Box("zone", {0, 0, 0}, {2, 2, 2}, 0, false);
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    auto* zoneLog = zone->AddComponent<Recorder>();
    auto* prop = Ball("prop", {0, 0, 0}, 0.2f);
    Steps(3);
    ASSERT_EQ(zoneLog->Count("TriggerEnter"), 1);
    // The prop stays where it is, so switching off its collider is the only thing that can end the
    // overlap.
    prop->GetComponent<SphereCollider>()->SetEnabled(false);
    Steps(1);
    EXPECT_EQ(zoneLog->Count("TriggerExit"), 1);
    Steps(3);
    EXPECT_EQ(zoneLog->Count("TriggerExit"), 1);
}

TEST_F(ContactTest, NoStayWhileBothSidesSleep) {
    Ground();
    auto* box = Box("box", {0, 0.5f, 0}, {1, 1, 1});
    auto* log = box->AddComponent<Recorder>();
    Steps(200);
    ASSERT_TRUE(Body(box)->IsSleeping());
    // Stays recorded before the box fell asleep are expected, so the count is taken now and must
    // stand still from here. No exit may come either, because the contact still exists.
    const int stays = log->Count("CollisionStay");
    Steps(20);
    EXPECT_EQ(log->Count("CollisionStay"), stays);
    EXPECT_EQ(log->Count("CollisionExit"), 0);
}

TEST_F(ContactTest, CallbacksMayDestroyAndAddComponentsSafely) {
    // A grab on contact adds a joint to its own object while its components are being called.
    class Grabber : public Component {
    public:
        int grabs = 0;
        void OnCollisionEnter(const Collision& c) override {
            // Skips contacts whose other side has no body, and the joint check keeps a second
            // enter from adding another weld.
            if (c.rigidbody && !GetComponent<FixedJoint>()) {
                gameObject()->AddComponent<FixedJoint>()->connectedBody = c.rigidbody;
                ++grabs;
            }
        }
    };
    Ground();
    auto* hand = Ball("hand", {0, 0.3f, 0}, 0.2f);
    Body(hand)->isKinematic = true;
    auto* grabber = hand->AddComponent<Grabber>();
    // The prop's underside is 0.75 m above the top of the hand, a fall of about 0.39 s, so it
    // lands well within the 40 steps.
    auto* prop = Box("prop", {0, 1.5f, 0}, {0.5f, 0.5f, 0.5f});
    Steps(40);
    EXPECT_EQ(grabber->grabs, 1);
    EXPECT_EQ(world.jointCount(), 1);
    Body(hand)->MovePosition({0, 3, 0});
    Steps(30);
    EXPECT_GT(prop->transform()->position().y, 2.5f);  // carried by the weld
}


// What the physics overlay draws: the touching points as the last step left them, on the faces
// that touch, with their colliders and a normal into each side; a trigger's overlap and a
// body that left the ground list none.
TEST_F(ContactTest, ContactPointsListTheTouchingPointsOfTheLastStep) {
    eng::GameObject* ground = Ground();
    eng::GameObject* crate = Box("Crate", {2, 0.6f, -1}, {1, 1, 1});
    eng::GameObject* zone = Box("Zone", {-3, 0.5f, 0}, {2, 2, 2}, 1.0f, /*dynamic=*/false);
    zone->GetComponent<eng::BoxCollider>()->isTrigger = true;
    // This box floats inside the trigger and clear of the ground, so any point it produced would
    // come from the trigger's overlap and fail the position checks below.
    Box("In Zone", {-3, 0.8f, 0}, {0.4f, 0.4f, 0.4f})->GetComponent<eng::Rigidbody>()->useGravity = false;
    EXPECT_TRUE(world.ContactPoints().empty());  // nothing has stepped yet
    Steps(50);

    const std::vector<eng::ContactPoint> points = world.ContactPoints();
    ASSERT_GE(points.size(), 3u);  // a resting box stands on its corners
    auto* crateCollider = crate->GetComponent<eng::BoxCollider>();
    auto* groundCollider = ground->GetComponent<eng::BoxCollider>();
    for (const eng::ContactPoint& p : points) {
        EXPECT_NEAR(p.point.y, 0.0f, 0.02f);
        // Half the crate's width plus 1 cm of slack, so each point must lie under the crate.
        EXPECT_NEAR(p.point.x, 2.0f, 0.51f);
        EXPECT_NEAR(p.point.z, -1.0f, 0.51f);
        EXPECT_LE(p.separation, world.settings().contactOffset);
        // The normal points from the other side into this one.
        const bool crateFirst = p.thisCollider == crateCollider;
        // Either collider may be listed first, so both orders are accepted and the expected normal
        // flips with them.
        EXPECT_TRUE(crateFirst ? p.otherCollider == groundCollider
                               : p.thisCollider == groundCollider && p.otherCollider == crateCollider);
        EXPECT_NEAR(p.normal.y, crateFirst ? 1.0f : -1.0f, 1e-3f);
    }

    // At 8 m/s the crate rises nearly half a metre in three steps, far enough to end its contact
    // with the ground.
    Body(crate)->SetVelocity({0, 8, 0});
    Steps(3);
    EXPECT_TRUE(world.ContactPoints().empty());  // in the air; the trigger's overlap never counts
}

}  // namespace
