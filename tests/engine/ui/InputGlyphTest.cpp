// The throw button's key hint follows the device last pressed.
#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/ui/Font.h"
#include "engine/ui/InputGlyph.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "tests/engine/ui/UiTestScene.h"

namespace eng {
namespace {

TEST(InputGlyphTest, ShowsTheGamepadGlyphOnlyWhileTheGamepadWasLastUsed) {
    test::UiTestScene s;
    Text* t = UiFactory::CreateText("Key", s.root(), "F", 40, Color::White(), {100, 100});
    auto* glyph = t->gameObject()->AddComponent<InputGlyph>();
    struct Step {
        InputDevice device;
        const std::string& expected;
    };
    // The gamepad is entered from both the pointer and the keyboard, and left for each of them, so
    // a label that changed once and then stuck would fail.
    const Step steps[] = {
        {InputDevice::Pointer, glyph->keyboardText},  {InputDevice::Gamepad, glyph->gamepadText},
        {InputDevice::Keyboard, glyph->keyboardText}, {InputDevice::Gamepad, glyph->gamepadText},
        {InputDevice::Pointer, glyph->keyboardText},
    };
    for (const Step& step : steps) {
        s.runtime->input().NoteDevice(step.device);
        // The label is compared after a full frame, which gives the component its turn to update
        // the text.
        s.runtime->Frame();
        EXPECT_EQ(t->text, step.expected) << static_cast<int>(step.device);
    }
    // If both texts were equal, the steps above would pass without any switch.
    EXPECT_NE(glyph->keyboardText, glyph->gamepadText);
}

TEST(InputGlyphTest, TheFontDrawsTheGamepadGlyph) {
    std::shared_ptr<Font> font = Font::Default();
    ASSERT_TRUE(font);
    for (uint32_t cp : RichText::DecodeUtf8(InputGlyph().gamepadText)) {
        // Both checks are needed, since a font can map a code point to a glyph that draws nothing.
        EXPECT_TRUE(font->HasGlyph(cp)) << std::hex << cp;
        EXPECT_FALSE(font->Glyph(cp).empty) << std::hex << cp;
    }
}

}  // namespace
}  // namespace eng
