/*
 * Drives an Animator over a three-node model and reads the outcome from node positions, state
 * info, state weights and the captured log. Tests build states from small clips, usually wrap them
 * in a controller with OneLayer, and hand it to Model, which wakes the animator with its
 * controller already set. Parameters are then set and Evaluate is called with a chosen time step,
 * so weights and phases can be worked out by hand. Conditions take effect during Evaluate, whereas
 * Play changes the state at once.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/AnimTypes.h"
#include "engine/anim/StateBehaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "tests/engine/anim/AllocationCount.h"
#include "tests/engine/anim/AnimTestModels.h"

namespace eng {
namespace {

using animtest::HoldClip;
using animtest::Model;
using animtest::Param;
using animtest::SlideClip;
using animtest::State;
using animtest::To;

// Wraps the states in a controller with a single layer and leaves defaultState unset. The tests
// rely on the machine then starting in the first state of the list, so the order of states matters
// to callers.
std::shared_ptr<AnimatorController> OneLayer(std::vector<AnimatorStateDef> states,
                                             std::vector<AnimatorParameter> params = {}) {
    auto c = std::make_shared<AnimatorController>();
    c->parameters = std::move(params);
    AnimatorLayerDef l;
    l.name = "Base";
    l.states = std::move(states);
    c->layers.push_back(std::move(l));
    return c;
}

// Each test gets a fresh fixture, so the error counts cover only lines logged since that test
// began.
struct AnimatorTest : ::testing::Test {
    Runtime runtime;
    Log::Capture log;
};

TEST_F(AnimatorTest, CrossFadeWeightsSumToOneAndMixThePose) {
    AnimatorStateDef a = State("A", HoldClip("Arm", 0.0f));
    a.transitions.push_back(To("B", 0.4f, {{"Go", AnimatorConditionMode::If, 0}}));
    auto c = OneLayer({a, State("B", HoldClip("Arm", 10.0f))}, {Param("Go", AnimatorParameterType::Bool)});
    Model m(c);
    ASSERT_TRUE(m.animator->IsBound());
    // This frame runs before Go is set, so it shows A alone at x 0 and makes sure the fade below
    // starts from a settled state.
    m.animator->Evaluate(0.1f);
    EXPECT_FLOAT_EQ(m.arm->localPosition().x, 0.0f);
    m.animator->SetBool("Go", true);
    for (int i = 1; i <= 5; ++i) {
        m.animator->Evaluate(0.1f);
        const float wa = m.animator->GetStateWeight(0, "A"), wb = m.animator->GetStateWeight(0, "B");
        EXPECT_NEAR(wa + wb, 1.0f, 1e-6f) << "frame " << i;
        // The node sits between the two states' values by the incoming state's weight.
        EXPECT_NEAR(m.arm->localPosition().x, 10.0f * wb, 1e-4f) << "frame " << i;
        // The frame that finds the condition has weight 0 for B, and each later one adds 0.1 / 0.4
        // = 0.25. Frames 1 to 4 therefore give 0, 0.25, 0.5 and 0.75, and frame 5 reaches 1 and
        // completes the fade. Until then A stays the current state and B is the next one.
        if (i < 5) {  // the fade starts in the frame that finds the condition
            EXPECT_TRUE(m.animator->IsInTransition(0));
            EXPECT_NEAR(wb, 0.25f * static_cast<float>(i - 1), 1e-4f);
            EXPECT_EQ(m.animator->GetCurrentAnimatorStateInfo(0).name, "A");
            EXPECT_EQ(m.animator->GetNextAnimatorStateInfo(0).name, "B");
        }
    }
    EXPECT_FALSE(m.animator->IsInTransition(0));
    EXPECT_EQ(m.animator->GetCurrentAnimatorStateInfo(0).name, "B");
    EXPECT_FLOAT_EQ(m.animator->GetStateWeight(0, "B"), 1.0f);
    EXPECT_FLOAT_EQ(m.arm->localPosition().x, 10.0f);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(AnimatorTest, ExitTimeHoldsTheStateUntilItIsReached) {
    struct Case {
        const char* name;
        bool loop;
        float exitTime;
        float leavesAfter;  // seconds of a 1 s clip
    };
    // Exit time is counted in clip lengths, not seconds. The clip lasts 1 s, so here the two
    // numbers agree, and 1.5 on a looping clip means the middle of its second pass.
    const Case cases[] = {
        {"non-looping, half way", false, 0.5f, 0.5f},
        {"non-looping, at the end", false, 1.0f, 1.0f},
        {"looping, after one and a half loops", true, 1.5f, 1.5f},
    };
    for (const Case& k : cases) {
        AnimatorStateDef a = State("A", SlideClip("Arm", 0, 1, 1.0f, k.loop));
        // With no conditions, the exit time alone triggers the change. The zero duration makes it
        // a cut, so B is current in the same frame.
        a.transitions.push_back(To("B", 0.0f, {}, true, k.exitTime));
        Model m(OneLayer({a, State("B", HoldClip("Arm", 5))}));
        float t = 0.0f;
        // The 5 s limit ends the loop if the state is never left; the check on t then fails
        // instead of the test hanging.
        while (m.animator->GetCurrentAnimatorStateInfo(0).name == "A" && t < 5.0f) {
            m.animator->Evaluate(0.05f);
            t += 0.05f;
        }
        // Time moves in steps of 0.05, so the change may be seen up to one step away from the
        // exact moment. The extra 0.001 absorbs rounding in the summed t.
        EXPECT_NEAR(t, k.leavesAfter, 0.051f) << k.name;
        // A's clip stays between 0 and 1, so x 5 can come only from B, already posed in the frame
        // that made the cut.
        EXPECT_FLOAT_EQ(m.arm->localPosition().x, 5.0f) << k.name;
    }
}

TEST_F(AnimatorTest, ATriggerIsConsumedByOneTransitionOnly) {
    // A -> B -> C -> A all on the same trigger: one SetTrigger moves exactly one step.
    AnimatorStateDef a = State("A", HoldClip("Arm", 0)), b = State("B", HoldClip("Arm", 1)),
                     c = State("C", HoldClip("Arm", 2));
    const AnimatorCondition go{"Go", AnimatorConditionMode::If, 0};
    a.transitions.push_back(To("B", 0.0f, {go}));
    b.transitions.push_back(To("C", 0.0f, {go}));
    c.transitions.push_back(To("A", 0.0f, {go}));
    Model m(OneLayer({a, b, c}, {Param("Go", AnimatorParameterType::Trigger)}));
    m.animator->SetTrigger("Go");
    EXPECT_TRUE(m.animator->GetTrigger("Go"));
    // Five frames give a trigger that was not consumed time to show itself: at one step a frame it
    // would run B, C, A, B, C and end in C rather than B.
    for (int i = 0; i < 5; ++i) m.animator->Evaluate(0.1f);
    EXPECT_EQ(m.animator->GetCurrentAnimatorStateInfo(0).name, "B");
    EXPECT_FALSE(m.animator->GetTrigger("Go"));
    m.animator->SetTrigger("Go");
    m.animator->ResetTrigger("Go");  // withdrawn before any frame
    m.animator->Evaluate(0.1f);
    EXPECT_EQ(m.animator->GetCurrentAnimatorStateInfo(0).name, "B");
    m.animator->SetTrigger("Go");
    m.animator->Evaluate(0.1f);
    EXPECT_EQ(m.animator->GetCurrentAnimatorStateInfo(0).name, "C");
}

TEST_F(AnimatorTest, NormalisedTimeRunsPastOneOnANonLoopingClipWhileThePoseHolds) {
    Model m(OneLayer({State("Once", SlideClip("Arm", 0, 4, 2.0f, false))}));
    m.animator->Evaluate(1.0f);
    // Normalised time is elapsed time over the 2 s length: 1 / 2 = 0.5, then 3 / 2 = 1.5 after two
    // more seconds. At speed 2, one further second counts as two and adds 1.0, giving 2.5.
    EXPECT_NEAR(m.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-5f);
    EXPECT_NEAR(m.arm->localPosition().x, 2.0f, 1e-5f);
    m.animator->Evaluate(2.0f);
    EXPECT_NEAR(m.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.5f, 1e-5f);
    EXPECT_NEAR(m.arm->localPosition().x, 4.0f, 1e-5f);  // the last key
    m.animator->speed = 2.0f;
    m.animator->Evaluate(1.0f);
    EXPECT_NEAR(m.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 2.5f, 1e-5f);
    // The third argument is a normalised start time, and it is readable straight away without
    // another Evaluate.
    m.animator->Play("Once", 0, 0.25f);
    EXPECT_NEAR(m.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f, 1e-5f);
}

TEST_F(AnimatorTest, OneDimensionalBlendBetweenAndOutsideTheThresholds) {
    AnimatorStateDef s;
    s.name = "Move";
    s.blendParameter = "Speed";
    // The thresholds are unevenly spaced, so weights must come from the distance between
    // neighbours: Speed 2 lies half way from 1 to 3 and gives 10 + 0.5 * 20 = 20. Outside the
    // range the nearest end motion plays alone.
    s.blend = {{HoldClip("Arm", 0), 0.0f}, {HoldClip("Arm", 10), 1.0f}, {HoldClip("Arm", 30), 3.0f}};
    Model m(OneLayer({s}, {Param("Speed", AnimatorParameterType::Float)}));
    struct Case {
        float speed, x;
    };
    // NaN must select the first motion rather than spread into the pose. It follows Speed 7, whose
    // result is 30, so a pose merely left over from the previous case would fail.
    const Case cases[] = {{-1.0f, 0.0f}, {0.0f, 0.0f},  {0.25f, 2.5f}, {1.0f, 10.0f},
                          {2.0f, 20.0f}, {3.0f, 30.0f}, {7.0f, 30.0f}, {NAN, 0.0f}};
    for (const Case& k : cases) {
        m.animator->SetFloat("Speed", k.speed);
        m.animator->Evaluate(0.02f);
        EXPECT_NEAR(m.arm->localPosition().x, k.x, 1e-4f) << "Speed " << k.speed;
    }
}

TEST_F(AnimatorTest, BlendedClipsOfDifferentLengthsKeepTheirPhase) {
    AnimatorStateDef s;
    s.name = "Move";
    s.blendParameter = "Speed";
    s.blend = {{SlideClip("Arm", 0, 1, 1.0f, true), 0.0f}, {SlideClip("Arm", 0, 1, 0.5f, true), 1.0f}};
    Model m(OneLayer({s}, {Param("Speed", AnimatorParameterType::Float)}));
    // The state length is the weighted mean of the clip lengths: 0.5 * 1 + 0.5 * 0.5 = 0.75. Both
    // clips are sampled at the shared phase 0.375 / 0.75 = 0.5, so each gives x 0.5.
    m.animator->SetFloat("Speed", 0.5f);  // state length 0.75 s
    m.animator->Evaluate(0.375f);         // half way through both clips
    EXPECT_NEAR(m.animator->GetCurrentAnimatorStateInfo(0).length, 0.75f, 1e-5f);
    EXPECT_NEAR(m.arm->localPosition().x, 0.5f, 1e-4f);
}

TEST_F(AnimatorTest, ChangingTheBlendParameterKeepsThePhase) {
    AnimatorStateDef s;
    s.name = "Move";
    s.blendParameter = "Speed";
    s.blend = {{SlideClip("Arm", 0, 1, 1.0f, true), 0.0f}, {SlideClip("Arm", 0, 1, 0.25f, true), 1.0f}};
    Model m(OneLayer({s}, {Param("Speed", AnimatorParameterType::Float)}));
    m.animator->Evaluate(0.5f);  // half way through the slow clip
    EXPECT_NEAR(m.arm->localPosition().x, 0.5f, 1e-4f);
    m.animator->SetFloat("Speed", 1.0f);  // now the fast clip alone: still half way, not four loops on
    // A zero step applies the new blend without moving time, so any change in x or phase here
    // could come only from the switch of clip length.
    m.animator->Evaluate(0.0f);
    EXPECT_NEAR(m.arm->localPosition().x, 0.5f, 1e-4f);
    EXPECT_NEAR(m.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-5f);
    // 0.0625 / 0.25 = 0.25, which takes the phase from 0.5 to 0.75: from here on time runs at the
    // fast clip's rate.
    m.animator->Evaluate(0.0625f);  // a quarter of the fast clip
    EXPECT_NEAR(m.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.75f, 1e-5f);
}

TEST_F(AnimatorTest, UpperLayerOverridesOnlyTheNodesItAnimatesByItsWeight) {
    auto c = OneLayer({State("Base", HoldClip("Arm", 2))});
    AnimatorLayerDef top;
    top.name = "Wave";
    top.weight = 0.5f;
    // Node names are paths below the model's root, hence "Arm/Hand". No other layer animates the
    // hand, so this layer mixes with its rest position, while the arm passes through this layer
    // unchanged.
    top.states.push_back(State("Wave", HoldClip("Arm/Hand", 8)));
    c->layers.push_back(top);
    AnimatorLayerDef top2;
    top2.name = "Reach";
    top2.weight = 0.25f;
    top2.states.push_back(State("Reach", HoldClip("Arm", 6)));
    c->layers.push_back(top2);
    Model m(c);
    m.animator->Evaluate(0.1f);
    // The layers apply in list order: the base sets the arm to 2, Wave does not touch it, and
    // Reach pulls it a quarter of the way to 6, giving 3.
    EXPECT_NEAR(m.arm->localPosition().x, 2.0f + (6.0f - 2.0f) * 0.25f, 1e-5f);
    EXPECT_NEAR(m.hand->localPosition().x, 0.0f + 8.0f * 0.5f, 1e-5f);  // rest x 0 mixed with 8
    EXPECT_NEAR(m.hand->localPosition().y, 0.25f, 1e-5f);               // the clip's y 0 mixed with rest 0.5
}

// The counters are static so that the test can read them without holding an instance; states refer
// to a behaviour by its registered name only. Being static, they also outlive a single test and
// must be set to zero before use.
struct Counting : StateBehaviour {
    static inline int enters = 0, updates = 0, exits = 0;
    void OnStateEnter(Animator&, int) override { ++enters; }
    void OnStateUpdate(Animator&, int) override { ++updates; }
    void OnStateExit(Animator&, int) override { ++exits; }
};

TEST_F(AnimatorTest, StateBehavioursSeeEnterEveryUpdateAndExit) {
    // The name has to be registered before Model is built, because the state's behaviour must
    // already be found on the next check, ahead of any frame.
    StateBehaviours::Register<Counting>("Counting");
    Counting::enters = Counting::updates = Counting::exits = 0;
    AnimatorStateDef a = State("A", HoldClip("Arm", 0));
    a.behaviours = {"Counting"};
    a.transitions.push_back(To("B", 0.2f, {{"Go", AnimatorConditionMode::If, 0}}));
    Model m(OneLayer({a, State("B", HoldClip("Arm", 1))}, {Param("Go", AnimatorParameterType::Trigger)}));
    ASSERT_NE(m.animator->GetBehaviour<Counting>(0, "A"), nullptr);
    EXPECT_EQ(Counting::enters, 0);  // nothing before the first frame
    m.animator->Evaluate(0.1f);
    EXPECT_EQ(Counting::enters, 1);
    EXPECT_EQ(Counting::updates, 1);  // the first frame of the state updates too
    m.animator->Evaluate(0.1f);
    m.animator->SetTrigger("Go");
    m.animator->Evaluate(0.1f);   // the fade begins
    m.animator->Evaluate(0.15f);  // fading out: still updated
    EXPECT_EQ(Counting::updates, 4);
    EXPECT_EQ(Counting::exits, 0);
    // The fade has now run 0.15 + 0.1 = 0.25 s, past its 0.2 s duration. The frame that finishes
    // it calls exit in place of update, so updates stay at 4.
    m.animator->Evaluate(0.1f);  // the fade ends
    EXPECT_EQ(Counting::exits, 1);
    EXPECT_EQ(Counting::updates, 4);
    // Play calls enter and exit immediately, with no Evaluate between. A enters for the second
    // time, and playing B makes it exit for the second time.
    m.animator->Play("A");
    m.animator->Play("B");
    EXPECT_EQ(Counting::enters, 2);
    EXPECT_EQ(Counting::exits, 2);
}

// Each case breaks one thing in an otherwise working two-state machine. The animator must then
// refuse the whole controller, not just the faulty part.
TEST_F(AnimatorTest, BadMachinesLeaveTheModelAtRestWithOneLogLine) {
    struct Case {
        const char* name;
        std::function<void(AnimatorController&)> spoil;
        const char* expected;  // part of the one error line
    };
    const Case cases[] = {
        {"missing node", [](AnimatorController& c) { c.layers[0].states[0].clip = HoldClip("Arm/Claw", 3); },
         "no node 'Arm/Claw' below \"Model\""},
        {"transition to nowhere", [](AnimatorController& c) { c.layers[0].states[0].transitions[0].to = "Nowhere"; },
         "$.layers[0].states[0].transitions[0].to: a transition to nowhere: no state 'Nowhere'"},
        {"missing parameter",
         [](AnimatorController& c) { c.layers[0].states[0].transitions[0].conditions[0].parameter = "Jumpp"; },
         "$.layers[0].states[0].transitions[0].conditions[0].parameter: no parameter 'Jumpp'"},
        {"missing default state", [](AnimatorController& c) { c.layers[0].defaultState = "Idle"; },
         "$.layers[0].defaultState: no state 'Idle' in this layer"},
        {"state without clip", [](AnimatorController& c) { c.layers[0].states[1].clip = nullptr; },
         "$.layers[0].states[1].clip: the state 'B' has no clip"},
        {"float tested as a bool", [](AnimatorController& c) { c.parameters[0].type = AnimatorParameterType::Float; },
         "'Go' is a float, which this condition cannot test"},
    };
    for (const Case& k : cases) {
        log.Clear();
        AnimatorStateDef a = State("A", HoldClip("Arm", 4));
        a.transitions.push_back(To("B", 0.0f, {{"Go", AnimatorConditionMode::If, 0}}));
        auto c = OneLayer({a, State("B", HoldClip("Arm", 9))}, {Param("Go", AnimatorParameterType::Trigger)});
        // The controller is spoiled before Model is built, since binding happens while the model
        // wakes; the error must already be logged when the constructor returns.
        k.spoil(*c);
        Model m(c);
        EXPECT_FALSE(m.animator->IsBound()) << k.name;
        ASSERT_EQ(log.Count(LogLevel::Error), 1) << k.name;
        EXPECT_TRUE(log.ContainsPart(k.expected)) << k.name << ": " << log.Lines().front().text;
        EXPECT_TRUE(log.ContainsPart("the model stays in its rest pose")) << k.name;
        // These calls would move a bound machine to B and place the arm at x 9. Unbound, they must
        // neither change anything nor add to the log.
        m.animator->SetTrigger("Go");
        m.animator->Play("B");
        for (int i = 0; i < 3; ++i) m.animator->Evaluate(0.1f);
        // This is the local position Model gives the arm. Y is telling as well as x, because the
        // clips would write 0 there.
        EXPECT_EQ(m.arm->localPosition(), Vector3(0, 1, 0)) << k.name;
        EXPECT_EQ(m.animator->GetCurrentAnimatorStateInfo(0).name, "") << k.name;
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << k.name;  // nothing more once unbound
    }
}

TEST_F(AnimatorTest, UnknownNamesAtRunTimeAreLoggedOnceAndIgnored) {
    Model m(OneLayer({State("A", HoldClip("Arm", 1))}, {Param("Speed", AnimatorParameterType::Float)}));
    for (int i = 0; i < 3; ++i) {
        m.animator->SetFloat("Sped", 1.0f);
        m.animator->SetTrigger("Speed");  // a float, not a trigger
        m.animator->Play("Nope");
    }
    // Nine bad calls give three errors, one for each distinct mistake. A parameter of the wrong
    // type counts as a mistake just like an unknown name.
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
    EXPECT_TRUE(log.ContainsPart("no parameter or state 'Sped'"));
    // The animator stays bound after such calls and still poses the model, unlike after a faulty
    // controller.
    m.animator->Evaluate(0.1f);
    EXPECT_FLOAT_EQ(m.arm->localPosition().x, 1.0f);
}

TEST_F(AnimatorTest, AFrameAllocatesNothing) {
    AnimatorStateDef move;
    move.name = "Move";
    move.blendParameter = "Speed";
    move.blend = {{SlideClip("Arm", 0, 1, 1.0f, true), 0.0f}, {SlideClip("Arm/Hand", 0, 2, 0.5f, true), 1.0f}};
    move.transitions.push_back(To("Wave", 0.5f, {{"Wave", AnimatorConditionMode::If, 0}}));
    AnimatorStateDef wave = State("Wave", SlideClip("Arm", 3, 4, 2.0f, true));
    wave.transitions.push_back(To("Move", 0.5f, {}, true, 1.0f));
    Model m(OneLayer({move, wave},
                     {Param("Speed", AnimatorParameterType::Float), Param("Wave", AnimatorParameterType::Trigger)}));
    // One frame runs before counting starts, so anything allocated on the first evaluation is left
    // out. The counter object must be created after it and after the model, because its
    // constructor resets the count to zero.
    m.animator->Evaluate(0.0f);
    animtest::AllocationCount count;
    // At 60 frames a second each fade takes 30 frames and the 2 s wave 120. Even if these followed
    // one another without overlap, the machine would be back in Move by about frame 50 + 30 + 120
    // + 30 = 230, well inside 400.
    for (int i = 0; i < 400; ++i) {  // blends, a fade in, the wave, a fade back by exit time
        // Speed climbs from 0 to 0.99 and starts again every 100 frames, so the blend weights and
        // the state length keep changing while allocations are counted.
        m.animator->SetFloat("Speed", 0.01f * static_cast<float>(i % 100));
        if (i == 50) m.animator->SetTrigger("Wave");
        m.animator->Evaluate(1.0f / 60.0f);
        (void)m.animator->GetCurrentAnimatorStateInfo(0);
    }
    EXPECT_EQ(count.Allocations(), 0);
    EXPECT_EQ(m.animator->GetCurrentAnimatorStateInfo(0).name, "Move");  // went to Wave and back
}

TEST_F(AnimatorTest, RunsEachFrameThroughUpdate) {
    Model m(OneLayer({State("Slide", SlideClip("Arm", 0, 1, 1.0f, true))}));
    // Evaluate is not called here: the runtime's own frames have to reach the animator and supply
    // the time step.
    runtime.Frames(30);  // half a second at 1/60 s
    EXPECT_NEAR(m.arm->localPosition().x, 0.5f, 1e-3f);
}

}  // namespace
}  // namespace eng
