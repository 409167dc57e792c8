// The props counter: the total taken at start, each prop counted once, the "n/" display, the
// step sound for every prop but the last, and the single completion event.
#include "game/level/PropsManager.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Text.h"
#include "tests/game/level/LevelTestSupport.h"
#include "tests/game/progress/ProgressTestSupport.h"

using game::PropsManager;

namespace {

// The runtime is declared first because the sound set-up and the texts below create game objects
// while the fixture is being constructed. It is therefore also destroyed last.
class PropsManagerTest : public ::testing::Test {
protected:
    // Creates the props before the counter and then runs one frame, in which the counter takes its
    // total. Listeners are attached before that frame, so an event raised in it would be counted
    // too. Tests call this first, because `counter` is null until then.
    void Build(int propCount) {
        for (int i = 0; i < propCount; ++i) {
            eng::GameObject* p = eng::GameObject::Create("Prop " + std::to_string(i));
            p->SetTag("Prop");
            propObjects.push_back(p);
        }
        eng::GameObject::Create("Not a prop");  // untagged objects are not counted
        counter = eng::GameObject::Create("Props Counter")->AddComponent<PropsManager>();
        counter->propsDepositedText = count;
        counter->totalPropsToDepositText = total;
        // Both events are static and outlive the fixture, so `this` is passed as the owner by
        // which TearDown removes the listeners.
        PropsManager::OnAllItemsDeposited.Subscribe([this] { ++allDeposited; }, this);
        PropsManager::OnItemDeposited.Subscribe([this] { ++itemDeposited; }, this);
        runtime.Frame();
    }
    void TearDown() override {
        PropsManager::OnAllItemsDeposited.UnsubscribeOwner(this);
        PropsManager::OnItemDeposited.UnsubscribeOwner(this);
    }
    int StepSounds() const { return log.Count(leveltest::CountedSounds::Line("TutorialComplete")); }

    eng::Runtime runtime;
    testsupport::TempDataDir dir;  // stored settings start from their defaults (sound on)
    eng::Log::Capture log;
    leveltest::CountedSounds sounds;
    eng::Text* count = leveltest::MakeText("Delivered");
    eng::Text* total = leveltest::MakeText("Total");
    std::vector<eng::GameObject*> propObjects;
    PropsManager* counter = nullptr;
    int allDeposited = 0;
    int itemDeposited = 0;
};

// Deliveries one to three give three step sounds, the fourth brings them to 4, and the fifth
// leaves them at 4. The item event makes no such exception and reaches 5.
TEST_F(PropsManagerTest, ThreeOfFiveShowThreeSlashAndOnlyTheLastPropIsSilent) {
    Build(5);
    EXPECT_EQ(counter->totalItemsToDeposit, 5);
    EXPECT_EQ(total->text, "5");
    EXPECT_EQ(count->text, "0/");
    for (int i = 0; i < 3; ++i) counter->boxScoreAdded(propObjects[i]);
    runtime.Frame();
    EXPECT_EQ(count->text, "3/");
    EXPECT_EQ(StepSounds(), 3) << "the third delivery plays the step sound";
    EXPECT_EQ(itemDeposited, 3);
    EXPECT_EQ(allDeposited, 0);
    counter->boxScoreAdded(propObjects[3]);
    counter->boxScoreAdded(propObjects[4]);
    EXPECT_EQ(StepSounds(), 4) << "the fifth and last plays nothing here";
    EXPECT_EQ(itemDeposited, 5);
    EXPECT_EQ(allDeposited, 0) << "announced by the counter's next frame";
    // Three frames are run instead of one, so a completion event repeated on each frame would be
    // caught by the check for exactly 1.
    runtime.Frames(3);
    EXPECT_EQ(count->text, "5/");
    EXPECT_EQ(allDeposited, 1);
    EXPECT_TRUE(counter->completed);
}

TEST_F(PropsManagerTest, APropReportedTwiceCountsOnce) {
    Build(2);
    counter->boxScoreAdded(propObjects[0]);
    counter->boxScoreAdded(propObjects[0]);
    EXPECT_EQ(counter->numberOfItemsDeposited, 1);
    EXPECT_EQ(counter->itemsDeposited.size(), 1u);
    EXPECT_EQ(itemDeposited, 1) << "no event for a prop already counted";
    // Null is ignored: the count stays at 1 of 2, so the frames below must not raise completion.
    counter->boxScoreAdded(nullptr);
    EXPECT_EQ(counter->numberOfItemsDeposited, 1);
    runtime.Frames(2);
    EXPECT_EQ(allDeposited, 0);
}

// With no props the count and the total are both 0, and that equality must not pass for a finished
// level.
TEST_F(PropsManagerTest, ALevelWithoutPropsNeverCompletes) {
    Build(0);
    runtime.Frames(10);
    EXPECT_EQ(counter->totalItemsToDeposit, 0);
    EXPECT_EQ(allDeposited, 0);
    EXPECT_FALSE(counter->completed);
}

// The count goes to 2, stays at 2 when a prop that was not counted is removed, drops to 1, then
// returns to 2.
TEST_F(PropsManagerTest, RemovingUncountsOnlyCountedProps) {
    Build(3);
    counter->boxScoreAdded(propObjects[0]);
    counter->boxScoreAdded(propObjects[1]);
    counter->boxScoreRemoved(propObjects[2]);
    EXPECT_EQ(counter->numberOfItemsDeposited, 2);
    counter->boxScoreRemoved(propObjects[0]);
    EXPECT_EQ(counter->numberOfItemsDeposited, 1);
    counter->boxScoreAdded(propObjects[0]);
    EXPECT_EQ(counter->numberOfItemsDeposited, 2) << "a removed prop can be counted again";
}

// The late prop exists before the delivery, yet the total stays at 1, so 1 of 1 completes.
TEST_F(PropsManagerTest, PropsAddedAfterStartAreNotPartOfTheTotal) {
    Build(1);
    eng::GameObject* late = eng::GameObject::Create("Late prop");
    late->SetTag("Prop");
    runtime.Frame();
    EXPECT_EQ(counter->totalItemsToDeposit, 1);
    counter->boxScoreAdded(propObjects[0]);
    runtime.Frame();
    EXPECT_EQ(allDeposited, 1);
}

}  // namespace
