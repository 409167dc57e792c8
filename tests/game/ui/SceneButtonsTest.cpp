/*
 * Tests the small components behind scene buttons, doors and the floating key text. Level buttons
 * read their number from a label and pass it to a screen controller, for which a recording fake
 * stands in; the exit button goes through GameManager instead. A floor button sets Open on its
 * doors and steps their Blend each frame, and DoorAnimator only turns Blend into a pose. KeyText
 * moves and fades a separate text object in physics steps, then removes its own object. Each
 * fixture builds its scene in code, in the order the components need.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/ButtonActivate.h"
#include "game/ui/ButtonInit.h"
#include "game/ui/DoorAnimator.h"
#include "game/ui/KeyText.h"
#include "game/ui/MenuScreens.h"
#include "game/ui/UiGameTypes.h"
#include "tests/engine/ui/UiTestScene.h"
#include "tests/game/progress/ProgressTestSupport.h"

namespace game {
namespace {

using eng::test::UiTestScene;

// Records the requested level numbers in order, so a test sees both what was asked for and how
// often.
class FakeMenu : public eng::Component, public MenuScreens {
public:
    std::vector<int> loads;
    void OnLoadLevelButton(int n) override { loads.push_back(n); }
};

struct ButtonFixture {
    UiTestScene s;
    FakeMenu* menu = nullptr;
    eng::Button* button = nullptr;
    ButtonInit* init = nullptr;
    ButtonFixture() {
        RegisterUiGameTypes();
        menu = eng::GameObject::Create("UIManager")->AddComponent<FakeMenu>();
        button = eng::UiFactory::CreateButton("LevelButton", s.root(), "", {300, 300});
        eng::Text* number = eng::UiFactory::CreateText("Number", button->transform(), "", 80, eng::Color::White(), {300, 200});
        init = button->gameObject()->AddComponent<ButtonInit>();
        init->levelNumber = number;
        // The call names its operation as a string, so a tap must find OnClick on the target
        // object at run time.
        eng::UiEventCall call;
        call.target = button->gameObject();
        call.operation = "OnClick";
        button->onClick.calls.push_back(call);  // wired as a scene file wires it
        s.runtime->Frame();
    }
};

// The only test that takes the whole route from a tap through the button's wired call to the
// controller; the others call OnClick directly.
TEST(ButtonInit, TappingALevelButtonLoadsItsNumber) {
    ButtonFixture f;
    f.init->levelNumber->text = "7";
    f.s.Tap({540, 960});
    EXPECT_EQ(f.menu->loads, std::vector<int>{7});
}

TEST(ButtonInit, NumbersThatDoNotParseOnlyLog) {
    // The whole text has to be a number: 7a is refused rather than read as 7. Spaces around a
    // number are accepted, as the 12 below shows, but a space alone is not.
    for (const char* text : {"", "abc", "7a", " "}) {
        ButtonFixture f;
        eng::Log::Capture cap;
        f.init->levelNumber->text = text;
        f.init->OnClick();
        EXPECT_TRUE(f.menu->loads.empty()) << text;
        EXPECT_EQ(cap.Count("Trying to load a level that may be locked or does not exist"), 1) << text;
    }
    ButtonFixture f;
    f.init->levelNumber->text = " 12 ";
    f.init->OnClick();
    EXPECT_EQ(f.menu->loads, std::vector<int>{12});
}

TEST(ButtonInit, WithoutAScreenControllerItSaysSo) {
    ButtonFixture f;
    eng::Object::Destroy(f.menu->gameObject());
    // The frame lets the destruction take effect before the button looks for a controller.
    f.s.runtime->Frame();
    eng::Log::Capture cap;
    f.init->levelNumber->text = "3";
    f.init->OnClick();
    EXPECT_TRUE(cap.Contains("Level button: no screen controller in the scene to load level 3"));
}

TEST(ExitButton, ReloadsTheCurrentLevelOnItsMainMenu) {
    eng::Runtime runtime;
    testsupport::TempDataDir dir;
    testsupport::SmallCatalogues catalogues{3};
    testsupport::RecordingSceneLoader scenes;
    RegisterProgressTypes();
    RegisterUiGameTypes();
    eng::GameObject* go = eng::GameObject::Create("Game Manager");
    GameManager* gm = nullptr;
    {
        eng::ActivationBatch batch;
        gm = go->AddComponent<GameManager>();
        catalogues.AssignTo(gm);
    }
    runtime.RunFor(0.6);  // the first level is loading: play has begun
    ASSERT_TRUE(gm->CurrentLevel());
    EXPECT_FALSE(gm->ShouldShowMainMenu);
    auto* exit = eng::GameObject::Create("Exit")->AddComponent<ExitButton>();
    exit->OnExitButton();
    EXPECT_TRUE(gm->ShouldShowMainMenu);
    // The list is not cleared after start-up, so its single entry is the exit button's own load.
    EXPECT_EQ(scenes.loads, std::vector<std::string>{"Level 1"});
}

TEST(ExitButton, WithoutAProgressControllerItSaysSo) {
    eng::Runtime runtime;
    eng::Log::Capture cap;
    eng::GameObject::Create("Exit")->AddComponent<ExitButton>()->OnExitButton();
    EXPECT_TRUE(cap.Contains("Exit button: no GameManager to return to the main menu with"));
}

struct DoorFixture {
    eng::Runtime runtime;
    ButtonActivate* button = nullptr;
    std::vector<DoorAnimator*> doors;
    DoorFixture() {
        RegisterUiGameTypes();
        button = eng::GameObject::Create("Floor Button")->AddComponent<ButtonActivate>();
        for (int i = 0; i < 2; ++i) {
            auto* d = eng::GameObject::Create("Door")->AddComponent<DoorAnimator>();
            doors.push_back(d);
            // The button holds its doors by object, so both can share one name.
            button->door.push_back(d->gameObject());
        }
    }
};

TEST(ButtonActivate, StandingOnItOpensTheDoorsStepByStep) {
    DoorFixture f;
    // The button does not need to know who stands on it, so no collider is passed.
    f.button->OnTriggerStay(nullptr);
    for (DoorAnimator* d : f.doors) EXPECT_TRUE(d->GetBool("Open"));
    f.runtime.Frames(25);
    EXPECT_NEAR(f.doors[0]->GetFloat("Blend"), 0.5f, 1e-4f);  // 0.02 per frame, not per second
    f.button->OnTriggerExit(nullptr);
    EXPECT_FALSE(f.doors[1]->GetBool("Open"));
    f.runtime.Frames(10);
    // Ten closing frames take 10 * 0.02 = 0.2 off the 0.5 reached above.
    EXPECT_NEAR(f.doors[1]->GetFloat("Blend"), 0.3f, 1e-4f);
}

TEST(ButtonActivate, BlendOvershootsByLessThanAStepAndThenStays) {
    struct Case {
        bool open;
        float start;
        float after;
    };
    // Blend is compared with its limit before the step and not clamped after it: 0.99 is below 1,
    // so it becomes 1.01 and then rests, while exactly 1 takes no step. Closing mirrors this at 0.
    for (Case c : {Case{true, 0.99f, 1.01f}, Case{false, 0.01f, -0.01f}, Case{true, 1.0f, 1.0f}, Case{false, 0.0f, 0.0f}}) {
        DoorFixture f;
        f.doors[0]->SetBool("Open", c.open);
        f.doors[0]->SetFloat("Blend", c.start);
        f.runtime.Frame();
        EXPECT_NEAR(f.doors[0]->GetFloat("Blend"), c.after, 1e-5f);
        f.runtime.Frames(5);
        EXPECT_NEAR(f.doors[0]->GetFloat("Blend"), c.after, 1e-5f);
    }
}

TEST(ButtonActivate, DoorsWithoutParametersAreSkipped) {
    DoorFixture f;
    // An object without an animator and an empty entry must both be passed over, in the trigger
    // call and in the frame's step.
    f.button->door.push_back(eng::GameObject::Create("Wall"));
    f.button->door.push_back(nullptr);
    f.button->OnTriggerStay(nullptr);
    f.runtime.Frame();
    EXPECT_NEAR(f.doors[0]->Blend, 0.02f, 1e-6f);
}

// No floor button exists here, so Blend stays where it is set. At 0.5 the door is halfway to
// openPosition, z 1 of 2, and turned by 45 degrees.
TEST(DoorAnimator, BlendsBetweenTheClosedAndOpenPoses) {
    eng::Runtime runtime;
    auto* d = eng::GameObject::Create("Door")->AddComponent<DoorAnimator>();
    d->openPosition = {0, 0, 2};
    d->SetFloat("Blend", 0.5f);
    runtime.Frame();
    EXPECT_EQ(d->transform()->localPosition(), eng::Vector3(0, 0, 1));
    EXPECT_LT(eng::Quaternion::Angle(d->transform()->localRotation(), eng::Quaternion::Euler(0, 45, 0)), 0.01f);
    d->SetFloat("Blend", 1.01f);  // an overshoot draws the open pose
    runtime.Frame();
    EXPECT_EQ(d->transform()->localPosition(), eng::Vector3(0, 0, 2));
    d->SetFloat("Speed", 3.0f);
    EXPECT_FLOAT_EQ(d->GetFloat("Speed"), 3.0f);
}

struct KeyTextFixture {
    eng::Runtime runtime;
    eng::GameObject* moving = nullptr;
    eng::Text* label = nullptr;
    KeyText* key = nullptr;
    eng::GameObject* holder = nullptr;
    // KeyText is handed no pointers: the anchors' names and the tag are what it has to go by, so
    // they must exist before it is added. The text starts away from both anchors and KeyText under
    // a parent, so that moving and detaching can be seen.
    explicit KeyTextFixture(float distance) {
        RegisterUiGameTypes();
        eng::GameObject::Create("KeyTextStartPosition")->transform()->SetPosition({0, 0, 0});
        eng::GameObject::Create("KeyTextEndPosition")->transform()->SetPosition({distance, 0, 0});
        moving = eng::GameObject::Create("Key");
        moving->SetTag("KeyText");
        moving->transform()->SetPosition({5, 5, 5});
        moving->AddComponent<eng::RectTransform>();
        label = moving->AddComponent<eng::Text>();
        holder = eng::GameObject::Create("Holder");
        eng::GameObject* g = eng::GameObject::Create("Floating");
        g->transform()->SetParent(holder->transform(), false);
        key = g->AddComponent<KeyText>();
    }
};

// No frame is run, so all of this must have happened by the time AddComponent returned.
TEST(KeyText, StartsAtTheStartAnchorAndDetachesItself) {
    KeyTextFixture f(100);
    EXPECT_EQ(f.moving->transform()->position(), eng::Vector3(0, 0, 0));
    EXPECT_EQ(f.key->transform()->parent(), nullptr);
    EXPECT_FLOAT_EQ(f.key->transperancy, 255);
    EXPECT_EQ(f.key->text.Get(), f.label);
}

TEST(KeyText, EachPhysicsStepDriftsAndFades) {
    KeyTextFixture f(100);
    f.runtime.Frames(2);  // one physics step of 0.02 s in the first two frames
    ASSERT_EQ(eng::Time::State().fixedStepCount, 1);
    // speed = 0 * 0.0015 + 0.1; alpha 255 -> 255 * (1 - 0.035); moved 0.02 * 0.1 of the way.
    EXPECT_FLOAT_EQ(f.key->calculatedSpeed, 0.1f);
    // One step leaves 255 * 0.965 = 246.075, and the text has moved 0.2 of the 100 units.
    EXPECT_NEAR(f.key->transperancy, 255 * (1 - 0.035f), 1e-3f);
    EXPECT_NEAR(f.moving->transform()->position().x, 100 * 0.002f, 1e-4f);
    EXPECT_NEAR(f.label->color.a, f.key->transperancy, 1e-3f);
    EXPECT_FLOAT_EQ(f.label->color.r, 1.0f);
}

TEST(KeyText, ArrivingTurnsTheTextOpaqueWhiteAndRemovesItsObject) {
    KeyTextFixture f(1.5f);
    // KeyText destroys its own object, which leaves the fixture's key pointer dangling. The handle
    // turns false instead and ends the loop; 20000 frames is the limit if it never arrives.
    eng::Handle<eng::GameObject> self(f.key->gameObject());
    for (int i = 0; i < 20000 && self; ++i) f.runtime.Frame();
    EXPECT_FALSE(self);
    EXPECT_EQ(f.label->color, eng::Color::White());
    // Arrival means coming within one unit of the end, so the anchors stand 1.5 apart to make it
    // travel first.
    EXPECT_LT(eng::Vector3::Distance(f.moving->transform()->position(), {1.5f, 0, 0}), 1.0f);
}

}  // namespace
}  // namespace game
