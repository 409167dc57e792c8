// Device events as SDL delivers them, turned into InputState; no display or device is needed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Input.h"
#include "engine/render/InputDevices.h"

using namespace eng;

namespace {

// Feeds hand-filled SDL events to InputDevices and checks what the game then reads from
// InputState. The helpers each build one event and pass it to Handle, which updates the attached
// input. Keys, axes and touches are checked after NextFrame, so a test sends its events first,
// steps the frame and then looks; the last device is read straight after the event. State carries
// over between steps of a test, so what is pressed stays pressed until the test releases it.
class InputDevicesTest : public ::testing::Test {
protected:
    // Mouse events come in window units (360 by 640) and fingers in fractions of the window; both
    // must come out in the 720 by 1280 drawable pixels.
    void SetUp() override { devices.SetViewSize(360, 640, 720, 1280); }  // a 2x high-DPI window

    // Fills in the scancode but no keycode, so the key must be recognised by its position on the
    // keyboard, whatever the layout.
    void Key(SDL_Scancode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        devices.Handle(e);
    }
    // `which` tells a real mouse (0 here) from the copies SDL makes of touches, marked
    // SDL_TOUCH_MOUSEID.
    void MouseButton(int x, int y, bool down, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.which = which;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        devices.Handle(e);
    }
    // The event's button state stays 0, so a drag must be known from the press that came before
    // it.
    void MouseMove(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        devices.Handle(e);
    }
    // SDL gives x and y as fractions from 0 to 1, measured from the top left corner.
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        devices.Handle(e);
    }
    void Stick(SDL_GameControllerAxis axis, Sint16 value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = static_cast<Uint8>(axis);
        e.caxis.value = value;
        devices.Handle(e);
    }
    void Button(SDL_GameControllerButton button, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = static_cast<Uint8>(button);
        devices.Handle(e);
    }
    void NextFrame() { input.NewFrame(1.0f / 60.0f); }

    // Declared before devices, which takes its address: input is built first and destroyed last.
    InputState input;
    InputDevices devices{&input};
};

}  // namespace

TEST_F(InputDevicesTest, KeysArriveByTheirNamesAndDriveTheAxes) {
    struct Case {
        SDL_Scancode code;
        const char* name;
        // Null for a key that is not checked against an axis.
        const char* axis;
        float value;
    } cases[] = {
        {SDL_SCANCODE_W, "w", "Vertical", 1},       {SDL_SCANCODE_S, "s", "Vertical", -1},
        {SDL_SCANCODE_A, "a", "Horizontal", -1},    {SDL_SCANCODE_D, "d", "Horizontal", 1},
        {SDL_SCANCODE_UP, "up", "Vertical", 1},     {SDL_SCANCODE_DOWN, "down", "Vertical", -1},
        {SDL_SCANCODE_LEFT, "left", "Horizontal", -1}, {SDL_SCANCODE_RIGHT, "right", "Horizontal", 1},
        {SDL_SCANCODE_SPACE, "space", "Jump", 1},   {SDL_SCANCODE_Q, "q", nullptr, 0},
        {SDL_SCANCODE_E, "e", nullptr, 0},          {SDL_SCANCODE_ESCAPE, "escape", nullptr, 0},
        {SDL_SCANCODE_F11, "f11", nullptr, 0},      {SDL_SCANCODE_7, "7", nullptr, 0},
        {SDL_SCANCODE_LSHIFT, "left shift", nullptr, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InputDevices::KeyName(c.code), c.name);
        Key(c.code, true);
        NextFrame();
        EXPECT_TRUE(input.GetKeyDown(c.name)) << c.name;
        if (c.axis) {
            // The raw axis must reach its full value in the very frame of the press, hence the
            // exact comparison.
            EXPECT_EQ(input.GetAxisRaw(c.axis), c.value) << c.name;
        }
        // Each key is let go before the next goes down, so that every axis reading comes from one
        // key alone, though several share an axis.
        Key(c.code, false);
        NextFrame();
        EXPECT_TRUE(input.GetKeyUp(c.name)) << c.name;
        EXPECT_FALSE(input.GetKey(c.name)) << c.name;
    }
    EXPECT_EQ(InputDevices::KeyName(SDL_SCANCODE_APPLICATION), "") << "keys the game has no name for are dropped";
}

TEST_F(InputDevicesTest, TheMouseIsTouchZeroInDrawablePixelsFromTheBottomLeft) {
    MouseButton(10, 20, true);
    NextFrame();
    ASSERT_EQ(input.Touches().size(), 1u);
    const Touch& began = input.Touches()[0];
    EXPECT_EQ(began.fingerId, 0);
    EXPECT_EQ(began.phase, TouchPhase::Began);
    // Window point (10, 20) doubles to (20, 40), and y is turned to count from the bottom: 1280 -
    // 40 = 1240.
    EXPECT_EQ(began.position, Vector2(20, 1240));
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    MouseMove(30, 20);
    NextFrame();
    EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Moved);
    // From x 10 to 30 is 20 window units, or 40 drawable pixels.
    EXPECT_EQ(input.Touches()[0].deltaPosition, Vector2(40, 0));
    EXPECT_EQ(input.MousePosition(), Vector2(60, 1240));
    MouseButton(30, 20, false);
    NextFrame();
    EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Ended);
    // An ended touch is reported for one frame and is gone in the next.
    NextFrame();
    EXPECT_TRUE(input.Touches().empty());
    // Moving without a button, and the right button, are no touch.
    MouseMove(50, 50);
    MouseButton(50, 50, true, 0, SDL_BUTTON_RIGHT);
    NextFrame();
    EXPECT_TRUE(input.Touches().empty());
    EXPECT_TRUE(input.GetMouseButton(1));
}

TEST_F(InputDevicesTest, TouchesGetTheirOwnIdsAndMouseCopiesOfThemAreIgnored) {
    Finger(SDL_FINGERDOWN, 9001, 0.25f, 0.75f);
    MouseButton(90, 480, true, SDL_TOUCH_MOUSEID);  // SDL's mouse copy of the same touch
    Finger(SDL_FINGERDOWN, 42, 0.5f, 0.5f);
    NextFrame();
    ASSERT_EQ(input.Touches().size(), 2u);
    // SDL's ids 9001 and 42 become 1 and 2 in order of arrival; 0 belongs to the mouse.
    EXPECT_EQ(input.Touches()[0].fingerId, 1);
    // x is 0.25 * 720 = 180; y is 0.75 down from the top, so (1 - 0.75) * 1280 = 320 up from the
    // bottom.
    EXPECT_EQ(input.Touches()[0].position, Vector2(180, 320));
    EXPECT_EQ(input.Touches()[1].fingerId, 2);
    Finger(SDL_FINGERMOTION, 42, 0.5f, 0.25f);
    Finger(SDL_FINGERUP, 9001, 0.25f, 0.75f);
    NextFrame();
    // The lifted finger keeps its place in the list for the frame that reports its end, so the
    // other is still at index 1.
    EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Ended);
    EXPECT_EQ(input.Touches()[1].phase, TouchPhase::Moved);
    EXPECT_EQ(input.Touches()[1].position, Vector2(360, 960));
    Finger(SDL_FINGERUP, 42, 0.5f, 0.25f);
    // The first frame reports the end of the last touch and the second clears it.
    NextFrame();
    NextFrame();
    EXPECT_TRUE(input.Touches().empty());
    Finger(SDL_FINGERDOWN, 7, 0.1f, 0.1f);
    NextFrame();
    EXPECT_EQ(input.Touches()[0].fingerId, 1) << "ids start again once every finger is up";
}

TEST_F(InputDevicesTest, LeftStickFeedsTheAxesBeyondItsDeadZone) {
    struct Case {
        Sint16 x, y;  // SDL: y grows downwards
        float horizontal, vertical;
    } cases[] = {
        {32767, 0, 1.0f, 0.0f},
        {-32768, 0, -1.0f, 0.0f},
        {0, -32768, 0.0f, 1.0f},      // pushed up walks forward
        {0, 32767, 0.0f, -1.0f},
        {3000, -3000, 0.0f, 0.0f},    // resting drift stays inside the dead zone
        {19660, 0, 0.5f, 0.0f},       // 0.6 deflection: (0.6 - 0.2) / 0.8
    };
    for (const Case& c : cases) {
        // SDL reports one axis per event and the stick holds its last position, so each case sends
        // both axes to clear what the case before left.
        Stick(SDL_CONTROLLER_AXIS_LEFTX, c.x);
        Stick(SDL_CONTROLLER_AXIS_LEFTY, c.y);
        NextFrame();
        // The tolerance allows for Sint16 steps: 19660 / 32767 is just under 0.6.
        EXPECT_NEAR(input.GetAxisRaw("Horizontal"), c.horizontal, 1e-3f) << c.x << "," << c.y;
        EXPECT_NEAR(input.GetAxisRaw("Vertical"), c.vertical, 1e-3f) << c.x << "," << c.y;
    }
    Stick(SDL_CONTROLLER_AXIS_RIGHTX, 32767);  // the right stick is not the mover's
    // The last case left the stick at 19660, so it is centred first; any reading left would come
    // from the right stick.
    Stick(SDL_CONTROLLER_AXIS_LEFTX, 0);
    Stick(SDL_CONTROLLER_AXIS_LEFTY, 0);
    NextFrame();
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 0.0f);
}

TEST_F(InputDevicesTest, GamepadButtonsPressTheirKeys) {
    struct Case {
        SDL_GameControllerButton button;
        // The A button is listed twice because one press must show up under two key names.
        const char* key;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_A, "space"},
        {SDL_CONTROLLER_BUTTON_A, "joystick button 0"},
        {SDL_CONTROLLER_BUTTON_B, "joystick button 1"},
        {SDL_CONTROLLER_BUTTON_START, "escape"},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, "up"},
    };
    for (const Case& c : cases) {
        Button(c.button, true);
        NextFrame();
        EXPECT_TRUE(input.GetKeyDown(c.key)) << c.key;
        Button(c.button, false);
        NextFrame();
        EXPECT_FALSE(input.GetKey(c.key)) << c.key;
    }
    Button(SDL_CONTROLLER_BUTTON_A, true);
    NextFrame();
    // The pad's A also counts as the Jump button, the name that space drives as an axis in the key
    // test.
    EXPECT_TRUE(input.GetButtonDown("Jump"));
}

// The device of the latest press, which hints on screen follow; releases and a resting stick's
// jitter change nothing.
TEST_F(InputDevicesTest, TheLastDeviceIsTheOneLastPressed) {
    EXPECT_EQ(input.lastDevice(), InputDevice::Pointer);
    struct Step {
        const char* what;
        std::function<void()> act;
        InputDevice expected;
    };
    // The steps run in order on one fixture, and each expects what the earlier ones left:
    // releasing the pad button must keep Keyboard, and releasing the key must keep Gamepad. Of the
    // stick values, 2000 is about 0.06 of full deflection, inside the 0.2 dead zone, and 30000
    // about 0.92.
    const Step steps[] = {
        {"pad button", [&] { Button(SDL_CONTROLLER_BUTTON_B, true); }, InputDevice::Gamepad},
        {"key press", [&] { Key(SDL_SCANCODE_F, true); }, InputDevice::Keyboard},
        {"pad button released", [&] { Button(SDL_CONTROLLER_BUTTON_B, false); }, InputDevice::Keyboard},
        {"stick inside the dead zone", [&] { Stick(SDL_CONTROLLER_AXIS_LEFTX, 2000); }, InputDevice::Keyboard},
        {"stick pushed", [&] { Stick(SDL_CONTROLLER_AXIS_LEFTX, 30000); }, InputDevice::Gamepad},
        {"key released", [&] { Key(SDL_SCANCODE_F, false); }, InputDevice::Gamepad},
        {"mouse click", [&] { MouseButton(10, 10, true); }, InputDevice::Pointer},
        {"pad again", [&] { Button(SDL_CONTROLLER_BUTTON_A, true); }, InputDevice::Gamepad},
        {"touch", [&] { Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f); }, InputDevice::Pointer},
    };
    for (const Step& s : steps) {
        s.act();
        // Read without a NextFrame, so the device must change as soon as the event is handled.
        EXPECT_EQ(input.lastDevice(), s.expected) << s.what;
    }
}

TEST_F(InputDevicesTest, ReleaseAllLetsGoOfKeysTouchesAndTheStick) {
    Key(SDL_SCANCODE_W, true);
    MouseButton(5, 5, true);
    // W holds Vertical and the stick holds Horizontal, so the two axis checks below cover both
    // sources.
    Stick(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    NextFrame();
    devices.ReleaseAll();
    NextFrame();
    EXPECT_FALSE(input.GetKey("w"));
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 0.0f);
    EXPECT_EQ(input.GetAxisRaw("Vertical"), 0.0f);
    // The held touch must end with a phase the game can see, rather than vanish.
    EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Ended);
    MouseButton(5, 5, false);  // the button comes up later: no second end
    NextFrame();
    EXPECT_TRUE(input.Touches().empty());
}

// Stands outside the fixture, which always attaches an input. With none, Handle must accept a null
// state and return false for a key it would otherwise know.
TEST(InputDevicesWithoutState, EventsAreDroppedWhenNoInputIsAttached) {
    InputDevices devices(nullptr);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_W;
    EXPECT_FALSE(devices.Handle(e));
    EXPECT_FALSE(devices.Rumble(1.0f, 1.0f, 100)) << "no controller: no rumble";
}
