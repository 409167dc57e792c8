/*
 * Sends taps, drags and mouse presses into a UI scene and checks which control reacts. Buttons are
 * placed in canvas units, and touch points are converted to screen pixels before they are sent.
 * Listeners log each click or toggle change in order, so a test can compare the whole log and also
 * catch extra or missing events. Where a test drives the input state itself, it runs a frame after
 * each change, because press, move and release have to be seen one after the other.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiTestScene.h"

namespace eng {
namespace {

using test::UiTestScene;

// The listeners keep a pointer to this object, so it must stay where it is, neither moved nor
// destroyed, while a watched button can still be clicked.
struct Clicks {
    std::vector<std::string> who;
    void Watch(Button* b) {
        std::string name = b->gameObject()->name();
        b->onClick.AddListener([this, name] { who.push_back(name); });
    }
};

// The position is relative to the parent, or to the scene's root when none is given. At {0, 0} a
// 300x120 button covers x from -150 to 150 and y from -60 to 60 around that origin.
Button* MakeButton(UiTestScene& s, const std::string& name, Vector2 pos, Transform* parent = nullptr) {
    Button* b = UiFactory::CreateButton(name, parent ? parent : s.root(), name, {300, 120});
    b->rectTransform()->SetAnchoredPosition(pos);
    return b;
}

// Screen point of a canvas point (the test canvas is 1080x1920 at scale 1, centred).
Vector2 Screen(Vector2 canvasPoint) { return canvasPoint + Vector2{540, 960}; }

TEST(EventRouting, TapClicksTheButtonAndRemembersItAsJustPressed) {
    UiTestScene s;
    Clicks c;
    Button* play = MakeButton(s, "Play", {0, 0});
    c.Watch(play);
    s.Tap(Screen({10, 10}));
    EXPECT_EQ(c.who, std::vector<std::string>{"Play"});
    ASSERT_NE(EventSystem::current(), nullptr);
    EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), play->gameObject());
    s.Tap(Screen({0, 500}));  // nothing there
    EXPECT_EQ(c.who.size(), 1u);
}

TEST(EventRouting, TheTopmostElementTakesThePress) {
    UiTestScene s;
    Clicks c;
    Button* below = MakeButton(s, "Below", {0, 0});
    Button* above = MakeButton(s, "Above", {100, 0});  // later sibling: drawn on top
    c.Watch(below);
    c.Watch(above);
    // Below spans x -150 to 150 and Above spans -50 to 250. So x = 50 lies on both, and x = -120
    // on Below alone.
    s.Tap(Screen({50, 0}));    // overlap
    s.Tap(Screen({-120, 0}));  // only the lower one
    EXPECT_EQ(c.who, (std::vector<std::string>{"Above", "Below"}));
}

TEST(EventRouting, ADisabledButtonIgnoresTapsAndStillCoversWhatIsBelow) {
    UiTestScene s;
    Clicks c;
    Button* below = MakeButton(s, "Below", {0, 0});
    Button* above = MakeButton(s, "Above", {0, 0});
    c.Watch(below);
    c.Watch(above);
    above->SetInteractable(false);
    s.Tap(Screen({0, 0}));
    // Empty means that Below was not clicked either: the disabled button takes the hit and does
    // nothing with it.
    EXPECT_TRUE(c.who.empty());
    above->Press();  // a press from code obeys the same rule
    EXPECT_TRUE(c.who.empty());
    above->SetInteractable(true);
    s.runtime->Frames(10);
    above->Press();
    EXPECT_EQ(c.who, std::vector<std::string>{"Above"});
}

TEST(EventRouting, HiddenAndPassThroughElementsAreNotHit) {
    UiTestScene s;
    Clicks c;
    Button* below = MakeButton(s, "Below", {0, 0});
    Button* hidden = MakeButton(s, "Hidden", {0, 0});
    c.Watch(below);
    c.Watch(hidden);
    // Made last at the same spot, Hidden would take the tap if it were active.
    hidden->gameObject()->SetActive(false);
    Image* glass = UiFactory::CreateImage("Glass", s.root(), nullptr, Color(1, 1, 1, 0.2f), {1080, 1920});
    // The image covers the whole canvas in front of both buttons, so without this it would take
    // the tap.
    glass->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    s.Tap(Screen({0, 0}));
    EXPECT_EQ(c.who, std::vector<std::string>{"Below"});
}

TEST(EventRouting, ReleasingAwayFromTheButtonDoesNotClick) {
    UiTestScene s;
    Clicks c;
    Button* b = MakeButton(s, "B", {0, 0});
    c.Watch(b);
    Input::State().TouchBegin(0, Screen({0, 0}));
    s.runtime->Frame();
    EXPECT_TRUE(b->IsPressed());
    // The release is 600 units above the centre, far beyond the button's half height of 60. The
    // pressed state must still be cleared, though no click follows.
    Input::State().TouchEnd(0, Screen({0, 600}));
    s.runtime->Frame();
    EXPECT_TRUE(c.who.empty());
    EXPECT_FALSE(b->IsPressed());
}

TEST(EventRouting, DraggingAListOverAButtonScrollsInsteadOfClicking) {
    UiTestScene s;
    Clicks c;
    Image* bg = UiFactory::CreateImage("Scroll", s.root(), nullptr, Color::White(), {600, 1000});
    auto* scroll = bg->gameObject()->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    RectTransform* content = UiFactory::CreateElement("Content", bg->transform(), {0, 0});
    // The content hangs from the top edge and is 3000 tall in a 1000 tall view, which leaves 2000
    // units to scroll.
    UiFactory::Place(content, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 3000});
    scroll->content = content;
    Button* item = MakeButton(s, "Item", {0, -300}, content->transform());
    c.Watch(item);
    s.runtime->Frame();
    Vector2 start = test::UiTestScene::CenterOf(item->rectTransform());
    Input::State().TouchBegin(0, start);
    s.runtime->Frame();
    for (int i = 1; i <= 5; ++i) {
        // The finger climbs 40 pixels a frame to 200 in all, so the list sees a drag and not one
        // jump.
        Input::State().TouchMove(0, start + Vector2{0, 40.0f * static_cast<float>(i)});
        s.runtime->Frame();
    }
    Input::State().TouchEnd(0, start + Vector2{0, 200});
    s.runtime->Frame();
    EXPECT_TRUE(c.who.empty());
    // The position is 1 at the top. A full 200 of the 2000 units would bring it to 0.9, and the
    // looser limit leaves room for a drag that starts a little late.
    EXPECT_LT(scroll->verticalNormalizedPosition(), 0.95f);
    // A plain tap on the item still clicks.
    s.runtime->Frames(200);
    // The centre is read again because the item has moved with the content.
    s.Tap(test::UiTestScene::CenterOf(item->rectTransform()));
    EXPECT_EQ(c.who, std::vector<std::string>{"Item"});
}

TEST(EventRouting, RectMaskClipsHits) {
    UiTestScene s;
    Clicks c;
    RectTransform* mask = UiFactory::CreateElement("Mask", s.root(), {400, 400});
    mask->gameObject()->AddComponent<RectMask2D>();
    // The mask spans x -200 to 200 and the button 0 to 300. So x = 250 is on the button but
    // clipped, while x = 100 is inside both.
    Button* b = MakeButton(s, "Half", {150, 0}, mask->transform());  // right half sticks out
    c.Watch(b);
    s.Tap(Screen({250, 0}));  // on the button, outside the mask
    EXPECT_TRUE(c.who.empty());
    s.Tap(Screen({100, 0}));
    EXPECT_EQ(c.who.size(), 1u);
}

TEST(EventRouting, MouseActsAsAPointerWhenNoTouchIsDown) {
    UiTestScene s;
    Clicks c;
    c.Watch(MakeButton(s, "B", {0, 0}));
    Input::State().SetMousePosition(Screen({0, 0}));
    Input::State().SetMouseButton(0, true);
    s.runtime->Frame();
    // Released in a later frame than the press, at the same point, so the pair counts as one
    // click.
    Input::State().SetMouseButton(0, false);
    s.runtime->Frame();
    EXPECT_EQ(c.who.size(), 1u);
}

TEST(EventRouting, ASecondEventSystemDoesNotDeliverTapsTwice) {
    UiTestScene s;
    Clicks c;
    c.Watch(MakeButton(s, "B", {0, 0}));
    // Two event systems now see the same input, yet the click must be logged once.
    GameObject::Create("Authored EventSystem")->AddComponent<EventSystem>();
    s.Tap(Screen({0, 0}));
    EXPECT_EQ(c.who.size(), 1u);
}

TEST(EventRouting, AScreenKeptAcrossASceneLoadStillTakesTaps) {
    UiTestScene s;
    Clicks c;
    c.Watch(MakeButton(s, "Close Ad", {0, 0}));
    // Must come before the scene is replaced, or the canvas would go away with the old scene.
    DontDestroyOnLoad(s.canvasObject);
    s.runtime->ReplaceActiveScene(std::make_unique<Scene>("Level 2"));
    s.Tap(Screen({0, 0}));
    EXPECT_EQ(c.who.size(), 1u);
}

// Toggles T0 to T2 stand in a row at x -200, 0 and 200, with T0 on at the start. `changes` logs
// the index and new value of each reported change. The listeners point back to this fixture, so it
// must not be moved.
struct ToggleFixture {
    UiTestScene s;
    ToggleGroup* group = nullptr;
    std::vector<Toggle*> toggles;
    std::vector<std::pair<int, bool>> changes;

    explicit ToggleFixture(bool grouped) {
        if (grouped) group = s.canvasObject->AddComponent<ToggleGroup>();
        for (int i = 0; i < 3; ++i) {
            Toggle* t = UiFactory::CreateToggle(fmt::format("T{}", i), s.root(), {100, 100}, i == 0);
            t->rectTransform()->SetAnchoredPosition({static_cast<float>(i) * 200 - 200, 0});
            if (group) t->group = group;
            // Added after the starting value and the group are set, so neither of those steps is
            // logged.
            t->onValueChanged.AddListener([this, i](const UiArgument& a) { changes.emplace_back(i, a.boolValue); });
            toggles.push_back(t);
        }
        s.runtime->Frame();
    }
    // Repeats the placement used in the constructor, and the two must stay equal. At(2) gives
    // canvas x 200, which is screen point {740, 960}.
    Vector2 At(int i) { return Screen({static_cast<float>(i) * 200 - 200, 0}); }
};

TEST(Toggle, ClickFlipsAndReportsTheNewValue) {
    ToggleFixture f(false);
    f.s.Tap(f.At(1));
    f.s.Tap(f.At(0));
    // Without a group the toggles are independent: T1 goes on while T0 is still on, and T0 then
    // goes off by its own tap.
    EXPECT_EQ(f.changes, (std::vector<std::pair<int, bool>>{{1, true}, {0, false}}));
    // The mark's alpha follows the value, 0 for off and 1 for on.
    EXPECT_FLOAT_EQ(f.toggles[0]->graphic->fadeAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(f.toggles[1]->graphic->fadeAlpha(), 1.0f);
}

TEST(Toggle, SettingWithoutNotifyChangesOnlyTheValue) {
    ToggleFixture f(false);
    f.toggles[2]->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(f.toggles[2]->isOn);
    // The value has changed, but no listener was called.
    EXPECT_TRUE(f.changes.empty());
}

TEST(ToggleGroup, KeepsExactlyOneOn) {
    ToggleFixture f(true);
    f.s.Tap(f.At(2));
    EXPECT_FALSE(f.toggles[0]->isOn);
    EXPECT_TRUE(f.toggles[2]->isOn);
    // The order counts: the toggle that loses its place reports off before the tapped one reports
    // on.
    EXPECT_EQ(f.changes, (std::vector<std::pair<int, bool>>{{0, false}, {2, true}}));
    f.s.Tap(f.At(2));  // tapping the one that is on leaves it on
    EXPECT_TRUE(f.toggles[2]->isOn);
    EXPECT_EQ(f.group->ActiveToggles().size(), 1u);
    // With this set, a tap may turn off the last toggle that is on, so the group can end up with
    // none.
    f.group->allowSwitchOff = true;
    f.s.Tap(f.At(2));
    EXPECT_FALSE(f.group->AnyTogglesOn());
}

}  // namespace
}  // namespace eng
