// Renders known scenes in a real window on a private Xvfb display (Mesa) and checks the PNG.
// Skipped, with a message, where Xvfb is not installed.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticlePresets.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "tests/engine/render/XvfbServer.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop
#undef STB_IMAGE_IMPLEMENTATION
#include "tests/engine/render/ScreenshotImage.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// Perceived brightness with the Rec. 709 weights, which sum to 1: a grey of 0.6 gives 0.6, while
// pure red gives only 0.2126. No gamma decoding happens here, so the thresholds in the tests apply
// to the channel values just as they are read from the image.
float Luminance(Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// Gives each test its own display, window, renderer and runtime. A test builds a scene with the
// Make helpers, runs some frames so that the systems draw it, and then calls Capture to read the
// drawn picture back from disk.
class RenderFixture : public ::testing::Test {
protected:
    // Both the skip and the fatal asserts return from here early. googletest then leaves out the
    // test body but still calls TearDown, which therefore has to cope with a window or renderer
    // that was never made.
    void SetUp() override {
        if (eng::testing::XvfbServer::Program().empty())
            GTEST_SKIP() << "Xvfb is not installed, so the window render test cannot run here; "
                            "scripts/setup installs it (package xvfb)";
        std::string error;
        // The display has to be up before Window::Open, which needs one to connect to. Its 1280 x
        // 1024 screen leaves room for the whole 360 x 640 window.
        ASSERT_TRUE(xvfb_.Start(1280, 1024, &error)) << error;
        WindowSettings ws;
        ws.width = 360;
        ws.height = 640;
        ws.vsync = false;
        ws.maxFps = 0;
        ws.msaaSamples = 0;
        window_ = Window::Open(ws, &error);
        ASSERT_TRUE(window_) << error;
        renderer_ = std::make_unique<RenderSystem>(window_.get());
        // The window joins the runtime before the renderer that draws into it, and TearDown takes
        // them out in the reverse order.
        runtime_.AddSystem(window_.get());
        runtime_.AddSystem(renderer_.get());
    }
    // Undoes SetUp backwards. The runtime lets go of both raw pointers first, then the scene is
    // cleared while the renderer and window still exist. The renderer goes before the window
    // because it was built on a raw pointer to it.
    void TearDown() override {
        if (renderer_) runtime_.RemoveSystem(renderer_.get());
        if (window_) runtime_.RemoveSystem(window_.get());
        runtime_.ActiveScene().Clear();
        renderer_.reset();
        window_.reset();
    }

    // Requests a screenshot, runs one frame to serve it, and loads the file. The callback writes
    // to locals by reference, so it has to run inside that Frame call. "done" tells a request that
    // was never answered from one that was answered with a failure. Each capture also moves the
    // scene on by one frame, which matters to tests that count frames or move objects between
    // captures.
    eng::testing::ScreenshotImage Capture(const std::string& name) {
        const fs::path file = eng::testing::ScreenshotOutputDir("render") / name;
        bool done = false, ok = false;
        renderer_->RequestScreenshot(file.string(), [&](bool success, const std::string&) {
            done = true;
            ok = success;
        });
        runtime_.Frame();
        EXPECT_TRUE(done && ok) << "screenshot " << file;
        std::cout << "[ image    ] " << file.string() << "\n";
        return eng::testing::LoadScreenshot(file);
    }

    Camera* MakeCamera(Vector3 position, Vector3 target, CameraClearFlags clear, Color background) {
        GameObject* g = GameObject::Create("Main Camera");
        g->SetTag("MainCamera");
        g->transform()->SetPosition(position);
        // Aiming comes after placing, because the direction to the target depends on where the
        // camera stands.
        g->transform()->LookAt(target);
        auto* cam = g->AddComponent<Camera>();
        cam->clearFlags = clear;
        cam->backgroundColor = background;
        return cam;
    }

    Light* MakeSun(Vector3 euler) {
        GameObject* g = GameObject::Create("Sun");
        g->transform()->SetEulerAngles(euler);
        return g->AddComponent<Light>();
    }

    // Every mesh gets a Material of its own, so a test can change one object's emission or render
    // mode through material() without touching the others.
    MeshRenderer* MakeMesh(PrimitiveType type, Vector3 position, Vector3 scale, Color color) {
        GameObject* g = CreatePrimitive(type);
        g->transform()->SetPosition(position);
        g->transform()->SetLocalScale(scale);
        auto* r = g->GetComponent<MeshRenderer>();
        r->SetMaterial(std::make_shared<Material>(color));
        return r;
    }

    eng::testing::XvfbServer xvfb_;
    Runtime runtime_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<RenderSystem> renderer_;
};

}  // namespace

// The camera aims at the cube's centre, so the middle pixel (180, 320) lands on the cube and the
// window's corners show plain background. Three frames are drawn in all: two to settle and one
// inside Capture.
TEST_F(RenderFixture, RedCubeOnAFloorWithItsShadowOverTheBackground) {
    const Color background(0.2f, 0.4f, 0.8f);
    Camera* cam = MakeCamera({0, 4, -5}, {0, 0.5f, 0}, CameraClearFlags::SolidColor, background);
    // The sun shines down and towards -x, so the cube's shadow falls to its left on screen.
    MakeSun({45.0f, -70.0f, 0.0f});
    auto* look = GameObject::Create("Look")->AddComponent<RenderSettings>();
    // Fog and vignette would both tint the picture, and the corner pixels must match the
    // background colour to within 2/255.
    look->environment.fog = false;
    look->environment.vignette = 0.0f;
    MakeMesh(PrimitiveType::Plane, {0, 0, 0}, {0.4f, 1, 0.4f}, Color(0.9f, 0.9f, 0.9f));
    MakeMesh(PrimitiveType::Cube, {0, 0.5f, 0}, {1, 1, 1}, Color(1, 0, 0));

    // Overlays draw after the scene, in order, with the documented state, and are captured.
    std::vector<std::string> stateProblems;
    int selfRemovingCalls = 0;
    // Declared before the overlay is added because the lambda needs its own id, which is known
    // only once AddOverlay has returned. Capturing it by reference lets the lambda see the value
    // assigned later.
    int selfRemoving = 0;
    // Fills pixels 170 to 189 across and 10 to 29 up from the bottom. glClear obeys the scissor
    // box but neither blending nor the depth test, so the colour lands unchanged whatever state
    // the overlay was given.
    auto square = [](float r, float g, float b) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(170, 10, 20, 20);
        glClearColor(r, g, b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    };
    // Reads the state before changing any of it, and notes problems for the test to check once the
    // frames are done. The lambdas refer to locals of this test, which holds because no frame runs
    // after the test body ends.
    renderer_->AddOverlay([&](int w, int h) {
        // Starting at -1 keeps a query that wrote nothing from passing as framebuffer 0, the
        // window itself.
        GLint viewport[4], fbo = -1;
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &fbo);
        if (w != 360 || h != 640) stateProblems.push_back("size");
        if (viewport[2] != w || viewport[3] != h) stateProblems.push_back("viewport");
        if (fbo != 0) stateProblems.push_back("framebuffer");
        if (glIsEnabled(GL_DEPTH_TEST)) stateProblems.push_back("depth test");
        if (!glIsEnabled(GL_BLEND)) stateProblems.push_back("blend");
        square(0, 1, 0);
        glEnable(GL_DEPTH_TEST);  // an overlay may leave state behind; the next one starts clean
    });
    // Covers the same square in yellow, so the pixel sampled later shows which overlay ran last:
    // green alone would have no red in it.
    renderer_->AddOverlay([&](int, int) {
        if (glIsEnabled(GL_DEPTH_TEST)) stateProblems.push_back("state leaked between overlays");
        square(1, 1, 0);
    });
    // Removes itself while the overlays are being run. With three frames drawn, a count of exactly
    // 1 shows that the removal took effect and that the first call was not lost.
    selfRemoving = renderer_->AddOverlay([&](int, int) {
        ++selfRemovingCalls;
        renderer_->RemoveOverlay(selfRemoving);
    });

    runtime_.Frames(2);
    eng::testing::ScreenshotImage img = Capture("fixture.png");
    ASSERT_EQ(img.width, 360);
    ASSERT_EQ(img.height, 640);
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(stateProblems.empty()) << stateProblems.front();
    EXPECT_EQ(selfRemovingCalls, 1);

    // Samples one pixel in from each edge. The background is 51, 102 and 204 in 8-bit steps, and
    // the tolerance allows two steps of rounding either way.
    for (auto [x, y] : {std::pair{1.0f, 1.0f}, {358.0f, 1.0f}, {1.0f, 638.0f}, {358.0f, 638.0f}}) {
        Color c = img.At(x, y);
        EXPECT_NEAR(c.r, background.r, 2.0f / 255) << "corner " << x << "," << y;
        EXPECT_NEAR(c.g, background.g, 2.0f / 255) << "corner " << x << "," << y;
        EXPECT_NEAR(c.b, background.b, 2.0f / 255) << "corner " << x << "," << y;
    }

    Color centre = img.At(180, 320);
    EXPECT_GT(centre.r, 0.55f);
    EXPECT_LT(centre.g, 0.35f);
    EXPECT_LT(centre.b, 0.35f);
    // The ratio is stricter than the limits above for a dim red: at 0.6 red, green and blue must
    // stay below 0.24.
    EXPECT_GT(centre.r, 2.5f * std::max(centre.g, centre.b)) << "the cube reads as red";

    // Two floor points at the same distance from the camera, one in the cube's shadow.
    Vector3 shadowed = cam->WorldToScreenPoint({-1.0f, 0, 0.1f});
    // The mirror image of the shadowed point across x = 0, where the camera stands, so the two
    // differ in light and not in distance.
    Vector3 lit = cam->WorldToScreenPoint({1.0f, 0, 0.1f});
    Color inShadow = img.At(shadowed.x, shadowed.y);
    Color inSun = img.At(lit.x, lit.y);
    EXPECT_GT(Luminance(inSun), 0.6f) << "a bright floor";
    // Compared with the lit floor rather than a fixed value, so overall exposure matters little.
    // If the lit floor reads 0.8, the shadow has to lie below 0.68 and above 0.25.
    EXPECT_LT(Luminance(inShadow), 0.85f * Luminance(inSun)) << "the shadow is darker than the lit floor";
    EXPECT_GT(Luminance(inShadow), 0.25f) << "shadows stay soft, not black";

    Color overlay = img.At(180, 20);
    EXPECT_GT(overlay.r, 0.95f);
    EXPECT_GT(overlay.g, 0.95f);
    EXPECT_LT(overlay.b, 0.05f) << "the later overlay draws over the earlier one";
}

// Covers two ways of hiding: switching off the renderer component, and deactivating the whole
// object. The first capture proves that both cubes were visible, without which the second would
// prove nothing. The scene has no sun, so the green limit of 0.3 is set for cubes without direct
// light.
TEST_F(RenderFixture, HiddenRenderersAndInactiveObjectsAreNotDrawn) {
    const Color background(0.1f, 0.1f, 0.1f);
    MakeCamera({0, 0, -5}, {0, 0, 0}, CameraClearFlags::SolidColor, background);
    GameObject::Create("Look")->AddComponent<RenderSettings>()->environment.vignette = 0.0f;
    MeshRenderer* left = MakeMesh(PrimitiveType::Cube, {-1, 0, 0}, {1, 1, 1}, Color(0, 1, 0));
    MeshRenderer* right = MakeMesh(PrimitiveType::Cube, {1, 0, 0}, {1, 1, 1}, Color(0, 1, 0));
    Camera* cam = Camera::main();
    // The camera stays still, so these two screen points serve both captures.
    const Vector3 l = cam->WorldToScreenPoint({-1, 0, 0}), r = cam->WorldToScreenPoint({1, 0, 0});
    eng::testing::ScreenshotImage before = Capture("hide-before.png");
    EXPECT_GT(before.At(l.x, l.y).g, 0.3f);
    EXPECT_GT(before.At(r.x, r.y).g, 0.3f);
    left->SetEnabled(false);
    right->gameObject()->SetActive(false);
    eng::testing::ScreenshotImage after = Capture("hide-after.png");
    EXPECT_NEAR(after.At(l.x, l.y).g, background.g, 2.0f / 255);
    EXPECT_NEAR(after.At(r.x, r.y).g, background.g, 2.0f / 255);
}

TEST_F(RenderFixture, ShowcaseOfEveryFeatureRendersAndLooksBright) {
    // Not a pixel-exact check: a scene with every feature (sky, shadows, emission, transparency,
    // outline, particles, a composed mesh, debug lines) must draw, and the image is kept for a look.
    Camera* cam = MakeCamera({0, 7, -8}, {0, 0.5f, 0.5f}, CameraClearFlags::Skybox, Color::Black());
    cam->fieldOfView = 50.0f;
    MakeSun({50.0f, -35.0f, 0.0f});
    GameObject::Create("Look")->AddComponent<RenderSettings>();
    MakeMesh(PrimitiveType::Plane, {0, 0, 0}, {1.2f, 1, 1.2f}, Color(0.93f, 0.87f, 0.76f));
    MakeMesh(PrimitiveType::Cube, {-2.2f, 0.5f, 0}, {1, 1, 1}, Color(0.95f, 0.35f, 0.3f));
    MakeMesh(PrimitiveType::Sphere, {0, 0.6f, 1.6f}, {1.2f, 1.2f, 1.2f}, Color(0.35f, 0.7f, 0.95f));
    MakeMesh(PrimitiveType::Capsule, {2.2f, 1.0f, 0.3f}, {0.8f, 0.5f, 0.8f}, Color(0.45f, 0.85f, 0.45f));
    MakeMesh(PrimitiveType::Cylinder, {-1.0f, 0.5f, 3.0f}, {0.8f, 0.5f, 0.8f}, Color(0.95f, 0.8f, 0.3f));
    MakeMesh(PrimitiveType::Cone, {1.3f, 0.5f, 2.8f}, {1, 1, 1}, Color(0.75f, 0.5f, 0.9f));
    MeshRenderer* glowing = MakeMesh(PrimitiveType::Cube, {0.3f, 0.4f, -1.3f}, {0.8f, 0.8f, 0.8f}, Color(0.7f, 0.5f, 0.3f));
    glowing->material()->SetFloat("EmissionAmount", 0.6f);
    MeshRenderer* glass = MakeMesh(PrimitiveType::Cube, {-2.2f, 0.5f, -1.6f}, {1, 1, 0.2f}, Color(0.6f, 0.9f, 1.0f, 0.4f));
    glass->material()->renderMode = RenderMode::Transparent;
    MaterialPropertyBlock block;
    // The block carries its own tint with alpha 0.5 beside the material's 0.4, so the scene uses
    // both ways of colouring a renderer.
    block.SetColor("_BaseColor", Color(0.3f, 0.95f, 0.5f, 0.5f));
    glass->SetPropertyBlock(block);

    std::string error;
    // The parts are laid out to touch: the seat spans heights 0.40 to 0.50, and the back, 0.9 tall
    // around 0.95, starts at 0.50. The legs give no colour, which exercises a part without one.
    AssetPtr<Mesh> chair = Mesh::FromJson(R"({"parts": [
        {"primitive": "Cube", "position": [0, 0.45, 0], "scale": [0.9, 0.1, 0.9], "color": "#c98c50"},
        {"primitive": "Cube", "position": [0, 0.95, 0.4], "scale": [0.9, 0.9, 0.1], "color": "#b07040"},
        {"primitive": "Cylinder", "position": [0.38, 0.2, 0.38], "scale": [0.1, 0.2, 0.1]},
        {"primitive": "Cylinder", "position": [-0.38, 0.2, 0.38], "scale": [0.1, 0.2, 0.1]},
        {"primitive": "Cylinder", "position": [0.38, 0.2, -0.38], "scale": [0.1, 0.2, 0.1]},
        {"primitive": "Cylinder", "position": [-0.38, 0.2, -0.38], "scale": [0.1, 0.2, 0.1]}]})",
                           "chair.mesh.json", &error);
    ASSERT_TRUE(chair) << error;
    MeshRenderer* chairRenderer = MakeMesh(PrimitiveType::Cube, {2.4f, 0, -1.5f}, {1, 1, 1}, Color::White());
    // The helper supplies the object, renderer and material, and the composed mesh then replaces
    // the cube. The object sits at height 0 because the chair is modelled upwards from its own
    // base, unlike the cubes, which are centred on their position.
    chairRenderer->mesh = chair;
    // Added once the renderer is in place, since an Outline collects the renderers under it when
    // it wakes.
    chairRenderer->gameObject()->AddComponent<Outline>()->outlineColor = Color(1, 1, 1, 1);

    GameObject* confetti = CreateParticleEffect(ParticlePreset::Confetti);
    confetti->transform()->SetPosition({0, 0.2f, 0.5f});
    confetti->GetComponent<ParticleSystem>()->Play();
    GameObject* dust = CreateParticleEffect(ParticlePreset::Dust);
    dust->transform()->SetPosition({-0.8f, 0.05f, -0.5f});
    GameObject* coins = CreateParticleEffect(ParticlePreset::CoinBurst);
    coins->transform()->SetPosition({1.0f, 0.0f, -0.3f});
    coins->GetComponent<ParticleSystem>()->main.startSize = 0.35f;

    // This switch is shared by the whole process, so it is turned off again straight after the
    // capture, before an assert could leave the test early.
    DebugDraw::SetEnabled(true);
    DebugDraw::DrawLine({-3, 0.05f, -2.5f}, {3, 0.05f, -2.5f}, Color::Green(), 10.0f);
    // Gives the particle effects time to emit; the count of more than 50 particles below depends
    // on it.
    runtime_.RunFor(0.6);
    eng::testing::ScreenshotImage img = Capture("showcase.png");
    DebugDraw::SetEnabled(false);
    ASSERT_EQ(img.width, 360);
    float sum = 0.0f;
    for (int y = 0; y < img.height; y += 8)
        for (int x = 0; x < img.width; x += 8) sum += Luminance(img.At(static_cast<float>(x), static_cast<float>(y)));
    // The loops take 45 x 80 = 3600 samples. The divisor matches that count only because 360 and
    // 640 are multiples of 8; a width of 364 would give 46 columns but still divide by 45.
    const float mean = sum / static_cast<float>((img.height / 8) * (img.width / 8));
    EXPECT_GT(mean, 0.55f) << "a bright scene";
    // These figures belong to the frame that Capture drew, the last one run.
    const RenderStats& stats = renderer_->lastFrameStats();
    EXPECT_GT(stats.particles, 50);
    EXPECT_GT(stats.shadowCasters, 5);
}

// Walks one cube through rest, slide, jump, rest and hiding, and checks two things at each stop:
// how many casters were redrawn, and which floor points are dark. The green cube never moves, so
// its shadow must survive every stage.
TEST_F(RenderFixture, ShadowsFollowACasterThatMovesAfterRestingWhileOthersStayCached) {
    const Color background(0.2f, 0.4f, 0.8f);
    Camera* cam = MakeCamera({0, 4, -5}, {0, 0.5f, 0}, CameraClearFlags::SolidColor, background);
    MakeSun({45.0f, -70.0f, 0.0f});  // a cube's shadow falls about 1 m towards -x
    auto* look = GameObject::Create("Look")->AddComponent<RenderSettings>();
    look->environment.fog = false;
    look->environment.vignette = 0.0f;
    MakeMesh(PrimitiveType::Plane, {0, 0, 0}, {0.6f, 1, 0.6f}, Color(0.9f, 0.9f, 0.9f));
    MakeMesh(PrimitiveType::Cube, {1.6f, 0.5f, 1.6f}, {1, 1, 1}, Color(0.3f, 0.8f, 0.3f));
    MeshRenderer* mover = MakeMesh(PrimitiveType::Cube, {0, 0.5f, 0}, {1, 1, 1}, Color(1, 0, 0));

    // Projects a floor point through the fixed camera and reads the pixel there. The on-screen
    // check keeps a point that has left the picture from being taken for a reading of the floor.
    auto brightness = [&](const eng::testing::ScreenshotImage& img, Vector3 floorPoint) {
        const Vector3 p = cam->WorldToScreenPoint(floorPoint);
        EXPECT_TRUE(p.x > 0 && p.x < img.width && p.y > 0 && p.y < img.height) << "on screen: " << floorPoint.x << ", " << floorPoint.z;
        return Luminance(img.At(p.x, p.y));
    };
    // Each shadow point is its cube's floor position plus (-1, 0, 0.1). The green cube at (1.6,
    // 1.6) gives (0.6, 1.7), the red one gives (-1, 0.1) at its start and (-1, -1.4) after sliding
    // to z = -1.5. The lit point is clear of all of them throughout.
    const Vector3 litFloor(1.0f, 0, -1.5f), restingShadow(0.6f, 0, 1.7f), firstShadow(-1.0f, 0, 0.1f),
        secondShadow(-1.0f, 0, -1.4f);

    runtime_.Frames(40);  // every caster at rest: the map comes from the cache
    eng::testing::ScreenshotImage rested = Capture("cache-rested.png");
    EXPECT_EQ(renderer_->lastFrameStats().shadowCastersDrawn, 0) << "nothing moved, nothing redrawn";
    EXPECT_EQ(renderer_->lastFrameStats().shadowCasters, 3) << "the floor, the resting cube and the red one";
    // Measured once and used as the yardstick for every later image, so the sun, camera and floor
    // must stay as they are. A point counts as shadowed below 0.85 of it and as lit above 0.95.
    const float lit = brightness(rested, litFloor);
    EXPECT_GT(lit, 0.6f);
    EXPECT_LT(brightness(rested, restingShadow), 0.85f * lit);
    EXPECT_LT(brightness(rested, firstShadow), 0.85f * lit);
    EXPECT_GT(brightness(rested, secondShadow), 0.95f * lit);

    // Slid over a few frames, as a carried prop moves.
    for (int step = 1; step <= 4; ++step) {
        // Moves 0.3 at a time, to z = -0.3, -0.6, -0.9 and -1.2. The last step to -1.5 is drawn by
        // the capture itself, so the cube still counts as moving in that image.
        mover->transform()->SetPosition({0, 0.5f, -1.5f * static_cast<float>(step) / 5.0f});
        runtime_.Frame();
    }
    mover->transform()->SetPosition({0, 0.5f, -1.5f});
    eng::testing::ScreenshotImage moved = Capture("cache-moved.png");
    EXPECT_EQ(renderer_->lastFrameStats().shadowCastersDrawn, 1) << "only the moving cube is drawn over the cache";
    EXPECT_LT(brightness(moved, restingShadow), 0.85f * lit) << "the resting cube keeps its cached shadow";
    EXPECT_GT(brightness(moved, firstShadow), 0.95f * lit) << "no shadow left where the cube was";
    EXPECT_LT(brightness(moved, secondShadow), 0.85f * lit) << "the shadow is where the cube is now";

    // Still moving, it jumps across the floor: the texels it covered a frame ago come back lit.
    mover->transform()->SetPosition({-1.0f, 0.5f, 2.2f});
    eng::testing::ScreenshotImage jumped = Capture("cache-jumped.png");
    EXPECT_EQ(renderer_->lastFrameStats().shadowCastersDrawn, 1);
    EXPECT_GT(brightness(jumped, secondShadow), 0.95f * lit) << "no trail of the last frame's shadow";
    // The usual offset again: the cube at (-1, 2.2) throws its shadow at (-2, 2.3).
    EXPECT_LT(brightness(jumped, {-2.0f, 0, 2.3f}), 0.85f * lit);
    EXPECT_LT(brightness(jumped, restingShadow), 0.85f * lit);
    // Back to where the slide ended, so the resting image below can use the same expectations as
    // the moved one.
    mover->transform()->SetPosition({0, 0.5f, -1.5f});
    runtime_.Frame();

    runtime_.Frames(40);  // at rest again in its new place: cached with it
    eng::testing::ScreenshotImage again = Capture("cache-rested-again.png");
    EXPECT_EQ(renderer_->lastFrameStats().shadowCastersDrawn, 0);
    EXPECT_LT(brightness(again, restingShadow), 0.85f * lit);
    EXPECT_GT(brightness(again, firstShadow), 0.95f * lit);
    EXPECT_LT(brightness(again, secondShadow), 0.85f * lit);

    mover->SetEnabled(false);  // a hidden caster leaves the cached map too
    // Only the red cube's shadow may go; the green cube's must remain after the cached map has
    // changed.
    runtime_.Frames(3);
    eng::testing::ScreenshotImage hidden = Capture("cache-hidden.png");
    EXPECT_GT(brightness(hidden, secondShadow), 0.95f * lit);
    EXPECT_LT(brightness(hidden, restingShadow), 0.85f * lit);
}

// The scene is drawn at 180 x 320 and enlarged, while overlays draw straight into the 360 x 640
// window. The test looks for both effects: a scene that still fills the window, and an overlay
// whose edges fall on exact window pixels.
TEST_F(RenderFixture, ASceneDrawnAtHalfResolutionIsStretchedOverTheWindowUnderCrispOverlays) {
    // Changes a copy of the current settings, so everything but these two values stays as it was.
    RenderQuality quality = renderer_->quality();
    quality.renderScale = 0.5f;
    quality.maxScenePixels = 0;
    renderer_->SetQuality(quality);
    // Listening starts before the first frame, because the line about the scene's size is written
    // after this point.
    Log::Capture log;
    const Color background(0.2f, 0.4f, 0.8f);
    MakeCamera({0, 4, -5}, {0, 0.5f, 0}, CameraClearFlags::SolidColor, background);
    MakeSun({45.0f, -70.0f, 0.0f});
    GameObject::Create("Look")->AddComponent<RenderSettings>()->environment.vignette = 0.0f;
    MakeMesh(PrimitiveType::Cube, {0, 0.5f, 0}, {1, 1, 1}, Color(1, 0, 0));
    Outline* outline = MakeMesh(PrimitiveType::Cube, {-1.6f, 0.5f, 0}, {0.6f, 0.6f, 0.6f}, Color(0.9f, 0.9f, 0.9f))
                           ->gameObject()
                           ->AddComponent<Outline>();
    outline->outlineColor = Color(0, 0, 0, 1);
    renderer_->AddOverlay([](int, int) {
        glEnable(GL_SCISSOR_TEST);
        // Covers pixels 171 to 179 across and 11 to 19 up. At half scale a scene pixel covers two
        // window pixels starting at an even number, so a square drawn into the scene could not
        // begin at 171 without spilling onto 170.
        glScissor(171, 11, 9, 9);
        glClearColor(1, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    });
    runtime_.Frames(2);
    eng::testing::ScreenshotImage img = Capture("half-resolution.png");
    ASSERT_EQ(img.width, 360);
    ASSERT_EQ(img.height, 640);
    EXPECT_TRUE(log.ContainsPart("3D scene at 50% of the 360 x 640 window"));
    for (auto [x, y] : {std::pair{1.0f, 1.0f}, {358.0f, 638.0f}}) {
        Color c = img.At(x, y);
        EXPECT_NEAR(c.b, background.b, 2.0f / 255) << "corner " << x << "," << y;
    }
    Color centre = img.At(180, 320);
    EXPECT_GT(centre.r, 2.5f * std::max(centre.g, centre.b)) << "the cube reads as red";
    // The overlay keeps the window's pixels: an odd-sized square at an odd place has sharp edges.
    for (auto [x, y] : {std::pair{171.0f, 11.0f}, {179.0f, 19.0f}}) {
        Color c = img.At(x, y);
        EXPECT_GT(c.r, 0.95f);
        EXPECT_LT(c.b, 0.05f) << x << "," << y;
    }
    // One pixel beyond each side of the square. Yellow has no blue, so blue above 0.3 means that
    // the overlay did not reach here.
    for (auto [x, y] : {std::pair{170.0f, 11.0f}, {180.0f, 19.0f}, {175.0f, 10.0f}, {175.0f, 20.0f}})
        EXPECT_GT(img.At(x, y).b, 0.3f) << "just outside the square at " << x << "," << y;
    // The outline of the pale cube is drawn, at the scene's resolution, around it.
    const Vector3 side = Camera::main()->WorldToScreenPoint({-1.6f, 0.5f, -0.3f});
    float darkest = 1.0f;
    // Searches 40 pixels downwards, since y grows upwards, and keeps the darkest, because the
    // outline's exact row is not fixed. Only the outline should get below 0.2: the background's
    // luminance is about 0.39 and the cube is pale.
    for (int dy = -40; dy <= 0; ++dy) darkest = std::min(darkest, Luminance(img.At(side.x, side.y + static_cast<float>(dy))));
    EXPECT_LT(darkest, 0.2f) << "an outline below the pale cube";
}

// A renderer without a window must still answer a screenshot request, with a failure and a reason,
// so that a caller waiting for the callback is not left hanging.
TEST(RenderHeadless, DrawsNothingAndRefusesScreenshots) {
    Runtime runtime;
    RenderSystem headless(nullptr);
    runtime.AddSystem(&headless);
    CreatePrimitive(PrimitiveType::Cube);
    GameObject::Create("Camera")->AddComponent<Camera>();
    bool called = false, ok = true;
    std::string why;
    headless.RequestScreenshot("/nonexistent/shot.png", [&](bool success, const std::string& error) {
        called = true;
        ok = success;
        why = error;
    });
    runtime.Frames(3);  // no GL context exists: any GL call would crash here
    EXPECT_TRUE(called);
    EXPECT_FALSE(ok);
    EXPECT_NE(why.find("headless"), std::string::npos);
    EXPECT_FALSE(headless.IsScreenshotPending());
    // The renderer was declared after the runtime and so is destroyed first; removing it here
    // keeps the runtime from holding a pointer to a dead system.
    runtime.RemoveSystem(&headless);
}

TEST(WindowOpen, WithoutADisplayTheErrorNamesItAndSuggestsHeadless) {
    // Runs in a child process, so clearing the variables does not affect other tests. The child
    // exits with 1 when no window opens, and the pattern is matched against its stderr, which is
    // why the error is printed there.
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            unsetenv("SDL_VIDEODRIVER");
            std::string error;
            auto w = Window::Open(WindowSettings{}, &error);
            std::fprintf(stderr, "%s\n", error.c_str());
            std::exit(w ? 0 : 1);
        },
        ::testing::ExitedWithCode(1), "No display available.*--headless");
}

TEST(WindowOpen, WithoutOpenGL33TheErrorNamesItAndSuggestsHeadless) {
    if (eng::testing::XvfbServer::Program().empty()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    // The server is started inside the child, and exit code 3 keeps a display that failed to start
    // apart from the expected 1. std::exit does not destroy locals, so the window and then the
    // server are shut down by hand, after the result has been saved in "code".
    EXPECT_EXIT(
        {
            eng::testing::XvfbServer xvfb;
            std::string error;
            if (!xvfb.Start(640, 480, &error)) std::exit(3);
            // Mesa then offers nothing newer than OpenGL 3.0.
            setenv("MESA_GL_VERSION_OVERRIDE", "3.0", 1);
            auto w = Window::Open(WindowSettings{}, &error);
            std::fprintf(stderr, "%s\n", error.c_str());
            const int code = w ? 0 : 1;
            w.reset();
            xvfb.Stop();
            std::exit(code);
        },
        ::testing::ExitedWithCode(1), "OpenGL 3.3 core profile is not available.*--headless");
}
