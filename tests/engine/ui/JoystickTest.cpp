#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Joystick.h"
#include "tests/engine/ui/UiTestScene.h"

namespace eng {
namespace {

using test::UiTestScene;

// The ring is 300 units wide, so 150 px of finger travel is full deflection on this 1:1 canvas.
struct JoystickFixture {
    UiTestScene s;
    Joystick* stick = nullptr;
    JoystickFixture() {
        stick = UiFactory::CreateJoystick(s.root(), 0.45f);
        // One frame runs before any input, so every test starts from a stick at rest with its ring
        // hidden.
        s.runtime->Frame();
    }
    // Feeds one phase of finger 0 and runs one frame, so a press and a move land in separate
    // frames.
    void Touch(TouchPhase phase, Vector2 p) {
        if (phase == TouchPhase::Began) Input::State().TouchBegin(0, p);
        if (phase == TouchPhase::Moved) Input::State().TouchMove(0, p);
        if (phase == TouchPhase::Ended) Input::State().TouchEnd(0, p);
        s.runtime->Frame();
    }
    GameObject* ring() { return stick->background->gameObject(); }
};

TEST(Joystick, DeflectionFollowsAScriptedTouch) {
    JoystickFixture f;
    EXPECT_FALSE(f.ring()->activeSelf());
    f.Touch(TouchPhase::Began, {300, 400});
    EXPECT_TRUE(f.ring()->activeSelf());
    EXPECT_TRUE(f.stick->IsTouched());
    // The ring appears where the finger went down.
    EXPECT_NEAR(UiTestScene::CenterOf(f.stick->background.Get()).x, 300, 0.01f);
    EXPECT_NEAR(UiTestScene::CenterOf(f.stick->background.Get()).y, 400, 0.01f);
    EXPECT_EQ(f.stick->Direction(), Vector2(0, 0));

    struct Case {
        Vector2 finger;
        Vector2 deflection;
    };
    const Case cases[] = {
        {{375, 400}, {0.5f, 0.0f}},
        {{300, 250}, {0.0f, -1.0f}},
        {{300 + 75, 400 + 75}, {0.5f, 0.5f}},
        {{900, 400}, {1.0f, 0.0f}},  // far past the ring: clamped to the unit circle
        {{300 - 300, 400 + 300}, {-0.70710677f, 0.70710677f}},
    };
    for (const Case& c : cases) {
        f.Touch(TouchPhase::Moved, c.finger);
        EXPECT_NEAR(f.stick->Horizontal(), c.deflection.x, 1e-4f) << c.finger.x << "," << c.finger.y;
        EXPECT_NEAR(f.stick->Vertical(), c.deflection.y, 1e-4f);
        EXPECT_LE(f.stick->Direction().Magnitude(), 1.0f + 1e-5f);
    }
    // The knob sits at the deflection, one ring radius at full tilt.
    Vector2 knob = UiTestScene::CenterOf(f.stick->handle.Get()) - UiTestScene::CenterOf(f.stick->background.Get());
    EXPECT_NEAR(knob.x, -150 * 0.70710677f, 0.05f);

    f.Touch(TouchPhase::Ended, {0, 700});
    EXPECT_EQ(f.stick->Direction(), Vector2(0, 0));
    EXPECT_FALSE(f.ring()->activeSelf());
}

TEST(Joystick, AppearsUnderTheFingerOnACanvasSizedAfterIt) {
    RegisterUiTypes();
    Runtime runtime;
    Canvas::SetScreenSizeOverride({720, 1280});
    GameObject* canvas = UiFactory::CreateCanvas("HUD");  // still at its default size here
    Joystick* stick = UiFactory::CreateJoystick(canvas->transform(), 0.45f);
    runtime.Frame();  // the first layout grows the canvas to the screen while the ring is hidden
    Input::State().TouchBegin(0, {200, 300});
    runtime.Frame();
    Vector2 c = UiTestScene::CenterOf(stick->background.Get());
    EXPECT_NEAR(c.x, 200, 0.01f);
    EXPECT_NEAR(c.y, 300, 0.01f);
}

TEST(Joystick, TouchesAboveItsZoneDoNothing) {
    JoystickFixture f;
    f.Touch(TouchPhase::Began, {540, 1500});
    f.Touch(TouchPhase::Moved, {700, 1500});
    EXPECT_FALSE(f.stick->IsTouched());
    EXPECT_EQ(f.stick->Direction(), Vector2(0, 0));
}

TEST(Joystick, AButtonDrawnOverTheZoneTakesItsTouches) {
    JoystickFixture f;
    Button* jump = UiFactory::CreateButton("Jump", f.s.root(), "", {200, 200});
    UiFactory::Place(jump->rectTransform(), {1, 0}, {1, 0}, {1, 0}, {-40, 40}, {200, 200});
    int clicks = 0;
    jump->onClick.AddListener([&] { ++clicks; });
    f.s.Tap({1080 - 140, 140});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(f.stick->IsTouched());
}

TEST(Joystick, GamepadStickAndKeysDriveTheDeflectionWhileUntouched) {
    JoystickFixture f;
    Input::State().SetAnalogAxis("Horizontal", 0.6f);
    Input::State().SetAnalogAxis("Vertical", -0.3f);
    f.s.runtime->Frame();
    EXPECT_NEAR(f.stick->Horizontal(), 0.6f, 1e-5f);
    EXPECT_NEAR(f.stick->Vertical(), -0.3f, 1e-5f);
    EXPECT_TRUE(f.ring()->activeSelf());  // drawn at rest while the stick moves it
    // A finger takes over from the stick.
    f.Touch(TouchPhase::Began, {300, 400});
    // The axes still hold 0.6 and -0.3, so reading 0 and 0.5 shows that the touch replaces them
    // and is not added to them.
    f.Touch(TouchPhase::Moved, {300, 475});
    EXPECT_NEAR(f.stick->Horizontal(), 0.0f, 1e-5f);
    EXPECT_NEAR(f.stick->Vertical(), 0.5f, 1e-5f);
    f.Touch(TouchPhase::Ended, {300, 475});
    // The axes go back to zero before the rest check, or they would drive the stick again once the
    // finger is up.
    Input::State().SetAnalogAxis("Horizontal", 0);
    Input::State().SetAnalogAxis("Vertical", 0);
    f.s.runtime->Frame();
    EXPECT_EQ(f.stick->Direction(), Vector2(0, 0));
    EXPECT_FALSE(f.ring()->activeSelf());
    // Diagonal keys are clamped to the unit circle.
    Input::State().SetKey("d", true);
    Input::State().SetKey("w", true);
    f.s.runtime->Frame();
    EXPECT_NEAR(f.stick->Direction().Magnitude(), 1.0f, 1e-5f);
    // Two held keys give (1, 1), of length 1.414, and scaling that to length 1 leaves 0.7071 on
    // each axis.
    EXPECT_NEAR(f.stick->Horizontal(), 0.70710677f, 1e-4f);
}

// The axes are read where the deflection is read, not copied into the stick a frame later: a
// key reads at once, and a finger on the stick takes over from it, wherever the finger is.
TEST(Joystick, TheAxesAreReadNotStoredInTheStick) {
    JoystickFixture f;
    Input::State().SetKey("d", true);
    EXPECT_EQ(f.stick->Direction(), Vector2(1, 0)) << "no frame needed";
    EXPECT_EQ(Input::MoveAxes(), Vector2(1, 0));
    f.Touch(TouchPhase::Began, {300, 400});
    EXPECT_EQ(f.stick->Direction(), Vector2(0, 0)) << "a finger at rest on the stick holds it at rest";
    f.Touch(TouchPhase::Ended, {300, 400});
    EXPECT_EQ(f.stick->Direction(), Vector2(1, 0));
    f.stick->followInputAxes = false;
    EXPECT_EQ(f.stick->Direction(), Vector2(0, 0));
    f.stick->followInputAxes = true;
    f.stick->SetEnabled(false);
    EXPECT_EQ(f.stick->Direction(), Vector2(0, 0)) << "a disabled stick steers nothing";
    Input::State().SetKey("d", false);
}

TEST(Joystick, DeadZoneAndSingleAxis) {
    JoystickFixture f;
    f.stick->deadZone = 0.2f;
    f.stick->axisOptions = JoystickAxes::Horizontal;
    f.Touch(TouchPhase::Began, {300, 400});
    f.Touch(TouchPhase::Moved, {315, 400});  // 0.1: inside the dead zone
    EXPECT_EQ(f.stick->Direction(), Vector2(0, 0));
    f.Touch(TouchPhase::Moved, {375, 550});
    // The raw offset is (0.5, 1.0). Horizontal stays 0.5, so the unused axis is dropped before
    // clamping (otherwise 0.447), and the dead zone does not rescale what lies beyond it.
    EXPECT_NEAR(f.stick->Horizontal(), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(f.stick->Vertical(), 0.0f);
}

}  // namespace
}  // namespace eng
