#include "game/ui/TransitionOverlay.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace game {
namespace {

// The shipped shutter and its timing are played in the level play tests; here, the overlay
// without its state machine.
TEST(TransitionOverlay, WithoutAnAnimatorItSaysSoOnceAndStaysInert) {
    eng::Runtime runtime;
    auto* overlay = eng::GameObject::Create("Level Transition")->AddComponent<TransitionOverlay>();
    runtime.Frame();
    eng::Log::Capture cap;
    overlay->SetTrigger("FinishedLevel");
    overlay->SetTrigger("FinishedLevel");
    EXPECT_EQ(cap.Count("TransitionOverlay on Level Transition has no Animator: no transition plays"), 1);
    EXPECT_EQ(cap.Count("TRANSITION: FinishedLevel"), 0);
    // The level loader finds it by the trigger interface.
    EXPECT_EQ(overlay->gameObject()->GetComponent<TransitionTrigger>(), overlay);
}

}  // namespace
}  // namespace game
