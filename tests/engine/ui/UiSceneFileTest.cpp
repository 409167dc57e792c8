// A screen authored as a scene file: every canvas field and event list loads through the data
// layer, references resolve, and the screen works when tapped.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/data/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiTestScene.h"

namespace eng {
namespace {

// Each test gets its own Runtime, with the scene loaded from disk in SetUp. The log capture is a
// member, so it is already recording when SetUp starts and holds whatever the loader says.
struct SceneFileTest : ::testing::Test {
    std::unique_ptr<Runtime> runtime;
    Log::Capture log;
    void SetUp() override {
        RegisterUiTypes();
        runtime = std::make_unique<Runtime>();
        // The override is in place before the load and the first frame, so that frame's layout
        // works on a 1080x1920 screen.
        Canvas::SetScreenSizeOverride({1080, 1920});
        auto roots =
            SceneLoader::LoadInto(TUMBLE_UI_FIXTURES "/ui_screen.json", DataFileKind::Scene, runtime->ActiveScene());
        // A failed ASSERT here ends SetUp, and gtest then skips the test body, so no test runs on
        // a scene that did not load as one root.
        ASSERT_EQ(roots.size(), 1u);
        runtime->Frame();
    }
    // Null means either that no object was found at the path or that it has no such component, so
    // callers check the result before using it.
    template <class T>
    T* Get(const char* path) {
        GameObject* g = GameObject::Find(path);
        return g ? g->GetComponent<T>() : nullptr;
    }
};

TEST_F(SceneFileTest, LoadsEveryFieldWithoutProblems) {
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    // Stricter than the error count above: any captured line fails the test, whatever its level,
    // and its text becomes the failure message.
    for (const LogLine& l : log.Lines()) ADD_FAILURE() << l.text;
    Image* panel = Get<Image>("Canvas/Settings");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->type, ImageType::Sliced);
    ASSERT_NE(panel->sprite, nullptr);
    EXPECT_EQ(panel->sprite->border.left, 36);
    auto* group = Get<VerticalLayoutGroup>("Canvas/Settings");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->padding.top, 40);
    EXPECT_EQ(group->childAlignment, TextAnchor::UpperCenter);
    Text* title = Get<Text>("Canvas/Settings/Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->font->familyName(), "DejaVuSans-Bold");
    EXPECT_EQ(title->color, *Color::FromHex("#2b2d42"));
    Toggle* music = Get<Toggle>("Canvas/Settings/Music");
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->graphic.Get(), Get<Image>("Canvas/Settings/Music/Check"));
    EXPECT_EQ(music->group.Get(), Get<ToggleGroup>("Canvas/Settings"));
    Button* close = nullptr;
    // The close button starts hidden, so it is searched for by name among all objects. If several
    // objects shared the name, the last one would win.
    for (GameObject* g : GameObject::AllObjects())
        if (g->name() == "Close") close = g->GetComponent<Button>();
    ASSERT_NE(close, nullptr);
    ASSERT_EQ(close->onClick.calls.size(), 1u);
    EXPECT_EQ(close->onClick.calls[0].target.Get(), GameObject::Find("Canvas/Settings"));
    EXPECT_EQ(close->onClick.calls[0].argumentType, UiArgumentType::Bool);
    Joystick* stick = Get<Joystick>("Canvas/Joystick");
    ASSERT_NE(stick, nullptr);
    // The stick hides its ring until touched, so look it up below the joystick.
    EXPECT_EQ(stick->handle.Get(),
              stick->transform()->Find("Background/Handle")->gameObject()->GetComponent<RectTransform>());
}

// One tap feeds the next: turning the toggle on shows the close button, and tapping that button
// hides the whole panel.
TEST_F(SceneFileTest, TheAuthoredEventListsRunWhenTapped) {
    // The layout group stacks the title, the toggle and the (hidden) close button.
    Toggle* music = Get<Toggle>("Canvas/Settings/Music");
    runtime->Frame();
    Vector2 togglePoint = test::UiTestScene::CenterOf(music->rectTransform());
    Input::State().TouchBegin(0, togglePoint);
    runtime->Frame();
    Input::State().TouchEnd(0, togglePoint);
    runtime->Frame();
    EXPECT_TRUE(music->isOn);
    GameObject* close = nullptr;
    for (GameObject* g : GameObject::AllObjects())
        if (g->name() == "Close") close = g;
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->activeSelf());  // the toggle's Dynamic call passed its new value
    // The button has only just become active. This frame lets the layout place it before its
    // centre is read for the second tap.
    runtime->Frame();
    Vector2 closePoint = test::UiTestScene::CenterOf(close->GetComponent<RectTransform>());
    Input::State().TouchBegin(0, closePoint);
    runtime->Frame();
    Input::State().TouchEnd(0, closePoint);
    runtime->Frame();
    // Passes both when the lookup finds no panel and when it finds an inactive one. The first
    // operand also keeps the second from dereferencing null.
    EXPECT_FALSE(GameObject::Find("Canvas/Settings") && GameObject::Find("Canvas/Settings")->activeSelf());
}

}  // namespace
}  // namespace eng
