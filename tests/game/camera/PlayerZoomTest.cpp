#include "game/camera/PlayerZoom.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiFactory.h"
#include "game/camera/LarkspinnerCameraController.h"

using game::PlayerZoom;

namespace {

TEST(PlayerZoom, TheWheelAndAPinchScaleTheDistanceWithinTheLimits) {
    struct Case {
        float factor, notches, gapBefore, gapNow, expected;
    };
    const Case cases[] = {
        {1.0f, 1, 0, 0, 0.9f},          // a notch away from the user: closer
        {1.0f, -1, 0, 0, 1.0f / 0.9f},  // towards the user: further
        {1.0f, 2, 0, 0, 0.81f},
        {0.65f, 3, 0, 0, PlayerZoom::kMinFactor},  // no closer than the limit
        {1.4f, -5, 0, 0, PlayerZoom::kMaxFactor},
        {1.0f, 0, 200, 250, 0.8f},  // fingers apart: closer by their ratio
        {1.0f, 0, 250, 200, 1.25f},
        {1.0f, 0, 100, 400, PlayerZoom::kMinFactor},
        {1.2f, 0, 0, 300, 1.2f},  // a pinch only now begun does not move yet
        {0.7f, 0, 0, 0, 0.7f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(PlayerZoom::Step(c.factor, c.notches, c.gapBefore, c.gapNow), c.expected, 1e-5f)
            << c.factor << " " << c.notches << " " << c.gapBefore << "->" << c.gapNow;
}

// A runtime whose lower half is a canvas control (as the joystick's zone is), on a 1080x1920
// screen.
struct ZoomScene : ::testing::Test {
    ZoomScene() : rt(std::make_unique<eng::SyntheticClock>(0.02)) {
        PlayerZoom::Reset();
        eng::Canvas::SetScreenSizeOverride({1080, 1920});
        eng::GameObject* canvas = eng::UiFactory::CreateCanvas("Canvas", {1080, 1920});
        canvas->AddComponent<eng::EventSystem>();
        eng::RectTransform* zone = eng::UiFactory::CreateElement("Zone", canvas->transform(), {0, 0});
        eng::UiFactory::Place(zone, {0, 0}, {1, 0.45f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        zone->gameObject()->AddComponent<eng::Image>()->color = eng::Color(1, 1, 1, 0);
        rt.Frame();
    }
    ~ZoomScene() override {
        eng::Canvas::SetScreenSizeOverride({0, 0});
        PlayerZoom::Reset();
    }
    float FrameAndFactor() {
        rt.Frame();
        return PlayerZoom::Factor();
    }
    eng::Runtime rt;
};

TEST_F(ZoomScene, APinchAboveTheControlsZoomsAndOneOnThemDoesNot) {
    eng::InputState& in = eng::Input::State();
    // Over the controls: the steering thumb and a second finger there never zoom.
    in.TouchBegin(1, {300, 300});
    in.TouchBegin(2, {700, 300});
    FrameAndFactor();
    in.TouchMove(1, {100, 300});
    in.TouchMove(2, {900, 300});
    EXPECT_FLOAT_EQ(FrameAndFactor(), 1.0f);
    in.TouchEnd(1, {100, 300});
    in.TouchEnd(2, {900, 300});
    FrameAndFactor();

    // Above them: the fingers going from 400 to 500 px apart bring the camera to 80 %.
    in.TouchBegin(3, {340, 1400});
    in.TouchBegin(4, {740, 1400});
    EXPECT_FLOAT_EQ(FrameAndFactor(), 1.0f);
    in.TouchMove(3, {290, 1400});
    in.TouchMove(4, {790, 1400});
    EXPECT_NEAR(FrameAndFactor(), 0.8f, 1e-5f);
    in.TouchEnd(3, {290, 1400});
    in.TouchEnd(4, {790, 1400});
    EXPECT_NEAR(FrameAndFactor(), 0.8f, 1e-5f);

    // Two wheel notches towards the user in one frame; asking twice reads the frame once.
    in.AddMouseScroll({0, -2});
    rt.Frame();
    EXPECT_NEAR(PlayerZoom::Factor(), 0.8f / 0.81f, 1e-5f);
    EXPECT_NEAR(PlayerZoom::Factor(), 0.8f / 0.81f, 1e-5f);
    EXPECT_NEAR(FrameAndFactor(), 0.8f / 0.81f, 1e-5f);  // the turn is over
}

TEST_F(ZoomScene, TheFollowCameraEasesToItsDistanceTimesTheZoom) {
    eng::GameObject* mover = eng::GameObject::Create("mover");
    mover->SetTag("Player");
    eng::GameObject* cam = eng::GameObject::Create("camera");
    cam->transform()->SetPosition({0, 10, -10});
    cam->transform()->SetRotation(eng::Quaternion::Euler(45, 0, 0));
    auto* follow = cam->AddComponent<game::LarkspinnerCameraController>();
    follow->Distance = 20;
    follow->DistanceZoomSpeed = 2;
    rt.Frames(2);
    EXPECT_NEAR(follow->currentDistance, 20.0f, 1e-4f);
    for (int i = 0; i < 3; ++i) {
        eng::Input::State().AddMouseScroll({0, 1});
        rt.Frame();
    }
    rt.Frames(300);
    EXPECT_NEAR(follow->currentDistance, 20.0f * 0.729f, 0.01f);
    EXPECT_FLOAT_EQ(follow->Distance, 20.0f);  // the authored value stays
}

}  // namespace
