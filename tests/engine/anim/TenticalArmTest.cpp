/*
 * Checks an inverse-kinematics arm by placing its target, solving, and comparing joints and solver
 * counters with values worked out by hand. Chain builds a bent row of four nodes under an optional
 * base, with the component on the last one. Tests then solve either directly through ResolveIK or
 * by running frames of the fixture's Runtime. Bone lengths and directions are measured from the
 * pose at set-up, so targets are moved after Chain is built.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "engine/anim/TenticalArm.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"

namespace eng {
namespace {

::testing::AssertionResult Near(Vector3 a, Vector3 b, float tolerance = 1e-4f) {
    if ((a - b).Magnitude() <= tolerance) return ::testing::AssertionSuccess();
    std::ostringstream s;
    s << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y << ", " << b.z << ")";
    return ::testing::AssertionFailure() << s.str();
}

/// Base > J0 > J1 > J2 > Tip, one metre per bone, bent: up, right, up (J0 at the base's origin).
struct Chain {
    Transform* base = nullptr;
    Transform* j[3] = {};
    Transform* tip = nullptr;
    TenticalArm* arm = nullptr;
    Transform* target = nullptr;

    explicit Chain(bool withBase = true, int chainLength = 3, Vector3 basePosition = {}) {
        Transform* parent = nullptr;
        if (withBase) {
            base = GameObject::Create("Base")->transform();
            base->SetPosition(basePosition);
            parent = base;
        }
        // Offsets are local to the previous node, so relative to the base the joints rest at
        // (0,0,0), (0,1,0) and (1,1,0), and the tip at (1,2,0).
        const Vector3 offsets[] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}};
        const char* names[] = {"J0", "J1", "J2", "Tip"};
        Transform* t[4];
        for (int i = 0; i < 4; ++i) {
            t[i] = GameObject::Create(names[i])->transform();
            t[i]->SetParent(parent, false);
            t[i]->SetLocalPosition(offsets[i]);
            parent = t[i];
        }
        j[0] = t[0], j[1] = t[1], j[2] = t[2], tip = t[3];
        target = GameObject::Create("Goal")->transform();
        target->SetPosition(tip->position());
        // Switched off so that adding the component does not run its set-up yet. With the object
        // active, set-up would use the default ChainLength and find no Target.
        tip->gameObject()->SetActive(false);
        arm = tip->gameObject()->AddComponent<TenticalArm>();
        arm->ChainLength = chainLength;
        arm->Target = target;
        tip->gameObject()->SetActive(true);  // set-up runs here
    }
};

struct TenticalArmTest : ::testing::Test {
    Runtime runtime;
    Log::Capture log;
};

TEST_F(TenticalArmTest, SetUpRecordsTheChainInRootSpace) {
    Chain c(true, 3, {5, 0, 0});
    // The chain length counts bones, so three bones need four nodes, ordered from the top joint to
    // the tip. Root is the parent of Bones[0].
    ASSERT_EQ(c.arm->Bones.size(), 4u);
    EXPECT_EQ(c.arm->Bones[0].Get(), c.j[0]);
    EXPECT_EQ(c.arm->Bones[3].Get(), c.tip);
    EXPECT_EQ(c.arm->Root.Get(), c.base);
    EXPECT_FLOAT_EQ(c.arm->CompleteLength, 3.0f);
    EXPECT_TRUE(Near(c.arm->StartDirectionSucc[1], {1, 0, 0}));
    EXPECT_TRUE(Near(c.arm->StartDirectionSucc[3], {0, 0, 0}));  // the target starts on the tip
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(TenticalArmTest, ATargetAtOrBeyondFullReachStraightensTheChainWithoutIterating) {
    struct Case {
        const char* name;
        Vector3 target;
    };
    // The distances from J0 are 3, 8 and about 6.93 against a reach of 3, so the first case pins
    // the boundary itself to straightening.
    const Case cases[] = {
        {"exactly at full reach", {3, 0, 0}}, {"beyond", {0, 0, -8}}, {"diagonal", {4, 4, 4}}};
    for (const Case& k : cases) {
        Chain c;
        c.target->SetPosition(k.target);
        c.arm->ResolveIK();
        EXPECT_EQ(c.arm->lastPasses, 0) << k.name;
        // With one-metre bones, joint i lands i metres along d. For the target (0, 0, -8), d is
        // (0, 0, -1), so J2 ends at z = -2 and the tip at z = -3.
        const Vector3 d = k.target.Normalized();
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(Near(c.j[i]->position(), d * static_cast<float>(i))) << k.name << " joint " << i;
        EXPECT_TRUE(Near(c.tip->position(), d * 3.0f)) << k.name;
        // Each bone now points along d: its initial direction turned onto d.
        EXPECT_TRUE(Near(c.j[1]->rotation() * Vector3(1, 0, 0), d)) << k.name;
    }
}

TEST_F(TenticalArmTest, FullSnapBackMakesTheResultIndependentOfThePreviousFrame) {
    // Both targets in this test lie about 2 metres from J0, inside the reach of 3, so the solves
    // iterate and could carry over the pose they start from.
    const Vector3 goal(1.5f, 1.2f, 0.6f);
    Chain fresh;
    fresh.target->SetPosition(goal);
    fresh.arm->ResolveIK();

    Chain moved;
    moved.target->SetPosition({-1.0f, 1.5f, 1.0f});
    moved.arm->ResolveIK();
    moved.target->SetPosition(goal);
    moved.arm->ResolveIK();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Near(moved.j[i]->position(), fresh.j[i]->position())) << "joint " << i;
    EXPECT_TRUE(Near(moved.tip->position(), goal, 0.01f));

    // Without the snap-back the earlier pose shows through.
    Chain loose;
    loose.arm->SnapBackStrength = 0.0f;
    loose.target->SetPosition({-1.0f, 1.5f, 1.0f});
    loose.arm->ResolveIK();
    loose.target->SetPosition(goal);
    loose.arm->ResolveIK();
    // A wider tolerance is stricter here: J1 must differ by more than a millimetre, so rounding
    // noise cannot pass for a kept pose.
    EXPECT_FALSE(Near(loose.j[1]->position(), fresh.j[1]->position(), 1e-3f));
}

TEST_F(TenticalArmTest, OnePassWhenTheTipIsAlreadyWithinDelta) {
    struct Case {
        const char* name;
        Vector3 offset;  // of the target from the tip's initial place
        int passes;
    };
    // A positive count is matched exactly, and -1 asks for more than one. A target on the tip
    // still counts one pass, unlike a straightened chain, which reports zero.
    const Case cases[] = {
        {"on the tip", {0, 0, 0}, 1},
        {"within delta", {0.0004f, 0, 0}, 1},
        {"further off", {0.3f, -0.4f, 0.2f}, -1},  // more than one
    };
    for (const Case& k : cases) {
        Chain c;
        c.target->SetPosition(c.tip->position() + k.offset);
        c.arm->ResolveIK();
        if (k.passes > 0)
            EXPECT_EQ(c.arm->lastPasses, k.passes) << k.name;
        else
            EXPECT_GT(c.arm->lastPasses, 1) << k.name;
        EXPECT_LE(c.arm->lastPasses, c.arm->Iterations) << k.name;
    }
}

TEST_F(TenticalArmTest, AChangedChainLengthRebuildsOnTheNextSolve) {
    Chain c(true, 2);
    ASSERT_EQ(c.arm->Bones.size(), 3u);
    EXPECT_EQ(c.arm->Root.Get(), c.j[0]);
    EXPECT_FLOAT_EQ(c.arm->CompleteLength, 2.0f);
    // ResolveIK has to notice the new value by itself. The total must come out as 3; adding the
    // new bones to the old sum would give 2 + 3 = 5.
    c.arm->ChainLength = 3;
    c.target->SetPosition({0, 0, 5});
    c.arm->ResolveIK();
    ASSERT_EQ(c.arm->Bones.size(), 4u);
    EXPECT_EQ(c.arm->Root.Get(), c.base);
    EXPECT_FLOAT_EQ(c.arm->CompleteLength, 3.0f);  // summed afresh
    EXPECT_TRUE(Near(c.tip->position(), {0, 0, 3}));
}

TEST_F(TenticalArmTest, AChainAtTheTopOfTheTreeSolvesInWorldSpace) {
    Chain c(false, 3);
    EXPECT_EQ(c.arm->Root.Get(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    c.target->SetPosition({1.2f, 1.9f, 0.4f});
    c.arm->ResolveIK();
    EXPECT_TRUE(Near(c.tip->position(), {1.2f, 1.9f, 0.4f}, 0.01f));
    EXPECT_TRUE(Near(c.j[0]->position(), {0, 0, 0}));  // the first node never moves
    for (int i = 0; i < 3; ++i) {
        Transform* next = i < 2 ? c.j[i + 1] : c.tip;
        EXPECT_NEAR((next->position() - c.j[i]->position()).Magnitude(), 1.0f, 1e-3f) << "bone " << i;
    }
}

TEST_F(TenticalArmTest, TheChainFollowsItsRootAndTheTipTurnsWithTheTarget) {
    Chain c(true, 3);
    c.base->SetPositionAndRotation({10, 0, 0}, Quaternion::Euler(0, 90, 0));
    // Going through the base's transform keeps the goal about 2 metres from J0 after the move and
    // turn, so it stays reachable.
    c.target->SetPosition(c.base->TransformPoint({1.5f, 1.2f, 0.6f}));
    // Compared in world space below: the tip takes on this 30-degree turn alone, without the
    // base's 90 degrees mixed in.
    c.target->SetRotation(Quaternion::Euler(0, 0, 30));
    c.arm->ResolveIK();
    EXPECT_TRUE(Near(c.tip->position(), c.target->position(), 0.01f));
    EXPECT_TRUE(Near(c.j[0]->position(), {10, 0, 0}));
    // The tip turns by the target's turn since set-up (it started at identity).
    EXPECT_LT(Quaternion::Angle(c.tip->rotation(), Quaternion::Euler(0, 0, 30)), 0.05f);
}

TEST_F(TenticalArmTest, ThePoleBendsTheMiddleJointsTowardsIt) {
    for (float side : {-1.0f, 1.0f}) {
        Chain c(true, 3);
        Transform* pole = GameObject::Create("Pole")->transform();
        pole->SetPosition({0, 1.5f, 3.0f * side});
        c.arm->Pole = pole;
        // The target is 2.2 metres above J0 on a 3-metre chain, which leaves slack to bow. The
        // rest pose has z = 0 throughout, so a z offset shows the pole at work. Multiplying by
        // side turns both cases into one check: -0.5 * -1 = 0.5.
        c.target->SetPosition({0, 2.2f, 0});
        c.arm->ResolveIK();
        EXPECT_TRUE(Near(c.tip->position(), {0, 2.2f, 0}, 0.01f)) << side;
        EXPECT_GT(c.j[1]->position().z * side, 0.2f) << side;
        EXPECT_GT(c.j[2]->position().z * side, 0.2f) << side;
    }
}

TEST_F(TenticalArmTest, AMissingTargetIsMadeAtTheTip) {
    GameObject* a = GameObject::Create("Stem");
    GameObject* tip = GameObject::Create("Tentacle Tip");
    tip->transform()->SetParent(a->transform(), false);
    tip->transform()->SetLocalPosition({0, 2, 0});
    auto* arm = tip->AddComponent<TenticalArm>();
    // Awake ran already and failed: ChainLength 2 is more than the tip's ancestors.
    arm->ChainLength = 1;
    ASSERT_TRUE(arm->Init());
    ASSERT_TRUE(arm->Target);
    EXPECT_EQ(arm->Target->gameObject()->name(), "Tentacle Tip Target");
    EXPECT_TRUE(Near(arm->Target->position(), {0, 2, 0}));
}

TEST_F(TenticalArmTest, AChainLongerThanItsAncestorsLogsOnceAndLeavesTheNodesAlone) {
    // The tip has four ancestors, J2, J1, J0 and the base, so seven bones cannot be built.
    Chain c(true, 7);
    EXPECT_EQ(log.Count("The chain value is longer than the ancestor chain!"), 1);
    const Vector3 before = c.tip->position();
    c.target->SetPosition({2, 0, 0});
    // Five frames give a per-frame error the chance to repeat. The position is then compared
    // exactly, because a chain that failed to build must not be written to at all.
    for (int i = 0; i < 5; ++i) runtime.Frame();
    EXPECT_EQ(c.tip->position(), before);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(c.arm->ChainProblem(), "The chain value is longer than the ancestor chain!");
    c.arm->ChainLength = 3;  // mended at run time: the next solve builds the chain
    runtime.Frame();
    EXPECT_TRUE(Near(c.tip->position(), {2, 0, 0}, 0.01f));
}

TEST_F(TenticalArmTest, DisabledArmsDoNotSolve) {
    Chain c;
    c.arm->SetEnabled(false);
    const Vector3 before = c.tip->position();
    c.target->SetPosition({0, 0, 3});
    runtime.Frames(3);
    EXPECT_EQ(c.tip->position(), before);
    c.arm->SetEnabled(true);
    runtime.Frame();
    EXPECT_TRUE(Near(c.tip->position(), {0, 0, 3}));
}

}  // namespace
}  // namespace eng
