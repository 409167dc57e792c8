// The throw button (hands found late, every hand released, the keyboard key), the movement
// dust and its follower, and the scene-preparation tool.
#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Joystick.h"
#include "game/props/FollowPlayer.h"
#include "game/props/ObjectThrowingManager.h"
#include "game/props/ParticleEmitController.h"
#include "game/ragdoll/UIButtonThrown.h"
#include "game/ragdoll/HandContact.h"
#include "tests/game/props/PropsTestSupport.h"

using eng::Vector3;
using game::ParticleEmitController;
using game::UIButtonThrown;

namespace {

// The first press meets an empty hand list. The hands are created only after the button has run a
// frame, so finding two of them shows that the look-up is repeated until it succeeds, not done
// once at the start.
TEST(ThrowButton, WithoutHandsItDoesNothingAndKeepsLookingUntilTheMoverArrives) {
    eng::Runtime runtime;
    auto* button = eng::GameObject::Create("Throw Button")->AddComponent<UIButtonThrown>();
    runtime.Frame();
    button->ThrowObject();
    EXPECT_TRUE(button->handContact.empty());
    auto* left = eng::GameObject::Create("Hand L")->AddComponent<game::HandContact>();
    auto* right = eng::GameObject::Create("Hand R")->AddComponent<game::HandContact>();
    runtime.Frame();
    ASSERT_EQ(button->handContact.size(), 2u);
    // Set by hand, so that the change to false can only come from the press.
    left->canPickUp = right->canPickUp = true;
    button->ThrowObject();
    EXPECT_FALSE(left->canPickUp);
    EXPECT_FALSE(right->canPickUp);
    // Undoes the press for both hands at once; calling it directly spares the test any waiting.
    button->allowThrowing();
    EXPECT_TRUE(left->canPickUp);
    EXPECT_TRUE(right->canPickUp);
}

// The keyboard key and the gamepad's B button press it, once per press each.
TEST(ThrowButton, TheKeyAndTheGamepadButtonPressItOncePerPress) {
    // A new runtime for each key keeps the held key and the hand of one pass out of the next.
    for (const std::string key : {"f", "joystick button 1"}) {
        eng::Runtime runtime;
        eng::GameObject::Create("Throw Button")->AddComponent<UIButtonThrown>();
        auto* hand = eng::GameObject::Create("Hand L")->AddComponent<game::HandContact>();
        runtime.Frame();
        hand->canPickUp = true;
        runtime.input().SetKey(key, true);
        runtime.Frame();
        EXPECT_FALSE(hand->canPickUp) << key;
        // The hand is made ready again while the key stays down. A button that reacted to the held
        // state instead of the press would clear it in the next frame.
        hand->canPickUp = true;
        runtime.Frame();  // still held: no second press
        EXPECT_TRUE(hand->canPickUp) << key;
        runtime.input().SetKey(key, false);
    }
}

// One row: the distance moved in a frame, the upper size limit, whether the joystick is steered,
// and the size expected.
struct DustCase {
    float distancePerFrame;
    float maxSize;
    bool steering;
    float size;
};

class DustSize : public ::testing::TestWithParam<DustCase> {};

TEST_P(DustSize, GrowsWithTheDistanceMovedWithinItsLimits) {
    const DustCase& c = GetParam();
    // At 1/60 s a frame, a distance of 0.1 is a speed of 6 and gives 0.8333 before the limits;
    // 0.01 gives a tenth of that. The tolerance covers the rounded 0.8333.
    EXPECT_NEAR(ParticleEmitController::ParticleSizeFor(c.distancePerFrame, 1.0f / 60.0f, c.maxSize, c.steering),
                c.size, 1e-3f);
}

// The same distance of 0.1 with two upper limits shows that the cap is the argument, not a
// constant. A released joystick gives 0 and skips the lower limit, while steering without moving
// still gets 0.25.
INSTANTIATE_TEST_SUITE_P(Dust, DustSize,
                         ::testing::Values(DustCase{0.01f, 0.5f, true, 0.25f},    // 0.083 raised to 0.25
                                           DustCase{0.1f, 0.5f, true, 0.5f},      // 0.83 limited to 0.5
                                           DustCase{0.1f, 1.0f, true, 0.8333f},   // within the limits
                                           DustCase{0.1f, 0.5f, false, 0.0f},     // joystick released
                                           DustCase{0.0f, 0.5f, true, 0.25f}));   // steering against a wall

// The joystick is tagged from the start and the mover only later, so the two look-ups are seen to
// succeed independently.
TEST(Dust, FollowsTheJoystickAndTheMoverOnceBothAreThere) {
    eng::Runtime runtime;
    eng::GameObject* stickObject = eng::GameObject::Create("Joystick");
    stickObject->SetTag("Joystick");
    stickObject->AddComponent<eng::Joystick>();
    eng::GameObject* mover = eng::GameObject::Create("Mover");
    eng::GameObject* dust = eng::GameObject::Create("Dust");
    auto* ps = dust->AddComponent<eng::ParticleSystem>();
    auto* emitter = dust->AddComponent<ParticleEmitController>();
    auto* follow = dust->AddComponent<game::FollowPlayer>();
    follow->offset = {0, 0.05f, 0};
    emitter->AmountOfParticles = 20;
    emitter->ParticleLifeTime = 0.8f;
    runtime.Frame();
    EXPECT_FALSE(emitter->joystick) << "looked up half a second after start";
    // Passes the half-second mark of the joystick look-up while the mover is still untagged.
    runtime.RunFor(0.6);
    EXPECT_TRUE(emitter->joystick);
    EXPECT_FLOAT_EQ(ps->main.startSize.constant(), 0.0f) << "joystick at rest";
    EXPECT_EQ(dust->transform()->position(), Vector3(0, 0, 0)) << "no mover yet";

    // The tag is what makes the mover findable; the dust has to pick it up although it appeared
    // late.
    mover->SetTag("Player");
    runtime.input().SetAnalogAxis("Horizontal", 1.0f);
    for (int i = 0; i < 30; ++i) {
        // Moved before the frame runs, so that the frame sees a displacement of 0.1.
        mover->transform()->Translate({0.1f, 0, 0}, eng::Space::World);
        runtime.Frame();
    }
    EXPECT_NEAR(emitter->Direction.x, 1.0f, 1e-3f);
    EXPECT_FLOAT_EQ(ps->main.startSize.constant(), 0.5f) << "0.1 per frame: the default limit";
    EXPECT_FLOAT_EQ(ps->emission.rateOverTime.constant(), 20.0f);
    EXPECT_FLOAT_EQ(ps->main.startLifetime.constant(), 0.8f);
    // Nothing moved the mover after the last frame, so equality means the dust follows without
    // lagging behind.
    EXPECT_EQ(dust->transform()->position(), mover->transform()->position() + Vector3(0, 0.05f, 0));

    runtime.input().SetAnalogAxis("Horizontal", 0.0f);
    runtime.Frames(2);
    EXPECT_FLOAT_EQ(ps->main.startSize.constant(), 0.0f) << "released: no visible dust";
}

TEST(ObjectThrowingManager, PreparesOnlyThePropsThatLackTheComponent) {
    eng::Runtime runtime;
    auto tpl = propstest::BoxTemplate();
    game::ObjectThrowing* ready = propstest::MakeProp("Ready", {0, 1, 0});
    // The last argument leaves ObjectThrowing out, so MakeProp returns null and the prop is
    // fetched by name below.
    propstest::MakeProp("Bare", {3, 1, 0}, {1, 1, 1}, {1, 1, 1}, false);
    eng::GameObject* bare = eng::GameObject::Find("Bare");
    auto* manager = eng::GameObject::Create("Props Setup")->AddComponent<game::ObjectThrowingManager>();
    manager->boxTemplate = tpl;
    manager->Throwables = {ready->transform(), bare->transform()};
    runtime.Frame();
    EXPECT_EQ(bare->GetComponent<game::ObjectThrowing>(), nullptr) << "nothing happens during play by itself";
    // Both props are in the list. Only the bare one gets a component and the template; the ready
    // one keeps its null template, so the manager does not fill in what an existing component
    // lacks.
    manager->AddThrowableClassToThrowables();
    ASSERT_NE(bare->GetComponent<game::ObjectThrowing>(), nullptr);
    EXPECT_EQ(bare->GetComponent<game::ObjectThrowing>()->BoxTemplate, tpl);
    EXPECT_EQ(ready->BoxTemplate, nullptr) << "left alone";
    EXPECT_EQ(ready->gameObject()->GetComponents<game::ObjectThrowing>().size(), 1u);
}

}  // namespace
