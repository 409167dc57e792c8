/*
 * Exercises the Idle state's dance behaviour on a real character prefab: a countdown fires a
 * random dance trigger, the animator takes it and plays the dance, and its end leads back to Idle.
 * Most tests let the world run and read the triggers, the timer and the state names; others call
 * the behaviour or the animator directly.
 */
#include <gtest/gtest.h>

#include <map>

#include "RagdollTestWorld.h"
#include "engine/anim/Animator.h"
#include "engine/data/Resources.h"
#include "engine/math/Random.h"
#include "game/ragdoll/DanceBehavior.h"

namespace {

using ragdoll_test::RagdollTestWorld;

/// A character's animated model as the shop shows it, idling and dancing.
struct Dancer {
    // The members are initialised in this order and each needs the one before. A failed load
    // passes null down the chain and ends as a null dance.
    eng::AssetPtr<eng::Prefab> prefab = eng::Resources::Load<eng::Prefab>("Characters/Animated/mover_sporty");
    eng::GameObject* model = prefab ? eng::InstantiatePrefab(*prefab) : nullptr;
    eng::Animator* animator = model ? model->GetComponent<eng::Animator>() : nullptr;
    game::DanceBehavior* dance = animator ? animator->GetBehaviour<game::DanceBehavior>(0, "Idle") : nullptr;

    // Gives the first trigger still set, in list order, or an empty string. The animator clears a
    // trigger when it takes it, so this must be read before the next transition check.
    std::string Fired() const {
        for (const std::string& t : dance->danceTriggers)
            if (animator->GetTrigger(t)) return t;
        return "";
    }
};

struct DanceBehaviorTest : ::testing::Test {
    RagdollTestWorld world;  // 0.02 s frames
};

TEST_F(DanceBehaviorTest, TheFirstDanceFiresInTheFirstFrameOfTheState) {
    Dancer d;
    ASSERT_NE(d.dance, nullptr);
    // A timer of 0 has already run out, so the first update fires and then sets a new wait of 2 to
    // 5 s.
    EXPECT_EQ(d.dance->danceTimer, 0.0f);
    EXPECT_EQ(d.dance->danceTriggers,
              (std::vector<std::string>{"Dance1", "Dance2", "Dance3", "Dance4", "Dance5"}));
    world.Steps(1);
    // Fired in the frame's update, taken by the next frame's transition check.
    EXPECT_NE(d.Fired(), "");
    EXPECT_GE(d.dance->danceTimer, 2.0f);
    EXPECT_LE(d.dance->danceTimer, 5.0f);
    world.Steps(1);
    EXPECT_TRUE(d.animator->IsInTransition(0));
    // rfind with position 0 is a prefix test; which of the five dances comes is random.
    EXPECT_EQ(std::string(d.animator->GetNextAnimatorStateInfo(0).name).rfind("Dance", 0), 0u);
}

TEST_F(DanceBehaviorTest, DancesComeBackToIdleAndTheTimerRunsOnlyThere) {
    Dancer d;
    world.Steps(2);  // the first dance starts: the idle fades out over 0.25 s, still counting
    world.Seconds(0.26f);
    // Read after the 0.25 s fade, when the countdown has stopped.
    const float timer = d.dance->danceTimer;
    world.Seconds(1.0f);
    EXPECT_NE(d.animator->GetCurrentAnimatorStateInfo(0).name, "Idle");
    EXPECT_FLOAT_EQ(d.dance->danceTimer, timer);  // not counting while dancing
    world.Seconds(1.5f);                          // the 2.4 s dance ends by its exit time
    EXPECT_EQ(d.animator->GetCurrentAnimatorStateInfo(0).name, "Idle");
    // The wait was at least 2 s and lost only about 0.25 s in the fade, so the short time back in
    // Idle lowers the timer without running it out.
    EXPECT_LT(d.dance->danceTimer, timer);
    EXPECT_EQ(d.Fired(), "");
    world.Seconds(timer + 0.1f);  // the next dance
    EXPECT_NE(d.animator->GetCurrentAnimatorStateInfo(0).name, "Idle");
}

TEST_F(DanceBehaviorTest, LeavingTheStateResetsEveryDanceTrigger) {
    Dancer d;
    world.Steps(1);
    // All five are set because a normal update fires just one. No frame follows Play, so the reset
    // has to happen within that call.
    for (const std::string& t : d.dance->danceTriggers) d.animator->SetTrigger(t);
    d.animator->Play("Dance4");
    for (const std::string& t : d.dance->danceTriggers) EXPECT_FALSE(d.animator->GetTrigger(t)) << t;
}

TEST_F(DanceBehaviorTest, DancesArePickedUniformly) {
    Dancer d;
    // A fixed seed makes the counts repeatable. 1000 picks among five dances average 200 each, and
    // the limits of 150 and 250 lie about four standard deviations away.
    eng::Random::InitState(21);
    std::map<std::string, int> counts;
    for (int i = 0; i < 1000; ++i) {
        d.dance->PlayRandomDance(*d.animator);
        ++counts[d.Fired()];
        // Without this, Fired would keep reporting an earlier pick that stands first in the list.
        for (const std::string& t : d.dance->danceTriggers) d.animator->ResetTrigger(t);
    }
    // A pick that fired nothing would add the empty string as a key of its own.
    ASSERT_EQ(counts.size(), 5u);
    for (const auto& [name, n] : counts) {
        EXPECT_GT(n, 150) << name;
        EXPECT_LT(n, 250) << name;
    }
    d.dance->danceTriggers.clear();
    d.dance->PlayRandomDance(*d.animator);  // nothing to fire, nothing breaks
    EXPECT_EQ(d.Fired(), "");
}

TEST_F(DanceBehaviorTest, EachDanceMovesTheFigureVisibly) {
    Dancer d;
    eng::Transform* arm = d.model->transform()->Find("Root/Body/UpperRightArm");
    eng::Transform* hips = d.model->transform()->Find("Root");
    ASSERT_NE(arm, nullptr);
    for (int i = 1; i <= 5; ++i) {
        const std::string dance = "Dance" + std::to_string(i);
        d.animator->Play(dance);
        float largest = 0.0f;
        // 100 evaluations of 0.02 s cover 2 s of the dance without stepping the world. The largest
        // turn of either the arm or the root counts, so a dance may use just one of them.
        for (int f = 0; f < 100; ++f) {
            d.animator->Evaluate(0.02f);
            largest =
                std::max({largest, eng::Quaternion::Angle(arm->localRotation(), eng::Quaternion::Identity()),
                          eng::Quaternion::Angle(hips->localRotation(), eng::Quaternion::Identity())});
        }
        EXPECT_GT(largest, 45.0f) << dance;
    }
}

}  // namespace
