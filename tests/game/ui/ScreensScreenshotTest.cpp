// Renders every screen of the level screens template over a small 3D room, in a real window on a
// private Xvfb display (Mesa), in portrait and in landscape, and checks what each picture must
// show: the screen's panel and its coloured title ribbon where the layout put them, the right
// buttons greyed, the HUD clear of the menus; and the ad network's interstitial, rewarded video
// and banner over them. The pictures land in TUMBLE_TEST_OUTPUT when it
// is set. Skipped, with a message, where Xvfb is not installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Window.h"
#include "engine/services/offline/view/LocalAdView.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/gl/UiOverlay.h"
#include "game/ui/ItemLayoutController.h"
#include "tests/engine/render/ScreenshotImage.h"
#include "tests/engine/render/XvfbServer.h"
#include "tests/game/ui/LevelScreensWorld.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using screenstest::LevelScreensWorld;

::testing::AssertionResult Near(eng::Color got, const char* wantHex, float tolerance, const std::string& what) {
    eng::Color want = eng::Color::FromBytes(static_cast<uint8_t>(std::stoi(std::string(wantHex + 1, 2), nullptr, 16)),
                                            static_cast<uint8_t>(std::stoi(std::string(wantHex + 3, 2), nullptr, 16)),
                                            static_cast<uint8_t>(std::stoi(std::string(wantHex + 5, 2), nullptr, 16)));
    float d = std::max({std::fabs(got.r - want.r), std::fabs(got.g - want.g), std::fabs(got.b - want.b)});
    if (d <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << what << ": got (" << got.r * 255 << ", " << got.g * 255 << ", " << got.b * 255
                                         << "), want " << wantHex;
}

float Saturation(eng::Color c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); }

struct Orientation {
    const char* name;
    int width;
    int height;
};

/// A window, its renderer and the canvas overlay on one world's runtime; the scene goes before
/// the renderer that draws it.
class Rig {
public:
    Rig(LevelScreensWorld& w, int width, int height) : w_(w) {
        eng::WindowSettings ws;
        ws.width = width;
        ws.height = height;
        ws.vsync = false;
        ws.maxFps = 0;
        ws.msaaSamples = 0;
        std::string error;
        window_ = eng::Window::Open(ws, &error);
        EXPECT_TRUE(window_) << error;
        if (!window_) return;
        renderer_ = std::make_unique<eng::RenderSystem>(window_.get());
        overlay_ = eng::UiOverlay::Attach(*renderer_);
        w.runtime.AddSystem(window_.get());
        w.runtime.AddSystem(renderer_.get());
        eng::Canvas::SetScreenSizeOverride({0, 0});
    }
    ~Rig() {
        if (renderer_) w_.runtime.RemoveSystem(renderer_.get());
        if (window_) w_.runtime.RemoveSystem(window_.get());
        w_.runtime.UnloadAll();
        overlay_.reset();
        renderer_.reset();
        window_.reset();
    }
    bool ok() const { return window_ != nullptr; }
    eng::testing::ScreenshotImage Capture(const std::string& name) {
        fs::path file = eng::testing::ScreenshotOutputDir("screens") / name;
        bool done = false, good = false;
        std::string why;
        renderer_->RequestScreenshot(file.string(), [&](bool success, const std::string& e) {
            done = true;
            good = success;
            why = e;
        });
        w_.runtime.Frame();
        EXPECT_TRUE(done && good) << "screenshot " << file << ": " << why;
        std::cout << "[ image    ] " << file.string() << "\n";
        return eng::testing::LoadScreenshot(file);
    }

private:
    LevelScreensWorld& w_;
    std::unique_ptr<eng::Window> window_;
    std::unique_ptr<eng::RenderSystem> renderer_;
    std::unique_ptr<eng::UiOverlay> overlay_;
};

/// The level's main camera (the one playing the music) looking down into the room.
void AimCamera(LevelScreensWorld& w) {
    eng::GameObject* cam = w.music->gameObject();
    auto* camera = cam->AddComponent<eng::Camera>();
    camera->fieldOfView = 50.0f;
    cam->transform()->SetPosition({0, 11, -11});
    cam->transform()->LookAt({0, 0, 0.5f});
}

/// A room of the house behind the screens: floor, walls, moving boxes ("Prop") and furniture.
void BuildRoom() {
    eng::GameObject* sun = eng::GameObject::Create("Sun");
    sun->AddComponent<eng::Light>()->shadows = eng::LightShadows::Soft;
    sun->transform()->SetEulerAngles({55, -35, 0});
    auto block = [](const char* name, eng::Vector3 at, eng::Vector3 size, const char* hex) {
        eng::GameObject* g = eng::CreatePrimitive(eng::PrimitiveType::Cube, name);
        g->transform()->SetPosition(at);
        g->transform()->SetLocalScale(size);
        g->GetComponent<eng::MeshRenderer>()->color = eng::Color::FromHex(hex).value_or(eng::Color::White());
        return g;
    };
    block("Floor", {0, -0.25f, 0}, {16, 0.5f, 16}, "#e8c9a0");
    block("Back Wall", {0, 1.5f, 8}, {16, 3.5f, 0.4f}, "#9fc7e8");
    block("Left Wall", {-8, 1.5f, 0}, {0.4f, 3.5f, 16}, "#b9d6ee");
    block("Rug", {1, 0.01f, 1}, {6, 0.04f, 4}, "#e0707a");
    block("Sofa", {-4, 0.5f, 5.5f}, {4, 1, 1.4f}, "#5f6fb8");
    block("Sofa Back", {-4, 1.2f, 6.2f}, {4, 1.2f, 0.4f}, "#5263a8");
    block("Table", {2.5f, 0.45f, 4.5f}, {2.2f, 0.9f, 1.2f}, "#8a5a36");
    const eng::Vector3 boxes[] = {{-1, 0.4f, -1}, {1.6f, 0.4f, -2.2f}, {3.5f, 0.4f, 0.5f}, {-3, 0.4f, 1.5f}, {0.2f, 1.2f, -1.1f}};
    for (const auto& at : boxes) {
        eng::GameObject* b = block("Box", at, {0.8f, 0.8f, 0.8f}, "#c98a4b");
        b->SetTag("Prop");
    }
}

class ScreensScreenshot : public ::testing::TestWithParam<Orientation> {
protected:
    static void SetUpTestSuite() {
        if (eng::testing::XvfbServer::Program().empty()) return;
        xvfb_ = new eng::testing::XvfbServer();
        std::string error;
        if (!xvfb_->Start(1400, 1400, &error)) {
            std::cerr << "Xvfb did not start: " << error << "\n";
            delete xvfb_;
            xvfb_ = nullptr;
        }
    }
    static void TearDownTestSuite() {
        delete xvfb_;
        xvfb_ = nullptr;
    }
    void SetUp() override {
        if (!xvfb_)
            GTEST_SKIP() << "Xvfb is not installed (or did not start), so the screens render test cannot run here; "
                            "scripts/setup installs it (package xvfb)";
        eng::RegisterRenderTypes();
    }

    void TearDown() override { rig.reset(); }

    /// Boots the world with `save` applied, opens the level over the room, runs `drive` and lets
    /// the screen's animations settle; then captures it as "screens_<what>_<orientation>.png".
    template <class Save, class Drive>
    eng::testing::ScreenshotImage Shoot(const std::string& what, Save save, Drive drive, double settle) {
        const Orientation o = GetParam();
        // Rendering is the slow part: fewer, longer frames; the animations run on real time.
        w.runtime.SetClock(std::make_unique<eng::SyntheticClock>(1.0 / 30.0));
        w.PrepareSave(save);
        w.Boot();
        eng::GameObject* props = eng::GameObject::Create("Level Props");
        props->AddComponent<game::Timer>()->startingTime = 89.0f;
        props->AddComponent<PropsManager>();
        BuildRoom();
        w.OpenLevel();
        AimCamera(w);
        rig = std::make_unique<Rig>(w, o.width, o.height);
        if (!rig->ok()) return {};
        drive(w);
        w.RunReal(settle);
        eng::testing::ScreenshotImage pic = rig->Capture("screens_" + what + "_" + o.name + ".png");
        EXPECT_EQ(pic.width, o.width);
        EXPECT_EQ(pic.height, o.height);
        return pic;
    }
    /// Screen point at a fraction of an element's rectangle.
    eng::Vector2 Inside(const std::string& path, eng::Vector2 f) {
        eng::GameObject* g = w.Find(path);
        EXPECT_TRUE(g) << path;
        if (!g) return {};
        eng::UiRect r = eng::Canvas::ScreenRect(g->GetComponent<eng::RectTransform>());
        return {r.x + r.width * f.x, r.y + r.height * f.y};
    }
    /// The element lies wholly on the screen.
    void ExpectOnScreen(const std::string& path) {
        eng::UiRect r = eng::Canvas::ScreenRect(w.Find(path)->GetComponent<eng::RectTransform>());
        const eng::Vector2 s = eng::Canvas::RootOf(w.screens)->ScreenSize();
        EXPECT_GE(r.x, -1.0f) << path;
        EXPECT_GE(r.y, -1.0f) << path;
        EXPECT_LE(r.xMax(), s.x + 1.0f) << path;
        EXPECT_LE(r.yMax(), s.y + 1.0f) << path;
    }

    static eng::testing::XvfbServer* xvfb_;
    LevelScreensWorld w;
    std::unique_ptr<Rig> rig;  ///< goes before the world it draws
};

eng::testing::XvfbServer* ScreensScreenshot::xvfb_ = nullptr;

void Advanced(PlayerData& save) {
    save.coins = 1240;
    for (int i = 0; i < 3; ++i) save.levels[static_cast<size_t>(i)]->IsUnlocked = true;
    save.mostAdvancedLevel = save.levels[2];
}
void Fresh(PlayerData& save) { save.coins = 380; }
void OfferDue(PlayerData& save) {
    save.coins = 380;
    for (auto& a : save.accessories)
        if (a->uniqueID == "cap") a->percentageUnlocked = 50;
}
void NoDrive(LevelScreensWorld&) {}

TEST_P(ScreensScreenshot, MainMenu) {
    eng::testing::ScreenshotImage pic = Shoot("main_menu", Advanced, NoDrive, 1.0);
    if (pic.rgb.empty()) return;
    EXPECT_TRUE(Near(pic.At(Inside("Menu/Main Menu/Level Panel", {0.5f, 0.97f})), "#ffffff", 0.04f, "level panel"));
    EXPECT_TRUE(Near(pic.At(Inside("Menu/Main Menu/Play/Play Button", {0.05f, 0.7f})), "#3fcf5e", 0.08f, "play button"));
    // Level 3 is the current one (green), 4 would be locked; levels 1 and 2 are orange.
    auto* list = w.ui->LevelLayoutController.Get();
    ASSERT_GE(list->ActiveElements.size(), 3u);
    auto face = [&](size_t i) {
        eng::UiRect r = eng::Canvas::ScreenRect(list->ActiveElements[i]->GetComponent<eng::RectTransform>());
        return pic.At({r.x + r.width * 0.06f, r.y + r.height * 0.6f});
    };
    EXPECT_TRUE(Near(face(0), "#ffb020", 0.08f, "level 1"));
    EXPECT_TRUE(Near(face(2), "#3fcf5e", 0.08f, "level 3"));
    ExpectOnScreen("Menu/Main Menu/Title");
    ExpectOnScreen("Menu/Main Menu/Play/Play Button");
    ExpectOnScreen("Top Bar/Coins");
}

TEST_P(ScreensScreenshot, SettingsOverTheMainMenu) {
    eng::testing::ScreenshotImage pic = Shoot("settings_menu", Advanced, [](LevelScreensWorld& x) { x.ui->OnSettings(); }, 0.8);
    if (pic.rgb.empty()) return;
    // The white margin beside the rows (over the main menu the panel has no empty band).
    EXPECT_TRUE(Near(pic.At(Inside("Menu/Settings", {0.035f, 0.5f})), "#ffffff", 0.04f, "settings panel"));
    EXPECT_TRUE(Near(pic.At(Inside("Menu/Settings/Ribbon", {0.03f, 0.55f})), "#3a8dff", 0.08f, "ribbon"));
    // The footer right below the language row: the hidden in-game row left no gap.
    const eng::UiRect footer = eng::Canvas::ScreenRect(w.Find("Menu/Settings/Footer")->GetComponent<eng::RectTransform>());
    const eng::UiRect language = eng::Canvas::ScreenRect(w.Find("Menu/Settings/Language")->GetComponent<eng::RectTransform>());
    EXPECT_LT(language.yMin() - footer.yMax(), language.height);
    // Every switch is on: green track beside its white knob.
    EXPECT_TRUE(Near(pic.At(Inside("Menu/Settings/Music/Switch", {0.2f, 0.5f})), "#3fcf5e", 0.08f, "music switch"));
    EXPECT_FALSE(w.Shown("Menu/Settings/Restart"));
    ExpectOnScreen("Menu/Settings");
}

TEST_P(ScreensScreenshot, PlayingHud) {
    eng::testing::ScreenshotImage pic = Shoot("hud", Fresh, NoDrive, 1.0);
    if (pic.rgb.empty()) return;
    EXPECT_EQ(w.TextAt("HUD/Boxes/Total"), "5");
    EXPECT_EQ(w.TextAt("Top Bar/Coins/Amount"), "380");
    // The clock's orange badge, and the room seen between the HUD pills (no menu backdrop).
    EXPECT_TRUE(Near(pic.At(Inside("HUD/Timer/Clock", {0.5f, 0.12f})), "#ffb020", 0.1f, "clock"));
    eng::Color room = pic.At({static_cast<float>(pic.width) * 0.5f, static_cast<float>(pic.height) * 0.45f});
    EXPECT_GT(room.r + room.g + room.b, 1.2f) << "the room should be seen, not a dark backdrop";
    for (const char* p : {"HUD/Timer", "HUD/Boxes", "Top Bar/Coins", "Top Bar/Settings Button"}) ExpectOnScreen(p);
}

TEST_P(ScreensScreenshot, SettingsDuringPlay) {
    eng::testing::ScreenshotImage pic = Shoot("settings_game", Fresh,
                        [](LevelScreensWorld& x) {
                            x.sounds->SetMusicOn(false);
                            x.ui->OnSettings();
                        },
                        0.8);
    if (pic.rgb.empty()) return;
    EXPECT_TRUE(w.Shown("Menu/Settings/Restart"));
    // The music switch is off: grey track.
    eng::Color off = pic.At(Inside("Menu/Settings/Music/Switch", {0.8f, 0.5f}));
    EXPECT_LT(Saturation(off), 0.2f);
    EXPECT_TRUE(Near(pic.At(Inside("Menu/Settings/Restart", {0.1f, 0.6f})), "#ffb020", 0.08f, "restart"));
}

TEST_P(ScreensScreenshot, WinScreen) {
    eng::testing::ScreenshotImage pic = Shoot("win", Fresh, [](LevelScreensWorld& x) { x.Win(); }, 3.4);
    if (pic.rgb.empty()) return;
    EXPECT_TRUE(Near(pic.At(Inside("Menu/Win/Panel", {0.5f, 0.6f})), "#ffffff", 0.04f, "panel"));
    EXPECT_TRUE(Near(pic.At(Inside("Menu/Win/Panel/Ribbon", {0.03f, 0.55f})), "#ffb020", 0.08f, "ribbon"));
    // The bar has filled to 50 %: green on the left quarter, the empty track on the right.
    EXPECT_TRUE(Near(pic.At(Inside("Menu/Win/Panel/Progress Bar", {0.2f, 0.5f})), "#3fcf5e", 0.08f, "bar fill"));
    EXPECT_TRUE(Near(pic.At(Inside("Menu/Win/Panel/Progress Bar", {0.85f, 0.5f})), "#dfe3ee", 0.06f, "bar rest"));
    EXPECT_TRUE(Near(pic.At(Inside("Menu/Win/Panel/Claim/Claim Button", {0.04f, 0.6f})), "#8c5cff", 0.08f, "claim"));
    ExpectOnScreen("Menu/Win/Panel");
}

// With a gamepad in use the win screen opens with the focus ring on TAP TO CONTINUE: a yellow
// band just outside the button, over the white panel.
TEST_P(ScreensScreenshot, WinScreenWithTheGamepadsFocus) {
    eng::testing::ScreenshotImage pic = Shoot("win_focus", Fresh, [](LevelScreensWorld& x) {
        x.runtime.input().NoteDevice(eng::InputDevice::Gamepad);
        x.Win();
    }, 3.4);
    if (pic.rgb.empty()) return;
    const std::string continueButton = "Menu/Win/Panel/Continue/Continue Button";
    eng::Selectable* focused = eng::EventSystem::current()->focusNavigation().focused();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->gameObject(), w.Find(continueButton)) << focused->gameObject()->name();
    // The band's middle lies two pixels outside the button's edge; the yellowest of a few
    // pixels across it, left and right of the button.
    const eng::UiRect r = eng::Canvas::ScreenRect(w.Find(continueButton)->GetComponent<eng::RectTransform>());
    for (float x : {r.xMin() - 2.0f, r.xMax() + 1.0f}) {
        float bestBlue = 1.0f;
        eng::Color best;
        for (float dx = -3; dx <= 3; dx += 1) {
            const eng::Color c = pic.At(x + dx, r.center().y);
            if (c.r > 0.85f && c.g > 0.6f && c.b < bestBlue) {
                bestBlue = c.b;
                best = c;
            }
        }
        EXPECT_LT(bestBlue, 0.6f) << "no yellow ring beside the button at x " << x;
    }
    // Away from the ring the panel is plain white.
    EXPECT_TRUE(Near(pic.At(Inside("Menu/Win/Panel", {0.5f, 0.6f})), "#ffffff", 0.04f, "panel"));
}

TEST_P(ScreensScreenshot, LoseScreen) {
    eng::testing::ScreenshotImage pic = Shoot("lose", Fresh, [](LevelScreensWorld& x) { x.TimeUp(); }, 1.0);
    if (pic.rgb.empty()) return;
    EXPECT_EQ(w.TextAt("Menu/Lose/Panel/Defeat Message"), "TIME'S UP!");
    EXPECT_TRUE(Near(pic.At(Inside("Menu/Lose/Panel/Ribbon", {0.03f, 0.55f})), "#ff4d5e", 0.08f, "ribbon"));
    EXPECT_TRUE(Near(pic.At(Inside("Menu/Lose/Panel/Retry/Restart Button", {0.04f, 0.6f})), "#ffb020", 0.1f, "retry"));
    ExpectOnScreen("Menu/Lose/Panel");
    ExpectOnScreen("Menu/Home");
}

TEST_P(ScreensScreenshot, UnlockOffer) {
    eng::testing::ScreenshotImage pic = Shoot("offer", OfferDue,
                        [](LevelScreensWorld& x) {
                            x.runtime.input().NoteDevice(eng::InputDevice::Gamepad);
                            x.Win();
                            x.ui->OnTapToContinue();
                        },
                        1.2);
    if (pic.rgb.empty()) return;
    // With a gamepad in use the offer opens with the focus on its buy button.
    eng::Selectable* focused = eng::EventSystem::current()->focusNavigation().focused();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->gameObject(), w.Find("Menu/Character Unlock/Panel/Buy/Buy Button")) << focused->gameObject()->name();
    EXPECT_TRUE(Near(pic.At(Inside("Menu/Character Unlock/Panel/Ribbon", {0.03f, 0.55f})), "#3a8dff", 0.08f, "ribbon"));
    // 480 coins cover the 150 price: the buy button is in full colour.
    EXPECT_TRUE(Near(pic.At(Inside("Menu/Character Unlock/Panel/Buy/Buy Button", {0.04f, 0.6f})), "#3fcf5e", 0.08f, "buy"));
    EXPECT_EQ(w.TextAt("Menu/Character Unlock/Panel/Buy/Buy Button/Skin Cost"), "<sprite index=2>150");
    ExpectOnScreen("Menu/Character Unlock/Panel");
}

/// The ad network's view over the screens, with ads that take their time: a 5 s interstitial
/// closable at its end, a 15 s rewarded video.
void AdsOnScreen(LevelScreensWorld& x) {
    eng::LocalAdView::Create();
    eng::LocalAdNetworkSettings& s = x.services->ads().settings();
    s.interstitialSeconds = 5.0f;
    s.interstitialCloseAfterSeconds = 5.0f;
    s.rewardedVideoSeconds = 15.0f;
}
/// Pixel at a fraction of an element of the ad view.
eng::Vector2 InsideAd(const std::string& name, eng::Vector2 f) {
    eng::GameObject* g = eng::GameObject::Find(name);
    EXPECT_TRUE(g && g->activeInHierarchy()) << name;
    if (!g) return {};
    eng::UiRect r = eng::Canvas::ScreenRect(g->GetComponent<eng::RectTransform>());
    return {r.x + r.width * f.x, r.y + r.height * f.y};
}

TEST_P(ScreensScreenshot, InterstitialOverTheWinScreen) {
    eng::testing::ScreenshotImage pic = Shoot("ad_interstitial", Fresh,
                        [](LevelScreensWorld& x) {
                            AdsOnScreen(x);
                            x.Win();
                            x.ui->OnTapToContinue();
                        },
                        1.2);
    if (pic.rgb.empty()) return;
    ASSERT_TRUE(w.AdOnScreen());
    EXPECT_EQ(eng::LocalAdView::Instance()->countdown()->text, "Ad ends in 4 s");
    EXPECT_FALSE(eng::LocalAdView::Instance()->closeButton()->IsInteractable());
    // White card, the gradient creative (violet at its top), the dark disc of the close button
    // greyed while it cannot be pressed, and the dimmed screen around the card.
    EXPECT_TRUE(Near(pic.At(InsideAd("Ad Card", {0.5f, 0.985f})), "#ffffff", 0.04f, "card"));
    EXPECT_TRUE(Near(pic.At(InsideAd("Ad Creative", {0.5f, 0.98f})), "#7c4dff", 0.08f, "creative"));
    EXPECT_TRUE(Near(pic.At(InsideAd("Ad Call To Action", {0.1f, 0.6f})), "#3fcf5e", 0.08f, "call to action"));
    eng::Color dim = pic.At({3, static_cast<float>(pic.height) * 0.5f});
    EXPECT_LT(dim.r + dim.g + dim.b, 0.5f) << "the screen around the card should be dimmed";
    eng::Color close = pic.At(InsideAd("Ad Close Button", {0.5f, 0.2f}));
    EXPECT_GT(close.r + close.g + close.b, 0.6f) << "a greyed close button is lighter than its ink";
}

TEST_P(ScreensScreenshot, RewardedVideoFromTheClaimButton) {
    eng::testing::ScreenshotImage pic = Shoot("ad_rewarded", Fresh,
                        [](LevelScreensWorld& x) {
                            AdsOnScreen(x);
                            x.Win();
                            x.Press("Menu/Win/Panel/Claim/Claim Button");
                        },
                        3.0);
    if (pic.rgb.empty()) return;
    ASSERT_TRUE(w.AdOnScreen());
    EXPECT_EQ(w.AdFormatShown(), eng::AdFormat::RewardedVideo);
    EXPECT_EQ(eng::LocalAdView::Instance()->countdown()->text, "Reward in 12 s");
    // Closing is allowed at once: the close disc in its full dark ink.
    EXPECT_TRUE(Near(pic.At(InsideAd("Ad Close Button", {0.5f, 0.2f})), "#1b2148", 0.08f, "close button"));
    EXPECT_TRUE(Near(pic.At(InsideAd("Ad Card", {0.5f, 0.985f})), "#ffffff", 0.04f, "card"));
    // The playback bar has run a fifth of the way: white on the left, the dark track on the right.
    eng::Color played = pic.At(InsideAd("Ad Progress Track", {0.1f, 0.5f}));
    eng::Color ahead = pic.At(InsideAd("Ad Progress Track", {0.9f, 0.5f}));
    EXPECT_GT(played.r + played.g + played.b, ahead.r + ahead.g + ahead.b + 0.5f);
}

TEST_P(ScreensScreenshot, BannerUnderThePlayingHud) {
    eng::testing::ScreenshotImage pic = Shoot("ad_banner", Fresh, AdsOnScreen, 1.0);
    if (pic.rgb.empty()) return;
    eng::GameObject* banner = eng::LocalAdView::Instance()->banner();
    ASSERT_TRUE(banner->activeInHierarchy());
    eng::UiRect r = eng::Canvas::ScreenRect(banner->GetComponent<eng::RectTransform>());
    EXPECT_NEAR(r.y, 0.0f, 1.0f);
    EXPECT_NEAR(r.height, game::AdsManager::kBannerHeight, 1.0f);
    EXPECT_TRUE(Near(pic.At({static_cast<float>(pic.width) * 0.4f, 4}), "#fafafc", 0.05f, "banner strip"));
    EXPECT_TRUE(Near(pic.At(InsideAd("Ad Banner Badge", {0.5f, 0.15f})), "#ffc400", 0.1f, "ad badge"));
    EXPECT_TRUE(Near(pic.At(InsideAd("Ad Banner Action", {0.1f, 0.5f})), "#3a8dff", 0.1f, "banner action"));
    // Above the strip the game is seen as before.
    eng::Color room = pic.At({static_cast<float>(pic.width) * 0.5f, static_cast<float>(pic.height) * 0.45f});
    EXPECT_GT(room.r + room.g + room.b, 1.2f);
}

INSTANTIATE_TEST_SUITE_P(Orientations, ScreensScreenshot,
                         ::testing::Values(Orientation{"portrait", 720, 1280}, Orientation{"landscape", 1280, 720}),
                         [](const ::testing::TestParamInfo<Orientation>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace game
