// The trigger volume's rules: tag filters, the multi-object exit count, the destroy types,
// acting on the mover, and objects made of many colliders counted once.
#include "game/world/UniversalTriggerActivation.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/props/LarkspinCharacterController.h"
#include "game/world/DynamicInteractionSystem.h"
#include "game/world/WorldTypes.h"

using eng::Vector3;
using game::UniversalTriggerActivation;

namespace {

// Checks a trigger volume's rules mostly without physics, by calling ObjectEntered and ObjectLeft
// with a tag and comparing the events its listeners record. The fixture builds one plate with a
// trigger collider; each test sets the volume's options, runs a frame, then makes the calls. The
// later tests that build their own runtime cover a volume without a collider, real bodies crossing
// a volume, and an event list that calls a door by operation name.
struct VolumeScene : ::testing::Test {
    eng::Runtime runtime{std::make_unique<eng::SyntheticClock>(0.02)};
    // Owned by the plate object, so it dangles once a test lets the plate be destroyed; such tests
    // watch the plate through a Handle.
    UniversalTriggerActivation* volume = nullptr;
    std::vector<std::string> fired;  // "enter", "exit", "destroy" in order

    void SetUp() override {
        game::RegisterWorldGameTypes();
        eng::GameObject* g = eng::GameObject::Create("Plate");
        g->AddComponent<eng::BoxCollider>()->isTrigger = true;
        volume = g->AddComponent<UniversalTriggerActivation>();
        volume->m_Enter.AddListener([this] { fired.push_back("enter"); });
        volume->m_Exit.AddListener([this] { fired.push_back("exit"); });
        volume->m_Destroy.AddListener([this] { fired.push_back("destroy"); });
    }
};

// One step of a case: an object with a tag enters (+) or leaves (-); what fires.
struct Move {
    // '+' enters; any other character is taken as leaving.
    char way;
    const char* tag;
    // Exactly what this one step must fire, repeats included, not what has built up since the case
    // began.
    std::vector<std::string> fires;
};
struct RuleCase {
    const char* name;
    std::vector<std::string> filter;
    // When true, a matching exit has to wait until nothing is left inside, and objects whose tag
    // the filter rejects are counted too.
    bool multiExit;
    std::vector<Move> moves;
};
// The fixture is already a gtest Test, so the parameter comes in through WithParamInterface rather
// than TestWithParam, which would bring in a second Test base.
class Rules : public VolumeScene, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(Rules, FireWhatTheFilterAndTheCountAllow) {
    const RuleCase& c = GetParam();
    volume->TagFilterArray = c.filter;
    volume->RequireMultiObjectsExit = c.multiExit;
    runtime.Frame();
    int step = 0;
    for (const Move& m : c.moves) {
        // Cleared before each step so that an event from an earlier step can't hide a missing one
        // here.
        fired.clear();
        if (m.way == '+')
            volume->ObjectEntered(m.tag);
        else
            volume->ObjectLeft(m.tag);
        EXPECT_EQ(fired, m.fires) << "step " << step << ": " << m.way << m.tag;
        ++step;
    }
}

// An empty list states that the step must fire nothing, which is checked as strictly as a step
// that fires.
const std::vector<std::string> kNone;
const std::vector<std::string> kEnter{"enter"};
const std::vector<std::string> kExit{"exit"};

// In PlayerFilterLastOutFires the count runs 1, 2, 1, 0: the prop leaves at 1 with the wrong tag,
// then the player leaves at 0 with the right one and fires. With an empty filter the count is
// ignored, so the first exit fires although one object is still inside. A tag listed twice matches
// twice, giving two events for one enter.
INSTANTIATE_TEST_SUITE_P(
    Volume, Rules,
    ::testing::Values(
        // The mover and a prop enter, the mover leaves first: one is still inside; the prop's
        // tag does not match, so its leaving fires nothing either.
        RuleCase{"PlayerFilterWaitsForTheLastOneOut",
                 {"Player"},
                 true,
                 {{'+', "Player", kEnter}, {'+', "Prop", kNone}, {'-', "Player", kNone}, {'-', "Prop", kNone}}},
        RuleCase{"PlayerFilterLastOutFires",
                 {"Player"},
                 true,
                 {{'+', "Prop", kNone}, {'+', "Player", kEnter}, {'-', "Prop", kNone}, {'-', "Player", kExit}}},
        RuleCase{"EmptyFilterFiresEveryExitWhateverTheCount",
                 {},
                 true,
                 {{'+', "Player", kEnter}, {'+', "Prop", kEnter}, {'-', "Player", kExit}, {'-', "Prop", kExit}}},
        RuleCase{"WithoutTheCountEveryMatchingExitFires",
                 {"Prop"},
                 false,
                 {{'+', "Prop", kEnter}, {'+', "Prop", kEnter}, {'-', "Prop", kExit}, {'-', "Player", kNone}}},
        RuleCase{"ADuplicatedTagActsTwice",
                 {"Prop", "Prop"},
                 false,
                 {{'+', "Prop", {"enter", "enter"}}, {'-', "Prop", {"exit", "exit"}}}}),
    [](const auto& p) { return std::string(p.param.name); });

// The delay runs from the enter, so the plate should go 2 s later, give or take one frame. The
// loop gives up at 3 s in case it never does.
TEST_F(VolumeScene, DestroyOnEnterRemovesTheVolumeTwoSecondsLaterWithoutTheDestroyList) {
    volume->DestroyType = game::destroyType::DestroyOnEnter;
    volume->DestroyDelay = 2.0f;
    eng::GameObject* plate = volume->gameObject();
    runtime.Frame();
    const double entered = eng::Time::TimeAsDouble();
    volume->ObjectEntered("Player");
    EXPECT_EQ(fired, kEnter) << "the enter list fires at once";
    eng::Handle<eng::GameObject> h(plate);
    while (h.Get() && eng::Time::TimeAsDouble() < entered + 3.0) runtime.Frame();
    EXPECT_FALSE(h.Get());
    EXPECT_NEAR(eng::Time::TimeAsDouble() - entered, 2.0, 0.021);
    EXPECT_EQ(fired, kEnter) << "m_Destroy never fires on enter";
}

// Leaving starts the 0.5 s delay. After 0.4 s the plate must still be there; after 0.6 s it must
// be gone, with "destroy" recorded once, after the exit.
TEST_F(VolumeScene, DestroyOnExitFiresTheDestroyListJustBeforeTheRemoval) {
    volume->DestroyType = game::destroyType::DestroyOnExit;
    volume->DestroyDelay = 0.5f;
    eng::Handle<eng::GameObject> h(volume->gameObject());
    runtime.Frame();
    volume->ObjectEntered("Prop");
    volume->ObjectLeft("Prop");
    EXPECT_EQ(fired, (std::vector<std::string>{"enter", "exit"}));
    runtime.RunFor(0.4);
    EXPECT_TRUE(h.Get());
    runtime.RunFor(0.2);
    EXPECT_FALSE(h.Get());
    EXPECT_EQ(fired, (std::vector<std::string>{"enter", "exit", "destroy"}));
}

// An enter works as a toggle while the mover is attached: enter attaches, exit detaches, enter
// attaches again, and a further enter without an exit detaches.
TEST_F(VolumeScene, RideAlongAttachesOnEnterDetachesOnExitAndAnEnterWhileAttachedDetaches) {
    eng::GameObject* mover = eng::GameObject::Create("Mover");
    mover->SetTag("Player");
    mover->transform()->SetPosition({1, 2, 3});
    // The plate is kept off the origin on purpose for the check: if attaching kept the local
    // position instead of the world one, the mover would jump from (1, 2, 3) to (1, 3, 3).
    volume->transform()->SetPosition({0, 1, 0});
    volume->TriggerPlayer = true;
    volume->PlayerEffects = game::playerEffects::ChildPlayerToObject;
    runtime.Frame();
    // Stops the test here if the lookup failed, since every step below depends on the mover being
    // known.
    ASSERT_EQ(volume->Player.Get(), mover) << "found by tag";
    struct Step {
        bool enter;
        bool attached;
    };
    for (const Step& s : {Step{true, true}, Step{false, false}, Step{true, true}, Step{true, false}}) {
        if (s.enter)
            volume->ObjectEntered("Player");
        else
            volume->ObjectLeft("Player");
        EXPECT_EQ(mover->transform()->parent() == volume->transform(), s.attached);
        EXPECT_EQ(mover->transform()->position(), Vector3(1, 2, 3)) << "its place in the world is kept";
    }
    // The loop ended detached, so this enter attaches the mover once more. Moving the plate 5
    // along z then carries it from z = 3 to z = 8.
    volume->ObjectEntered("Player");
    volume->transform()->SetPosition({0, 1, 5});
    EXPECT_EQ(mover->transform()->position(), Vector3(1, 2, 8)) << "attached, it rides along";
}

// The mover has a tag but no component that can be stunned. The failed effect costs one log line
// per call and must not keep the enter and exit events from firing.
TEST_F(VolumeScene, AStunWithoutARagdollMoverLogsAndDoesNothingElse) {
    eng::Log::Capture log;
    eng::GameObject::Create("Mover")->SetTag("Player");
    volume->TriggerPlayer = true;
    volume->PlayerEffects = game::playerEffects::stunPlayer;
    runtime.Frame();
    volume->ObjectEntered("Player");
    volume->ObjectLeft("Player");
    EXPECT_EQ(log.Count("NO PLAYER APR SET"), 2) << "enter and exit both stun";
    EXPECT_EQ(fired, (std::vector<std::string>{"enter", "exit"}));
}

TEST_F(VolumeScene, AStunReachesACarrierMoverToo) {
    eng::Log::Capture log;
    eng::GameObject* mover = eng::GameObject::Create("Carrier");
    mover->SetTag("Player");
    auto* carrier = mover->AddComponent<game::LarkspinCharacterController>();
    volume->TriggerPlayer = true;
    volume->PlayerEffects = game::playerEffects::stunPlayer;
    volume->PlayerEffectTime = 2.0f;
    runtime.Frame();
    volume->ObjectEntered("Player");
    EXPECT_EQ(volume->playerCarrier.Get(), carrier);
    // The stun holds as soon as the call returns, with no frame in between.
    EXPECT_TRUE(carrier->IsStunned());
    EXPECT_TRUE(log.Contains("Plate: stuns the carrier for 2 s"));
    EXPECT_EQ(log.Count("NO PLAYER APR SET"), 0);
    // 2 s at 0.02 s a frame is 100 frames; the extra one lets the timer run out despite rounding.
    runtime.Frames(101);  // 2 s and a frame
    EXPECT_FALSE(carrier->IsStunned());
}

// Three frames must give one error in all, not one per frame. Neither object is moved from its
// starting position, so the box shares the volume's place and still must not cause an enter.
TEST(VolumeChecks, AVolumeWithNoTriggerColliderLogsOnceAndStaysInert) {
    game::RegisterWorldGameTypes();
    eng::Runtime runtime(std::make_unique<eng::SyntheticClock>(0.02));
    eng::PhysicsWorld world(runtime);
    eng::Log::Capture log;
    auto* volume = eng::GameObject::Create("Key")->AddComponent<UniversalTriggerActivation>();
    int enters = 0;
    volume->m_Enter.AddListener([&] { ++enters; });
    eng::GameObject* box = eng::GameObject::Create("Box");
    box->AddComponent<eng::BoxCollider>();
    box->AddComponent<eng::Rigidbody>()->useGravity = false;
    runtime.Frames(3);
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
    EXPECT_TRUE(log.ContainsPart("no trigger collider"));
    EXPECT_EQ(enters, 0);
}

// Real bodies crossing a real volume: a mover of two limbs (one tagged root) is one enter
// and one exit; its limbs entering in different steps do not count again.
TEST(VolumePhysics, AnObjectOfManyCollidersEntersOnceAndLeavesWithItsLastCollider) {
    game::RegisterWorldGameTypes();
    eng::Runtime runtime(std::make_unique<eng::SyntheticClock>(0.02));
    eng::PhysicsWorld world(runtime);
    eng::GameObject* plate = eng::GameObject::Create("Plate");
    auto* box = plate->AddComponent<eng::BoxCollider>();
    box->isTrigger = true;
    box->size = {2, 2, 2};
    auto* volume = plate->AddComponent<UniversalTriggerActivation>();
    // Only the root carries this tag, not the limbs, so an enter shows that a limb's collider is
    // matched by the object it belongs to.
    volume->TagFilterArray = {"Player"};
    volume->RequireMultiObjectsExit = true;
    int enters = 0, exits = 0;
    volume->m_Enter.AddListener([&] { ++enters; });
    volume->m_Exit.AddListener([&] { ++exits; });
    eng::GameObject* mover = eng::GameObject::Create("Mover");
    mover->SetTag("Player");
    std::vector<eng::Rigidbody*> limbs;
    // The box spans x from -1 to 1 and each limb reaches 0.25 either side of its centre. At 5 m/s
    // the limb from -3 touches after 1.75 / 5 = 0.35 s and the one from -4 after 0.55 s. They are
    // clear of the far side after 0.85 s and 1.05 s.
    for (float x : {-3.0f, -4.0f}) {
        eng::GameObject* limb = eng::GameObject::Create("Limb");
        limb->transform()->SetParent(mover->transform(), false);
        limb->transform()->SetPosition({x, 0, 0});
        limb->AddComponent<eng::BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
        auto* rb = limb->AddComponent<eng::Rigidbody>();
        // Without gravity the limbs keep to a straight path along x and stay level with the box.
        rb->useGravity = false;
        limbs.push_back(rb);
    }
    runtime.Frame();
    for (eng::Rigidbody* rb : limbs) rb->SetVelocity({5, 0, 0});
    runtime.RunFor(0.5);  // the first limb is in by 0.4 s, the second 0.2 s later
    EXPECT_EQ(enters, 1);
    // Counts objects, not colliders. Only the first limb is in at this point; the enter count is
    // checked again below, after the second has followed.
    EXPECT_EQ(volume->InTrigger, 1);
    runtime.RunFor(1.5);  // both through and out on the far side
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(volume->InTrigger, 0);
}

// The key is linked to the door by data alone: a target object and an operation name. Each enter
// raises the door's count by one, so with KeyCount at 2 the second enter activates it. No exit is
// needed between the two.
TEST(VolumeEvents, AnEnterListCallsTheDoorThroughItsOperationByName) {
    game::RegisterWorldGameTypes();
    eng::Runtime runtime(std::make_unique<eng::SyntheticClock>(0.02));
    eng::GameObject* doorObject = eng::GameObject::Create("Door");
    auto* door = doorObject->AddComponent<game::DynamicInteractionSystem>();
    door->UseKey = true;
    door->ActiveWhenKeyCollected = true;
    door->KeyCount = 2;
    door->Asset = doorObject;
    door->assetMovementType = game::assetMovementType_::scaleObject;
    auto* key = eng::GameObject::Create("Key")->AddComponent<UniversalTriggerActivation>();
    key->gameObject()->AddComponent<eng::BoxCollider>()->isTrigger = true;
    eng::UiEventCall call;
    call.target = doorObject;
    call.operation = "KeyCollected";
    // Added straight to the list of calls that scene data fills, rather than as a code listener.
    key->m_Enter.calls.push_back(call);
    runtime.Frame();
    key->ObjectEntered("Player");
    key->ObjectEntered("Player");
    EXPECT_EQ(door->KeyCollectedCount, 2);
    EXPECT_TRUE(door->Activated);
}

}  // namespace
