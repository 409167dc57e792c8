// House floors (both visibility rules and the floor triggers), the death volume and the cargo
// zone.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "game/level/DeathTrigger.h"
#include "game/level/Deposit.h"
#include "game/level/FloorTrigger.h"
#include "game/level/HouseFloorSystem.h"
#include "game/level/LevelManager.h"
#include "tests/game/level/LevelTestSupport.h"
#include "tests/game/progress/ProgressTestSupport.h"

using eng::Vector3;
using game::HouseFloorSystem;

namespace {

// Each test builds a scene from a few objects, steps the runtime and reads back floor visibility,
// recorded lose screens, log lines or the cargo's scale. The floor rule is tested by calling the
// house directly; the other behaviour is reached by moving or dropping bodies into trigger
// volumes. TriggerScene supplies the clock, the log and a mover, and DeathScene adds menus, a
// level controller and a void to fall into. References are assigned after a component is added but
// before the first frame, and results are read only after that frame.
struct FloorCase {
    bool showBelow;
    int current;
    std::vector<bool> shown;  // floors 1..4
};

class FloorRule : public ::testing::TestWithParam<FloorCase> {};

TEST_P(FloorRule, ShowsTheFloorsTheRuleSelects) {
    const FloorCase& c = GetParam();
    eng::Runtime runtime;
    auto* house = eng::GameObject::Create("House")->AddComponent<HouseFloorSystem>();
    house->ShowFloorsBellowCurrentFloor = c.showBelow;
    std::vector<eng::GameObject*> floors;
    for (int i = 1; i <= 4; ++i) floors.push_back(eng::GameObject::Create("Floor " + std::to_string(i)));
    house->Floor1 = floors[0];
    house->Floor2 = floors[1];
    house->Floor3 = floors[2];
    house->Floor4 = floors[3];
    runtime.Frame();
    EXPECT_EQ(house->currentFloor, 1);
    house->SetFloorActive(c.current);
    // The loop counts from 0 while floors are numbered from 1, so shown[0] belongs to floor 1.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(floors[i]->activeSelf(), c.shown[i]) << "floor " << i + 1;
}

// With the flag set, floors up to the current one are shown: current 2 shows 1 and 2. Without it,
// only the floor just above the current one is hidden: current 1 hides floor 2, and current 0
// hides floor 1 and leaves 2 to 4 visible.
INSTANTIATE_TEST_SUITE_P(
    House, FloorRule,
    ::testing::Values(FloorCase{true, 2, {true, true, false, false}}, FloorCase{true, 1, {true, false, false, false}},
                      FloorCase{true, 4, {true, true, true, true}}, FloorCase{false, 1, {true, false, true, true}},
                      FloorCase{false, 2, {true, true, false, true}}, FloorCase{false, 0, {false, true, true, true}}));

TEST(House, FloorsThatAreNotSetAreSkippedInOrder) {
    eng::Runtime runtime;
    auto* house = eng::GameObject::Create("House")->AddComponent<HouseFloorSystem>();
    house->ShowFloorsBellowCurrentFloor = true;
    eng::GameObject* ground = eng::GameObject::Create("Ground floor");
    eng::GameObject* upper = eng::GameObject::Create("Upper floor");
    house->Floor1 = ground;
    house->Floor3 = upper;  // Floor2 left empty: the upper floor is the second in the list
    runtime.Frame();
    ASSERT_EQ(house->floors.size(), 2u);
    EXPECT_TRUE(ground->activeSelf());
    EXPECT_FALSE(upper->activeSelf());
    // The number is a position in the packed list, not a field name: 2 selects the object stored
    // in Floor3.
    house->SetFloorActive(2);
    EXPECT_TRUE(upper->activeSelf());
}

struct TriggerScene : ::testing::Test {
    eng::Runtime runtime{std::make_unique<eng::SyntheticClock>(0.02)};
    eng::Log::Capture log;
    // Returns the hips, not the root, because tests move the body and switch its gravity off. The
    // hips are untagged, so a trigger has to look up the hierarchy to recognise the mover.
    eng::GameObject* Mover(Vector3 at) {
        // A mover's root carries the tag; its limbs carry the bodies and colliders.
        eng::GameObject* root = eng::GameObject::Create("Mover");
        root->SetTag("Player");
        eng::GameObject* hips = leveltest::MakeBody("Hips", at, {0.4f, 0.4f, 0.4f}, "Untagged");
        hips->transform()->SetParent(root->transform(), true);
        return hips;
    }
};

TEST_F(TriggerScene, FloorTriggersSwitchTheFloorWhenTheMoverEnters) {
    auto* house = eng::GameObject::Create("House")->AddComponent<HouseFloorSystem>();
    house->ShowFloorsBellowCurrentFloor = true;
    eng::GameObject* ground = eng::GameObject::Create("Ground floor");
    eng::GameObject* upper = eng::GameObject::Create("Upper floor");
    house->Floor1 = ground;
    house->Floor2 = upper;
    eng::GameObject* landing = leveltest::MakeStatic("Landing", {0, 3, 0}, {2, 1, 2}, true);
    landing->AddComponent<game::FloorTrigger>()->floor = 2;
    eng::GameObject* hips = Mover({5, 3, 0});
    // Without gravity the hips stay level with the landing, so only the move below can bring them
    // into the trigger.
    hips->GetComponent<eng::Rigidbody>()->useGravity = false;
    runtime.Frame();
    EXPECT_FALSE(upper->activeSelf());
    hips->transform()->SetPosition({0, 3, 0});
    runtime.Frames(2);
    EXPECT_EQ(house->currentFloor, 2);
    EXPECT_TRUE(upper->activeSelf());
}

struct DeathScene : TriggerScene {
    testsupport::RecordingSceneLoader scenes;
    leveltest::RecordingServices services;
    leveltest::RecordingScreens* screens = nullptr;
    game::LevelManager* level = nullptr;
    // The controller gets no menu reference here and has to find the recording screens in the
    // scene. The void is 2 high and centred at -5, so its top is at -4, one unit below where the
    // tests drop their bodies.
    void SetUp() override {
        screens = eng::GameObject::Create("Menus")->AddComponent<leveltest::RecordingScreens>();
        level = eng::GameObject::Create("Level")->AddComponent<game::LevelManager>();
        leveltest::MakeStatic("Void", {0, -5, 0}, {40, 2, 40}, true)->AddComponent<game::DeathTrigger>();
    }
};

TEST_F(DeathScene, AFallingMoverOrPropLosesTheLevel) {
    Mover({0, -3, 0});
    ASSERT_TRUE(leveltest::RunUntil(runtime, [&] { return !screens->loses.empty(); }, 2.0));
    EXPECT_EQ(screens->loses[0], "FAILED TO DELIVER PACKAGE");
    leveltest::MakeBody("Vase", {3, -3, 0});
    // Waiting for exactly two shows that the mover was reported once and that the first loss does
    // not block the second.
    ASSERT_TRUE(leveltest::RunUntil(runtime, [&] { return screens->loses.size() == 2; }, 2.0));
}

TEST_F(DeathScene, OtherObjectsFallThroughHarmlessly) {
    leveltest::MakeBody("Pebble", {0, -3, 0}, {0.2f, 0.2f, 0.2f}, "CanBeGrabbed");
    // One second is enough to fall the 0.9 from the pebble's underside to the void's top (about
    // 0.43 s), so the empty list is not down to stopping early.
    runtime.RunFor(1.0);
    EXPECT_TRUE(screens->loses.empty());
}

// Uses TriggerScene rather than DeathScene so that no level controller exists when the vase falls
// in.
TEST_F(TriggerScene, ADeathVolumeWithoutALevelControllerLogsIt) {
    leveltest::MakeStatic("Void", {0, -5, 0}, {40, 2, 40}, true)->AddComponent<game::DeathTrigger>();
    leveltest::MakeBody("Vase", {0, -3, 0});
    runtime.RunFor(1.0);
    EXPECT_TRUE(log.Contains("DeathTrigger 'Void': no LevelManager in the scene"));
}

TEST_F(TriggerScene, TheCargoGrowsOnlyWhileTheMoverStandsInTheZone) {
    eng::GameObject* cargo = eng::GameObject::Create("Cargo");
    cargo->transform()->SetLocalScale({0.2f, 0.2f, 0.2f});
    auto* zone = leveltest::MakeStatic("Cargo Zone", {0, 1, 0}, {2, 2, 2}, true)->AddComponent<game::Deposit>();
    zone->TruckCargo = cargo;
    zone->targetScale = {2, 2, 2};
    eng::GameObject* hips = Mover({6, 1, 0});
    hips->GetComponent<eng::Rigidbody>()->useGravity = false;
    runtime.RunFor(0.5);
    // Exact equality is intended: outside the zone the scale must not have moved at all.
    EXPECT_EQ(cargo->transform()->localScale(), Vector3(0.2f, 0.2f, 0.2f));
    hips->transform()->SetPosition({0, 1, 0});
    runtime.RunFor(0.2);
    EXPECT_TRUE(zone->playerDepositingCargo);
    // Sampled after 0.2 s to show that growth has begun; the later check, with a tolerance of
    // 0.05, shows it reaching the target.
    const float grown = cargo->transform()->localScale().x;
    EXPECT_GT(grown, 0.2f);
    runtime.RunFor(2.0);
    EXPECT_NEAR(cargo->transform()->localScale().x, 2.0f, 0.05f);
    hips->transform()->SetPosition({6, 1, 0});
    runtime.Frames(3);
    EXPECT_FALSE(zone->playerDepositingCargo);
}

}  // namespace
