/*
 * Steps the panel animations frame by frame and reads the panel's transform and active flag
 * between frames. The fixture builds one panel and sets the global time scale, a helper call
 * starts a tween, and the runtime's frames carry it forward. Thirty frames stand for half a
 * second, so the frame counts in the tests are durations in sixtieths of a second. Time scale and
 * the list of active tweens are global, so each test has to leave the time scale as it found it.
 */
#include "game/ui/UIHelper.h"

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/fx/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiEvents.h"
#include "game/ui/UiGameTypes.h"
#include "tests/engine/ui/UiTestScene.h"

namespace game {
namespace {

using eng::test::UiTestScene;

struct HelperFixture {
    UiTestScene s;
    eng::GameObject* panel = nullptr;
    /// Menus slow the game to 0.01 while panels open; the shop runs at 1.
    explicit HelperFixture(float timeScale = 0.01f) {
        RegisterUiGameTypes();
        panel = eng::UiFactory::CreatePanel("Settings", s.root(), {0.1f, 0.3f}, {0.9f, 0.7f})->gameObject();
        eng::Time::SetTimeScale(timeScale);
    }
    // The scale is static and outlives the fixture, so leaving 0.01 behind would slow whatever
    // test runs next.
    ~HelperFixture() { eng::Time::SetTimeScale(1.0f); }
    float Scale() const { return panel->transform()->localScale().x; }
};

TEST(UIHelper, ScaleUpGrowsFromZeroInHalfASecondOfRealTime) {
    HelperFixture f;
    eng::TweenPtr tw = UIHelper::PlayScaleUpEffect(f.panel);
    // At scale 0.01, thirty frames are only 0.005 s of game time, so the tween can finish on
    // schedule only by ignoring the scale.
    EXPECT_TRUE(eng::Tweens::DefaultIgnoreTimeScale());
    EXPECT_TRUE(tw->ignoresTimeScale());
    EXPECT_FLOAT_EQ(f.Scale(), 0);
    f.s.runtime->Frames(15);
    // Halfway through the time the panel is already past half size, so the growth runs ahead of a
    // linear one.
    EXPECT_GT(f.Scale(), 0.5f);
    EXPECT_LT(f.Scale(), 1.0f);
    f.s.runtime->Frames(15);
    EXPECT_FLOAT_EQ(f.Scale(), 1);
}

TEST(UIHelper, ScaleDownHidesThePanelAndTheNextScaleUpGrowsItAgain) {
    HelperFixture f;
    eng::TweenPtr close = UIHelper::ScaleDownAndCloseAsync(f.panel);
    // Frame 29 is the last one with the panel visible and frame 30 hides it, which pins the length
    // to the frame.
    f.s.runtime->Frames(29);
    EXPECT_TRUE(f.panel->activeSelf());
    f.s.runtime->Frame();
    EXPECT_FALSE(f.panel->activeSelf());
    EXPECT_FLOAT_EQ(f.Scale(), 0);  // the hidden panel keeps scale 0
    f.s.runtime->Frames(30);
    EXPECT_FLOAT_EQ(f.Scale(), 0);
    // The scale-up is called on a panel the caller has already switched on, and it starts again
    // from 0.
    f.panel->SetActive(true);
    UIHelper::PlayScaleUpEffect(f.panel);
    EXPECT_FLOAT_EQ(f.Scale(), 0);
    f.s.runtime->Frames(30);
    EXPECT_FLOAT_EQ(f.Scale(), 1);
    EXPECT_TRUE(f.panel->activeSelf());
}

TEST(UIHelper, OpeningAgainWhileClosingKeepsThePanelOpen) {
    HelperFixture f;
    UIHelper::ScaleDownAndCloseAsync(f.panel);
    // The close is a third done. If opening did not cancel it, its end would still hide the panel,
    // and 60 more frames run well past that point.
    f.s.runtime->Frames(10);
    UIHelper::PlayScaleUpEffect(f.panel);
    f.s.runtime->Frames(60);
    EXPECT_TRUE(f.panel->activeSelf());
    EXPECT_FLOAT_EQ(f.Scale(), 1);
}

TEST(UIHelper, ARoutineCanAwaitTheClose) {
    HelperFixture f;
    struct Closer : eng::Component {
        eng::GameObject* target = nullptr;
        bool closed = false;
        eng::Routine Run() {
            co_await UIHelper::ScaleDownAndCloseAsync(target)->WaitForCompletion();
            // Records the panel's state at the moment the routine resumes, so it is true only if
            // the hiding happened before the waiting routine was woken.
            closed = !target->activeSelf();
        }
    };
    auto* c = f.s.canvasObject->AddComponent<Closer>();
    c->target = f.panel;
    c->StartCoroutine(c->Run());
    // Thirty frames for the tween and two spare for the routine to start and resume.
    f.s.runtime->Frames(32);
    EXPECT_TRUE(c->closed);
}

TEST(UIHelper, SuccessfulPurchaseTurnsOnceInOnePointFourSeconds) {
    HelperFixture f(1.0f);
    eng::Transform* t = f.panel->transform();
    UIHelper::PlaySuccesfulPurchaseAnimation(f.panel);
    // The turn takes 84 frames, 1.4 s, and 42 of them give the half turn.
    f.s.runtime->Frames(42);
    // Compares by angle, since a quaternion and its negative describe the same rotation.
    EXPECT_LT(eng::Quaternion::Angle(t->localRotation(), eng::Quaternion::Euler(0, 180, 0)), 0.05f);
    f.s.runtime->Frames(21);
    float angle = 0;
    eng::Vector3 axis;
    t->localRotation().ToAngleAxis(angle, axis);
    // Checked between the half and the full turn, because at the identity rotation the axis means
    // nothing. The sign depends on which way round the rotation is expressed, hence the absolute
    // value.
    EXPECT_NEAR(std::fabs(axis.y), 1.0f, 1e-3f);  // about the vertical axis only
    f.s.runtime->Frames(21);
    EXPECT_LT(eng::Quaternion::Angle(t->localRotation(), eng::Quaternion::Identity()), 0.05f);
    EXPECT_EQ(eng::Tweens::ActiveCount(), 0);
}

TEST(UIHelper, FailedPurchaseShakesAndSettlesBack) {
    HelperFixture f(1.0f);
    eng::Vector3 home = f.panel->transform()->localPosition();
    UIHelper::PlayFailedPurchaseAnimation(f.panel);
    float maxOff = 0;
    // Frames 1 to 59 are watched for the largest offset. The sixtieth is left for the check that
    // the panel is back exactly at home.
    for (int i = 0; i < 59; ++i) {
        f.s.runtime->Frame();
        maxOff = std::max(maxOff, (f.panel->transform()->localPosition() - home).Magnitude());
    }
    EXPECT_GT(maxOff, 2.0f);
    EXPECT_LE(maxOff, 6.0f + 1e-4f);
    f.s.runtime->Frame();
    EXPECT_EQ(f.panel->transform()->localPosition(), home);
}

TEST(UIHelper, EventListsCanCallTheOperations) {
    HelperFixture f;
    // The operation is called by its name on the panel, so the component has to be there to
    // receive it.
    f.panel->AddComponent<UIHelper>();
    EXPECT_TRUE(eng::UiEvents::Call(f.panel, "", "ScaleDownAndClose", eng::UiArgument::None()));
    f.s.runtime->Frames(31);
    EXPECT_FALSE(f.panel->activeSelf());
}

}  // namespace
}  // namespace game
