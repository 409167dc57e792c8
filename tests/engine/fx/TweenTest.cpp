/*
 * Checks the timing, easing, looping, shaking, killing and awaiting of tweens by stepping a
 * Runtime and reading the transform and the tween's own state. The fixture's clock advances 1/60 s
 * per frame, so frame counts stand for times: 15 frames are 0.25 s. Tests of other clocks build
 * their own Runtime with an uneven clock or the system clock. A tween is created through Tweens,
 * configured by chained setters before its first frame, and then advanced by the Runtime. The
 * TweenPtr a test holds stays readable after the tween has completed or been killed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/fx/Tweens.h"
#include "engine/math/Random.h"

namespace eng {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Same rotation (q and -q included).
::testing::AssertionResult SameRotation(Quaternion a, Quaternion b) {
    // Measured in degrees; the tolerance absorbs the float error that builds up over dozens of
    // frames.
    float angle = Quaternion::Angle(a, b);
    if (angle < 0.05f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << angle << " degrees";
}

struct TweenTest : ::testing::Test {
    Runtime runtime;  // synthetic clock, 1/60 s per frame
    // Members are initialised in the order they are declared, so runtime must stay above this: the
    // object is created in the current Runtime's scene.
    GameObject* obj = GameObject::Create("Panel");
    Transform* t = obj->transform();
};

TEST_F(TweenTest, ScaleFollowsTheEaseAndEndsExactlyOnTime) {
    t->SetLocalScale({0, 0, 0});
    int completed = 0;
    TweenPtr tw = Tweens::Scale(t, {1, 1, 1}, 0.5f);
    tw->OnComplete([&] { ++completed; });
    EXPECT_EQ(tw->ease(), Ease::OutQuad);  // the library's default
    runtime.Frames(15);                     // 0.25 s: half way, OutQuad gives 0.75
    // With the scale running from 0 to 1, x is the eased fraction itself: 1 - (1 - 0.5)^2 = 0.75.
    EXPECT_NEAR(t->localScale().x, 0.75f, 1e-4f);
    EXPECT_EQ(completed, 0);
    runtime.Frames(14);
    // Frame 29 is at 0.483 s, where the ease gives about 0.999. Being still below 1 shows that the
    // tween does not end a frame early.
    EXPECT_LT(t->localScale().x, 1.0f);
    runtime.Frame();  // 30 frames = 0.5 s
    EXPECT_EQ(t->localScale(), Vector3(1, 1, 1));
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(tw->IsActive());  // auto-killed
    // Runs on past the end to show that the callback fires once and not on every later frame.
    runtime.Frames(10);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, EasesMapTheEndsToThemselves) {
    // Relies on the enumerators being numbered from 0 without gaps and on OutElastic being the
    // last; an ease added after it would not be covered.
    for (int e = 0; e <= static_cast<int>(Ease::OutElastic); ++e) {
        EXPECT_FLOAT_EQ(Evaluate(static_cast<Ease>(e), 0.0f), 0.0f) << e;
        EXPECT_FLOAT_EQ(Evaluate(static_cast<Ease>(e), 1.0f), 1.0f) << e;
    }
    EXPECT_FLOAT_EQ(Evaluate(Ease::Linear, 0.3f), 0.3f);
    EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1.0f);  // overshoots
}

TEST_F(TweenTest, DelayComesFirstAndStartValuesAreTakenAfterIt) {
    t->SetLocalPosition({5, 0, 0});
    TweenPtr tw = Tweens::LocalMoveX(t, 10.0f, 0.5f);
    tw->SetDelay(0.25f).SetEase(Ease::Linear);
    // 0.1 s, still inside the delay of 0.25 s.
    runtime.Frames(6);
    t->SetLocalPosition({0, 2, 0});  // moved before the tween starts: it starts from here
    runtime.Frames(9);                // delay over at 0.25 s
    EXPECT_NEAR(t->localPosition().x, 0.0f, 1e-4f);
    runtime.Frames(15);
    // Half of the way from 0 to 10. Had the start value been taken when the tween was made, at x =
    // 5, this would read 7.5.
    EXPECT_NEAR(t->localPosition().x, 5.0f, 1e-3f);
    EXPECT_FLOAT_EQ(t->localPosition().y, 2.0f);  // one axis only
    runtime.Frames(15);
    EXPECT_FLOAT_EQ(t->localPosition().x, 10.0f);
}

TEST_F(TweenTest, IgnoringTheTimeScaleRunsAtFullSpeedBehindASlowedGame) {
    Time::SetTimeScale(0.01f);
    GameObject* other = GameObject::Create("Other");
    TweenPtr real = Tweens::Scale(t, {2, 2, 2}, 0.5f);
    real->SetIgnoreTimeScale(true).SetEase(Ease::Linear);
    TweenPtr game = Tweens::Scale(other->transform(), {2, 2, 2}, 0.5f);
    game->SetEase(Ease::Linear);
    runtime.Frames(30);
    EXPECT_TRUE(real->IsComplete());
    EXPECT_EQ(t->localScale(), Vector3(2, 2, 2));
    // 30 frames of game time at 0.01 is 5 ms: one hundredth of the way.
    EXPECT_NEAR(other->transform()->localScale().x, 1.0f + 0.01f, 1e-4f);
    EXPECT_NEAR(game->Elapsed(), 0.005f, 1e-5f);
}

TEST_F(TweenTest, TheGlobalDefaultAppliesToTweensMadeAfterIt) {
    // The default is read when a tween is made, so this one keeps game time although the default
    // changes on the next line.
    TweenPtr before = Tweens::Scale(t, {2, 2, 2}, 1.0f);
    Tweens::SetDefaultIgnoreTimeScale(true);
    TweenPtr after = Tweens::Scale(t, {2, 2, 2}, 1.0f);
    EXPECT_FALSE(before->ignoresTimeScale());
    EXPECT_TRUE(after->ignoresTimeScale());
    EXPECT_TRUE(Tweens::DefaultIgnoreTimeScale());
}

TEST(TweenDefaults, ANewRuntimeStartsFromTheLibraryDefaults) {
    {
        // Lives in its own block so that it is gone before the second Runtime is made; the two
        // never overlap.
        Runtime first;
        Tweens::SetDefaultIgnoreTimeScale(true);
    }
    Runtime second;
    EXPECT_FALSE(Tweens::DefaultIgnoreTimeScale());
}

// A clock whose frames are as uneven as a real one's.
class JitterClock : public Clock {
public:
    double NextFrameSeconds() override {
        static const double steps[] = {0.011, 0.019, 0.016, 0.033, 0.008, 0.017};
        // Goes round the table for ever; the divisor has to match the number of entries.
        return steps[i_++ % 6];
    }

private:
    size_t i_ = 0;
};

TEST(TweenClocks, UnevenFramesAddUpToTheDuration) {
    Runtime runtime(std::make_unique<JitterClock>());
    Transform* t = GameObject::Create("P")->transform();
    TweenPtr tw = Tweens::Scale(t, {3, 3, 3}, 0.5f);
    tw->SetIgnoreTimeScale(true);
    double start = Time::RealtimeSinceStartup();
    // Six frames add up to 0.104 s, so the tween ends on frame 29, at 0.503 s.
    while (!tw->IsComplete()) {
        runtime.Frame();
        double played = Time::RealtimeSinceStartup() - start;
        // Compared only while the tween runs, since the clock goes past the duration on the last
        // frame.
        if (!tw->IsComplete()) {
            EXPECT_NEAR(tw->Elapsed(), played, 1e-5);
        }
    }
    EXPECT_GE(Time::RealtimeSinceStartup() - start, 0.5 - 1e-6);
    // The overshoot is at most one frame, and the longest step is 0.033 s.
    EXPECT_LT(Time::RealtimeSinceStartup() - start - 0.5, 0.034);  // completes on the frame that crosses the end
    EXPECT_EQ(t->localScale(), Vector3(3, 3, 3));
}

// Made before the first frame, the tween plays from that frame on: every frame's real time counts,
// however long the frames take (a sanitizer build, a loaded machine), since both sides read the
// frames' own clock readings.
TEST(TweenClocks, OnTheWallClockProgressMatchesRealTimeElapsed) {
    Runtime runtime(std::make_unique<SystemClock>());
    Transform* t = GameObject::Create("P")->transform();
    TweenPtr tw = Tweens::Scale(t, {3, 3, 3}, 0.05f);
    tw->SetIgnoreTimeScale(true).SetEase(Ease::Linear);
    // Makes a mix-up of the two clocks obvious: on game time the tween would be a hundred times
    // too slow.
    Time::SetTimeScale(0.01f);
    const double start = Time::RealtimeSinceStartup();
    // Bounded, so a tween that never completes fails the check after the loop instead of hanging.
    for (int i = 0; i < 1000 && !tw->IsComplete(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        runtime.Frame();
        double played = Time::RealtimeSinceStartup() - start;
        if (!tw->IsComplete()) {
            EXPECT_NEAR(tw->Elapsed(), played, 1e-4);
            // The scale goes from 1 to 3, so it gains 2 over the whole duration: at 0.025 s it is
            // 2.
            EXPECT_NEAR(t->localScale().x, 1.0f + 2.0f * static_cast<float>(played / 0.05), 1e-2f);
        } else {
            EXPECT_GE(played, 0.05 - 1e-4);  // frame times add up in float
        }
    }
    EXPECT_TRUE(tw->IsComplete());
    // The time scale is global, so it is put back for the code that runs after this.
    Time::SetTimeScale(1.0f);
}

TEST_F(TweenTest, LoopsRestartBounceAndAccumulate) {
    struct Case {
        LoopType type;
        float atEnd;  // value after 3 loops of 0 -> 1
    };
    // With three loops Yoyo goes out, back and out again and so ends at 1, while Incremental
    // starts each loop where the last one ended and reaches 3.
    for (Case c : {Case{LoopType::Restart, 1.0f}, Case{LoopType::Yoyo, 1.0f}, Case{LoopType::Incremental, 3.0f}}) {
        t->SetLocalPosition({0, 0, 0});
        int steps = 0;
        TweenPtr tw = Tweens::LocalMoveX(t, 1.0f, 0.25f);
        tw->SetLoops(3, c.type).SetEase(Ease::Linear).OnStepComplete([&] { ++steps; });
        runtime.Frames(15 + 8);  // 0.25 s plus a bit more than half a loop
        float mid = t->localPosition().x;
        // After 23 frames the second loop is 8 of its 15 frames in, which is 0.533: Restart shows
        // that, Yoyo is on its way back at 0.467, and Incremental adds the finished first loop.
        float expected = c.type == LoopType::Restart ? 0.533f : c.type == LoopType::Yoyo ? 1 - 0.533f : 1.533f;
        EXPECT_NEAR(mid, expected, 0.01f);
        // 53 frames in all, past the 45 that three loops take. The tween must be over before steps
        // goes out of scope, because its callback refers to it.
        runtime.Frames(30);
        EXPECT_NEAR(t->localPosition().x, c.atEnd, 1e-5f) << static_cast<int>(c.type);
        EXPECT_TRUE(tw->IsComplete());
        // Three loops give two step calls: the last loop ends in completion and does not count as
        // a step.
        EXPECT_EQ(steps, 2);
        EXPECT_EQ(tw->CompletedLoops(), 3);
    }
}

TEST_F(TweenTest, TwoIncrementalHalfTurnsMakeOneFullTurn) {
    TweenPtr tw = Tweens::LocalRotate(t, {0, 180, 0}, 0.7f);
    tw->SetLoops(2, LoopType::Incremental).SetEase(Ease::Linear);
    runtime.Frames(42);  // 0.7 s
    EXPECT_TRUE(SameRotation(t->localRotation(), Quaternion::Euler(0, 180, 0)));
    runtime.Frames(21);  // 1.05 s: three quarters of a turn
    // The second loop goes on from 180 degrees and is half done, so it adds 90. Starting again
    // from 0 would give 90 instead of 270.
    EXPECT_TRUE(SameRotation(t->localRotation(), Quaternion::Euler(0, 270, 0)));
    EXPECT_FALSE(tw->IsComplete());
    runtime.Frames(21);  // 1.4 s
    EXPECT_TRUE(tw->IsComplete());
    EXPECT_TRUE(SameRotation(t->localRotation(), Quaternion::Identity()));
}

TEST_F(TweenTest, RotationTakesTheShortWayUnlessToldOtherwise) {
    t->SetLocalEulerAngles({0, 350, 0});
    // From 350 to 10 is 20 degrees through 0. The long way round would be at 180 half way.
    TweenPtr fast = Tweens::LocalRotate(t, {0, 10, 0}, 1.0f);
    fast->SetEase(Ease::Linear);
    runtime.Frames(30);
    EXPECT_TRUE(SameRotation(t->localRotation(), Quaternion::Identity()));  // half way is 0, through north
    runtime.Frames(30);
    t->SetLocalEulerAngles({0, 0, 0});
    // To 360 the short way is no turn at all; beyond 360 it is a full turn.
    TweenPtr none = Tweens::LocalRotate(t, {360, 0, 0}, 1.0f);
    // Looks half way, because at the end a full turn and no turn are the same rotation.
    runtime.Frames(30);
    EXPECT_TRUE(SameRotation(t->localRotation(), Quaternion::Identity()));
    // Lets this tween finish, so that it does not write to the rotation while the next one is
    // measured.
    runtime.Frames(30);
    TweenPtr full = Tweens::LocalRotate(t, {0, 360, 0}, 1.0f, RotateMode::FastBeyond360);
    full->SetEase(Ease::Linear);
    runtime.Frames(30);
    EXPECT_TRUE(SameRotation(t->localRotation(), Quaternion::Euler(0, 180, 0)));
}

TEST_F(TweenTest, ShakeStaysWithinItsStrengthAndComesBack) {
    struct Case {
        float randomness;
        bool snapping;
        bool fadeOut;
    };
    for (Case c : {Case{0, false, true}, Case{90, false, false}, Case{0, true, true}}) {
        // A fixed seed makes the random directions the same on every run.
        Random::InitState(7);
        t->SetLocalPosition({100, 200, 0});
        TweenPtr tw = Tweens::ShakePosition(t, 1.0f, 6.0f, 15, c.randomness, c.snapping, c.fadeOut);
        std::vector<Vector3> offsets;
        for (int i = 0; i < 60; ++i) {
            runtime.Frame();
            offsets.push_back(t->localPosition() - Vector3(100, 200, 0));
        }
        EXPECT_TRUE(tw->IsComplete());
        EXPECT_EQ(t->localPosition(), Vector3(100, 200, 0));
        float early = 0, late = 0, maxLen = 0;
        for (size_t i = 0; i < offsets.size(); ++i) {
            float len = offsets[i].Magnitude();
            maxLen = std::max(maxLen, len);
            // Early is the peak of the first 20 frames and late that of the last 20; with fade-out
            // the later peak must be smaller.
            if (i < 20) early = std::max(early, len);
            if (i >= 40) late = std::max(late, len);
            if (c.snapping) {
                EXPECT_FLOAT_EQ(offsets[i].x, std::round(offsets[i].x));
                EXPECT_FLOAT_EQ(offsets[i].y, std::round(offsets[i].y));
            }
            // Short offsets are left out because their direction is unreliable.
            if (c.randomness == 0 && len > 0.5f) {
                // Back and forth along one line: every offset is parallel to the first big one.
                Vector3 a = offsets[2].Normalized(), b = offsets[i].Normalized();
                // The absolute value accepts the swing to the other side. Snapping rounds x and y
                // separately and bends the direction, hence the wider tolerance.
                EXPECT_NEAR(std::fabs(Vector3::Dot(a, b)), 1.0f, c.snapping ? 0.2f : 1e-3f);
            }
        }
        // Rounding moves x and y by up to 0.5 each, which can lengthen an offset by sqrt(0.5),
        // about 0.707.
        EXPECT_LE(maxLen, 6.0f + (c.snapping ? 0.71f : 1e-4f));
        // A shake that barely moves would pass the upper bound, so at least half the strength has
        // to be reached.
        EXPECT_GT(maxLen, 3.0f);
        if (c.fadeOut) {
            EXPECT_LT(late, early);
        }
    }
}

TEST_F(TweenTest, WithoutAutoKillATweenReplaysFromTheStart) {
    t->SetLocalScale({0, 0, 0});
    int completed = 0;
    TweenPtr tw = Tweens::Scale(t, {1, 1, 1}, 0.5f);
    tw->SetAutoKill(false).SetDelay(0.1f).OnComplete([&] { ++completed; });
    // Delay and duration take 0.6 s, or 36 frames, so 40 are enough.
    runtime.Frames(40);
    EXPECT_TRUE(tw->IsComplete());
    EXPECT_TRUE(tw->IsActive());
    tw->Restart();
    EXPECT_EQ(t->localScale(), Vector3(0, 0, 0));  // back to the start at once
    runtime.Frames(6);                              // still in the delay
    EXPECT_EQ(t->localScale(), Vector3(0, 0, 0));
    // Restart plays the delay again, so the second run needs 36 frames too and gets 6 + 34.
    runtime.Frames(34);
    EXPECT_EQ(t->localScale(), Vector3(1, 1, 1));
    EXPECT_EQ(completed, 2);
}

TEST_F(TweenTest, ATweenDiesWithItsTarget) {
    int completed = 0;
    TweenPtr tw = Tweens::Scale(t, {2, 2, 2}, 0.5f);
    tw->OnComplete([&] { ++completed; });
    runtime.Frames(5);
    // The tween is only 5 of its 30 frames in. Losing its target kills it without completing it,
    // so the callback must stay silent.
    Object::Destroy(obj);
    runtime.Frames(60);
    EXPECT_FALSE(tw->IsActive());
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    tw->Restart();  // harmless on a dead tween
    runtime.Frame();
}

TEST_F(TweenTest, KillByTargetLeavesOthersAndCanComplete) {
    GameObject* other = GameObject::Create("Other");
    TweenPtr a = Tweens::Scale(t, {2, 2, 2}, 0.5f);
    TweenPtr b = Tweens::LocalMoveY(t, 5.0f, 0.5f);
    TweenPtr c = Tweens::Scale(other->transform(), {2, 2, 2}, 0.5f);
    int completed = 0;
    a->OnComplete([&] { ++completed; });
    // Returns how many tweens it killed: a and b share the target, c has another. The flag
    // completes them first, so the end value is set and the callback has run when the call
    // returns.
    EXPECT_EQ(Tweens::Kill(t, true), 2);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(t->localScale(), Vector3(2, 2, 2));  // completed at once
    EXPECT_FALSE(b->IsActive());
    EXPECT_TRUE(c->IsActive());
    // By label: only the tween carrying it.
    TweenPtr labelled = Tweens::Scale(t, {3, 3, 3}, 0.5f);
    labelled->SetId("open");
    TweenPtr other2 = Tweens::LocalMoveX(t, 1.0f, 0.5f);
    // Needs both target and label to match; other2 has the same target but no label, and plays on.
    EXPECT_EQ(Tweens::KillById(t, "open"), 1);
    EXPECT_FALSE(labelled->IsActive());
    EXPECT_TRUE(other2->IsActive());
}

TEST_F(TweenTest, MadeDuringAFrameItStartsOnTheNextOne) {
    struct Starter : Component {
        TweenPtr made;
        void Update() override {
            // Made once, in the middle of a frame; without the test every Update would replace it
            // with a new tween.
            if (!made) made = Tweens::LocalMoveX(transform(), 1.0f, 1.0f);
        }
    };
    auto* s = obj->AddComponent<Starter>();
    runtime.Frame();
    ASSERT_TRUE(s->made);
    // The frame that made the tween does not count towards it; otherwise it would begin with time
    // that passed before it existed.
    EXPECT_FLOAT_EQ(s->made->Elapsed(), 0.0f);
    runtime.Frame();
    EXPECT_NEAR(s->made->Elapsed(), kFrame, 1e-6f);
}

TEST_F(TweenTest, RoutinesCanAwaitCompletion) {
    struct Waiter : Component {
        bool done = false;
        // The coroutine keeps its own TweenPtr, so the tween is still there to wait on when it
        // kills itself at the end.
        Routine Run() {
            TweenPtr tw = Tweens::Scale(transform(), {0, 0, 0}, 0.5f);
            co_await tw->WaitForCompletion();
            done = true;
        }
    };
    auto* w = obj->AddComponent<Waiter>();
    w->StartCoroutine(w->Run());
    runtime.Frames(29);
    EXPECT_FALSE(w->done);
    // The tween ends on frame 30; the frame after it leaves room for the routine to resume.
    runtime.Frames(2);
    EXPECT_TRUE(w->done);
}

}  // namespace
}  // namespace eng
