/*
 * Runs the shipped player prefab in a physics scene and checks how input, jumping, throwing and
 * knock-downs act on its body, joint drive and animator. The stiffness of the joint tells the
 * state: stiff when grounded, looser in the air, nearly limp when knocked down. Most tests set an
 * input or call the controller, step the world for a set time and read the result, so their waits
 * are tied to the controller's own delays.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "RagdollTestWorld.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Resources.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Joystick.h"
#include "game/ragdoll/KnockDown.h"
#include "game/ragdoll/PlayerController.h"

namespace {

using eng::Quaternion;
using eng::Vector3;
using ragdoll_test::RagdollTestWorld;
using ragdoll_test::WorldOptions;

/// The shipped animated player ("Characters/Animated Player") in the tests' physics scene.
struct Player {
    eng::AssetPtr<eng::Prefab> prefab;
    eng::GameObject* root = nullptr;
    game::PlayerController* controller = nullptr;
    eng::Rigidbody* body = nullptr;
    eng::ConfigurableJoint* joint = nullptr;
    eng::Animator* animator = nullptr;

    // `feet` is the point on the ground; the root is placed 0.9 above it. A negative spring keeps
    // the prefab's own value. If the prefab does not load, all pointers stay null.
    explicit Player(Vector3 feet, float authoredSpring = -1.0f) {
        prefab = eng::Resources::Load<eng::Prefab>("Characters/Animated Player");
        if (!prefab) return;
        // Written to the prefab before it is instantiated, so that the new player starts with this
        // spring.
        if (authoredSpring >= 0.0f)
            prefab->root()->GetComponent<eng::ConfigurableJoint>()->slerpDrive.positionSpring = authoredSpring;
        root = eng::InstantiatePrefab(*prefab, feet + Vector3(0, 0.9f, 0), Quaternion::Identity());
        controller = root->GetComponent<game::PlayerController>();
        body = root->GetComponent<eng::Rigidbody>();
        joint = root->GetComponent<eng::ConfigurableJoint>();
        animator = controller->animatorPlayer.Get();
    }
    // Tells which drive is active: 15000 is DriveOn, 1000 is DriveUp and 50 is DriveOff.
    float Spring() const { return joint->slerpDrive.positionSpring; }
};

struct PlayerControllerTest : ::testing::Test {};

TEST_F(PlayerControllerTest, TheShippedPlayerIsWiredToItsRootAndFigure) {
    RagdollTestWorld w;
    Player p({});
    ASSERT_NE(p.controller, nullptr);
    EXPECT_EQ(p.controller->ragdollPlayer.Get(), p.root);
    ASSERT_NE(p.animator, nullptr);
    EXPECT_TRUE(p.animator->IsBound());
    EXPECT_TRUE(p.controller->joystickEnabled);
    EXPECT_EQ(p.controller->DriveOn.positionSpring, 15000.0f);
    EXPECT_EQ(p.controller->DriveUp.positionSpring, 1000.0f);
    EXPECT_EQ(p.controller->DriveOff.positionSpring, 50.0f);
    // The three drives share zero damping and unlimited force, so the spring alone sets them
    // apart.
    for (const eng::JointDrive* d : {&p.controller->DriveOn, &p.controller->DriveUp, &p.controller->DriveOff}) {
        EXPECT_EQ(d->positionDamper, 0.0f);
        EXPECT_TRUE(std::isinf(d->maximumForce));
    }
}

TEST_F(PlayerControllerTest, TheFirstStepLeavesTheDriveAsAuthoredOnTheGroundAndLoosensItInTheAir) {
    struct Case {
        const char* name;
        float feetHeight;
        float spring;  // after the first physics step
        bool inAir;
    };
    // 8000 belongs to none of the three drives, so finding it after the step proves that the
    // controller left the spring alone.
    const Case cases[] = {{"standing on the ground", 0.0f, 8000.0f, false}, {"dropped from 3 m", 3.0f, 1000.0f, true}};
    for (const Case& k : cases) {
        RagdollTestWorld w;
        Player p({0, k.feetHeight, 0}, 8000.0f);
        w.Steps(1);
        EXPECT_EQ(p.Spring(), k.spring) << k.name;
        EXPECT_EQ(p.controller->inAir, k.inAir) << k.name;
    }
}

// The joystick gives x = vertical and z = -horizontal, the axes give x = horizontal and z =
// vertical. A stick at (-0.6, 0.8) thus becomes (0.8, 0, 0.6) or (-0.6, 0, 0.8), both of length 1.
TEST_F(PlayerControllerTest, JoystickAndAxesMapToTheInputDifferently) {
    struct Case {
        const char* name;
        bool joystick;
        float horizontal, vertical;
        Vector3 input;
    };
    const Case cases[] = {
        {"joystick up", true, 0.0f, 1.0f, {1, 0, 0}},
        {"joystick right", true, 1.0f, 0.0f, {0, 0, -1}},
        {"joystick half left and up", true, -0.6f, 0.8f, {0.8f, 0, 0.6f}},
        {"axes up", false, 0.0f, 1.0f, {0, 0, 1}},
        {"axes right", false, 1.0f, 0.0f, {1, 0, 0}},
        {"axes half left and up", false, -0.6f, 0.8f, {-0.6f, 0, 0.8f}},
    };
    for (const Case& k : cases) {
        WorldOptions o;
        o.withJoystick = k.joystick;
        RagdollTestWorld w(o);
        Player p({});
        EXPECT_EQ(p.controller->joystickEnabled, k.joystick) << k.name;
        w.Stick(k.horizontal, k.vertical);
        w.Seconds(1.0f);  // smoothed axes settle
        const Vector3 in = p.controller->InputDirection;
        EXPECT_NEAR(in.x, k.input.x, 0.02f) << k.name;
        EXPECT_NEAR(in.z, k.input.z, 0.02f) << k.name;
        EXPECT_NEAR(p.controller->InputMagnitude, k.input.Magnitude(), 0.02f) << k.name;
        // The blend value is a copy of the magnitude, hence the much tighter tolerance.
        EXPECT_NEAR(p.animator->GetFloat("BlendVertical"), p.controller->InputMagnitude, 1e-6f) << k.name;
    }
}

TEST_F(PlayerControllerTest, WalksAlongItsFacingAndTurnsTowardsTheInput) {
    RagdollTestWorld w;
    Player p({});
    w.Stick(0.0f, 1.0f);  // joystick up: input along +x
    w.Seconds(2.0f);
    const Vector3 facing = p.root->transform()->forward();
    // 0.95 allows about 18 degrees between the facing and +x.
    EXPECT_GT(facing.x, 0.95f);  // turned from +z to the input
    const Vector3 v = p.body->velocity();
    EXPECT_GT(v.x, 0.8f * p.controller->moveSpeed);
    EXPECT_LT(std::fabs(v.z), 1.0f);
    EXPECT_GT(p.root->transform()->position().x, 4.0f);
    EXPECT_EQ(p.animator->GetCurrentAnimatorStateInfo(0).name, "DirectionMotion");
    EXPECT_GT(p.root->transform()->up().y, 0.95f);  // upright on DriveOn
}

TEST_F(PlayerControllerTest, JumpsOnANewPressOnlyAndLandsOnDriveOn) {
    eng::Log::Capture log;
    RagdollTestWorld w;
    Player p({});
    w.Steps(10);
    w.Key("space", true);
    w.Seconds(0.1f);
    EXPECT_TRUE(p.controller->isJumping);
    EXPECT_EQ(p.Spring(), 1000.0f);
    EXPECT_EQ(p.animator->GetCurrentAnimatorStateInfo(0).name, "Jump");
    // Still close to jumpForce after 0.1 s, because the push is in force for 0.2 s.
    EXPECT_NEAR(p.body->velocity().y, p.controller->jumpForce, 0.5f);
    w.Seconds(0.2f);  // the push lasts 0.2 s, then the player is airborne
    EXPECT_FALSE(p.controller->jumping);
    EXPECT_TRUE(p.controller->inAir);
    // Long enough to come down again with the key still held. The single log entry shows that
    // landing does not trigger another jump.
    w.Seconds(2.0f);  // held key: no second jump
    EXPECT_EQ(log.Count("PLAYER JUMPED"), 1);
    EXPECT_FALSE(p.controller->inAir);
    EXPECT_EQ(p.Spring(), 15000.0f);
    EXPECT_EQ(log.Count("PLAYER LANDED"), 1);
    EXPECT_EQ(p.animator->GetCurrentAnimatorStateInfo(0).name, "DirectionMotion");
    w.Key("space", false);
    // A new press counts only once the axis has returned to 0; pressing again too early would look
    // like the same press.
    w.Seconds(0.5f);  // the smoothed axis falls back to 0
    w.Key("space", true);
    w.Seconds(0.1f);
    EXPECT_EQ(log.Count("PLAYER JUMPED"), 2);
}

TEST_F(PlayerControllerTest, ASecondThrowWithinHalfASecondKeepsThePoseAndTheFirstClearEndsIt) {
    RagdollTestWorld w;
    Player p({});
    w.Steps(5);
    // The switch goes through the controller's update, which clears it, whereas Throw() further
    // down is called directly.
    p.controller->testThrowAnimation = true;
    w.Steps(1);
    EXPECT_FALSE(p.controller->testThrowAnimation);  // one shot
    EXPECT_TRUE(p.controller->throwAnimation);
    EXPECT_FLOAT_EQ(p.animator->GetFloat("BlendVertical"), -1.0f);
    w.Seconds(0.3f);
    EXPECT_FLOAT_EQ(p.animator->GetFloat("BlendVertical"), -1.0f);  // the input does not override the pose
    // This throw comes at 0.3 s and schedules its own clear for 0.8 s, but leaves the first one,
    // due at 0.5 s, in place.
    p.controller->Throw();
    EXPECT_TRUE(p.controller->throwAnimation);
    w.Seconds(0.22f);  // 0.52 s after the first throw
    EXPECT_FALSE(p.controller->throwAnimation);
    EXPECT_TRUE(p.controller->IsInvoking(&game::PlayerController::clearThrowAnimation));  // the second clear waits
    // Now 0.82 s, past the second clear. The pose is already over, so the blend value follows the
    // resting input again.
    w.Seconds(0.3f);
    EXPECT_FALSE(p.controller->IsInvoking(&game::PlayerController::clearThrowAnimation));
    EXPECT_FLOAT_EQ(p.animator->GetFloat("BlendVertical"), 0.0f);
}

TEST_F(PlayerControllerTest, KnockDownSensorActsOnlyStrictlyAboveTenMetresASecond) {
    struct Case {
        float speed;
        bool knocked;
    };
    const Case cases[] = {{9.0f, false}, {10.0f, false}, {10.01f, true}, {25.0f, true}};
    for (const Case& k : cases) {
        // A new world for each case, since a knocked-down player would keep its loose drive.
        RagdollTestWorld w;
        Player p({});
        w.Steps(2);
        eng::GameObject* ball = eng::GameObject::Create("Swinging Ball");
        ball->transform()->SetPosition({20, 5, 0});
        auto* rb = ball->AddComponent<eng::Rigidbody>();
        // Without gravity and without a step the ball keeps exactly the speed set, which the case
        // at 10.0 relies on.
        rb->useGravity = false;
        auto* sensor = ball->AddComponent<game::KnockDown>();
        sensor->Player_Controller = p.controller;
        rb->SetVelocity({k.speed, 0, 0});
        // The contact is given no speed, and the ball is far from the player; the sensor goes by
        // the velocity of its own body.
        sensor->OnCollisionEnter(ragdoll_test::ContactWith(p.root));
        EXPECT_EQ(p.Spring(), k.knocked ? 50.0f : 15000.0f) << k.speed;
    }
}

TEST_F(PlayerControllerTest, KnockedDownItFallsAndOnlyTheNextLandingRestoresDriveOn) {
    eng::Log::Capture log;
    RagdollTestWorld w;
    Player p({});
    w.Steps(10);
    // Tips the player over. Without the push it could stay upright on the loose drive, and no
    // landing would follow.
    p.root->GetComponent<eng::Rigidbody>()->AddTorque({0, 0, 2000}, eng::ForceMode::Impulse);
    p.controller->KnockDown();
    EXPECT_EQ(log.Count("PLAYER KNOCKED DOWN"), 1);
    EXPECT_EQ(p.Spring(), 50.0f);
    bool wentDown = false;
    // Waits up to 5 s and stops once the player has both fallen and got DriveOn back.
    for (int i = 0; i < 250 && !(wentDown && p.Spring() == 15000.0f); ++i) {
        w.Steps(1);
        // An up vector with y below 0.5 is tilted by more than 60 degrees.
        if (p.root->transform()->up().y < 0.5f) wentDown = true;
        if (!wentDown) {
            EXPECT_EQ(p.Spring(), 50.0f) << "step " << i;  // standing still counts as no landing
        }
    }
    EXPECT_TRUE(wentDown);
    EXPECT_EQ(p.Spring(), 15000.0f);  // fallen over, up again on DriveUp, then landed
    EXPECT_EQ(log.Count("PLAYER LANDED"), 1);
    w.Seconds(1.5f);
    EXPECT_GT(p.root->transform()->up().y, 0.9f);
}

TEST_F(PlayerControllerTest, AContactWhileAirborneLoosensTheDrive) {
    RagdollTestWorld w;
    Player p({0, 5, 0});
    w.Steps(1);
    ASSERT_TRUE(p.controller->inAir);
    // The first airborne step has already loosened the drive to 1000. Stiffening it by hand makes
    // sure that the value below comes from the contact.
    p.joint->slerpDrive.positionSpring = 15000.0f;
    p.controller->OnCollisionEnter(ragdoll_test::ContactWith(w.floor));
    EXPECT_EQ(p.Spring(), 1000.0f);
}

TEST_F(PlayerControllerTest, WithoutControlsOnlyTheThrowSwitchActs) {
    RagdollTestWorld w;
    Player p({});
    p.controller->useControls = false;
    w.Stick(0, 1);
    p.controller->testThrowAnimation = true;
    // Shorter than the 0.5 s a throw lasts, so the pose is still on, while the pushed stick leaves
    // no trace in the input or the velocity.
    w.Seconds(0.4f);
    EXPECT_TRUE(p.controller->throwAnimation);
    EXPECT_EQ(p.controller->InputMagnitude, 0.0f);
    EXPECT_LT(p.body->velocity().Magnitude(), 0.5f);
}

}  // namespace
