#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Transform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"

namespace eng {
namespace {

using test::UiTestScene;

// A 0..100 whole-number slider whose track runs from x = 340 to x = 740 at y = 960 of the 1:1
// canvas, with a fill, a handle and a value label; every value it fires is recorded.
struct SliderFixture {
    UiTestScene s;
    Slider* slider = nullptr;
    RectTransform* fill = nullptr;
    RectTransform* handle = nullptr;
    Text* label = nullptr;
    std::vector<float> fired;

    SliderFixture() {
        s.root()->gameObject()->AddComponent<EventSystem>();
        RectTransform* track = UiFactory::CreateElement("Volume", s.root(), {400, 60});
        track->gameObject()->AddComponent<Image>()->color = Color(1, 1, 1, 0);  // takes the touches
        fill = UiFactory::CreateElement("Fill", track->transform(), {0, 20});
        UiFactory::Place(fill, {0, 0.5f}, {1, 0.5f}, {0, 0.5f}, {0, 0}, {0, 20});
        handle = UiFactory::CreateElement("Handle", track->transform(), {50, 50});
        label = UiFactory::CreateText("Value", s.root(), "", 30, Color::White(), {100, 60});
        slider = track->gameObject()->AddComponent<Slider>();
        slider->minValue = 0;
        slider->maxValue = 100;
        slider->wholeNumbers = true;
        slider->keyStep = 10;
        slider->valueLabel = label;
        slider->valueSuffix.push_back('%');  // (GCC 12 warns falsely on assigning a one-letter literal here)
        slider->SetValueWithoutNotify(50);
        slider->onValueChanged.AddListener([this](const UiArgument& a) { fired.push_back(a.floatValue); });
        s.runtime->Frame();
    }
    void Press(Vector2 p) {
        Input::State().TouchBegin(0, p);
        s.runtime->Frame();
    }
    void Move(Vector2 p) {
        Input::State().TouchMove(0, p);
        s.runtime->Frame();
    }
    void Release(Vector2 p) {
        Input::State().TouchEnd(0, p);
        s.runtime->Frame();
    }
    void Key(const char* key) {
        Input::State().SetKey(key, true);
        s.runtime->Frame();
        Input::State().SetKey(key, false);
        s.runtime->Frame();
    }
    float HandleX() const { return UiTestScene::CenterOf(handle).x; }
    float FillRight() const { return Canvas::ScreenRect(fill).xMax(); }
};

TEST(Slider, APressAndADragPutTheValueUnderTheFingerAndTheLooksFollow) {
    SliderFixture f;
    EXPECT_EQ(f.label->text, "50%");
    EXPECT_NEAR(f.HandleX(), 540, 0.01f);
    struct Case {
        float x;      // finger on the track's row
        float value;  // value it gives
    };
    // Each point is reached by a drag from the last; the first one is the press itself, which
    // moves the value at once (no drag threshold on a slider).
    const Case cases[] = {
        {440, 25},  {341, 0},    {100, 0} /* left of the track: the end */,
        {739, 100}, {1000, 100}, {601, 65} /* 65.25 rounds to 65 */,
    };
    bool pressed = false;
    for (const Case& c : cases) {
        if (!pressed) {
            f.Press({c.x, 960});
            pressed = true;
        } else {
            f.Move({c.x, 960});
        }
        EXPECT_FLOAT_EQ(f.slider->value, c.value) << c.x;
        EXPECT_NEAR(f.HandleX(), 340 + 4 * c.value, 0.01f) << c.x;
        EXPECT_NEAR(f.FillRight(), 340 + 4 * c.value, 0.01f) << c.x;
    }
    f.Release({601, 960});
    EXPECT_EQ(f.label->text, "65%");
    // One event per change, with the new value: the drag to 1000 stayed at 100.
    EXPECT_EQ(f.fired, (std::vector<float>{25, 0, 100, 65}));
    EXPECT_EQ(f.slider->transform()->localScale(), Vector3::One());  // the track does not shrink under the finger
}

TEST(Slider, TheFocusedSliderTakesLeftAndRightByItsStepWithinTheRange) {
    SliderFixture f;
    FocusNavigation& focus = EventSystem::current()->focusNavigation();
    f.Key("right");  // the first key only brings the focus up, on the one control there is
    EXPECT_EQ(focus.focused(), f.slider);
    EXPECT_FLOAT_EQ(f.slider->value, 50);
    struct Case {
        const char* key;
        float value;
    };
    const Case cases[] = {{"right", 60}, {"right", 70},  {"left", 60},   {"d", 70}, {"right", 80},
                          {"right", 90}, {"right", 100}, {"right", 100}, {"a", 90}, {"up", 90}};
    for (const Case& c : cases) {
        f.Key(c.key);
        EXPECT_FLOAT_EQ(f.slider->value, c.value) << c.key;
        EXPECT_EQ(focus.focused(), f.slider) << c.key;
    }
    EXPECT_EQ(f.label->text, "90%");
    EXPECT_FALSE(f.slider->MoveWithin({0, -1}));  // up and down are the navigation's

    f.slider->SetInteractable(false);
    f.Press({400, 960});
    f.Release({400, 960});
    EXPECT_FLOAT_EQ(f.slider->value, 90);  // a disabled slider ignores presses
    EXPECT_EQ(focus.focused(), nullptr);   // and leaves the navigation
}

TEST(Slider, ValuesFromCodeAreCleanedAndOnlyNotifiedWhenAsked) {
    SliderFixture f;
    struct Case {
        float in;
        float stored;
        bool notify;
    };
    const Case cases[] = {{33.4f, 33, false}, {150, 100, true}, {-5, 0, true}, {49.5f, 50, true}, {50, 50, true}};
    std::vector<float> expected;
    for (const Case& c : cases) {
        float before = f.slider->value;
        if (c.notify)
            f.slider->SetValue(c.in);
        else
            f.slider->SetValueWithoutNotify(c.in);
        EXPECT_FLOAT_EQ(f.slider->value, c.stored) << c.in;
        if (c.notify && c.stored != before) expected.push_back(c.stored);
    }
    EXPECT_EQ(f.fired, expected);
    f.slider->SetNormalizedValue(0.25f);
    EXPECT_FLOAT_EQ(f.slider->value, 25);
    EXPECT_FLOAT_EQ(f.slider->NormalizedValue(), 0.25f);
}

}  // namespace
}  // namespace eng
