// The level controller: start-up, the win (analytics, attribution, unlocks, effects, the win
// screen 2 s later), time up, a lost prop, and the outcome guards between them.
#include "game/level/LevelManager.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "game/level/PropsManager.h"
#include "game/level/Timer.h"
#include "game/progress/PlayerData.h"
#include "tests/game/level/LevelTestSupport.h"
#include "tests/game/progress/ProgressTestSupport.h"

using eng::ProgressionStatus;
using game::LevelManager;
using leveltest::ProgressionEvent;

namespace {

// Builds a small level in code and checks the controller from outside. SetUp creates one prop, the
// props counter, the controller, the timer and an idle effect, and the recording doubles catch
// what the controller sends to the scene loader, the services and the screens. Each test makes its
// changes to this setup before its first runtime.Frame(), then drives an outcome through a
// delivery, the countdown or PlayerDied and reads the records.
class LevelManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        scenes.activeName = "Level 2";
        screensObject = eng::GameObject::Create("Menus");
        screens = screensObject->AddComponent<leveltest::RecordingScreens>();
        eng::GameObject* fx = eng::GameObject::Create("Confetti");
        winFx = fx->AddComponent<eng::ParticleSystem>();
        // The effect neither plays by itself nor starts active, so finding it active and playing
        // later shows that the win started it.
        winFx->main.playOnAwake = false;
        fx->SetActive(false);
        prop = eng::GameObject::Create("Lamp");
        // This is the only prop in the scene, so a single delivery is also the last one.
        prop->SetTag("Prop");
        props = eng::GameObject::Create("Props Counter")->AddComponent<game::PropsManager>();
        level = eng::GameObject::Create("Level")->AddComponent<LevelManager>();
        level->UIManager = screensObject;
        level->WinParticles = {winFx};
        timer = eng::GameObject::Create("Timer")->AddComponent<game::Timer>();
        timer->startingTime = 30.0f;
    }
    // Calls the counter directly, with no physics or truck involved.
    void DeliverTheProp() {
        props->boxScoreAdded(prop);
        runtime.Frame();  // the counter announces on its next frame
    }
    // Leaves 0.01 s on the countdown so that one frame uses it up, instead of running through the
    // 30 s set in SetUp.
    void RunOutOfTime() {
        timer->currentTime = 0.01f;
        runtime.Frame();
    }
    // Adds each comparison as 0 or 1, so a repeated report shows up as 2 rather than passing
    // unnoticed.
    int Count(ProgressionStatus s) const {
        int n = 0;
        for (const auto& e : services.progression) n += e.status == s;
        return n;
    }

    // Declared first, so it is built before the other members and destroyed after them.
    eng::Runtime runtime;
    testsupport::RecordingSceneLoader scenes;
    leveltest::RecordingServices services;
    eng::Log::Capture log;
    // These plain pointers are not cleared when a test destroys an object, so do not follow them
    // after the frame that frees it.
    eng::GameObject* screensObject = nullptr;
    leveltest::RecordingScreens* screens = nullptr;
    eng::ParticleSystem* winFx = nullptr;
    eng::GameObject* prop = nullptr;
    game::PropsManager* props = nullptr;
    LevelManager* level = nullptr;
    game::Timer* timer = nullptr;
};

TEST_F(LevelManagerTest, StartRunsTheGameAndReportsTheLevelStart) {
    // Starts from a nearly stopped clock, so that the scale of 1 below can only come from the
    // controller's start-up.
    eng::Time::SetTimeScale(0.01f);
    runtime.Frame();
    EXPECT_FLOAT_EQ(eng::Time::TimeScale(), 1.0f);
    EXPECT_EQ(LevelManager::Instance(), level);
    ASSERT_EQ(services.progression.size(), 1u);
    EXPECT_EQ(services.progression[0], (ProgressionEvent{ProgressionStatus::Start, "Level 2"}));
    EXPECT_TRUE(log.Contains("LevelManager: no GameManager; this level's progress will not be kept"));
}

TEST_F(LevelManagerTest, TheLastDeliveryWinsAndTheWinScreenFollowsTwoSecondsLater) {
    runtime.Frame();
    DeliverTheProp();
    EXPECT_EQ(Count(ProgressionStatus::Complete), 1);
    ASSERT_EQ(services.attribution.size(), 1u);
    EXPECT_EQ(services.attribution[0].first, "af_level_achieved");
    EXPECT_EQ(services.attribution[0].second, (eng::AttributionParams{{"af_level", "Level 2"}}));
    EXPECT_TRUE(winFx->gameObject()->activeSelf());
    EXPECT_TRUE(winFx->IsPlaying());
    // The win has been reported by now, but this flag is only set once the win screen's delay has
    // passed.
    EXPECT_FALSE(level->hasPlayerWon);
    // The two runs bracket the 2 s delay: 1.9 s is just short of it, and 1.9 + 0.2 = 2.1 s is just
    // past it.
    runtime.RunFor(1.9);
    EXPECT_EQ(screens->wins, 0);
    runtime.RunFor(0.2);
    EXPECT_EQ(screens->wins, 1);
    EXPECT_TRUE(level->hasPlayerWon);
    // The countdown ending after the win screen has opened changes nothing.
    RunOutOfTime();
    EXPECT_TRUE(screens->loses.empty());
    EXPECT_EQ(Count(ProgressionStatus::Fail), 0);
}

TEST_F(LevelManagerTest, AfterTimeIsUpTheLastDeliveryDoesNothing) {
    runtime.Frame();
    RunOutOfTime();
    EXPECT_TRUE(level->hasPlayerLost);
    EXPECT_EQ(screens->loses, std::vector<std::string>{"TIME'S UP !"});
    EXPECT_EQ(Count(ProgressionStatus::Fail), 1);
    DeliverTheProp();
    // Runs longer than the 2 s delay, so a win screen wrongly scheduled by the delivery would have
    // opened by now.
    runtime.RunFor(3.0);
    EXPECT_EQ(Count(ProgressionStatus::Complete), 0);
    EXPECT_TRUE(services.attribution.empty());
    EXPECT_EQ(screens->wins, 0);
    EXPECT_FALSE(winFx->gameObject()->activeSelf());
}

// The win is decided by the last delivery: neither the countdown ending nor a lost prop in the
// 2 s before the win screen turns it into a loss.
TEST_F(LevelManagerTest, NoLossBetweenTheLastDeliveryAndTheWinScreen) {
    runtime.Frame();
    DeliverTheProp();
    // Both ways of losing are tried while hasPlayerWon is still false, so that flag alone cannot
    // be what blocks them.
    RunOutOfTime();
    level->PlayerDied();
    EXPECT_FALSE(level->hasPlayerLost);
    EXPECT_TRUE(screens->loses.empty());
    EXPECT_EQ(Count(ProgressionStatus::Fail), 0);
    runtime.RunFor(2.1);
    EXPECT_EQ(screens->wins, 1);
    EXPECT_EQ(Count(ProgressionStatus::Complete), 1);
}

TEST_F(LevelManagerTest, ALostPropFailsWithoutMarkingTheLevelLost) {
    runtime.Frame();
    // Unlike time up, a lost prop shows the lose screen and reports Fail but leaves hasPlayerLost
    // false, which keeps the win open.
    level->PlayerDied();
    EXPECT_EQ(screens->loses, std::vector<std::string>{"FAILED TO DELIVER PACKAGE"});
    EXPECT_EQ(Count(ProgressionStatus::Fail), 1);
    EXPECT_FALSE(level->hasPlayerLost);
    // So a later delivery still wins.
    DeliverTheProp();
    EXPECT_EQ(Count(ProgressionStatus::Complete), 1);
    runtime.RunFor(2.1);
    EXPECT_TRUE(level->hasPlayerWon);
    level->PlayerDied();
    EXPECT_EQ(screens->loses.size(), 1u) << "nothing is lost once the win screen is open";
}

TEST_F(LevelManagerTest, ASecondControllerRemovesItselfAndTheFirstStaysTheInstance) {
    runtime.Frame();
    eng::GameObject* copyObject = eng::GameObject::Create("Level (copy)");
    // Added after the first controller has had its frame, so the instance is already taken.
    copyObject->AddComponent<LevelManager>();
    const auto copyId = copyObject->Id();  // the object is freed by the frame: only its id is read after
    runtime.Frame();
    EXPECT_EQ(LevelManager::Instance(), level);
    EXPECT_EQ(eng::Object::Resolve(copyId), nullptr);
    DeliverTheProp();
    // Two listening controllers would each report the win, giving a count of 2.
    EXPECT_EQ(Count(ProgressionStatus::Complete), 1) << "only one controller listens";
}

TEST_F(LevelManagerTest, ADestroyedControllerCountsAsNoneAndNoLongerListens) {
    runtime.Frame();
    eng::Object::Destroy(level->gameObject());
    runtime.Frame();
    EXPECT_EQ(LevelManager::Instance(), nullptr);
    // The counter is a separate object and still takes the delivery, so a count of 0 means the
    // destroyed controller did not react.
    DeliverTheProp();
    EXPECT_EQ(Count(ProgressionStatus::Complete), 0);
}

TEST_F(LevelManagerTest, WithoutMenusTheOutcomesAreLoggedAndNothingBreaks) {
    // Destroyed before the first frame, so the reference set in SetUp is dead and the scene holds
    // no other menus to fall back on.
    eng::Object::Destroy(screensObject);
    runtime.Frame();
    DeliverTheProp();
    runtime.RunFor(2.1);
    EXPECT_TRUE(level->hasPlayerWon);
    EXPECT_TRUE(log.Contains("LevelManager: no UIManager in the scene; the win screen cannot be shown"));
}

TEST_F(LevelManagerTest, FindsTheMenusInTheSceneWhenTheReferenceIsEmpty) {
    // Only the reference is cleared; the menus object stays in the scene to be found.
    level->UIManager.Reset();
    runtime.Frame();
    level->PlayerDied();
    EXPECT_EQ(screens->loses.size(), 1u);
}

// The win with the real progress controller: unlock progress on the next item, the next level
// unlocked, the save written.
class LevelWinProgress : public LevelManagerTest {
protected:
    // Creates the progress controller before the base SetUp creates the level, so the level
    // controller finds it at start-up. The catalogues are assigned while the activation batch is
    // still in scope.
    void SetUp() override {
        game::RegisterProgressTypes();
        eng::GameObject* go = eng::GameObject::Create("Game Manager");
        {
            eng::ActivationBatch batch;
            gm = go->AddComponent<game::GameManager>();
            catalogues.AssignTo(gm);
        }
        LevelManagerTest::SetUp();
    }
    // Counts saves by their log line. Searching backwards from position 0 matches only at the
    // start of the text, so changing that message's prefix would make this return 0.
    int Saves() const {
        int n = 0;
        for (const auto& l : log.Lines()) n += l.text.rfind("SAVING TO ", 0) == 0;
        return n;
    }
    testsupport::TempDataDir dir;
    testsupport::SmallCatalogues catalogues{3};
    game::GameManager* gm = nullptr;
};

TEST_F(LevelWinProgress, AWinAddsUnlockProgressUnlocksTheNextLevelAndSaves) {
    runtime.Frame();
    ASSERT_EQ(game::GameManager::Instance(), gm);
    auto item = gm->NextItemToUnlock();
    ASSERT_TRUE(item);
    EXPECT_EQ(level->CurrentLevel, 1);
    EXPECT_EQ(level->CoinsForCompletingLevel, 100);
    EXPECT_FLOAT_EQ(level->PercentageGainedForNextItemToUnlock, static_cast<float>(item->percentageUnlockPerLevel));
    // Taken after start-up and before the delivery, so the difference is this win's gain alone.
    // The check adds the gain without a cap.
    const float before = item->percentageUnlocked;
    const int savesBefore = Saves();
    DeliverTheProp();
    EXPECT_FLOAT_EQ(item->percentageUnlocked, before + static_cast<float>(item->percentageUnlockPerLevel));
    // Levels are indexed from 0, so index 1 is level 2, the one after the level being played.
    EXPECT_TRUE(gm->Levels()[1]->IsUnlocked);
    EXPECT_GE(Saves(), savesBefore + 2) << "the unlock and the next level each save";
    // Reads the file back instead of trusting the objects in memory, which would look right even
    // if nothing had been written.
    auto saved = game::PlayerData::FromJsonText(testsupport::ReadFile(dir / "save.json"), nullptr);
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->levels[1]->IsUnlocked);
    EXPECT_EQ(saved->mostAdvancedLevel->LevelNumber, 2);
}

}  // namespace
