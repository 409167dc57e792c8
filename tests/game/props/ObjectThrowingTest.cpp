// The throwable prop: three-quarter scale, grab points and sides, the throw arc and its
// following, the drop, and the conversion into a box counted once.
#include "game/props/ObjectThrowing.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTypes.h"
#include "game/level/PropsManager.h"
#include "tests/game/props/PropsTestSupport.h"

using eng::Vector3;
using game::ObjectThrowing;
using propstest::MakeProp;

namespace {

// Compares axis by axis without stopping the test. Looser tolerances are passed where a ray hit or
// a rounded expected value comes in.
void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Base of the fixtures here: a scene whose synthetic clock advances 0.02 seconds a frame, so the
// number of frames fixes the time that has passed, and a log capture that lives as long as the
// test.
class PropScene : public ::testing::Test {
protected:
    // The physics and render types are registered before a test body creates its first prop.
    void SetUp() override {
        eng::RegisterPhysicsTypes();
        eng::RegisterRenderTypes();
    }
    eng::Runtime runtime{std::make_unique<eng::SyntheticClock>(0.02)};
    eng::Log::Capture log;
};

// The shown scale is the authored one times 0.75, so 2 becomes 1.5. Code that reads the scale
// after creation already sees the reduced value.
TEST_F(PropScene, AnAuthoredScaleOfTwoIsShownAtOneAndAHalf) {
    ObjectThrowing* prop = MakeProp("Armchair", {0, 5, 0}, {1, 1, 1}, {2, 2, 2});
    EXPECT_EQ(prop->transform()->localScale(), Vector3(1.5f, 1.5f, 1.5f)) << "at creation, before any frame";
}

// World bounds 2 x 1 x 4 after the scaling: size (2, 1, 4) at an authored scale of 4/3.
class GrabPoints : public PropScene {
protected:
    // The authored 4/3 times 0.75 gives a scale of 1, so local offsets of children equal world
    // offsets from the prop at the origin. The body is kinematic because nothing here would stop
    // its fall.
    ObjectThrowing* Table(bool generated = false) {
        ObjectThrowing* p = MakeProp("Table", {0, 0, 0}, {2, 1, 4}, Vector3(4, 4, 4) / 3.0f);
        p->gameObject()->GetComponent<eng::Rigidbody>()->isKinematic = true;
        p->UseGeneratedPoints = generated;
        return p;
    }
    // Must be called before the first frame, since the prop collects its grab points then. The tag
    // decides whether a child counts as one; the name decides which corner it is.
    static eng::GameObject* Child(ObjectThrowing* p, const char* name, Vector3 local, const char* tag = "GrabPoint") {
        eng::GameObject* g = eng::GameObject::Create(name);
        g->SetTag(tag);
        g->transform()->SetParent(p->transform(), false);
        g->transform()->SetLocalPosition(local);
        return g;
    }
};

TEST_F(GrabPoints, APropWithoutGrabPointsGetsFourCornersAndFourSides) {
    ObjectThrowing* p = Table();
    runtime.Frame();
    // Corners lie at half the shown size, (±1, 0, ±2), at the height of the prop's centre and not
    // on its top.
    ASSERT_EQ(p->GrabbingPoints.size(), 4u);
    ExpectNear(p->forwardRightPoint->position(), {1, 0, 2});
    ExpectNear(p->forwardLeftPoint->position(), {-1, 0, 2});
    ExpectNear(p->backRightPoint->position(), {1, 0, -2});
    ExpectNear(p->backLeftPoint->position(), {-1, 0, -2});
    EXPECT_EQ(p->forwardRightPoint->gameObject()->tag(), "GrabPoint");
    ASSERT_EQ(p->grabPointBaseReferences.size(), 4u);
    // The order Forward, Back, Left, Right is part of what is tested: the tie rule in a later test
    // depends on it.
    const char* names[] = {"Forward", "Back", "Left", "Right"};
    const Vector3 centres[] = {{0, 0, 2}, {0, 0, -2}, {-1, 0, 0}, {1, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        eng::Transform* ref = p->grabPointBaseReferences[static_cast<size_t>(i)].refPoint.Get();
        ASSERT_NE(ref, nullptr);
        EXPECT_EQ(ref->gameObject()->name(), names[i]);
        // The centres of the sides do not carry the grab point tag, so they cannot be mistaken for
        // places to put a hand.
        EXPECT_EQ(ref->gameObject()->tag(), "Untagged");
        EXPECT_EQ(ref->parent(), p->transform()) << "centre points move with the prop";
        ExpectNear(ref->position(), centres[i]);
    }
    // A carrier in front takes the forward side: its left hand on (1, 0, 2), its right on (-1, 0, 2).
    game::grabPointBaseReference side = p->FindClosestGrabPoint({0, 0, 5});
    // From (0, 0, 5) the Forward centre is 3 away, Left and Right about 5.1 and Back 7.
    EXPECT_EQ(side.refPoint.Get(), p->grabPointBaseReferences[0].refPoint.Get());
    ExpectNear(side.RightGrabPoint->position(), {1, 0, 2});
    ExpectNear(side.LeftGrabPoint->position(), {-1, 0, 2});
}

TEST_F(GrabPoints, EachSideNamesItsCornersAsTheCarrierFacingItSeesThem) {
    ObjectThrowing* p = Table();
    runtime.Frame();
    // Left and right swap with the side. A carrier at (-5, 0, 0) faces +x, so its left hand is
    // towards +z and takes (-1, 0, 2), which is that side's RightGrabPoint.
    struct Case {
        Vector3 carrier;
        const char* side;
        Vector3 leftHand, rightHand;  // the carrier's hands: RightGrabPoint, LeftGrabPoint
    } cases[] = {{{0, 0, 5}, "Forward", {1, 0, 2}, {-1, 0, 2}},
                 {{0, 0, -5}, "Back", {-1, 0, -2}, {1, 0, -2}},
                 {{-5, 0, 0}, "Left", {-1, 0, 2}, {-1, 0, -2}},
                 {{5, 0, 0}, "Right", {1, 0, -2}, {1, 0, 2}}};
    for (const Case& c : cases) {
        game::grabPointBaseReference s = p->FindClosestGrabPoint(c.carrier);
        EXPECT_EQ(s.refPoint->gameObject()->name(), c.side);
        ExpectNear(s.RightGrabPoint->position(), c.leftHand);
        ExpectNear(s.LeftGrabPoint->position(), c.rightHand);
    }
}

TEST_F(GrabPoints, EqualDistancesKeepTheEarlierSide) {
    // The square footprint is what makes the ties possible. On the 2 x 4 table the same point
    // would be nearer to Forward than to Left.
    ObjectThrowing* p = MakeProp("Crate", {0, 0, 0}, {2, 1, 2}, Vector3(4, 4, 4) / 3.0f);  // 2 x 1 x 2 shown
    p->gameObject()->GetComponent<eng::Rigidbody>()->isKinematic = true;
    runtime.Frame();
    // (-2, 0, 2) is sqrt(5) from Forward (0, 0, 1) and from Left (-1, 0, 0); (2, 0, -2) from Back and Right.
    EXPECT_EQ(p->FindClosestGrabPoint({-2, 0, 2}).refPoint->gameObject()->name(), "Forward");
    // Back comes before Right in the list, so a later side has to be strictly nearer to replace an
    // earlier one.
    EXPECT_EQ(p->FindClosestGrabPoint({2, 0, -2}).refPoint->gameObject()->name(), "Back");
}

TEST_F(GrabPoints, GeneratedCornersComeLastAndWinOverAuthoredOnesOfTheSameName) {
    ObjectThrowing* p = Table(true);
    const char* corners[] = {"forwardRight", "forwardLeft", "backRight", "backLeft"};
    // The authored corners all sit at (0, 0.4, 0), far from the generated ones, so the position of
    // forwardRightPoint shows which of the two was chosen.
    for (const char* c : corners) Child(p, c, {0, 0.4f, 0});
    runtime.Frame();
    EXPECT_EQ(p->GrabbingPoints.size(), 8u);
    EXPECT_EQ(p->grabPointBaseReferences.size(), 4u) << "one set of sides";
    ExpectNear(p->forwardRightPoint->position(), {1, 0, 2});
    // The four authored children hold the sibling indices 0 to 3, so an index of 4 or more belongs
    // to a generated corner.
    EXPECT_GE(p->forwardRightPoint->GetSiblingIndex(), 4);
}

TEST_F(GrabPoints, AuthoredCornersAreUsedAsTheyAre) {
    ObjectThrowing* p = Table();
    Child(p, "forwardRight", {0.5f, 0.3f, 1});
    Child(p, "forwardLeft", {-0.5f, 0.3f, 1});
    Child(p, "backRight", {0.5f, 0.3f, -1});
    Child(p, "backLeft", {-0.5f, 0.3f, -1});
    // An untagged child is not collected, which is why the count below stays at 4 although the
    // prop was given five children.
    Child(p, "Handle", {0, 1, 0}, "Untagged");
    runtime.Frame();
    EXPECT_EQ(p->GrabbingPoints.size(), 4u);
    ASSERT_EQ(p->grabPointBaseReferences.size(), 4u);
    ExpectNear(p->grabPointBaseReferences[0].refPoint->position(), {0, 0.3f, 1});  // scale 1 after 0.75 x 4/3
}

TEST_F(GrabPoints, IncompleteAuthoredCornersGiveNoSides) {
    // Two tagged points are enough to keep the prop from generating its own corners, but sides are
    // built only when all four named corners are there.
    ObjectThrowing* p = Table();
    Child(p, "forwardRight", {0.5f, 0, 1});
    Child(p, "Grip", {0, 0.5f, 0});
    runtime.Frame();
    EXPECT_EQ(p->GrabbingPoints.size(), 2u);
    EXPECT_TRUE(p->grabPointBaseReferences.empty());
    // The result is then an empty reference with null points, so a caller has to check them before
    // placing hands.
    game::grabPointBaseReference none = p->FindClosestGrabPoint({0, 0, 5});
    EXPECT_FALSE(none.refPoint);
    EXPECT_FALSE(none.RightGrabPoint);
}

// Throw arcs over a floor whose top is at y = 0.
class Arcs : public PropScene {
protected:
    // The base set-up runs first because the floor and the counter need the registered types. Both
    // exist before any prop's first frame, in which the prop looks round its scene.
    void SetUp() override {
        PropScene::SetUp();
        leveltest::MakeStatic("Floor", {0, -0.5f, 0}, {200, 1, 200});
        counter = eng::GameObject::Create("Props Counter")->AddComponent<game::PropsManager>();
        boxTemplate = propstest::BoxTemplate();
    }
    // The template is assigned before the first frame. With a side of 0.4, a prop placed at a
    // height of 0.2 just rests on the floor.
    ObjectThrowing* Prop(Vector3 at) {
        ObjectThrowing* p = MakeProp("Lamp", at, {0.4f, 0.4f, 0.4f});
        p->BoxTemplate = boxTemplate;
        return p;
    }
    game::PropsManager* counter = nullptr;
    std::shared_ptr<leveltest::HeldPrefab> boxTemplate;
};

TEST_F(Arcs, TheExampleArcEndsWhereTheMirroredLineMeetsTheFloor) {
    ObjectThrowing* p = Prop({30, 1, 0});  // out of the way of the cast
    runtime.Frame();
    // The way from start to target is (0, 3, 10); mirrored in height it goes on from the target as
    // (0, -3, 10). From a height of 4 it meets the floor after 4/3 of that way, at z = 10 + 13.33.
    p->CalculateArch({0, 1, 0}, {0, 4, 10});
    // Eleven points cut the arc into ten equal steps of t, so index 5 is the middle: 0.5 on the
    // straight line plus the target's height of 4 gives 4.5.
    ASSERT_EQ(p->arcPoints.size(), 11u);
    ExpectNear(p->arcPoints[0], {0, 1, 0});
    ExpectNear(p->arcPoints[10], {0, 0, 23.333f}, 2e-3f);
    ExpectNear(p->arcPoints[5], {0, 4.5f, 11.667f}, 2e-3f);
    EXPECT_TRUE(p->moveAlongArch);
    EXPECT_EQ(p->currentIndex, 0);
}

TEST_F(Arcs, WithNothingAlongTheMirroredLineTheArcEndsAtTheWorldOrigin) {
    ObjectThrowing* p = Prop({30, 1, 0});
    runtime.Frame();
    p->CalculateArch({5, 1, 0}, {5, 1, 50});  // level throw: the line runs 1 m above the floor
    ExpectNear(p->arcPoints[10], {0, 0, 0});
    // The line runs from a height of 1 to the origin's 0, so its middle is at 0.5, and the lift of
    // 1 makes 1.5.
    EXPECT_NEAR(p->arcPoints[5].y, 1.5f, 1e-4f) << "height is the target's own height, 1";
}

TEST_F(Arcs, AThrowFliesTheArcTurnsIntoABoxAtIndexFiveAndIsCountedOnce) {
    ObjectThrowing* p = Prop({0, 1, 0});
    auto* body = p->gameObject()->GetComponent<eng::Rigidbody>();
    // The prop starts kinematic, as a carried light one is. The throw itself has to make the body
    // dynamic again, or its velocity would not move it.
    body->isKinematic = true;
    runtime.Frame();
    p->SetValues({0, 1, 0}, {0, 4, 10});
    EXPECT_FALSE(body->isKinematic);
    EXPECT_TRUE(p->convertingToBox);
    int indexAtConversion = -1;
    // Ends as soon as the arc is completed; the 400 frames, 8 seconds, only keep a prop that never
    // arrives from hanging the test.
    for (int i = 0; i < 400 && !p->ArchCompleted; ++i) {
        runtime.Frame();
        // Keeps the index of the first frame in which the box exists; later frames must not
        // overwrite it.
        if (indexAtConversion < 0 && p->box) indexAtConversion = p->currentIndex;
    }
    EXPECT_EQ(indexAtConversion, 5);
    EXPECT_FALSE(p->convertingToBox);
    EXPECT_TRUE(p->ArchCompleted);
    EXPECT_FALSE(p->moveAlongArch);
    EXPECT_EQ(counter->numberOfItemsDeposited, 1);
    EXPECT_LT(Vector3::Distance(p->transform()->position(), {0, 0, 23.33f}), 0.6f) << "within reach of the last point";
    EXPECT_GT(body->velocity().z, 3.0f) << "not stopped: it flies on from its last velocity";
    // A second throw reuses the box and counts nothing more.
    eng::GameObject* firstBox = p->box.Get();
    // The prop has been converted once already. Throwing it again must fly a new arc without a
    // second box or a second delivery, which the child count below confirms.
    p->SetValues(p->transform()->position(), {0, 4, 40});
    runtime.RunFor(4.0);
    EXPECT_EQ(p->box.Get(), firstBox);
    EXPECT_EQ(counter->numberOfItemsDeposited, 1);
    EXPECT_EQ(p->transform()->childCount(), 9) << "four corners, four centres and the one box";
}

TEST_F(Arcs, APointWithinReachAdvancesOneIndexPerStepWithoutTouchingTheVelocity) {
    ObjectThrowing* p = Prop({5, 3, 0});
    auto* body = p->gameObject()->GetComponent<eng::Rigidbody>();
    // Without gravity the velocity changes only through the steering, so an exact comparison with
    // zero is possible.
    body->useGravity = false;
    runtime.Frame();
    const Vector3 here = p->transform()->position();
    // At the point itself, exactly 0.25 away (still within reach), 0.1 away, then far.
    p->arcPoints = {here, here + Vector3(0.25f, 0, 0), here + Vector3(0, 0.1f, 0), here + Vector3(0, 0, 20)};
    // The points were written in by hand in place of CalculateArch, so the flag that starts the
    // following has to be set by hand too.
    p->moveAlongArch = true;
    // All three points are within reach from the start, yet each step takes only one. A prop
    // therefore spends at least one fixed step on every point of its arc.
    for (int step = 1; step <= 3; ++step) {
        runtime.Frame();  // one fixed step per 0.02 s frame
        EXPECT_EQ(p->currentIndex, step);
        EXPECT_EQ(body->velocity(), Vector3::Zero()) << "reaching a point leaves the velocity alone";
    }
    runtime.Frame();
    EXPECT_EQ(p->currentIndex, 3) << "the far point is steered to";
    // Steering sets a speed of 10 straight towards the point, here almost wholly along z.
    EXPECT_NEAR(body->velocity().Magnitude(), 10.0f, 0.01f);
    EXPECT_GT(body->velocity().z, 9.99f);
}

TEST_F(Arcs, ADropWithoutScoreOrZoneOnlyRecordsReleasesAndWakesTheBody) {
    ObjectThrowing* p = Prop({2, 0.2f, 2});
    auto* body = p->gameObject()->GetComponent<eng::Rigidbody>();
    body->isKinematic = true;
    // Stands in for a carrier and keeps the flag of each release it is told of: 0 for a throw, 1
    // for a drop.
    auto* carrier = eng::GameObject::Create("Carrier")->AddComponent<propstest::RecordingCarrier>();
    runtime.Frame();
    ASSERT_EQ(p->player.Get(), carrier);
    const Vector3 before = p->transform()->position();
    // The last argument asks for the drop to be scored. It is false and the prop is in no drop
    // zone, so neither the count nor the conversion may start.
    p->SetDropValues({1, 2, 3}, {4, 5, 6}, false);
    EXPECT_EQ(p->StartPos, Vector3(1, 2, 3));
    EXPECT_EQ(p->ArchPos, Vector3(4, 5, 6));
    EXPECT_FALSE(body->isKinematic);
    EXPECT_FALSE(p->convertingToBox);
    EXPECT_FALSE(p->moveAlongArch);
    EXPECT_EQ(p->transform()->position(), before);
    EXPECT_EQ(counter->numberOfItemsDeposited, 0);
    EXPECT_EQ(carrier->flags, std::vector<int>{1});
}

TEST_F(Arcs, ADropInADropZoneCountsAndArmsTheConversion) {
    ObjectThrowing* p = Prop({2, 0.2f, 2});
    // The zone's flag is set directly, without a trigger volume. Together with the scoring
    // argument below it makes the drop a delivery.
    p->inDropTrigger = true;
    runtime.Frame();
    p->SetDropValues(p->transform()->position(), p->transform()->position(), true);
    // A scored drop is counted at once, before any box has been made.
    EXPECT_EQ(counter->numberOfItemsDeposited, 1);
    EXPECT_TRUE(p->convertingToBox);
    EXPECT_EQ(log.Count("NO PLAYER FOUND"), 1) << "no carrier in this scene";
}

TEST_F(Arcs, TheCarriersReleaseThrowsToTheScenesThrowPoint) {
    eng::GameObject* target = eng::GameObject::Create("Throw Point");
    target->SetTag("ThrowPoint");
    target->transform()->SetPosition({0, 4, 10});
    // The decoy carries no tag. Its position must not matter: the first frame replaces it with the
    // object tagged ThrowPoint.
    eng::GameObject* decoy = eng::GameObject::Create("Decoy");
    ObjectThrowing* p = Prop({0, 1, 0});
    p->throwToPoint = decoy->transform();  // any authored value switches the throw target on
    auto* carrier = eng::GameObject::Create("Carrier")->AddComponent<propstest::RecordingCarrier>();
    runtime.Frame();
    EXPECT_TRUE(p->UseThrowPoint);
    EXPECT_EQ(p->throwToPoint.Get(), target->transform());
    // The release needs no call. The prop looks at both flags in its next frame, throws and clears
    // them, so one release cannot throw twice.
    p->grabbed = true;
    p->canBeThrown = true;
    runtime.Frame();
    EXPECT_FALSE(p->grabbed);
    EXPECT_FALSE(p->canBeThrown);
    EXPECT_TRUE(p->moveAlongArch);
    EXPECT_EQ(p->ArchPos, Vector3(0, 4, 10));
    EXPECT_EQ(carrier->flags, (std::vector<int>{0, 0})) << "the carrier hears of the throw twice";
}

// The level spawns its mover after the props have started: a carrier that arrives later still
// hears of the throws and drops (else it would go on holding a prop that flies off).
TEST_F(Arcs, ACarrierSpawnedAfterThePropsStartedHearsOfThrowsAndDrops) {
    ObjectThrowing* p = Prop({0, 1, 0});
    runtime.Frame();
    // The prop has already looked for a carrier and found none, so a search made only at the start
    // would miss the one created next.
    EXPECT_FALSE(p->player);
    auto* carrier = eng::GameObject::Create("Carrier")->AddComponent<propstest::RecordingCarrier>();
    runtime.Frame();
    p->SetValues({0, 1, 0}, {0, 4, 10});
    p->SetDropValues({0, 1, 0}, {0, 1, 0}, false);
    // Called directly, each method tells the carrier once; the release through grabbed and
    // canBeThrown, tested above, tells it twice.
    EXPECT_EQ(carrier->flags, (std::vector<int>{0, 1}));
}

TEST_F(Arcs, WithoutAThrowTargetTheCarriersReleaseDrops) {
    ObjectThrowing* p = Prop({0, 1, 0});
    auto* carrier = eng::GameObject::Create("Carrier")->AddComponent<propstest::RecordingCarrier>();
    runtime.Frame();
    EXPECT_FALSE(p->UseThrowPoint);
    // The same two flags as for a throw. Without a throw target they lead to a drop, which arms
    // the conversion but starts no arc.
    p->grabbed = p->canBeThrown = true;
    runtime.Frame();
    EXPECT_FALSE(p->moveAlongArch);
    EXPECT_TRUE(p->convertingToBox);
    EXPECT_EQ(carrier->flags, (std::vector<int>{1, 1}));
}

TEST_F(Arcs, AnAuthoredTargetInASceneWithoutAThrowPointIsReported) {
    ObjectThrowing* p = Prop({0, 1, 0});
    p->throwToPoint = eng::GameObject::Create("Somewhere")->transform();
    runtime.Frame();
    EXPECT_FALSE(p->UseThrowPoint);
    // The useless target is cleared as well as switched off, so the prop cannot go on aiming at an
    // untagged object.
    EXPECT_FALSE(p->throwToPoint);
    EXPECT_TRUE(log.ContainsPart("no object tagged \"ThrowPoint\""));
}

// The conversion, driven by the development switch on a prop at rest.
class Conversion : public Arcs {
protected:
    // Returns the prop one frame into its conversion. The switch is set after the first frame,
    // when the prop has started, and the next frame acts on it.
    ObjectThrowing* Converting() {
        ObjectThrowing* p = Prop({0, 0.2f, 0});
        p->gameObject()->GetComponent<eng::Rigidbody>()->isKinematic = true;
        runtime.Frame();
        p->test = true;
        runtime.Frame();
        return p;
    }
};

TEST_F(Conversion, TheTestSwitchSpawnsTheBoxAsAChildAndDetachesItsEffect) {
    ObjectThrowing* p = Converting();
    // The switch resets itself, otherwise the conversion would begin anew in every frame.
    EXPECT_FALSE(p->test);
    ASSERT_TRUE(p->box);
    EXPECT_EQ(p->box->transform()->parent(), p->transform());
    ASSERT_TRUE(p->visualEffectNode);
    // Detached, the effect no longer takes on the scale of the shrinking prop; its position then
    // has to be kept up separately.
    EXPECT_EQ(p->visualEffectNode->transform()->parent(), nullptr);
    EXPECT_TRUE(p->boxMat);
    EXPECT_EQ(counter->numberOfItemsDeposited, 1);
    // State 1 is the shrinking of the prop and state 2 the growing of the box, both driven by the
    // blend value val.
    EXPECT_EQ(p->converstionState, 1);
    EXPECT_LT(p->val, 1.0f);
    EXPECT_FLOAT_EQ(p->myMat->GetFloat("EmissionAmount", -1.0f), p->val) << "the prop glows as it shrinks";
}

TEST_F(Conversion, ThePropShrinksThenTheBoxGrowsAndTheEffectGoesOut) {
    ObjectThrowing* p = Converting();
    ASSERT_TRUE(leveltest::RunUntil(runtime, [&] { return p->converstionState == 2; }, 2.0));
    // The switch comes at 0.1; the wider bound leaves room for growth that has already begun when
    // the wait ends.
    EXPECT_LE(p->val, 0.25f);
    EXPECT_LT(p->transform()->localScale().x, 0.2f);
    runtime.RunFor(0.5);
    EXPECT_GT(p->val, 0.9f);
    // The scale is local to the shrunken prop. With the prop's own scale under 0.2, a local 10
    // shows as no more than about 2 in the world.
    EXPECT_NEAR(p->box->transform()->localScale().x, 10.0f, 0.5f);
    EXPECT_FLOAT_EQ(p->boxMat->GetFloat("EmissionAmount", -1.0f), p->val);
    EXPECT_TRUE(p->visualEffectNode->activeSelf());
    // The effect rides with the prop without being its child.
    p->transform()->SetPosition({3, 0.2f, 3});
    runtime.Frame();
    EXPECT_EQ(p->visualEffectNode->transform()->position(), Vector3(3, 0.2f, 3));
    // The effect goes out through a delayed call that is armed once val has passed 0.9, so it is
    // still active at the check above and gone after this wait.
    runtime.RunFor(1.6);
    EXPECT_FALSE(p->visualEffectNode->activeSelf());
    EXPECT_EQ(p->converstionState, 2) << "the box keeps growing towards its size for the rest of the level";
}

TEST_F(Conversion, TheStateSwitchesAtExactlyATenthAndTheEffectWaitsForMoreThanNineTenths) {
    ObjectThrowing* p = Converting();
    p->shrinkSpeed = 0.0f;  // the blend stands still, so val is exactly what is set
    // Just above 0.1 nothing may happen yet; exactly 0.1 switches, so that comparison includes its
    // limit.
    p->val = 0.1000001f;
    runtime.Frame();
    EXPECT_EQ(p->converstionState, 1);
    p->val = 0.1f;
    runtime.Frame();
    EXPECT_EQ(p->converstionState, 2);
    // Here the limit itself is excluded: 0.9 arms nothing, and the next value above it arms the
    // call that turns the effect off.
    p->val = 0.9f;
    runtime.Frame();
    EXPECT_FALSE(p->IsInvoking(&ObjectThrowing::DisableParticle));
    p->val = 0.9000001f;
    runtime.Frame();
    EXPECT_TRUE(p->IsInvoking(&ObjectThrowing::DisableParticle));
}

TEST_F(Conversion, ConvertingTwiceSpawnsOneBoxAndCountsOneDelivery) {
    ObjectThrowing* p = Converting();
    // The box needs time to grow first, or its return to 0.01 below would prove nothing.
    runtime.RunFor(1.0);
    eng::GameObject* box = p->box.Get();
    p->convertToBox();
    // A second call keeps the box and starts the animation over from the shrinking state. Only the
    // creation of the box and the count are held to once.
    EXPECT_EQ(p->box.Get(), box);
    EXPECT_EQ(box->transform()->localScale(), Vector3(0.01f, 0.01f, 0.01f));
    EXPECT_EQ(p->converstionState, 1);
    EXPECT_EQ(counter->numberOfItemsDeposited, 1);
}

TEST_F(Conversion, WithoutATemplateThePropIsStillCounted) {
    ObjectThrowing* p = Prop({0, 0.2f, 0});
    // Takes away the template that the helper assigned, before the prop's first frame.
    p->BoxTemplate.reset();
    runtime.Frame();
    p->convertToBox();
    // The delivery does not depend on the box: the player keeps the count even if the prop has
    // nothing to turn into.
    EXPECT_EQ(counter->numberOfItemsDeposited, 1);
    EXPECT_TRUE(log.ContainsPart("no box template"));
    runtime.RunFor(1.0);  // shrinks and "grows" nothing, without crashing
    EXPECT_EQ(p->converstionState, 2);
}

// Built on the plain scene fixture, which has no counter. The body is kinematic because there is
// no floor either.
TEST_F(PropScene, WithoutACounterTheConversionSaysSo) {
    ObjectThrowing* p = MakeProp("Vase", {0, 0.5f, 0});
    p->gameObject()->GetComponent<eng::Rigidbody>()->isKinematic = true;
    runtime.Frame();
    p->convertToBox();
    EXPECT_TRUE(log.ContainsPart("no PropsManager in the scene"));
}

}  // namespace
