// Renders the sample screen in a real window on a private Xvfb display (Mesa), through the
// renderer's overlay hook, and checks what the picture must show. Skipped, with a message,
// where Xvfb is not installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>

#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/Text.h"
#include "engine/ui/gl/UiOverlay.h"
#include "game/ui/ItemLayoutController.h"
#include "game/ui/ProgressBar.h"
#include "game/ui/UiGameTypes.h"
#include "game/ui/UiSample.h"
#include "tests/engine/render/ScreenshotImage.h"
#include "tests/engine/render/XvfbServer.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Builds levels 1 to 40 with only 1, 2 and 3 unlocked, so list element 0 is open and element 3 is
// the first locked one. The sample screen test reads both colours by those indexes.
std::vector<LevelData> Levels() {
    std::vector<LevelData> v;
    for (int i = 1; i <= 40; ++i) {
        LevelData l;
        l.LevelNumber = i;
        l.IsUnlocked = i <= 3;
        l.LevelName = "Level " + std::to_string(i);
        v.push_back(l);
    }
    return v;
}

// Colour tests with a margin for filtering and Mesa's rounding.
::testing::AssertionResult Near(eng::Color got, eng::Color want, float tolerance, const char* what) {
    // The worst single channel decides, so one wrong channel fails however well the other two
    // match. Alpha is not compared. Channels run from 0 to 1, so a tolerance of 0.04 allows about
    // 10 steps of 255.
    float d = std::max({std::fabs(got.r - want.r), std::fabs(got.g - want.g), std::fabs(got.b - want.b)});
    if (d <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << what << ": got (" << got.r * 255 << ", " << got.g * 255 << ", " << got.b * 255
                                         << "), want (" << want.r * 255 << ", " << want.g * 255 << ", " << want.b * 255 << ")";
}

// Gives a test its own display, window, renderer and UI overlay. A test calls Open first, then
// builds its scene, runs frames and reads pixels from the picture Capture returns.
class UiScreenshot : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here stops the test body from running, but gtest still calls TearDown, which is
        // why that method tests the pointers before using them.
        if (eng::testing::XvfbServer::Program().empty())
            GTEST_SKIP() << "Xvfb is not installed, so the screen canvas render test cannot run here; "
                            "scripts/setup installs it (package xvfb)";
        RegisterUiGameTypes();
        eng::Canvas::SetScreenSizeOverride({0, 0});
    }
    void TearDown() override {
        // The runtime holds plain pointers to both systems, so they are taken out before their
        // owners release them. The scene is cleared while the window and renderer still exist.
        if (renderer_) runtime_.RemoveSystem(renderer_.get());
        if (window_) runtime_.RemoveSystem(window_.get());
        runtime_.ActiveScene().Clear();
        // Released in the reverse of the order Open creates them: the overlay is attached to the
        // renderer, and the renderer was given the window's pointer.
        overlay_.reset();
        renderer_.reset();
        window_.reset();
    }
    void Open(int w, int h) {
        std::string error;
        // The virtual display is 1400 by 1400 so that both the 720x1280 and the 1280x720 window
        // fit on it.
        ASSERT_TRUE(xvfb_.Start(1400, 1400, &error)) << error;
        eng::WindowSettings ws;
        ws.width = w;
        ws.height = h;
        ws.vsync = false;
        ws.maxFps = 0;
        ws.msaaSamples = 0;
        window_ = eng::Window::Open(ws, &error);
        ASSERT_TRUE(window_) << error;
        renderer_ = std::make_unique<eng::RenderSystem>(window_.get());
        overlay_ = eng::UiOverlay::Attach(*renderer_);
        runtime_.AddSystem(window_.get());
        runtime_.AddSystem(renderer_.get());
    }
    // Requests a screenshot, runs one more frame to have it taken, and loads the written file.
    // That extra frame also advances the scene, so input still held down stays in effect in the
    // picture.
    eng::testing::ScreenshotImage Capture(const std::string& name) {
        fs::path file = eng::testing::ScreenshotOutputDir("ui") / name;
        bool done = false, ok = false;
        std::string why;
        // The callback writes to locals of this function by reference, so it has to run before
        // Capture returns. If the frame never calls it, done stays false and the check below
        // fails.
        renderer_->RequestScreenshot(file.string(), [&](bool success, const std::string& e) {
            done = true;
            ok = success;
            why = e;
        });
        runtime_.Frame();
        // EXPECT is needed here because gtest's ASSERT macros only work in functions that return
        // void.
        EXPECT_TRUE(done && ok) << "screenshot " << file << ": " << why;
        std::cout << "[ image    ] " << file.string() << "\n";
        return eng::testing::LoadScreenshot(file);
    }
    // Turns a fraction of an element's screen rectangle into a screen point. Fraction y counts
    // from the bottom, so {0.5, 0.02} is the middle of the lower edge.
    static eng::Vector2 Inside(eng::GameObject* g, eng::Vector2 fraction) {
        eng::UiRect r = eng::Canvas::ScreenRect(g->GetComponent<eng::RectTransform>());
        return {r.x + r.width * fraction.x, r.y + r.height * fraction.y};
    }

    eng::Runtime runtime_;
    // Declared before the window, so the display server is destroyed after it.
    eng::testing::XvfbServer xvfb_;
    std::unique_ptr<eng::Window> window_;
    std::unique_ptr<eng::RenderSystem> renderer_;
    std::unique_ptr<eng::UiOverlay> overlay_;
};

TEST_F(UiScreenshot, SampleScreenShowsButtonsListProgressAndTheCoinInText) {
    Open(720, 1280);
    UiSample ui = BuildUiSample(Levels(), 65);
    runtime_.Frames(200);  // the bar fills over 3 s
    eng::testing::ScreenshotImage pic = Capture("ui_sample_portrait.png");
    // The size is settled first, because the points sampled below are pixel positions that only
    // make sense in a picture of exactly this size.
    ASSERT_EQ(pic.width, 720);
    ASSERT_EQ(pic.height, 1280);
    EXPECT_GT(overlay_->lastTriangleCount(), 500u);

    // Backdrop gradient: blue at the top, purple at the bottom.
    EXPECT_TRUE(Near(pic.At({4, 1275}), eng::Color::FromBytes(64, 156, 255), 0.04f, "top corner"));
    // Picture y grows upwards: 1275 is just under the top edge of a 1280 pixel picture and 4 is
    // just above the bottom.
    EXPECT_TRUE(Near(pic.At({4, 4}), eng::Color::FromBytes(132, 84, 230), 0.04f, "bottom corner"));
    // The play button's face is yellow beside its label; the disabled buy button is greyed.
    EXPECT_TRUE(Near(pic.At(Inside(ui.playButton, {0.12f, 0.6f})), eng::Color::FromBytes(255, 196, 0), 0.06f, "play button"));
    eng::Color buy = pic.At(Inside(ui.disabledButton, {0.1f, 0.6f}));
    eng::Color settings = pic.At(Inside(ui.settingsButton, {0.1f, 0.6f}));
    // Largest minus smallest channel: a pure grey gives 0 and (0.2, 0.5, 1.0) gives 0.8. Comparing
    // with the enabled settings button avoids fixing an exact colour for the greyed one.
    auto saturation = [](eng::Color c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); };
    EXPECT_LT(saturation(buy), saturation(settings) * 0.7f);
    // The card is white; the progress bar is green to 65 % and dark after.
    EXPECT_TRUE(Near(pic.At(Inside(ui.card, {0.5f, 0.02f})), eng::Color::White(), 0.03f, "card"));
    EXPECT_TRUE(Near(pic.At(Inside(ui.progress->gameObject(), {0.08f, 0.5f})), eng::Color::FromBytes(76, 217, 100), 0.06f, "bar fill"));
    EXPECT_TRUE(Near(pic.At(Inside(ui.progress->gameObject(), {0.94f, 0.5f})), eng::Color::FromBytes(58, 62, 92), 0.06f, "bar rest"));
    // The first level button is unlocked (green), the fourth locked (grey).
    ASSERT_GE(ui.levelList->ActiveElements.size(), 4u);
    EXPECT_TRUE(Near(pic.At(Inside(ui.levelList->ActiveElements[0]->gameObject(), {0.5f, 0.55f})), eng::Color::FromBytes(76, 217, 100),
                     0.08f, "unlocked level"));
    EXPECT_TRUE(Near(pic.At(Inside(ui.levelList->ActiveElements[3]->gameObject(), {0.5f, 0.55f})), eng::Color::FromBytes(176, 182, 196),
                     0.08f, "locked level"));
    // The inline coin of "1500 <sprite index=2>" is gold where the layout put it.
    eng::Text* price = ui.priceText->GetComponent<eng::Text>();
    // The sprite tag ends the string, so its glyph is the last one placed. The next check confirms
    // it before its box is used.
    const eng::PlacedGlyph& sprite = price->Layout().glyphs.back();
    ASSERT_EQ(sprite.sprite, 2);
    // Glyph boxes are in the text element's own units, and this transform carries them to screen
    // pixels.
    eng::Affine2 toScreen;
    ASSERT_TRUE(eng::Canvas::ElementToScreen(price->rectTransform(), toScreen));
    int gold = 0, samples = 0;
    // Fractions 0.15 to 0.85 give eight steps per axis, 64 samples in all, so at least 33 must be
    // gold. The inset keeps the samples off the edges of the box.
    for (float fy = 0.15f; fy < 0.9f; fy += 0.1f)
        for (float fx = 0.15f; fx < 0.9f; fx += 0.1f) {
            eng::Vector2 local{sprite.box.x + sprite.box.width * fx, sprite.box.y + sprite.box.height * fy};
            eng::Color c = pic.At(toScreen.Apply(local));
            ++samples;
            gold += c.r > 0.8f && c.g > 0.45f && c.g < 0.92f && c.b < 0.4f;
        }
    EXPECT_GT(gold, samples / 2) << gold << " of " << samples << " samples are gold";
    // The title's letters: yellow faces with dark outlines.
    int yellow = 0, dark = 0;
    eng::UiRect t = eng::Canvas::ScreenRect(ui.title->GetComponent<eng::RectTransform>());
    // Looks at every second pixel both ways, so 400 yellow hits stand for roughly 1600 pixels.
    // Counting colours over the whole rectangle avoids depending on where each letter falls.
    for (float y = t.y; y < t.yMax(); y += 2)
        for (float x = t.x; x < t.xMax(); x += 2) {
            eng::Color c = pic.At({x, y});
            yellow += c.r > 0.9f && c.g > 0.65f && c.b < 0.3f;
            dark += c.r < 0.25f && c.g < 0.25f && c.b < 0.4f;
        }
    EXPECT_GT(yellow, 400);
    EXPECT_GT(dark, 200);
}

TEST_F(UiScreenshot, LandscapeKeepsTheWholeDesignOnScreen) {
    Open(1280, 720);
    UiSample ui = BuildUiSample(Levels(), 30);
    runtime_.Frames(200);
    eng::testing::ScreenshotImage pic = Capture("ui_sample_landscape.png");
    ASSERT_EQ(pic.width, 1280);
    // Expand scaling: the 1080x1920 design is 720 px tall and centred.
    eng::UiRect card = eng::Canvas::ScreenRect(ui.card->GetComponent<eng::RectTransform>());
    // The scale is the smaller of 1280/1080 and 720/1920, which is 0.375. The design is then 405
    // px wide and spans x from 437.5 to 842.5.
    EXPECT_GE(card.x, 0);
    EXPECT_LE(card.xMax(), 1280);
    EXPECT_TRUE(Near(pic.At(Inside(ui.card, {0.5f, 0.02f})), eng::Color::White(), 0.03f, "card"));
    EXPECT_TRUE(Near(pic.At(Inside(ui.playButton, {0.12f, 0.6f})), eng::Color::FromBytes(255, 196, 0), 0.06f, "play button"));
    // Progress is 30 here, so a point at 8 % of the bar's width still lies in the filled part.
    EXPECT_TRUE(Near(pic.At(Inside(ui.progress->gameObject(), {0.08f, 0.5f})), eng::Color::FromBytes(76, 217, 100), 0.06f, "bar fill"));
}

TEST_F(UiScreenshot, TheJoystickIsDrawnOverTheGameWhereTheTouchBegan) {
    Open(720, 1280);
    eng::GameObject* cam = eng::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 2, -6});
    cam->transform()->LookAt({0, 0, 0});
    auto* camera = cam->AddComponent<eng::Camera>();
    camera->clearFlags = eng::CameraClearFlags::SolidColor;
    // This colour is expected again below, both at the top of the picture and where the ring stood
    // before release.
    camera->backgroundColor = eng::Color::FromBytes(30, 120, 60);
    eng::GameObject* sun = eng::GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({50, 30, 0});
    sun->AddComponent<eng::Light>();
    eng::GameObject* cube = eng::CreatePrimitive(eng::PrimitiveType::Cube);
    cube->GetComponent<eng::MeshRenderer>()->SetMaterial(std::make_shared<eng::Material>(eng::Color::Red()));
    eng::GameObject* hud = eng::UiFactory::CreateCanvas("HUD");
    eng::Joystick* stick = eng::UiFactory::CreateJoystick(hud->transform(), 0.45f);
    runtime_.Frame();
    // Begin, move and end are each followed by a frame of their own, so the joystick meets them
    // one after another.
    eng::Input::State().TouchBegin(0, {200, 300});
    runtime_.Frame();
    // 60 px right and 30 px up is 90 by 45 canvas units at the 2/3 scale, against a ring radius of
    // 150.
    eng::Input::State().TouchMove(0, {260, 330});
    runtime_.Frame();
    eng::testing::ScreenshotImage pic = Capture("ui_joystick_over_game.png");
    EXPECT_GT(stick->Horizontal(), 0.5f);
    // The game shows through everywhere the HUD draws nothing.
    EXPECT_TRUE(Near(pic.At({700, 1260}), eng::Color::FromBytes(30, 120, 60), 0.05f, "clear colour at the top"));
    EXPECT_GT(pic.At({360, 640}).r, 0.4f);  // the red cube in the middle
    // The clear colour has red 0.12 and green 0.47, so it would fail both of these limits.
    EXPECT_LT(pic.At({360, 640}).g, 0.25f);
    // The ring is centred on the touch and the knob sits towards the finger.
    // The ring's outline runs at 120/128 of its 150-unit radius; the canvas scale is 720/1080.
    eng::Vector2 ringEdge = eng::Vector2{200, 300} + eng::Vector2{0, 1} * (150.0f * 120.0f / 128.0f * 720.0f / 1080.0f);
    // The radius works out as 150 * 120/128 * 2/3 = 93.75 px, so the sample is at (200, 393.75),
    // straight above the touch and away from the knob.
    EXPECT_GT(pic.At(ringEdge).r, 0.6f) << "ring outline";
    eng::Vector2 knob = *eng::Canvas::ScreenPosition(stick->handle.Get());
    EXPECT_GT(knob.x, 200 + 20);
    EXPECT_GT(pic.At(knob).g, 0.8f) << "knob";
    eng::Input::State().TouchEnd(0, {260, 330});
    runtime_.Frame();
    eng::testing::ScreenshotImage after = Capture("ui_joystick_released.png");
    // Samples the same pixel that showed the outline before, so the two pictures together prove
    // the ring goes away with the touch.
    EXPECT_TRUE(Near(after.At(ringEdge), eng::Color::FromBytes(30, 120, 60), 0.05f, "no ring after release"));
}

}  // namespace
}  // namespace game
