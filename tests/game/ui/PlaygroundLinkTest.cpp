// The way into the Playground and back: scene loads only, no save, no level event.
#include "game/ui/PlaygroundLink.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/progress/GameManager.h"
#include "game/progress/PlayerData.h"
#include "game/ui/UiGameTypes.h"
#include "tests/game/progress/ProgressTestSupport.h"

using game::GameManager;
using game::PlayerData;
using game::PlaygroundLink;

namespace {

// GameManager has to reach its first level before the link is used, since LeavePlayground goes
// back to the current level by name. Counters for save writes and level events run alongside, and
// both must stand still across the round trip.
TEST(PlaygroundLink, GoesToThePlaygroundAndBackToTheLevelsMenuWithoutTouchingProgress) {
    eng::Runtime runtime;
    testsupport::TempDataDir dir;
    testsupport::SmallCatalogues catalogues{3};
    testsupport::RecordingSceneLoader scenes;
    int writes = 0;
    PlayerData::SetWriteFunction([&](const std::filesystem::path&, const std::string&, std::string*) {
        ++writes;
        return true;
    });
    game::RegisterProgressTypes();
    game::RegisterUiGameTypes();
    GameManager* gm = nullptr;
    {
        // Adding the component and assigning its catalogues share this scope, which closes before
        // the first frame runs.
        eng::ActivationBatch batch;
        gm = eng::GameObject::Create("Game Manager")->AddComponent<GameManager>();
        catalogues.AssignTo(gm);
    }
    runtime.RunFor(0.6);  // the first level is loading
    ASSERT_TRUE(gm->CurrentLevel());
    scenes.loads.clear();
    scenes.asyncLoads.clear();
    // Starting up may already have written a save, so only writes after this point count against
    // the link.
    const int writesBefore = writes;
    int levelChanges = 0;
    // The address is the owner key for unsubscribing below. The handler refers to a local, so it
    // must not stay subscribed after the test.
    GameManager::OnLevelChanged.Subscribe([&] { ++levelChanges; }, &levelChanges);

    auto* link = eng::GameObject::Create("Playground Button")->AddComponent<PlaygroundLink>();
    eng::Time::SetTimeScale(0.01f);  // behind the main menu
    link->OpenPlayground();
    EXPECT_EQ(scenes.loads, std::vector<std::string>{"Playground"});
    EXPECT_FLOAT_EQ(eng::Time::TimeScale(), 1.0f);

    link->LeavePlayground();
    EXPECT_EQ(scenes.loads, (std::vector<std::string>{"Playground", gm->CurrentLevel()->LevelName}));
    EXPECT_TRUE(gm->ShouldShowMainMenu);
    EXPECT_EQ(writes, writesBefore);
    EXPECT_EQ(levelChanges, 0);
    GameManager::OnLevelChanged.UnsubscribeOwner(&levelChanges);
    PlayerData::SetWriteFunction(nullptr);  // it counts into this test's own variable
}

// No GameManager is created here, so there is no level name to load and the link falls back to
// scene index 0.
TEST(PlaygroundLink, WithoutALevelToGoBackToItStartsFromTheFirstScene) {
    eng::Runtime runtime;
    testsupport::RecordingSceneLoader scenes;
    eng::Log::Capture cap;
    eng::GameObject::Create("Exit")->AddComponent<PlaygroundLink>()->LeavePlayground();
    EXPECT_EQ(scenes.indexLoads, std::vector<int>{0});
    EXPECT_TRUE(cap.Contains("Playground: no current level to go back to; starting from the first scene"));
}

}  // namespace
