// The levels built on the shared level kit (one copy of "Level/Level Rig" with the street, the
// truck, the camera, the zones, the screens and the managers): each loads without a problem, the
// rig's own references land on the copy's parts rather than on the template, the scene's
// references into the copy resolve, and opening the next level leaves nothing of the previous
// level behind, whichever level the run started at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioTypes.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/data/DataTypes.h"
#include "engine/data/SceneManager.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UiTypes.h"
#include "game/audio/AudioGameTypes.h"
#include "game/audio/SoundManager.h"
#include "game/camera/CameraTypes.h"
#include "game/level/DepositPoint.h"
#include "game/level/LevelManager.h"
#include "game/level/LevelTypes.h"
#include "game/level/PropsManager.h"
#include "game/level/TruckController1.h"
#include "game/progress/GameManager.h"
#include "game/props/ObjectThrowing.h"
#include "game/props/PropsTypes.h"
#include "game/util/UtilTypes.h"
#include "game/registry/GameTypes.h"
#include "tests/game/level/LevelTestSupport.h"
#include "tests/game/progress/ProgressTestSupport.h"

using eng::Vector3;

namespace {

/// True when `t` is `ancestor` or sits under it.
bool Under(const eng::Transform* t, const eng::Transform* ancestor) {
    // The walk starts at `t` itself, which is why an object counts as being under itself. It ends
    // at the top level, and a null `t` gives false.
    for (; t; t = t->parent())
        if (t == ancestor) return true;
    return false;
}

class KitLevel : public ::testing::Test {
protected:
    void SetUp() override {
        // Types have to be registered before any scene is loaded, because the scene's components
        // are created from them.
        game::RegisterAllTypes();
        ASSERT_TRUE(eng::SceneManager::Configure(eng::Application::assetsPath()));
        // The instance is static and would otherwise carry over from an earlier test in the same
        // process. TearDown clears it again for the next one.
        game::SoundManager::Instance.Reset();
        ASSERT_TRUE(catalogues.loaded());
        eng::GameObject* go = eng::GameObject::Create("Game Manager");
        {
            // The inner scope closes the batch before the frame below runs, with the catalogues
            // already assigned.
            eng::ActivationBatch batch;
            gm = go->AddComponent<game::GameManager>();
            catalogues.AssignTo(gm);
        }
        runtime.Frame();
        ASSERT_EQ(game::GameManager::Instance(), gm);
    }
    void TearDown() override {
        game::SoundManager::Instance.Reset();
    }

    /// Opens a shipped level as the progress controller would and steps a few frames.
    void Open(int number) {
        const std::string sceneName = "Level " + std::to_string(number);
        // The recording loader does not learn of the direct load below, so the active scene name
        // is set by hand to match it.
        scenes.activeName = sceneName;
        // Level numbers start at 1 and the list at 0, so level 4 is entry 3. `number` must be at
        // least 1 and no larger than the list.
        auto level = gm->Levels()[static_cast<size_t>(number - 1)];
        level->IsUnlocked = true;
        // The level is unlocked and made current before the scene loads, so the scene's objects
        // find the right level when they start.
        gm->SetCurrentLevel(level);
        ASSERT_TRUE(eng::SceneManager::LoadSceneNow(sceneName));
        runtime.RunFor(0.2);
        // The capture covers the whole test, so a second Open() also goes over the lines of the
        // first. An error from the first level is then reported again under the second level's
        // name.
        for (const auto& line : log.Lines())
            EXPECT_NE(line.level, eng::LogLevel::Error) << "opening " << sceneName << ": " << line.text;
    }

    eng::Runtime runtime{std::make_unique<eng::SyntheticClock>(0.02)};
    // Constructed from `runtime`, so it must stay declared after it; members are destroyed in
    // reverse order, which takes the physics world down first.
    eng::PhysicsWorld physics{runtime};
    testsupport::TempDataDir dir;
    testsupport::RecordingSceneLoader scenes;
    testsupport::ShippedCatalogues catalogues;
    leveltest::RecordingServices services;
    eng::Log::Capture log;
    game::GameManager* gm = nullptr;
};

class KitLevelWiring : public KitLevel, public ::testing::WithParamInterface<int> {};

TEST_P(KitLevelWiring, TheRigsReferencesLandOnTheCopyAndTheTruckParks) {
    const int number = GetParam();
    // A fatal assertion inside Open() only leaves Open(). This wrapper ends the test as well,
    // instead of letting it go on with a level that did not load.
    ASSERT_NO_FATAL_FAILURE(Open(number));
    eng::GameObject* rig = eng::GameObject::Find("Level Rig");
    ASSERT_NE(rig, nullptr);
    eng::Transform* rigT = rig->transform();

    game::LevelManager* controller = game::LevelManager::Instance();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->CurrentLevel, number);
    EXPECT_TRUE(Under(controller->transform(), rigT));

    auto* truck = eng::FindObjectOfType<game::TruckController1>();
    ASSERT_NE(truck, nullptr);
    EXPECT_EQ(controller->truckController1.Get(), truck);
    ASSERT_EQ(truck->EntryWaypoints.size(), 2u);
    // Each waypoint is checked twice: that the reference resolved at all, and that it points into
    // this rig. A reference left on the template would pass the first check and fail the second.
    for (const auto& w : truck->EntryWaypoints) {
        ASSERT_TRUE(w) << "an entry waypoint resolved";
        EXPECT_TRUE(Under(w.Get(), rigT)) << w->gameObject()->name() << " belongs to this level's copy";
    }
    ASSERT_TRUE(truck->BackUpPoint);
    EXPECT_TRUE(Under(truck->BackUpPoint.Get(), rigT));
    ASSERT_TRUE(truck->cameraController) << "the truck hands the camera to the follow camera";
    EXPECT_TRUE(Under(truck->cameraController->transform(), rigT));

    auto* counter = eng::FindObjectOfType<game::PropsManager>();
    auto* pad = eng::FindObjectOfType<game::DepositPoint>();
    ASSERT_TRUE(counter && pad);
    // The zone and the counter are found separately by type, so this shows that the zone's
    // reference leads to the counter in the scene and not to another one.
    EXPECT_EQ(pad->propsManager.Get(), counter);
    eng::GameObject* throwPoint = eng::GameObject::Find("Level Rig/Throw Point");
    ASSERT_NE(throwPoint, nullptr);
    const auto props = eng::GameObject::FindGameObjectsWithTag(game::PropsManager::kPropTag);
    // The expected total comes from the props tagged in the scene, so adding a prop to a level
    // needs no change here. The minimum of six below keeps an empty level from passing with 0
    // equal to 0.
    EXPECT_EQ(counter->totalItemsToDeposit, static_cast<int>(props.size()));
    EXPECT_GE(props.size(), 6u);
    for (eng::GameObject* p : props) {
        auto* throwing = p->GetComponent<game::ObjectThrowing>();
        ASSERT_NE(throwing, nullptr) << p->name();
        EXPECT_EQ(throwing->throwToPoint.Get(), throwPoint->transform()) << p->name() << " is thrown at the truck";
    }

    // The truck counts as parked only when the flag is set and it is within 0.05 of its end
    // position. The limit of 12 s is simulated time, about 600 frames.
    ASSERT_TRUE(leveltest::RunUntil(runtime, [&] {
        return truck->DirectionForwardBackward && Vector3::Distance(truck->transform()->position(), truck->endPos) < 0.05f;
    }, 12.0)) << "the truck drives in along the copy's path and parks";
    EXPECT_LT(Vector3::Distance(truck->endPos, Vector3(0, 0, -8)), 0.01f) << "behind the throw zone";
}

// The parameter is the level number and also forms the test name, giving Level4, Level5 and
// Level6.
INSTANTIATE_TEST_SUITE_P(ShippedKitLevels, KitLevelWiring, ::testing::Values(4, 5, 6),
                         [](const ::testing::TestParamInfo<int>& p) { return "Level" + std::to_string(p.param); });

// A run may start at any level (the save's most advanced one). Whatever it starts at, opening
// the next level leaves one level controller, one truck and one rig: the next level's.
class KitLevelSequence : public KitLevel, public ::testing::WithParamInterface<int> {};

TEST_P(KitLevelSequence, OpeningTheNextLevelLeavesNothingOfTheFirstBehind) {
    const int first = GetParam();
    ASSERT_NO_FATAL_FAILURE(Open(first));
    // Nothing is cleaned up between the two calls, so whatever the first level leaves behind is
    // still there for the counts below.
    ASSERT_NO_FATAL_FAILURE(Open(first + 1));
    game::LevelManager* controller = game::LevelManager::Instance();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->CurrentLevel, first + 1);
    // Checking the instance alone would not reveal a second controller left over from the first
    // level, so the objects themselves are counted.
    EXPECT_EQ(eng::FindObjectsOfType<game::LevelManager>(true).size(), 1u);
    EXPECT_EQ(eng::FindObjectsOfType<game::TruckController1>(true).size(), 1u);
    EXPECT_EQ(eng::FindObjectsOfType<game::PropsManager>(true).size(), 1u);
    EXPECT_EQ(eng::FindObjectsOfType<game::SoundManager>(true).size(), 1u) << "the first level's sound manager carries on alone";
    // Two entries for two openings means one event per level. The last must be the start of the
    // second level, for example "Level 5" when the run began at 4.
    ASSERT_EQ(services.progression.size(), 2u);
    EXPECT_EQ(services.progression.back(),
              (leveltest::ProgressionEvent{eng::ProgressionStatus::Start, "Level " + std::to_string(first + 1)}));
}

// These are starting levels, and the test opens the one after each: 4 leads to 5, and 5 to 6. A
// starting level therefore needs a shipped successor.
INSTANTIATE_TEST_SUITE_P(ShippedKitLevels, KitLevelSequence, ::testing::Values(4, 5),
                         [](const ::testing::TestParamInfo<int>& p) { return "FromLevel" + std::to_string(p.param); });

}  // namespace
