#include "engine/ui/FocusNavigation.h"

#include <SDL.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/render/InputDevices.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiTestScene.h"

namespace eng {
namespace {

using test::UiTestScene;

// ---- choices on plain rectangles ---------------------------------------------------------------

// Rectangles by centre and size, y up.
UiRect At(float cx, float cy, float w = 200, float h = 100) { return {cx - w / 2, cy - h / 2, w, h}; }

const Vector2 kUp{0, 1}, kDown{0, -1}, kLeft{-1, 0}, kRight{1, 0};

struct DirectionCase {
    const char* layout;
    std::vector<UiRect> rects;
    int from;
    Vector2 direction;
    int expected;
};

TEST(FocusChoice, AMoveReachesTheNearestControlAheadByScreenPosition) {
    // A column, a row, a grid, a wide button under two narrow ones, and traps for the scoring.
    const std::vector<UiRect> column{At(500, 900), At(500, 700), At(500, 500)};
    const std::vector<UiRect> row{At(200, 500), At(500, 500), At(800, 500)};
    const std::vector<UiRect> grid{At(300, 900), At(700, 900), At(300, 700), At(700, 700), At(300, 500), At(700, 500)};
    const std::vector<UiRect> wideBelow{At(300, 900), At(700, 900), At(500, 600, 800, 120)};
    // Straight ahead but far against near and a little aside: the near one wins; one far off to
    // the side loses against one straight ahead.
    const std::vector<UiRect> aside{At(500, 900), At(560, 700), At(500, 300)};
    const std::vector<UiRect> farAside{At(500, 900), At(950, 780), At(500, 500)};
    // Only something further to the side than ahead: not reached (a move right from the
    // bottom row must not jump to a close button in the top corner).
    const std::vector<UiRect> onlyDiagonal{At(100, 900), At(900, 700)};
    // The shop's top bar: a round close button, a wide button just below it reaching a little
    // further right, and a button far to the right, a little lower.
    const std::vector<UiRect> topBar{At(82, 1200, 104, 104), At(140, 1110, 220, 84), At(580, 1140, 220, 84)};
    const std::vector<DirectionCase> cases{
        {"right from the close button skips the one below it", topBar, 0, kRight, 2},
        {"down from the close button", topBar, 0, kDown, 1},
        {"column down", column, 0, kDown, 1},
        {"column down again", column, 1, kDown, 2},
        {"column up", column, 2, kUp, 1},
        {"column: nothing below the last", column, 2, kDown, -1},
        {"column: nothing beside", column, 1, kRight, -1},
        {"row right", row, 0, kRight, 1},
        {"row left", row, 2, kLeft, 1},
        {"row: nothing above", row, 1, kUp, -1},
        {"grid down keeps the column", grid, 1, kDown, 3},
        {"grid right keeps the row", grid, 2, kRight, 3},
        {"grid left from the right column", grid, 5, kLeft, 4},
        {"grid up from the bottom left", grid, 4, kUp, 2},
        {"narrow to the wide one below", wideBelow, 1, kDown, 2},
        {"wide one up: a tie goes to the first", wideBelow, 2, kUp, 0},
        {"near and slightly aside wins", aside, 0, kDown, 1},
        {"straight ahead beats far aside", farAside, 0, kDown, 2},
        {"further aside than ahead", onlyDiagonal, 0, kDown, -1},
        {"from outside the list", column, -1, kDown, -1},
    };
    for (const DirectionCase& c : cases)
        EXPECT_EQ(focus::PickInDirection(c.rects, c.from, c.direction), c.expected) << c.layout;
}

TEST(FocusChoice, TabWalksRowsTopToBottomLeftToRightAndWraps) {
    // Two buttons on one row (slightly uneven), one below, one at the top.
    const std::vector<UiRect> rects{At(700, 610), At(300, 600), At(500, 300), At(500, 1000)};
    EXPECT_EQ(focus::ReadingOrder(rects), (std::vector<int>{3, 1, 0, 2}));
    EXPECT_EQ(focus::StepInReadingOrder(rects, -1, 1), 3);
    EXPECT_EQ(focus::StepInReadingOrder(rects, 1, 1), 0);
    EXPECT_EQ(focus::StepInReadingOrder(rects, 2, 1), 3);   // wraps to the top
    EXPECT_EQ(focus::StepInReadingOrder(rects, 3, -1), 2);  // Shift+Tab wraps to the bottom
    EXPECT_EQ(focus::StepInReadingOrder({}, -1, 1), -1);
}

// ---- screens -----------------------------------------------------------------------------------

Vector2 Screen(Vector2 canvasPoint) { return canvasPoint + Vector2{540, 960}; }

struct Screens {
    UiTestScene s;
    std::vector<std::string> clicks;

    Button* Add(const std::string& name, Vector2 pos, Transform* parent = nullptr, Vector2 size = {300, 120}) {
        Button* b = UiFactory::CreateButton(name, parent ? parent : s.root(), name, size);
        b->rectTransform()->SetAnchoredPosition(pos);
        b->onClick.AddListener([this, name] { clicks.push_back(name); });
        return b;
    }
    FocusNavigation& nav() { return EventSystem::current()->focusNavigation(); }
    std::string Focused() {
        Selectable* f = nav().focused();
        return f ? f->gameObject()->name() : "";
    }
    // A key pressed for one frame and let go the next.
    void Press(const std::string& key) {
        Input::State().SetKey(key, true);
        s.runtime->Frame();
        Input::State().SetKey(key, false);
        s.runtime->Frame();
    }
};

struct Step {
    const char* key;
    const char* focused;              ///< after the key
    std::vector<std::string> clicks;  ///< all clicks so far
};

TEST(FocusNavigation, KeysMoveTheFocusAndEnterOrThePadsAPressesIt) {
    // A settings-like panel: a close button at the top right, three rows, two buttons side by side.
    Screens f;
    f.Add("Close", {350, 600}, nullptr, {120, 120});
    f.Add("Music", {0, 300});
    f.Add("Sound", {0, 100});
    f.Add("Language", {0, -100});
    f.Add("Restart", {-200, -400});
    f.Add("Home", {200, -400});
    f.s.runtime->Frame();
    EXPECT_EQ(f.Focused(), "") << "no focus before a key while the pointer was the last device";
    const std::vector<Step> steps{
        {"down", "Close", {}},  // the first key only shows the focus (first in reading order)
        {"down", "Music", {}},
        {"s", "Sound", {}},  // W/A/S/D move it as the arrows do
        {"down", "Language", {}},
        {"down", "Restart", {}},
        {"right", "Home", {}},
        {"right", "Home", {}},  // nothing further right: it stays
        {"return", "Home", {"Home"}},
        {"left", "Restart", {"Home"}},
        {"joystick button 0", "Restart", {"Home", "Restart"}},
        {"up", "Language", {"Home", "Restart"}},
        {"tab", "Restart", {"Home", "Restart"}},
        {"tab", "Home", {"Home", "Restart"}},
        {"tab", "Close", {"Home", "Restart"}},    // wraps around
        {"space", "Close", {"Home", "Restart"}},  // space is the game's jump, not a press
    };
    for (const Step& st : steps) {
        f.Press(st.key);
        EXPECT_EQ(f.Focused(), st.focused) << "after " << st.key;
        EXPECT_EQ(f.clicks, st.clicks) << "after " << st.key;
    }
    EXPECT_TRUE(f.nav().ringShown());
    // The ring surrounds the focused control.
    Image* ring = f.nav().ringImage();
    ASSERT_NE(ring, nullptr);
    f.s.runtime->Frame();
    const UiRect r = Canvas::ScreenRect(ring->rectTransform());
    const UiRect c = Canvas::ScreenRect(f.nav().focused()->rectTransform());
    EXPECT_LT(r.xMin(), c.xMin());
    EXPECT_GT(r.xMax(), c.xMax());
    EXPECT_LT(r.yMin(), c.yMin());
    EXPECT_GT(r.yMax(), c.yMax());
    EXPECT_FALSE(ring->raycastTarget) << "the ring must not take taps";
}

TEST(FocusNavigation, APanelOpenedOverAnotherKeepsTheFocusAndClosingItHandsItBack) {
    Screens f;
    Button* menuPlay = f.Add("Play", {0, -300});
    menuPlay->focusFirst = true;
    f.Add("Shop", {0, -600});
    // A modal panel: a full-screen backdrop that takes taps, with its own two buttons.
    Image* backdrop = UiFactory::CreateImage("Backdrop", f.s.root(), nullptr, Color(0, 0, 0, 0.5f), {1080, 1920});
    f.Add("Yes", {-200, 0}, backdrop->transform());
    f.Add("No", {200, 0}, backdrop->transform());
    f.s.runtime->Frame();
    f.Press("down");
    EXPECT_EQ(f.Focused(), "Yes");
    for (const char* key : {"down", "down", "up"}) {
        f.Press(key);
        EXPECT_EQ(f.Focused(), "Yes") << "the covered menu is out of reach (" << key << ")";
    }
    f.Press("right");
    EXPECT_EQ(f.Focused(), "No");
    backdrop->gameObject()->SetActive(false);
    f.s.runtime->Frame();
    f.Press("down");
    EXPECT_EQ(f.Focused(), "Play") << "the menu's marked first control takes the focus back";
    f.Press("down");
    EXPECT_EQ(f.Focused(), "Shop");
}

TEST(FocusNavigation, TheHudInPlayTakesNoFocusAndTheKeysStayTheGames) {
    Screens f;
    Button* throwButton = f.Add("Throw", {300, -700});
    throwButton->navigable = false;
    Button* exit = f.Add("Exit", {-400, 850});
    exit->navigable = false;
    exit->backInput = BackInput::GamepadAndEscape;
    Input::State().NoteDevice(InputDevice::Gamepad);
    for (const char* key : {"down", "right", "tab", "return", "joystick button 0", "joystick button 1"}) {
        f.Press(key);
        EXPECT_EQ(f.Focused(), "") << key;
        EXPECT_FALSE(f.nav().ringShown()) << key;
    }
    EXPECT_TRUE(f.clicks.empty()) << "B throws in play: it presses no back button";
    f.Press("escape");
    EXPECT_EQ(f.clicks, std::vector<std::string>{"Exit"}) << "Escape leaves a screen whose back button takes it";
}

TEST(FocusNavigation, BackPressesTheTopmostBackButtonByItsKeys) {
    struct Case {
        const char* name;
        BackInput lower, upper;
        const char* key;
        std::vector<std::string> clicks;
    };
    const std::vector<Case> cases{
        {"B on the panel above", BackInput::Gamepad, BackInput::Gamepad, "joystick button 1", {"Upper"}},
        {"Escape skips a B-only button (Escape pauses there)",
         BackInput::GamepadAndEscape,
         BackInput::Gamepad,
         "escape",
         {}},
        {"Escape on a button that takes it", BackInput::Gamepad, BackInput::GamepadAndEscape, "escape", {"Upper"}},
        {"no back button", BackInput::None, BackInput::None, "joystick button 1", {}},
    };
    for (const Case& c : cases) {
        Screens f;
        f.Add("Lower", {0, -500})->backInput = c.lower;
        Image* panel = UiFactory::CreateImage("Panel", f.s.root(), nullptr, Color::White(), {800, 600});
        f.Add("Upper", {0, 0}, panel->transform())->backInput = c.upper;
        f.s.runtime->Frame();
        f.Press(c.key);
        EXPECT_EQ(f.clicks, c.clicks) << c.name;
    }
}

TEST(FocusNavigation, AGamepadInUseFocusesANewScreenAtOnceAndATapHidesTheRing) {
    Screens f;
    Input::State().NoteDevice(InputDevice::Gamepad);
    f.s.runtime->Frame();
    Button* retry = f.Add("Retry", {0, 0});
    retry->focusFirst = true;
    f.Add("Skip", {0, 300});
    f.s.runtime->Frame();
    EXPECT_EQ(f.Focused(), "Retry") << "the screen's main action, without a key";
    EXPECT_TRUE(f.nav().ringShown());
    Input::State().NoteDevice(InputDevice::Pointer);
    f.s.Tap(Screen({0, 900}));  // on nothing
    EXPECT_FALSE(f.nav().ringShown());
    f.Press("up");
    EXPECT_EQ(f.Focused(), "Retry") << "the first key after a tap only shows the focus again";
    EXPECT_TRUE(f.nav().ringShown());
    f.Press("up");
    EXPECT_EQ(f.Focused(), "Skip");
}

TEST(FocusNavigation, AScreensMainControlComingUpLateTakesTheFocusFromTheDefault) {
    Screens f;
    Input::State().NoteDevice(InputDevice::Gamepad);
    f.Add("Home", {-400, 850});
    Button* next = f.Add("Continue", {0, 0});
    next->focusFirst = true;
    next->gameObject()->SetActive(false);  // its panel is still scaling in
    f.s.runtime->Frame();
    EXPECT_EQ(f.Focused(), "Home");
    next->gameObject()->SetActive(true);
    f.s.runtime->Frame();
    EXPECT_EQ(f.Focused(), "Continue");
    // Once the player has moved the focus, a late main control leaves it where the player put it.
    f.Press("up");
    EXPECT_EQ(f.Focused(), "Home");
    next->gameObject()->SetActive(false);
    f.s.runtime->Frame();
    next->gameObject()->SetActive(true);
    f.s.runtime->Frame();
    EXPECT_EQ(f.Focused(), "Home");
}

TEST(FocusNavigation, AHeldStickMovesOnceThenRepeatsAfterADelay) {
    Screens f;
    for (int i = 0; i < 6; ++i)
        f.Add(fmt::format("B{}", i), {0, 750.0f - 250.0f * static_cast<float>(i)}, nullptr, {300, 100});
    f.s.runtime->Frame();
    f.Press("down");  // shows the focus on B0
    ASSERT_EQ(f.Focused(), "B0");
    Input::State().SetAnalogAxis("Vertical", -0.3f);  // inside the threshold: nothing
    f.s.runtime->Frames(5);
    EXPECT_EQ(f.Focused(), "B0");
    Input::State().SetAnalogAxis("Vertical", -0.9f);
    f.s.runtime->Frame();
    EXPECT_EQ(f.Focused(), "B1");
    f.s.runtime->Frames(20);  // a third of a second: still before the repeat
    EXPECT_EQ(f.Focused(), "B1");
    f.s.runtime->Frames(10);  // past the delay
    EXPECT_EQ(f.Focused(), "B2");
    f.s.runtime->Frames(10);  // one repeat interval later
    EXPECT_EQ(f.Focused(), "B3");
    Input::State().SetAnalogAxis("Vertical", 0.0f);
    f.s.runtime->Frames(60);
    EXPECT_EQ(f.Focused(), "B3") << "a released stick stops";
}

TEST(FocusNavigation, ATogglePressedByTheFocusFlips) {
    Screens f;
    Toggle* t = UiFactory::CreateToggle("Music", f.s.root(), {160, 80}, true);
    f.s.runtime->Frame();
    f.Press("down");
    ASSERT_EQ(f.Focused(), "Music");
    f.Press("return");
    EXPECT_FALSE(t->isOn);
    f.Press("joystick button 0");
    EXPECT_TRUE(t->isOn);
}

// The gamepad through the platform's own path: SDL controller events, as a pad sends them,
// turned into input by the device layer, drive a panel.
TEST(FocusNavigation, AGamepadDrivesAPanelThroughItsDeviceEvents) {
    Screens f;
    f.Add("Music", {0, 300})->focusFirst = true;
    f.Add("Sound", {0, 100});
    f.Add("Language", {0, -100});
    Button* close = f.Add("Close", {350, 600}, nullptr, {120, 120});
    close->backInput = BackInput::Gamepad;
    InputDevices pad(&Input::State());
    auto send = [&](SDL_Event e) {
        pad.Handle(e);
        f.s.runtime->Frame();
    };
    auto button = [&](SDL_GameControllerButton b, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = static_cast<Uint8>(b);
        send(e);
    };
    auto stickY = [&](Sint16 v) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
        e.caxis.value = v;
        send(e);
    };
    auto tap = [&](SDL_GameControllerButton b) {
        button(b, true);
        button(b, false);
    };
    f.s.runtime->Frame();
    EXPECT_EQ(f.Focused(), "") << "nothing until the pad is used";
    tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);  // the pad in use: the panel's main control
    EXPECT_EQ(f.Focused(), "Music");
    EXPECT_TRUE(f.nav().ringShown());
    tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(f.Focused(), "Sound");
    stickY(32000);  // stick down (SDL counts y downwards)
    stickY(0);
    EXPECT_EQ(f.Focused(), "Language");
    stickY(-32000);
    stickY(0);
    EXPECT_EQ(f.Focused(), "Sound");
    tap(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(f.clicks, std::vector<std::string>{"Sound"});
    tap(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(f.clicks, (std::vector<std::string>{"Sound", "Close"})) << "B presses the back button";
}

// A list of eight buttons in a view that shows three, under a title button outside the list.
struct ListFixture {
    Screens f;
    ScrollRect* scroll = nullptr;
    RectTransform* view = nullptr;
    ListFixture() {
        f.Add("Title", {0, 700});
        Image* bg = UiFactory::CreateImage("List", f.s.root(), nullptr, Color::White(), {600, 420});
        bg->gameObject()->AddComponent<RectMask2D>();
        scroll = bg->gameObject()->AddComponent<ScrollRect>();
        scroll->horizontal = false;
        scroll->movementType = ScrollMovementType::Clamped;
        RectTransform* content = UiFactory::CreateElement("Content", bg->transform(), {0, 0});
        UiFactory::Place(content, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 8 * 140});
        scroll->content = content;
        view = bg->rectTransform();
        for (int i = 0; i < 8; ++i) {
            Button* b = f.Add(fmt::format("Item{}", i), {0, 0}, content->transform(), {500, 120});
            UiFactory::Place(b->rectTransform(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1},
                             {0, -10.0f - 140.0f * static_cast<float>(i)}, {500, 120});
        }
        f.Add("Below", {0, -600});
        f.s.runtime->Frame();
    }
    bool InView(const std::string& name) {
        Selectable* s = f.nav().focused();
        if (!s || s->gameObject()->name() != name) return false;
        const UiRect r = Canvas::ScreenRect(s->rectTransform()), v = Canvas::ScreenRect(view);
        return r.yMin() >= v.yMin() - 0.5f && r.yMax() <= v.yMax() + 0.5f;
    }
};

TEST(FocusNavigation, MovingThroughAListScrollsItAndLeavesItAtItsEnd) {
    ListFixture l;
    l.f.Press("down");
    ASSERT_EQ(l.f.Focused(), "Title");
    l.f.Press("down");
    EXPECT_EQ(l.f.Focused(), "Item0");
    for (int i = 1; i < 8; ++i) {
        l.f.Press("down");
        const std::string name = fmt::format("Item{}", i);
        EXPECT_TRUE(l.InView(name)) << name << " (focused " << l.f.Focused() << ")";
    }
    l.f.Press("down");
    EXPECT_EQ(l.f.Focused(), "Below") << "past the last item the focus leaves the list";
    l.f.Press("up");
    EXPECT_TRUE(l.InView("Item7"));
    for (int i = 0; i < 7; ++i) l.f.Press("up");
    EXPECT_TRUE(l.InView("Item0")) << l.f.Focused();
    l.f.Press("up");
    EXPECT_EQ(l.f.Focused(), "Title");
}

TEST(FocusNavigation, AtTheEndOfWhatAPooledListHoldsTheViewScrollsOnAndTheMoveIsTriedAgain) {
    // Only the first three items exist; scrolling brings the fourth (as a pooled list makes it).
    ListFixture l;
    std::vector<GameObject*> later;
    for (int i = 3; i < 8; ++i) {
        GameObject* g = GameObject::Find(fmt::format("Item{}", i));
        ASSERT_NE(g, nullptr);
        g->SetActive(false);
        later.push_back(g);
    }
    l.scroll->onValueChanged.AddListener([&](Vector2) {
        for (GameObject* g : later) g->SetActive(true);
    });
    l.f.Press("down");
    l.f.Press("down");
    l.f.Press("down");
    l.f.Press("down");
    ASSERT_EQ(l.f.Focused(), "Item2");
    l.f.Press("down");
    l.f.s.runtime->Frame();
    EXPECT_TRUE(l.InView("Item3")) << l.f.Focused();
}

}  // namespace
}  // namespace eng
