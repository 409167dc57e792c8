// Objects at rest: the step skips most of its work for bodies that sleep and colliders that do
// not move, so these tests make sure that whatever game code changes on them still counts at
// the next step. Observations go through Transforms, casts and callbacks, never through the
// body's own methods (those apply pending changes themselves).
#include "tests/engine/physics/PhysicsFixture.h"

#include <functional>

#include "engine/physics/internal/WorldImpl.h"

using namespace eng;
using physics_test::PhysicsFixture;
using physics_test::Recorder;

namespace {

class RestingObjectsTest : public PhysicsFixture {
protected:
    /// A 1 kg unit box resting on the ground, stepped until it sleeps.
    GameObject* SleepingBox(Vector3 at = {0, 0.5f, 0}) {
        auto* box = Box("box", at, {1, 1, 1});
        Steps(150);
        // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_TRUE(Body(box)->IsSleeping());
        return box;
    }
};

// ---------------------------------------------------------------- authored fields

struct PushCase {
    const char* name;
    std::function<void(Rigidbody&)> change;
    bool moves;  ///< whether a 1 kg ball at 6 m/s still shoves the box along x
};

// WithParamInterface adds only the parameter, since the fixture already brings the test base
// class; TestWithParam would bring a second one.
class SleepingBodyPushTest : public RestingObjectsTest, public ::testing::WithParamInterface<PushCase> {};

// The field is written on a body that sleeps, and nothing else touches the box until the ball
// arrives. A step that skipped sleeping bodies without looking at their fields would let every
// case behave like Unchanged.
TEST_P(SleepingBodyPushTest, FieldsChangedWhileAsleepDecideHowItTakesAHit) {
    Ground();
    GameObject* box = SleepingBox();
    GetParam().change(*Body(box));
    auto* ball = Ball("ball", {-3, 0.5f, 0}, 0.25f, 1.0f);
    Body(ball)->useGravity = false;  // flies level into the box's middle
    // This step runs with the changed fields in place, well before the hit.
    Steps(1);
    Body(ball)->SetVelocity({6, 0, 0});
    // The gap is 3 - 0.5 - 0.25 = 2.25 m, which takes about 19 steps at 6 m/s. Some 40 steps
    // remain for the box to slide.
    Steps(60);
    const float moved = box->transform()->position().x;
    if (GetParam().moves) {
        EXPECT_GT(moved, 0.5f);
    } else {
        // The limit leaves room for the 200 kg case, which does move a little: if the ball stuck
        // to the box, both would go at 6 / 201 ≈ 0.03 m/s, about 0.024 m in the remaining 0.8 s.
        EXPECT_LT(std::fabs(moved), 0.05f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fields, SleepingBodyPushTest,
    ::testing::Values(PushCase{"Unchanged", [](Rigidbody&) {}, true},
                      PushCase{"Kinematic", [](Rigidbody& rb) { rb.isKinematic = true; }, false},
                      PushCase{"Heavier", [](Rigidbody& rb) { rb.mass = 200; }, false},
                      PushCase{"FrozenAlongX",
                               [](Rigidbody& rb) {
                                   rb.constraints = RigidbodyConstraints::FreezePositionX;
                               },
                               false}),
    [](const auto& tp) { return std::string(tp.param.name); });

struct LiftCase {
    const char* name;
    std::function<void(Rigidbody&)> change;
    float maxDrop;  ///< m in the half second after game code lifts the box 3 m
    // A slightly negative bound tolerates rounding where the box should hang still; a positive one
    // proves that it really fell.
    float minDrop;
};

class SleepingBodyLiftTest : public RestingObjectsTest, public ::testing::WithParamInterface<LiftCase> {};

// Two changes of different kinds reach the sleeping body before a single step: a field, and a pose
// written through the Transform. The drop shows whether both took effect, since a lost pose would
// leave the box at 0.5 and a lost field would give the wrong fall.
TEST_P(SleepingBodyLiftTest, TransformAndFieldsSetWhileAsleepApplyTogether) {
    Ground();
    GameObject* box = SleepingBox();
    GetParam().change(*Body(box));
    box->transform()->SetPosition({0, 3.5f, 0});
    // Half a second of free fall adds up to 9.81 · 0.02² · 25 · 26 / 2 ≈ 1.28 m in steps. The box
    // starts with its underside 3 m up, so the ground does not cut the fall short.
    Steps(25);
    const float drop = 3.5f - box->transform()->position().y;
    EXPECT_LE(drop, GetParam().maxDrop);
    EXPECT_GE(drop, GetParam().minDrop);
}

// With a drag of 1000 a step divides the velocity by 1 + 1000 · 0.02 = 21, so HeavyDrag sinks only
// slightly and its limit of 0.15 m is generous.
INSTANTIATE_TEST_SUITE_P(
    Fields, SleepingBodyLiftTest,
    ::testing::Values(LiftCase{"Unchanged", [](Rigidbody&) {}, 1.4f, 1.1f},  // free fall: ½·g·t² ≈ 1.2 m
                      LiftCase{"NoGravity", [](Rigidbody& rb) { rb.useGravity = false; }, 1e-5f, -1e-5f},
                      LiftCase{"HeavyDrag", [](Rigidbody& rb) { rb.drag = 1000; }, 0.15f, -1e-5f}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(RestingObjectsTest, NeverSleepSetOnASleepingBodyWakesIt) {
    Ground();
    GameObject* box = SleepingBox();
    // Added after the box fell asleep, so the log holds nothing from the landing.
    auto* log = box->AddComponent<Recorder>();
    Steps(10);
    ASSERT_EQ(log->Count("CollisionStay"), 0);  // no Stay while both sides sleep
    Body(box)->neverSleep = true;
    Steps(10);
    // One Stay per step: ten out of ten means the body was awake from the first step after the
    // change and did not doze off again.
    EXPECT_EQ(log->Count("CollisionStay"), 10);
}

// ---------------------------------------------------------------- poses

struct MoveCase {
    const char* name;
    // Selects which Transform is written, the holder's or the box's own. The holder starts at the
    // origin with the box on it, so the same target position holds for both.
    bool viaParent;
    Vector3 position;
    Vector3 euler;
};

class SleepingBodyMoveTest : public RestingObjectsTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(SleepingBodyMoveTest, GameCodeMovingItTeleportsIt) {
    // Without gravity the box needs no floor and falls asleep in empty space, so no contact can
    // wake it in place of the moved Transform.
    world.SetGravity(Vector3::Zero());
    auto* holder = GameObject::Create("holder");
    // Longer along z than it is high, so a turn about x changes the height a ray meets; a cube
    // would hide a lost rotation.
    auto* box = Box("box", {0, 0, 0}, {1, 1, 3});
    box->transform()->SetParent(holder->transform());
    Steps(150);
    ASSERT_TRUE(Body(box)->IsSleeping());
    Transform* moved = GetParam().viaParent ? holder->transform() : box->transform();
    moved->SetPositionAndRotation(GetParam().position, Quaternion::Euler(GetParam().euler));
    Steps(1);
    // The cast sees the box where game code put it (a quarter turn about x stands it on end).
    const Vector3 at = GetParam().position;
    // Half the box's height in its new pose. For PositionAndTurn the centre is at y = 1 and the 3
    // m side stands upright, so the top is at 2.5.
    const float top = at.y + (GetParam().euler.x != 0 ? 1.5f : 0.5f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(at + Vector3(0, 5, 0), Vector3::Down(), hit));
    EXPECT_EQ(hit.collider, box->GetComponent<BoxCollider>());
    EXPECT_NEAR(hit.point.y, top, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vector3::Down(), hit, 10.0f));  // gone from where it slept
    // The step must also leave the Transform where it was put and not write the old sleeping pose
    // back over it.
    EXPECT_NEAR(Vector3::Distance(box->transform()->position(), at), 0.0f, 1e-4f);
}

// Game code that writes a pose every frame without moving anything (an easing that has
// arrived): the Transform was set, yet nothing moved, so the body sleeps on.
TEST_F(RestingObjectsTest, PoseSetToWhatItWasKeepsTheBodyAsleep) {
    Ground();
    auto* holder = GameObject::Create("holder");
    holder->transform()->SetPosition({2, 0, 0});
    auto* box = Box("box", {0, 0.5f, 0}, {1, 1, 1});
    box->transform()->SetParent(holder->transform());
    Steps(150);
    ASSERT_TRUE(Body(box)->IsSleeping());
    for (int i = 0; i < 10; ++i) {
        holder->transform()->SetPosition(holder->transform()->position());
        box->transform()->SetLocalPosition(box->transform()->localPosition());
        Steps(1);
    }
    EXPECT_TRUE(Body(box)->IsSleeping());
}

INSTANTIATE_TEST_SUITE_P(Moves, SleepingBodyMoveTest,
                         ::testing::Values(MoveCase{"Position", false, {4, 1, -2}, {0, 0, 0}},
                                           MoveCase{"PositionAndTurn", false, {4, 1, -2}, {90, 0, 0}},
                                           MoveCase{"Parent", true, {-3, 2, 5}, {0, 0, 0}}),
                         [](const auto& tp) { return std::string(tp.param.name); });

// ---------------------------------------------------------------- collider geometry

struct ShapeCase {
    const char* name;
    std::function<Collider*(GameObject&)> build;  ///< on an object at the origin
    // Gets the object as well as the collider, because some cases leave the collider alone and
    // change a Transform above it.
    std::function<void(GameObject&, Collider&)> change;
    float top;  ///< m, where a ray from above meets the changed collider
};

// Needs an object that has a parent; the test attaches one before it builds the shape.
GameObject* Parent(GameObject& g) { return g.transform()->parent()->gameObject(); }

// Each top differs from the height before the change, so stale geometry cannot pass. A default box
// reaches 0.5, for instance; size y = 3 gives 3 / 2 = 1.5, and so does moving the centre up by 1.
const ShapeCase kShapeCases[] = {
    {"BoxSize", [](GameObject& g) -> Collider* { return g.AddComponent<BoxCollider>(); },
     [](GameObject&, Collider& c) { static_cast<BoxCollider&>(c).size = {1, 3, 1}; }, 1.5f},
    {"BoxCenter", [](GameObject& g) -> Collider* { return g.AddComponent<BoxCollider>(); },
     [](GameObject&, Collider& c) { static_cast<BoxCollider&>(c).center = {0, 1, 0}; }, 1.5f},
    {"SphereRadius", [](GameObject& g) -> Collider* { return g.AddComponent<SphereCollider>(); },
     [](GameObject&, Collider& c) { static_cast<SphereCollider&>(c).radius = 1.0f; }, 1.0f},
    {"SphereCenter", [](GameObject& g) -> Collider* { return g.AddComponent<SphereCollider>(); },
     [](GameObject&, Collider& c) { static_cast<SphereCollider&>(c).center = {0, 1, 0}; }, 1.5f},
    {"CapsuleHeight",
     [](GameObject& g) -> Collider* {
         auto* c = g.AddComponent<CapsuleCollider>();
         c->radius = 0.25f;
         c->height = 1.0f;
         return c;
     },
     [](GameObject&, Collider& c) { static_cast<CapsuleCollider&>(c).height = 3.0f; }, 1.5f},
    {"CapsuleDirection",
     [](GameObject& g) -> Collider* {
         auto* c = g.AddComponent<CapsuleCollider>();
         c->radius = 0.25f;
         c->height = 3.0f;
         // Lies along x at first, where a ray from above meets it at its radius, 0.25. Direction 1
         // stands it up, and the top becomes 3 / 2 = 1.5.
         c->direction = 0;
         return c;
     },
     [](GameObject&, Collider& c) { static_cast<CapsuleCollider&>(c).direction = 1; }, 1.5f},
    {"HullPoints",
     [](GameObject& g) -> Collider* {
         auto* c = g.AddComponent<MeshCollider>();
         // The eight corners of a unit cube, with its top at 0.5.
         for (float x : {-0.5f, 0.5f})
             for (float y : {-0.5f, 0.5f})
                 for (float z : {-0.5f, 0.5f}) c->vertices.push_back({x, y, z});
         return c;
     },
     [](GameObject&, Collider& c) {
         // Edits the points in place. Their number stays eight, so a check that only compared
         // counts would miss the change.
         for (Vector3& v : static_cast<MeshCollider&>(c).vertices)
             if (v.y > 0) v.y = 2.0f;
     },
     2.0f},
    {"OwnScale", [](GameObject& g) -> Collider* { return g.AddComponent<BoxCollider>(); },
     [](GameObject& g, Collider&) { g.transform()->SetLocalScale({1, 3, 1}); }, 1.5f},
    {"ParentScale", [](GameObject& g) -> Collider* { return g.AddComponent<BoxCollider>(); },
     [](GameObject& g, Collider&) { Parent(g)->transform()->SetLocalScale({1, 3, 1}); }, 1.5f},
    {"ParentMoved", [](GameObject& g) -> Collider* { return g.AddComponent<BoxCollider>(); },
     [](GameObject& g, Collider&) { Parent(g)->transform()->SetPosition({0, 1, 0}); }, 1.5f},
};

// The bool says whether the object gets a Rigidbody; without one the collider is static.
class RestingShapeTest : public RestingObjectsTest,
                         public ::testing::WithParamInterface<std::tuple<ShapeCase, bool>> {};

// Static colliders, and bodies asleep in empty space: a change to the shape, its Transform or a
// parent shows in casts right after the next step.
TEST_P(RestingShapeTest, ChangedGeometryShowsAfterTheNextStep) {
    const auto& [shape, withBody] = GetParam();
    world.SetGravity(Vector3::Zero());
    auto* holder = GameObject::Create("holder");
    auto* g = GameObject::Create("shape");
    // Comes before build and change, since the parent cases reach the holder through this link.
    g->transform()->SetParent(holder->transform());
    Collider* collider = shape.build(*g);
    if (withBody) g->AddComponent<Rigidbody>();
    // Long enough for a body to fall asleep, and for a static collider to have stood still for
    // many steps.
    Steps(150);
    if (withBody) {
        ASSERT_TRUE(g->GetComponent<Rigidbody>()->IsSleeping());
    }
    shape.change(*g, *collider);
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::Down(), hit));
    // The hit must name the same component, so a rebuilt shape still has to lead back to its
    // collider.
    EXPECT_EQ(hit.collider, collider);
    EXPECT_NEAR(hit.point.y, shape.top, 2e-3f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, RestingShapeTest, ::testing::Combine(::testing::ValuesIn(kShapeCases), ::testing::Bool()),
                         [](const auto& tp) {
                             // The suffix keeps the two variants of a shape apart, as in
                             // BoxSizeOnBody and BoxSizeStatic; test names within a suite must be
                             // unique.
                             return std::string(std::get<0>(tp.param).name) + (std::get<1>(tp.param) ? "OnBody" : "Static");
                         });

TEST_F(RestingObjectsTest, ScaleChangedAlongsideATeleportRebuildsTheCollider) {
    // The body's own teleport records the new Transform; its collider must still see the scale.
    world.SetGravity(Vector3::Zero());
    auto* box = Box("box", {0, 0, 0}, {1, 1, 1});
    Steps(150);
    // Both changes fall between the same two steps. If the teleport marked the Transform as seen,
    // the scale would be lost with it, and the ray would stop at 0.5 instead of 3 / 2 = 1.5.
    box->transform()->SetLocalScale({1, 3, 1});
    Body(box)->SetPosition({2, 0, 0});
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({2, 10, 0}, Vector3::Down(), hit));
    EXPECT_NEAR(hit.point.y, 1.5f, 2e-3f);
}

TEST_F(RestingObjectsTest, LayerAndTriggerSwitchesOnRestingCollidersApplyAtTheNextStep) {
    world.SetGravity(Vector3::Zero());
    // The wall has no body and the prop has a sleeping one, so the layer change is tried on both
    // kinds of resting collider.
    auto* wall = Box("wall", {0, 0, 0}, {1, 1, 1}, 0, false);
    auto* prop = Box("prop", {3, 0, 0}, {1, 1, 1});
    Steps(150);
    ASSERT_TRUE(Body(prop)->IsSleeping());
    // Bit 8 alone and all bits but 8, so a collider on layer 8 matches exactly one of the two
    // masks.
    const LayerMask layer8(1u << 8), others(~(1u << 8));
    for (GameObject* g : {wall, prop}) g->SetLayer(8);
    wall->GetComponent<BoxCollider>()->isTrigger = true;
    Steps(1);
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({3, 5, 0}, Vector3::Down(), hit, 10.0f, layer8));
    // Fails if the prop still answers on its former layer.
    EXPECT_FALSE(Physics::Raycast({3, 5, 0}, Vector3::Down(), hit, 10.0f, others));
    // The wall is now a trigger on the right layer, so only the trigger setting of the query
    // decides between this miss and the hit below.
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vector3::Down(), hit, 10.0f, layer8, QueryTriggerInteraction::Ignore));
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::Down(), hit, 10.0f, layer8, QueryTriggerInteraction::Collide));
}

// ---------------------------------------------------------------- contacts and triggers

TEST_F(RestingObjectsTest, SleepingContactsLastWithoutEventsWhileOthersComeAndGo) {
    auto* platform = Box("platform", {0, -0.5f, 0}, {4, 1, 4}, 0, false);
    // Attached before the box lands, so it sees the Enter. The box's own log starts only once it
    // sleeps.
    auto* platformLog = platform->AddComponent<Recorder>();
    GameObject* box = SleepingBox();
    auto* boxLog = box->AddComponent<Recorder>();
    // Far beyond the platform's 2 m half width, so it never touches the pair. It only makes the
    // world gain and lose a body while the pair sleeps.
    auto* other = Ball("other", {20, 5, 0}, 0.5f);
    Steps(100);
    Object::Destroy(other);
    Steps(100);
    EXPECT_EQ(boxLog->Count("CollisionStay"), 0);
    EXPECT_EQ(boxLog->Count("CollisionExit"), 0);
    // Exactly one over the whole run: a contact dropped and found again during sleep would add a
    // second Enter.
    EXPECT_EQ(platformLog->Count("CollisionEnter"), 1);
    EXPECT_EQ(platformLog->Count("CollisionExit"), 0);
    EXPECT_FLOAT_EQ(box->transform()->position().y, 0.5f);
}

// Bullet can end a resting contact without either side moving (a pair its broadphase drops, an
// object it takes out): the world hears of it through its own collision dispatcher and reads
// its contacts again, so the contact ends with one exit instead of being carried on.
TEST_F(RestingObjectsTest, ARestingContactThatBulletClearsEndsWithOneExit) {
    Ground();
    GameObject* box = SleepingBox();
    auto* log = box->AddComponent<Recorder>();
    Steps(10);
    ASSERT_EQ(log->Count("CollisionExit"), 0);
    btDispatcher* dispatcher = world.impl().dynamics().getDispatcher();
    int cleared = 0;
    for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        dispatcher->clearManifold(m);
        ++cleared;
    }
    ASSERT_EQ(cleared, 1) << "the box on the ground";
    Steps(10);
    EXPECT_EQ(log->Count("CollisionExit"), 1);
    EXPECT_TRUE(Body(box)->IsSleeping()) << "only the world's record of the contact changed";
}

struct FloorCase {
    const char* name;
    std::function<void(GameObject&)> change;
    // A range, since a box may either fall freely or come to rest on a smaller floor.
    float minY, maxY;  ///< where the box on it ends up a second later
};

class SleeperFloorTest : public RestingObjectsTest, public ::testing::WithParamInterface<FloorCase> {};

// Bullet never wakes a sleeping body for a static object; ours are woken so that they fall.
// Forty resting pairs also make Bullet drop the pair of a moved floor only some steps later.
TEST_P(SleeperFloorTest, BoxesAsleepOnAStaticFloorFallWhenItMovesShrinksOrGoes) {
    std::vector<GameObject*> platforms, boxes;
    std::vector<Recorder*> logs;
    for (int i = 0; i < 40; ++i) {
        // Eight columns, 3 m apart. With platforms 2 m wide, 1 m stays free between neighbours, so
        // each pair is on its own. Index 38 sits at x = 6 · 3 = 18, z = 4 · 3 = 12.
        const Vector3 at(static_cast<float>(i % 8) * 3.0f, 0, static_cast<float>(i / 8) * 3.0f);
        platforms.push_back(Box("platform", at - Vector3(0, 0.5f, 0), {2, 1, 2}, 0, false));
        boxes.push_back(Box("box", at + Vector3(0, 0.5f, 0), {1, 1, 1}));
        logs.push_back(boxes.back()->AddComponent<Recorder>());
    }
    Steps(150);
    // One floor from near the start and one from near the end, changed one after the other, so the
    // result must not hang on a pair's place in the list.
    for (size_t changed : {size_t{3}, size_t{38}}) {
        GetParam().change(*platforms[changed]);
        // One second, in which a free fall covers about 5 m, from 0.5 to -4.5. The limit of -3
        // leaves room for a box that starts falling a few steps late.
        Steps(50);
        const float y = boxes[changed]->transform()->position().y;
        EXPECT_GE(y, GetParam().minY) << "box " << changed;
        EXPECT_LE(y, GetParam().maxY) << "box " << changed;
        // At least one and not exactly one, because a box that lands on the shrunken floor may
        // touch and part again.
        EXPECT_GE(logs[changed]->Count("CollisionExit"), 1) << "box " << changed;
    }
    for (size_t k = 0; k < boxes.size(); ++k) {
        // Skips the two changed pairs; the other 38 must have slept on undisturbed.
        if (k == 3 || k == 38) continue;
        EXPECT_FLOAT_EQ(boxes[k]->transform()->position().y, 0.5f) << "box " << k;
        EXPECT_EQ(logs[k]->Count("CollisionExit"), 0) << "box " << k;
    }
}

// In the Shrunk case the floor keeps its centre at y = -0.5 and is 0.2 high, so its top sinks to
// -0.4. The 1 m box then rests with its centre at -0.4 + 0.5 = 0.1, the middle of the range.
INSTANTIATE_TEST_SUITE_P(
    Changes, SleeperFloorTest,
    ::testing::Values(
        FloorCase{"Moved", [](GameObject& g) { g.transform()->SetPosition({-50, -50, 0}); }, -1e9f, -3.0f},
        FloorCase{"Disabled", [](GameObject& g) { g.GetComponent<BoxCollider>()->SetEnabled(false); }, -1e9f, -3.0f},
        FloorCase{"Shrunk", [](GameObject& g) { g.GetComponent<BoxCollider>()->size = {0.2f, 0.2f, 0.2f}; }, 0.05f, 0.15f}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(RestingObjectsTest, LiftingTheTopOfASleepingStackEndsItsContactOnce) {
    Ground();
    auto* bottom = Box("bottom", {0, 0.5f, 0}, {1, 1, 1});
    auto* top = Box("top", {0, 1.5f, 0}, {1, 1, 1});
    // Only the lower box is watched. It stays asleep in place and still has to learn that its
    // partner left.
    auto* bottomLog = bottom->AddComponent<Recorder>();
    Steps(200);
    ASSERT_TRUE(Body(top)->IsSleeping());
    ASSERT_TRUE(Body(bottom)->IsSleeping());
    const int enters = bottomLog->Count("CollisionEnter");
    EXPECT_EQ(enters, 2);  // the ground and the top box
    Steps(50);
    EXPECT_EQ(bottomLog->Count("CollisionExit"), 0);
    // Three steps after this the top box is still in the air beside the stack, so no new contact
    // can blur the counts.
    top->transform()->SetPosition({5, 3, 0});
    Steps(3);
    // Fatal, because the next line uses the recorded event.
    ASSERT_EQ(bottomLog->Count("CollisionExit"), 1);
    EXPECT_EQ(bottomLog->First("CollisionExit")->other, "top");
    EXPECT_EQ(bottomLog->Count("CollisionEnter"), enters);
}

TEST_F(RestingObjectsTest, HitOnASleepingBodyReportsTheFullImpactSpeed) {
    world.SetGravity(Vector3::Zero());
    auto* target = Box("target", {0, 0, 0}, {1, 1, 1}, 5.0f);
    auto* targetLog = target->AddComponent<Recorder>();
    auto* ball = Ball("ball", {-4, 0, 0}, 0.25f, 1.0f);
    auto* ballLog = ball->AddComponent<Recorder>();
    Steps(150);
    ASSERT_TRUE(Body(target)->IsSleeping());
    // Setting a velocity wakes the ball. The gap is 4 - 0.5 - 0.25 = 3.25 m at 0.4 m per step, so
    // the hit comes after about eight steps, well within the twenty.
    Body(ball)->SetVelocity({20, 0, 0});
    Steps(20);
    ASSERT_EQ(targetLog->Count("CollisionEnter"), 1);
    // The speed has to be the one before the collision is resolved: if the two stuck together they
    // would move on at 20 · 1 / 6 ≈ 3.3 m/s with no speed between them. Both sides must report the
    // same.
    EXPECT_NEAR(targetLog->First("CollisionEnter")->speed, 20.0f, 0.5f);
    ASSERT_EQ(ballLog->Count("CollisionEnter"), 1);
    EXPECT_NEAR(ballLog->First("CollisionEnter")->speed, 20.0f, 0.5f);
}

TEST_F(RestingObjectsTest, ASolidTurnedTriggerReportsTheSleeperPutInIt) {
    world.SetGravity(Vector3::Zero());
    auto* zone = Box("zone", {0, 0, 0}, {3, 3, 3}, 0, false);
    auto* zoneLog = zone->AddComponent<Recorder>();
    auto* ball = Ball("ball", {5, 0, 0}, 0.25f);
    Steps(150);
    ASSERT_TRUE(Body(ball)->IsSleeping());
    auto* zoneCollider = zone->GetComponent<BoxCollider>();
    // The switch and the ball's move are made before the same step, so the zone must already count
    // as a trigger when the ball is found inside it.
    zoneCollider->isTrigger = true;
    ball->transform()->SetPosition({0, 0, 0});
    Steps(3);
    EXPECT_EQ(zoneLog->Count("TriggerEnter"), 1);
    EXPECT_EQ(zoneLog->First("TriggerEnter")->other, "ball");
    // The ball has not left, but a solid has no trigger contacts, so the switch alone must end
    // this one with an Exit and no further Enter.
    zoneCollider->isTrigger = false;
    Steps(3);
    EXPECT_EQ(zoneLog->Count("TriggerExit"), 1);
    EXPECT_EQ(zoneLog->Count("TriggerEnter"), 1);
}

}  // namespace
