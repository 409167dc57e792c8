/*
 * Checks the on-screen jump button by sending it pointer events and reading the "Jump" axis that
 * it drives. A press lasts at least 0.15 s, so that a short tap is not missed.
 */
#include <gtest/gtest.h>

#include "RagdollTestWorld.h"
#include "engine/core/Input.h"
#include "game/ragdoll/JumpButton.h"

namespace {

TEST(JumpButton, PressesTheJumpAxisWhileHeldAndForAMomentAfterATap) {
    ragdoll_test::RagdollTestWorld w;  // 0.02 s frames
    auto* button = eng::GameObject::Create("Jump Button")->AddComponent<game::JumpButton>();
    const eng::PointerEvent e;
    button->OnPointerDown(e);
    EXPECT_EQ(eng::Input::GetAxisRaw("Jump"), 1.0f);
    w.Steps(20);  // held
    EXPECT_EQ(eng::Input::GetAxisRaw("Jump"), 1.0f);
    button->OnPointerUp(e);
    // The hold of 0.4 s is longer than the minimum, so the release takes effect at once.
    w.Steps(1);
    EXPECT_EQ(eng::Input::GetAxisRaw("Jump"), 0.0f);

    button->OnPointerDown(e);  // a quick tap
    button->OnPointerUp(e);
    w.Steps(5);  // 0.1 s
    EXPECT_EQ(eng::Input::GetAxisRaw("Jump"), 1.0f);
    w.Steps(5);  // past 0.15 s
    EXPECT_EQ(eng::Input::GetAxisRaw("Jump"), 0.0f);

    button->OnPointerDown(e);
    // Disabling ends the press immediately, without waiting for the minimum time.
    button->SetEnabled(false);  // a button that goes away lets go
    EXPECT_EQ(eng::Input::GetAxisRaw("Jump"), 0.0f);
}

}  // namespace
