// Scripted runs of the whole mover, as a player would see it: standing, walking, turning,
// being knocked down and getting up, climbing stairs, hopping, and carrying a box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "RagdollTestWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/ragdoll/APRController.h"
#include "game/ragdoll/BallLauncher.h"
#include "game/ragdoll/HandContact.h"

using eng::Vector3;
using game::APRController;
using game::PartIndex;
using ragdoll_test::RagdollTestWorld;

namespace {

// The figure gets 0.5 s to settle before its hip height is taken as the reference for the later
// height checks. The 0.85 m floor on that height stops a test whose mover has already sagged,
// since every comparison with it would be meaningless.
struct MoverBehaviour : ::testing::Test {
    RagdollTestWorld w;
    APRController* m = nullptr;
    float standingHeight = 0.0f;
    void SetUp() override {
        m = w.SpawnMover();
        ASSERT_NE(m, nullptr);
        w.Seconds(0.5f);
        standingHeight = w.HipsPosition().y;
        ASSERT_GT(standingHeight, 0.85f);
    }
    /// Fastest speed of any part, m/s.
    float FastestPart() const {
        // Taking the maximum over all the parts means the figure counts as resting when even a
        // loose hand or foot has slowed down.
        float v = 0;
        for (int i = 0; i < PartIndex::Count; ++i) v = std::max(v, m->PartBody(i)->velocity().Magnitude());
        return v;
    }
};

}  // namespace

TEST_F(MoverBehaviour, StandsForAMinuteOnFlatGround) {
    // The starting values lie outside the hips' range, so the first sample replaces both. The 3000
    // steps of 0.02 s make up the minute.
    float low = 10, high = 0;
    const Vector3 start = w.HipsPosition();
    for (int i = 0; i < 3000; ++i) {
        w.Steps(1);
        ASSERT_TRUE(m->balanced) << "at " << i * 0.02f << " s";
        low = std::min(low, w.HipsPosition().y);
        high = std::max(high, w.HipsPosition().y);
    }
    EXPECT_LT(high - low, 0.05f) << "the hips' height stays steady";
    const Vector3 drift = w.HipsPosition() - start;
    // Drift is measured in the ground plane, since the height has its own check above.
    EXPECT_LT(std::hypot(drift.x, drift.z), 0.2f) << "the hips stay where they stood";
}

TEST_F(MoverBehaviour, WalksTenMetresAtAboutItsSpeedWithAlternatingSteps) {
    const float z0 = w.HipsPosition().z;
    w.Stick(0, 1);
    int steps = 0;
    // Each flag is latched once seen, because the two step flags need not be set at the moment the
    // walk ends.
    bool right = false, left = false;
    // The cap of 1000 steps, or 20 s, ends the loop for a mover that gets stuck.
    while (w.HipsPosition().z - z0 < 10.0f && steps < 1000) {
        w.Steps(1);
        ++steps;
        ASSERT_FALSE(m->isRagdoll) << "at " << steps * 0.02f << " s";
        right = right || m->StepRight;
        left = left || m->StepLeft;
    }
    const float seconds = steps * 0.02f;
    // The limit is the time at full moveSpeed plus 2 s for getting under way: a moveSpeed of 5
    // would allow 10 / 5 + 2 = 4 s.
    EXPECT_LE(seconds, 10.0f / m->moveSpeed + 2.0f);
    EXPECT_TRUE(right && left);
    EXPECT_LT(std::fabs(w.HipsPosition().x), 0.5f) << "straight";
    EXPECT_LT(std::fabs(w.HipsYaw()), 10.0f) << "facing its way";
}

TEST_F(MoverBehaviour, TurnsHalfAroundUnderTheJoystickInUnderASecondAndAHalf) {
    w.Stick(0, 1);
    w.Seconds(1.5f);
    w.Stick(0, -1);
    int steps = 0;
    // HipsYaw() wraps at 180 degrees, so the absolute value accepts a turn to either side: 170 and
    // -170 both count as turned. The cap of 200 steps is looser than the limit checked below,
    // which allows fewer than 75 steps.
    while (std::fabs(w.HipsYaw()) < 165.0f && steps < 200) {
        w.Steps(1);
        ++steps;
        ASSERT_FALSE(m->isRagdoll);
    }
    EXPECT_LT(steps * 0.02f, 1.5f);
    w.Seconds(1.0f);
    EXPECT_FALSE(m->isRagdoll);
    EXPECT_GT(std::fabs(w.HipsYaw()), 160.0f) << "and keeps facing its new way";
}

TEST_F(MoverBehaviour, AHeavyBallKnocksItDownAndItStandsUpByItself) {
    eng::GameObject* ball = eng::GameObject::Create("Ball");
    // The ball starts 1.2 m behind the hips and above them. At 25 m/s it covers 0.5 m per step, so
    // it arrives within a few steps, and its speed lies above the knock-out limit of 20.
    ball->transform()->SetPosition(w.HipsPosition() + Vector3(0, 0.35f, -1.2f));
    ball->AddComponent<eng::SphereCollider>()->radius = 0.15f;
    auto* body = ball->AddComponent<eng::Rigidbody>();
    body->mass = 5.0f;
    body->SetVelocity(Vector3(0, 0, 25));
    bool knocked = false;
    // The flag is polled after each step and the loop stops at the first knock-out, so a later
    // recovery cannot hide it.
    for (int i = 0; i < 20 && !knocked; ++i) {
        w.Steps(1);
        knocked = m->isRagdoll;
    }
    ASSERT_TRUE(knocked);
    // It falls, comes to rest, and is up again within 4 s of resting.
    int steps = 0;
    // The fall gets at most 400 steps, or 8 s, to settle. The 4 s for standing up are counted from
    // here, not from the hit.
    while (FastestPart() > 0.5f && steps < 400) {
        w.Steps(1);
        ++steps;
    }
    ASSERT_LT(steps, 400) << "never came to rest";
    // The peak height is followed from rest through one more second after standing, so an
    // overshoot just after the mover is up is caught too.
    float highest = 0;
    bool up = false;
    for (int i = 0; i < 200 && !up; ++i) {
        w.Steps(1);
        highest = std::max(highest, w.HipsPosition().y);
        // Balance alone is not enough: the hips must also be within 0.15 m of their standing
        // height, which rules out a crouched or half-risen figure.
        up = m->balanced && !m->isRagdoll && w.HipsPosition().y > standingHeight - 0.15f;
    }
    EXPECT_TRUE(up);
    w.Seconds(1.0f);
    highest = std::max(highest, w.HipsPosition().y);
    EXPECT_TRUE(m->balanced);
    EXPECT_LT(highest, standingHeight + 0.25f) << "standing up must not launch the figure";
}

TEST_F(MoverBehaviour, ClimbsStairsOfFifteenCentimetresWithoutFalling) {
    // Each box reaches from the floor to its own top, so the stairs have no gaps beneath. For k =
    // 3 the top is 0.6 m and the box spans z from 2.85 to 3.3, where the landing begins at the
    // same height.
    for (int k = 0; k < 4; ++k) {
        const float top = 0.15f * (k + 1);
        w.AddGroundBox({0, top * 0.5f, 1.5f + 0.45f * k + 0.225f}, {4, top, 0.45f}, "Stair");
    }
    w.AddGroundBox({0, 0.3f, 1.5f + 1.8f + 2.0f}, {4, 0.6f, 4.0f}, "Landing");
    w.Stick(0, 1);
    int steps = 0;
    // The mover has 150 steps, or 3 s, to reach z = 5, which lies well inside the landing's span
    // from 3.3 to 7.3.
    while (w.HipsPosition().z < 5.0f && steps < 150) {
        w.Steps(1);
        ++steps;
        ASSERT_FALSE(m->isRagdoll) << "fell at " << steps * 0.02f << " s";
    }
    // The landing is 0.6 m up, so 0.45 m lets the hips ride 0.15 m lower than when standing.
    EXPECT_GT(w.HipsPosition().y, standingHeight + 0.45f) << "up on the landing";
}

TEST_F(MoverBehaviour, StumblesOverASmallBumpButStaysUp) {
    // The bump rises 0.08 m above the floor and spans z from 1.85 to 2.15, across the mover's
    // path.
    w.AddGroundBox({0, 0.04f, 2.0f}, {4, 0.08f, 0.3f}, "Bump");
    w.Stick(0, 1);
    for (int i = 0; i < 100; ++i) {
        w.Steps(1);
        ASSERT_FALSE(m->isRagdoll) << "fell at " << i * 0.02f << " s";
    }
    // Passing 5 m within the 100 steps, or 2 s, shows that the bump did not hold the mover up for
    // long.
    EXPECT_GT(w.HipsPosition().z, 5.0f);
}

TEST_F(MoverBehaviour, TheJumpButtonMakesItHop) {
    // The key stays down for all 100 steps while the peak is recorded. The second after its
    // release gives the mover time to land before the final checks.
    w.Key("space", true);
    float highest = 0;
    for (int i = 0; i < 100; ++i) {
        w.Steps(1);
        highest = std::max(highest, w.HipsPosition().y);
    }
    w.Key("space", false);
    w.Seconds(1.0f);
    EXPECT_GT(highest - standingHeight, 0.2f);
    EXPECT_LT(highest - standingHeight, 1.2f);
    EXPECT_TRUE(m->balanced);
    EXPECT_FALSE(m->inAir) << "landed";
}

TEST_F(MoverBehaviour, GrabsABoxOnContactAndCarriesItFiveMetres) {
    // A mover's box: an 0.8 m carton of 5 kg, its top where the hands meet it.
    eng::GameObject* box = w.AddProp({0, 0.4f, 2.5f}, {0.8f, 0.8f, 0.8f}, 5.0f);
    auto* boxBody = box->GetComponent<eng::Rigidbody>();
    w.Stick(0, 1);
    int steps = 0;
    // Either hand is enough to count as a grab. The step counter runs on into the carrying loop,
    // so 600 there is a limit of 12 s for both phases together.
    while (!(m->GrabLeft->hasJoint || m->GrabRight->hasJoint) && steps < 150) {
        w.Steps(1);
        ++steps;
    }
    ASSERT_LT(steps, 150) << "the hands never took the box";
    // The distance is measured from where the box was taken, so any pushing before the grab does
    // not count.
    const float z0 = boxBody->position().z;
    while (boxBody->position().z - z0 < 5.0f && steps < 600) {
        w.Steps(1);
        ++steps;
        ASSERT_TRUE(m->GrabLeft->hasJoint || m->GrabRight->hasJoint) << "dropped at " << steps * 0.02f << " s";
    }
    EXPECT_GE(boxBody->position().z - z0, 5.0f);
    EXPECT_LT(Vector3::Distance(boxBody->position(), w.HipsPosition()), 1.5f) << "the box comes along with the mover";
    EXPECT_FALSE(m->isRagdoll);
}

TEST_F(MoverBehaviour, TheSandboxLauncherKnocksTheMoverDownOnItsKey) {
    eng::GameObject* g = eng::GameObject::Create("Launcher");
    g->transform()->SetPosition(w.HipsPosition() + Vector3(6, 0.5f, -3));
    auto* launcher = g->AddComponent<game::BallLauncher>();
    // With a negative delay no timed shot is expected. The check after five steps confirms it, so
    // the one shot counted later comes from the key.
    launcher->firstShotDelay = -1.0f;
    w.Steps(5);
    EXPECT_EQ(launcher->shots(), 0) << "no timed shot";
    w.Key("b", true);
    w.Steps(1);
    w.Key("b", false);
    EXPECT_EQ(launcher->shots(), 1);
    bool knocked = false;
    // The ball has 30 steps, or 0.6 s, to reach the mover and knock it out.
    for (int i = 0; i < 30 && !knocked; ++i) {
        w.Steps(1);
        knocked = m->isRagdoll;
    }
    EXPECT_TRUE(knocked);
}
