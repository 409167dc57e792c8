// The carrier on its shipped template: walking relative to the camera with a constant fall,
// light props carried kinematic in front and heavy ones dragged, the hands' IK targets on the
// grab points, the throw animation and its end, and a scene without a joystick.
#include "game/props/LarkspinCharacterController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/anim/TenticalArm.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/level/CharacterSpawner.h"
#include "game/progress/GameManager.h"
#include "game/world/UniversalTriggerActivation.h"
#include "game/ragdoll/UIButtonThrown.h"
#include "tests/game/props/CarrierTestWorld.h"

using eng::Vector3;
using game::LarkspinCharacterController;
using propstest::CarrierWorld;

namespace {

// Each axis is checked separately against tol, so a point may be off by tol on all three at once,
// about 1.7 times tol in distance. The checks are not fatal, so one call can report several axes.
void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Drops the vertical part, so that the constant fall speed or the standing height does not enter a
// comparison of horizontal movement.
Vector3 Flat(Vector3 v) { return {v.x, 0.0f, v.z}; }

TEST(Carrier, BothShippedCarriersSpawnWithTheirModelArmsAndSensor) {
    for (const char* id : {"carrier_porter", "carrier_courier"}) {
        CarrierWorld w;
        // The capture is opened before the spawn, so errors logged while the carrier is being
        // built are counted together with those of the first frame.
        eng::Log::Capture log;
        LarkspinCharacterController* c = w.Spawn(id);
        ASSERT_NE(c, nullptr) << id;
        w.runtime.Frame();
        EXPECT_EQ(c->gameObject()->tag(), "Player") << id;
        ASSERT_TRUE(c->animator) << id;
        EXPECT_TRUE(c->animator->IsBound()) << id;
        EXPECT_TRUE(c->animator->GetCurrentAnimatorStateInfo(0).IsName("DirectionMotion")) << id;
        ASSERT_TRUE(c->LeftHandIK && c->RightHandIK) << id;
        EXPECT_FALSE(c->LeftHandIK->enabled()) << id << ": off while empty-handed";
        // The grab object and the IK target are the same transform. Moving one moves the goal of
        // the hand, and later tests read the hand's goal through the grab object.
        EXPECT_EQ(c->LeftHandGrabObject.Get(), c->LeftHandIK->Target.Get()) << id;
        EXPECT_TRUE(c->Hip) << id;
        EXPECT_FLOAT_EQ(w.camera->nearClipPlane, 0.01f) << id;
        // Only what this bare scene lacks: the progress controller (equipment) and a throw point.
        EXPECT_EQ(log.Count(eng::LogLevel::Error), 2) << id;
        EXPECT_TRUE(log.ContainsPart("No accessories found for character")) << id;
    }
    // The two carriers differ in their sensor: the porter is found with a GrabController, the
    // courier with a HandController. Each one gets its own world.
    CarrierWorld w;
    w.Spawn("carrier_porter");
    EXPECT_NE(w.SensorOf<game::GrabController>(), nullptr);
    CarrierWorld h;
    h.Spawn("carrier_courier");
    EXPECT_NE(h.SensorOf<game::HandController>(), nullptr);
}

TEST(Carrier, HidesTheLevelsThrowButton) {
    CarrierWorld w;
    eng::GameObject* button = eng::GameObject::Create("Throw Button");
    button->AddComponent<game::UIButtonThrown>();
    // A frame without a carrier shows that the button stays active by itself, so its going
    // inactive after the spawn must come from the carrier.
    w.runtime.Frame();
    ASSERT_TRUE(button->activeSelf());
    ASSERT_NE(w.Spawn("carrier_courier"), nullptr);
    w.runtime.Frame();
    EXPECT_FALSE(button->activeSelf()) << "a carrier throws in the zone, not with the button";
}

// The level's spawner spawns a carrier chosen for the run and brings it back when it falls out
// of the playing band, as it does the ragdoll.
TEST(Carrier, TheLevelsSpawnerSpawnsItAndBringsItBackFromAFall) {
    // The carrier is never spawned directly here. The choice for the run and the tagged spawn
    // point must both be in place before the first frame, in which the spawner can act on them.
    CarrierWorld w;
    game::GameManager::ChooseCharacterForRun("carrier_courier");
    struct Reset {
        // The choice is made through GameManager and not through an object of this scene, so it
        // could reach the next test. The destructor puts it back on every way out, including the
        // early return of a failed ASSERT_NE.
        ~Reset() { game::GameManager::ChooseCharacterForRun(""); }
    } reset;
    eng::GameObject* spawn = eng::GameObject::Create("Spawn Point");
    spawn->SetTag("SpawnPoint");
    spawn->transform()->SetPosition({3, 0, 4});
    auto* spawner = eng::GameObject::Create("Spawner")->AddComponent<game::CharacterSpawner>();
    // The fallback is a different id, so finding a LarkspinCharacterController afterwards shows
    // that the run's choice won.
    spawner->fallbackCharacterId = "mover_classic";
    w.runtime.Frames(2);
    auto* carrier = eng::FindObjectOfType<LarkspinCharacterController>();
    ASSERT_NE(carrier, nullptr) << "the run's character, not the fallback";
    EXPECT_EQ(spawner->Player.Get(), carrier->transform());
    ExpectNear(carrier->transform()->position(), {3, 0, 4}, 0.05f);
    // Only the height is changed. The return to (3, 0, 4) is therefore the answer to the fall, and
    // the 1.5 seconds leave time for noticing it and landing again.
    carrier->transform()->SetPosition({3, -30, 4});
    w.Seconds(1.5f);
    ExpectNear(carrier->transform()->position(), {3, 0, 4}, 0.3f);
}

// A lift (level 7): a kinematic deck moved by its transform, with a ride volume that makes the
// mover the deck's child; a carrier standing on it goes up with it and stays on it.
TEST(Carrier, RidesALiftDeckUpAndDown) {
    CarrierWorld w;
    // The deck is 0.2 thick and centred at -0.1, so its top starts at y = 0. The carrier's height
    // then equals the distance the deck has risen, which is what the checks below compare.
    eng::GameObject* deck = eng::GameObject::Create("Deck");
    deck->transform()->SetPosition({0, -0.1f, 0});
    // Kinematic, so gravity and the carrier's weight do not move the deck and only the loops below
    // do.
    deck->AddComponent<eng::Rigidbody>()->isKinematic = true;
    deck->AddComponent<eng::BoxCollider>()->size = {2, 0.2f, 2};
    eng::GameObject* rider = eng::GameObject::Create("Rider");
    rider->transform()->SetParent(deck->transform(), false);
    rider->transform()->SetLocalPosition({0, 0.75f, 0});
    auto* ride = rider->AddComponent<eng::BoxCollider>();
    ride->isTrigger = true;
    // The volume's centre is 0.75 above the deck's, at y = 0.65, and it is 1.3 high. It therefore
    // reaches from the deck's top at 0 up to 1.3, around a carrier standing there.
    ride->size = {1.9f, 1.3f, 1.8f};
    auto* volume = rider->AddComponent<game::UniversalTriggerActivation>();
    volume->TriggerPlayer = true;
    volume->PlayerEffects = game::playerEffects::ChildPlayerToObject;
    volume->TagFilterArray = {"Player"};
    LarkspinCharacterController* c = w.Spawn("carrier_porter", {0, 0.05f, 0});
    ASSERT_NE(c, nullptr);
    // Time to drop the last 0.05 onto the deck and for the volume to notice the carrier. The
    // parent is checked before the deck moves, so a failure here is not mistaken for one of the
    // ride.
    w.Seconds(0.3f);
    EXPECT_EQ(c->transform()->parent(), rider->transform()) << "the ride volume took it along";
    for (int i = 0; i < 125; ++i) {  // 2.5 m up at 1 m/s
        deck->transform()->SetPosition(deck->transform()->position() + Vector3(0, 0.02f, 0));
        w.runtime.Frame();
    }
    w.Seconds(0.3f);
    EXPECT_NEAR(c->transform()->position().y, 2.5f, 0.1f) << "standing on the deck at the top";
    // Riding must not carry the carrier sideways: it has to be within 0.2 of the middle on both
    // horizontal axes, while the deck reaches 1 to each side.
    ExpectNear(Flat(c->transform()->position()), {0, 0, 0}, 0.2f);
    for (int i = 0; i < 125; ++i) {
        deck->transform()->SetPosition(deck->transform()->position() - Vector3(0, 0.02f, 0));
        w.runtime.Frame();
    }
    w.Seconds(0.3f);
    EXPECT_NEAR(c->transform()->position().y, 0.0f, 0.1f) << "and down again";
}

// Edges across the way, walking and dragging a heavy prop at half speed: one no higher than the
// step offset (a 4.5 cm seam at a ramp's top, a lift deck 10 cm up) is walked up onto, a higher
// one (a bench) stops the carrier, and a ramp is walked up without stepping.
TEST(Carrier, StepsUpOntoAnEdgeNoHigherThanItsStepOffset) {
    // The end position and the way of getting there are separate expectations, because the ramp
    // ends high without a step-up while the low edges need one.
    struct Case {
        const char* name;
        float height;  ///< m, top of the box across the way
        float tilt;    ///< degrees: a ramp instead of an edge
        bool dragging;
        bool onTop;  ///< ends up on the box
        bool steps;  ///< by a step-up
    };
    // The heights enclose the limit without hitting it: 0.14 is still climbed and 0.25 is not. A
    // change of the step offset within that range does not fail this test.
    const Case cases[] = {
        {"SeamWalking", 0.045f, 0, false, true, true},      {"SeamDragging", 0.045f, 0, true, true, true},
        {"DeckWalking", 0.1f, 0, false, true, true},        {"DeckDragging", 0.1f, 0, true, true, true},
        {"KerbBelowTheLimit", 0.14f, 0, false, true, true}, {"BenchTooHigh", 0.25f, 0, false, false, false},
        {"RampWalking", 0.0f, -12.0f, false, true, false},
    };
    for (const Case& k : cases) {
        CarrierWorld w;
        LarkspinCharacterController* c = w.Spawn("carrier_porter");
        ASSERT_NE(c, nullptr);
        eng::GameObject* box = eng::GameObject::Create("Obstacle");
        if (k.tilt != 0.0f) {
            // A 4 m ramp whose low end is sunk in the floor 1 m ahead.
            box->transform()->SetRotation(eng::Quaternion::Euler(k.tilt, 0, 0));
            // Tilted by 12 degrees, the 4 m box has its upper surface at about -0.02 at the near
            // end and 0.81 at the far end. The carrier meets no edge, and the height of 0.5 asked
            // for below lies well up the slope.
            box->transform()->SetPosition({0, 0.3f, 2.9f});
            box->AddComponent<eng::BoxCollider>()->size = {3, 0.2f, 4};
        } else {
            // Centred at z = 5 and 8 long, the box begins at z = 1, and its centre at half its
            // height rests it on the floor. That gives the limits below: past 1.3 is on top, under
            // 1.0 is held at the edge.
            box->transform()->SetPosition({0, k.height * 0.5f, 5.0f});
            box->AddComponent<eng::BoxCollider>()->size = {3, k.height, 8.0f};
        }
        if (k.dragging) {
            // The prop starts behind the carrier, so it trails as the carrier walks forward, and
            // its mass of 10 is above the limit of 2 that makes a prop heavy. The aim point sits
            // on the side facing the carrier.
            game::ObjectThrowing* prop = w.Prop({0, 0.4f, -1.2f}, 10.0f);
            w.runtime.Frame();
            eng::GameObject* aim = eng::GameObject::Create("DragAimPoint");
            aim->transform()->SetParent(prop->transform(), false);
            aim->transform()->SetLocalPosition({0, 0, 0.4f});
            c->GrabbedObject(prop->transform(), aim->transform());
        }
        w.Stick(0, 1);
        bool stepped = false;
        float highest = 0.0f;
        // The step-up and the greatest height are gathered in every frame, because both may be
        // over by the end: a step is brief, and a carrier may walk off the far end of the ramp
        // within the 1.5 seconds.
        for (int i = 0; i < 75; ++i) {
            w.runtime.Frame();
            stepped = stepped || c->SteppingUp();
            highest = std::max(highest, c->transform()->position().y);
        }
        const Vector3 at = c->transform()->position();
        EXPECT_EQ(stepped, k.steps) << k.name;
        // A step-up must not break the hold. Without this check a case could pass by dropping the
        // prop and walking on unburdened.
        if (k.dragging) {
            EXPECT_TRUE(c->HeavyObject) << k.name << ": still dragging";
        }
        if (k.tilt != 0.0f) {
            EXPECT_GT(highest, 0.5f) << k.name << ": up the ramp";
        } else if (k.onTop) {
            EXPECT_GT(at.z, 1.3f) << k.name;
            EXPECT_NEAR(at.y, k.height, 0.03f) << k.name << ": standing on the box";
        } else {
            EXPECT_LT(at.z, 1.0f) << k.name << ": held at the edge";
            EXPECT_NEAR(at.y, 0.0f, 0.03f) << k.name;
        }
    }
}

TEST(Carrier, WalksAlongTheCamerasViewOnTheGroundPlaneAndTurnsItsModel) {
    // The stick is read in the camera's frame. With the camera turned by 90 degrees, forward is +x
    // and stick right is -z; at 180 degrees, stick left is +x.
    struct Case {
        float cameraYaw, h, v;
        Vector3 direction;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 1.0f, {0, 0, 1}},
        {90.0f, 0.0f, 1.0f, {1, 0, 0}},
        {90.0f, 1.0f, 0.0f, {0, 0, -1}},
        {180.0f, -1.0f, 0.0f, {1, 0, 0}},
    };
    for (const Case& k : cases) {
        CarrierWorld w;
        // Looking down at the carrier: walking stays horizontal.
        w.camera->transform()->SetRotation(eng::Quaternion::Euler(35.0f, k.cameraYaw, 0.0f));
        LarkspinCharacterController* c = w.Spawn("carrier_porter");
        ASSERT_NE(c, nullptr);
        w.Stick(k.h, k.v);
        w.Seconds(1.0f);
        ExpectNear(c->MovementDirection, k.direction);
        const Vector3 v = c->body->velocity();
        // The product is 0.4 times MoveSpeed, the same factor that the dragging test uses before
        // it applies the heavy speed.
        const float speed = c->MoveSpeed * 0.02f * 20.0f;
        ExpectNear(Flat(v), k.direction * speed, 0.05f);
        // Only the model turns. A dot product above 0.95 allows it to be about 18 degrees short of
        // the walking direction after one second.
        EXPECT_GT(Vector3::Dot(c->AnimatedMesh->forward(), k.direction), 0.95f) << "yaw " << k.cameraYaw;
        // A rotation whose w is 1 is the identity. Code that needs the carrier's facing must
        // therefore ask AnimatedMesh and not the carrier's own transform.
        EXPECT_NEAR(c->transform()->rotation().w, 1.0f, 1e-4f) << "the body never turns";
    }
}

TEST(Carrier, FallsAtTheConstantGravitySpeed) {
    CarrierWorld w;
    LarkspinCharacterController* c = w.Spawn("carrier_porter", {0, 6, 0});
    ASSERT_NE(c, nullptr);
    // Three frames are enough to tell the two kinds of fall apart: an accelerated fall would show
    // a speed that depends on the time passed, while this one already equals Gravity.
    w.runtime.Frames(3);
    EXPECT_NEAR(c->body->velocity().y, -c->Gravity, 1e-3f) << "set each step, not accelerated";
    w.Seconds(2.0f);
    EXPECT_NEAR(c->transform()->position().y, 0.0f, 0.05f) << "stands on the floor";
}

// A stun (a hazard's trigger volume) holds the carrier still for its time, whatever the joystick
// says; a shorter stun meanwhile does not cut it short.
TEST(Carrier, AStunnedCarrierStandsStillForTheStunsTime) {
    CarrierWorld w;
    LarkspinCharacterController* c = w.Spawn("carrier_porter");
    ASSERT_NE(c, nullptr);
    w.runtime.Frames(3);
    c->Stunned(1.0f);
    // Were the second call to replace the first, the stun would end at 0.5 seconds. The check at
    // 0.9 seconds tells the two apart.
    c->Stunned(0.5f);
    w.Stick(0, 1);
    w.Seconds(0.9f);
    EXPECT_TRUE(c->IsStunned());
    EXPECT_NEAR(c->transform()->position().z, 0.0f, 0.02f) << "still while stunned";
    EXPECT_FLOAT_EQ(c->InputMagnitude, 0.0f);
    // This brings the time to 1.4 seconds, about 0.4 past the end of the first stun, with the
    // stick still held forward. The carrier has to start walking without new input.
    w.Seconds(0.5f);
    EXPECT_FALSE(c->IsStunned());
    EXPECT_GT(c->transform()->position().z, 0.5f) << "walks again once the stun is over";
}

TEST(Carrier, MassTwoIsLightAndHeavierPropsAreDragged) {
    struct Case {
        float mass;
        bool heavy;
    };
    // 2.0 and 2.01 pin the limit from both sides: the comparison is strict, and a prop of exactly
    // 2 is still carried.
    for (const Case k : {Case{1.0f, false}, Case{2.0f, false}, Case{2.01f, true}, Case{30.0f, true}}) {
        CarrierWorld w;
        LarkspinCharacterController* c = w.Spawn("carrier_porter");
        game::ObjectThrowing* prop = w.Prop({0, 0.4f, 3}, k.mass);
        w.runtime.Frame();
        eng::GameObject* aim = eng::GameObject::Create("DragAimPoint");
        aim->transform()->SetParent(prop->transform(), false);
        // The test takes the sensor's part and hands over the prop together with an aim point.
        // Parented without a local position, that point lies at the prop's centre.
        c->GrabbedObject(prop->transform(), aim->transform());
        EXPECT_EQ(c->HeavyObject, k.heavy) << k.mass;
        EXPECT_EQ(prop->body->isKinematic, !k.heavy) << k.mass;
        EXPECT_EQ(prop->collider->isTrigger, !k.heavy) << k.mass << ": a light prop no longer blocks";
        EXPECT_TRUE(c->LeftHandIK->enabled() && c->RightHandIK->enabled()) << k.mass;
        c->LetGo();
        // A light prop is made dynamic again by the drop that comes with letting go.
        EXPECT_EQ(prop->body->isKinematic, !k.heavy) << k.mass;
        // Both kinds of prop must be solid after the release. The light one was a trigger while
        // carried, so this has to be undone; the heavy one stayed solid throughout.
        EXPECT_FALSE(prop->collider->isTrigger) << k.mass;
        EXPECT_FALSE(c->HeavyObject);
        EXPECT_FALSE(c->target);
        EXPECT_FALSE(c->targetDragPoint);
        // The arms return to the animation along with the cleared target and drag point, so no
        // hand keeps reaching for a prop that has been let go.
        EXPECT_FALSE(c->LeftHandIK->enabled());
    }
}

TEST(Carrier, ALightPropRidesInFrontFacingTheModelWithTheHandsOnItsNearSide) {
    CarrierWorld w;
    LarkspinCharacterController* c = w.Spawn("carrier_porter");
    game::ObjectThrowing* prop = w.Prop({0, 0.4f, 3}, 1.0f);
    w.runtime.Frame();
    eng::GameObject* aim = eng::GameObject::Create("DragAimPoint");
    aim->transform()->SetParent(prop->transform(), false);
    c->GrabbedObject(prop->transform(), aim->transform());
    // Walking sideways turns the model away from its starting direction. A prop placed along a
    // fixed world axis, and not along the model's forward, would then fail the check.
    w.Stick(1, 0);
    w.Seconds(1.0f);
    w.Stick(0, 0);
    // Two frames at rest let the prop and the hands catch up with the carrier's last movement
    // before their positions are compared.
    w.runtime.Frames(2);
    const eng::Transform* model = c->AnimatedMesh.Get();
    const float height = c->myCapsule->height;
    // The carrying place is half the capsule's height above the carrier's origin and one unit
    // along the model's forward.
    ExpectNear(prop->transform()->position(),
               c->transform()->position() + Vector3(0, height * 0.5f, 0) + model->forward(), 0.05f);
    EXPECT_GT(Vector3::Dot(prop->transform()->forward(), -model->forward()), 0.99f) << "turned 180 degrees";
    // The side nearest the carrier: its left hand on that side's right corner, and so on.
    const game::grabPointBaseReference side = prop->FindClosestGrabPoint(c->transform()->position());
    ASSERT_TRUE(side.RightGrabPoint && side.LeftGrabPoint);
    ExpectNear(c->LeftHandGrabObject->position(), side.RightGrabPoint->position(), 0.05f);
    ExpectNear(c->RightHandGrabObject->position(), side.LeftGrabPoint->position(), 0.05f);
}

TEST(Carrier, DraggingAtHeavySpeedHalvesTheWalkAndSetsThePullAnimationSpeed) {
    struct Case {
        float heavySpeed, deflection, animationSpeed;
    };
    // The expected animation speed is twice the heavy speed times the deflection: 0.5 x 1 x 2 = 1,
    // 0.5 x 0.5 x 2 = 0.5 and 0.25 x 1 x 2 = 0.5.
    for (const Case k : {Case{0.5f, 1.0f, 1.0f}, Case{0.5f, 0.5f, 0.5f}, Case{0.25f, 1.0f, 0.5f}}) {
        CarrierWorld w;
        LarkspinCharacterController* c = w.Spawn("carrier_porter");
        c->HeavyObjectSpeed = k.heavySpeed;
        game::ObjectThrowing* prop = w.Prop({0, 0.4f, 1.2f}, 20.0f);
        w.runtime.Frame();
        eng::GameObject* aim = eng::GameObject::Create("DragAimPoint");
        aim->transform()->SetParent(prop->transform(), false);
        aim->transform()->SetLocalPosition({0, 0, -0.5f});
        c->GrabbedObject(prop->transform(), aim->transform());
        // The prop stands in front, so pulling the stick back makes the carrier walk away from it
        // and drag it along.
        w.Stick(0, -k.deflection);
        w.runtime.Frames(5);
        EXPECT_TRUE(c->animator->GetCurrentAnimatorStateInfo(0).IsName("Pull Heavy Object"));
        EXPECT_NEAR(c->animator->speed, k.animationSpeed, 1e-3f);
        // The velocity the physics step sets, before the dragged prop pushes back.
        c->FixedUpdate();
        // The deflection is left out on purpose: at half deflection the carrier drags as fast as
        // at full, and only the animation slows down.
        EXPECT_NEAR(Flat(c->body->velocity()).Magnitude(), c->MoveSpeed * k.heavySpeed * 0.4f, 1e-3f);
        EXPECT_NEAR(c->body->velocity().y, -c->Gravity, 1e-3f);
        // At rest the pulling animation keeps its speed.
        w.Stick(0, 0);
        w.runtime.Frames(2);
        EXPECT_NEAR(c->animator->speed, k.animationSpeed, 1e-3f);
    }
}

TEST(Carrier, AHeavyPropIsPulledTowardsTheLiftPoint) {
    CarrierWorld w;
    LarkspinCharacterController* c = w.Spawn("carrier_porter");
    game::ObjectThrowing* prop = w.Prop({0, 0.4f, 2.5f}, 10.0f);
    w.runtime.Frame();
    eng::GameObject* aim = eng::GameObject::Create("DragAimPoint");
    aim->transform()->SetParent(prop->transform(), false);
    c->GrabbedObject(prop->transform(), aim->transform());
    const float before = Vector3::Distance(prop->transform()->position(), c->transform()->position());
    // The stick is untouched, so the distance can shrink only because the prop comes to the
    // carrier.
    w.Seconds(0.5f);
    EXPECT_LT(Vector3::Distance(prop->transform()->position(), c->transform()->position()), before - 0.5f);
    // The heavy prop stays a dynamic body while it is pulled, so it can still collide with what
    // lies in its way.
    EXPECT_FALSE(prop->body->isKinematic);
}

TEST(Carrier, AThrowPlaysThrowInForOneSecondFromTheFirstCallWithTheHipPinned) {
    CarrierWorld w;
    LarkspinCharacterController* c = w.Spawn("carrier_porter");
    w.runtime.Frame();
    c->Throw(0);
    w.runtime.Frame();
    EXPECT_TRUE(c->throwAnimation);
    EXPECT_TRUE(c->animator->GetCurrentAnimatorStateInfo(0).IsName("Throw In"));
    // The second call comes about 0.52 seconds after the first. At the later check about 1.08
    // seconds have passed, beyond the first call's second but short of the 1.52 that the second
    // call would allow.
    w.Seconds(0.5f);
    c->Throw(0);  // the prop's second call re-arms the end only
    // Only x and z are pinned to zero; the height of the hip is left unchecked.
    const Vector3 hip = c->Hip->localPosition();
    EXPECT_FLOAT_EQ(hip.x, 0.0f);
    EXPECT_FLOAT_EQ(hip.z, 0.0f);
    w.Seconds(0.56f);
    EXPECT_FALSE(c->throwAnimation) << "the first clearing ends it";
    w.runtime.Frames(2);
    EXPECT_TRUE(c->animator->GetCurrentAnimatorStateInfo(0).IsName("DirectionMotion"));

    // A drop (flag 1) releases without the throw animation.
    CarrierWorld d;
    LarkspinCharacterController* e = d.Spawn("carrier_porter");
    d.runtime.Frame();
    e->Throw(1);
    d.runtime.Frame();
    // The flag is set for a drop as well, so throwAnimation alone does not tell a throw from a
    // drop; the animator's state does.
    EXPECT_TRUE(e->throwAnimation);
    EXPECT_TRUE(e->animator->GetCurrentAnimatorStateInfo(0).IsName("DirectionMotion"));
}

TEST(Carrier, ACompletedArcMakesTheCarrierForgetItsProp) {
    CarrierWorld w;
    LarkspinCharacterController* c = w.Spawn("carrier_porter");
    game::ObjectThrowing* prop = w.Prop({0, 0.4f, 3}, 1.0f);
    w.runtime.Frame();
    c->GrabbedObject(prop->transform(), nullptr);
    // Set by hand in place of a flown arc. Nobody calls LetGo here: the carrier has to notice the
    // finished arc by itself and clear its target.
    prop->ArchCompleted = true;
    w.runtime.Frames(2);
    EXPECT_FALSE(c->target);
    EXPECT_FALSE(c->LeftHandIK->enabled()) << "nothing held: the arms go back to the animation";
}

TEST(Carrier, APropWithoutGrabPointsAndASceneWithoutJoystickAreNamedNotFatal) {
    // The argument builds the world without a joystick. The carrier must still spawn, and log the
    // lack.
    CarrierWorld w(false);
    eng::Log::Capture log;
    LarkspinCharacterController* c = w.Spawn("carrier_porter");
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(log.ContainsPart("no on-screen joystick"));
    eng::GameObject* junk = eng::GameObject::Create("Junk");
    // The object has a body and a collider like a real prop, but no ObjectThrowing, so there are
    // no grab points to ask it for.
    junk->AddComponent<eng::Rigidbody>()->mass = 1.0f;
    junk->AddComponent<eng::BoxCollider>();
    w.runtime.Frame();
    c->GrabbedObject(junk->transform(), nullptr);
    EXPECT_TRUE(log.ContainsPart("is not a throwable prop"));
    // Several frames pass after the grab, because the per-frame work on a held object must also
    // cope with one that is no throwable prop.
    w.Seconds(0.2f);
    c->LetGo();
    EXPECT_FALSE(c->target);
}

}  // namespace
