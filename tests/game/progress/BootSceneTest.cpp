// The first scene of the build order, loaded from its file: the progress controller with the
// catalogues and the loading bar, booting into the most advanced level, and the long-lived ads
// manager.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/data/DataTypes.h"
#include "engine/data/SceneManager.h"
#include "engine/ui/UiTypes.h"
#include "game/ads/AdsManager.h"
#include "game/audio/AudioGameTypes.h"
#include "game/audio/SoundManager.h"
#include "game/progress/GameManager.h"
#include "game/ui/ProgressBar.h"
#include "game/registry/GameTypes.h"
#include "game/ui/UiGameTypes.h"
#include "tests/game/progress/ProgressTestSupport.h"

namespace {

TEST(BootScene, LoadsCleanlyAndBootsIntoTheMostAdvancedLevel) {
    game::RegisterAllTypes();
    eng::Runtime runtime;
    testsupport::TempDataDir dir;
    testsupport::RecordingSceneLoader levels;
    ASSERT_TRUE(eng::SceneManager::Configure(eng::Application::assetsPath()));
    ASSERT_EQ(eng::SceneManager::SceneNameAt(0), "Boot");

    eng::Log::Capture log;
    ASSERT_TRUE(eng::SceneManager::LoadSceneNow("Boot"));
    for (const auto& line : log.Lines()) EXPECT_NE(line.level, eng::LogLevel::Error) << line.text;

    game::GameManager* gm = game::GameManager::Instance();
    ASSERT_TRUE(gm);
    ASSERT_TRUE(gm->CharacterDB && gm->AccessoriesDB && gm->LevelDB);
    EXPECT_EQ(gm->LevelDB->Levels.size(), 10u);
    ASSERT_TRUE(gm->LoadingBar);
    EXPECT_TRUE(gm->LoadingBar->GetComponent<game::ProgressBar>());
    EXPECT_TRUE(std::filesystem::exists(dir / "save.json"));
    EXPECT_FALSE(gm->ShouldShowMainMenu);
    // The sound settings hold before the first level makes a sound.
    EXPECT_TRUE(game::SoundManager::Instance.Get());

    runtime.RunFor(0.6);
    EXPECT_EQ(levels.asyncLoads, std::vector<std::string>{"Level 1"});
    ASSERT_TRUE(levels.lastOp);
    // The bar follows the load within its short fill, and the level takes over once it is full.
    auto* bar = gm->LoadingBar->GetComponent<game::ProgressBar>();
    levels.lastOp->progress = 0.6f;
    runtime.RunFor(0.3);
    EXPECT_FLOAT_EQ(bar->BarValue(), game::GameManager::LoadPercent(0.6f));
    EXPECT_NEAR(bar->ShownProgressValue(), bar->BarValue(), 0.01f);
    EXPECT_FALSE(levels.lastOp->allowSceneActivation);
    levels.lastOp->progress = eng::AsyncOperation::kReadyProgress;
    runtime.RunFor(0.3);
    EXPECT_FLOAT_EQ(bar->ShownProgressValue(), 100.0f);
    EXPECT_TRUE(levels.lastOp->allowSceneActivation);
    EXPECT_EQ(gm->gameObject()->scene(), &runtime.PersistentScene());
    ASSERT_TRUE(game::AdsManager::Instance());
    EXPECT_EQ(game::AdsManager::Instance()->gameObject()->scene(), &runtime.PersistentScene());
}

}  // namespace
