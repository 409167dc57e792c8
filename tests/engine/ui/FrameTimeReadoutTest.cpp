/*
 * Checks the frame time line in two ways: a live readout switched by its key in a running scene,
 * and the static formatting that fills a pattern from the language table. The chosen language
 * outlives a single test, so the fixture selects English before each one and again afterwards; the
 * pattern test replaces the table several times.
 */
#include "engine/ui/FrameTimeReadout.h"

#include <gtest/gtest.h>

#include <regex>

#include "engine/ui/Localization.h"
#include "tests/engine/ui/UiTestScene.h"

namespace eng {
namespace {

struct FrameTimeReadoutTest : ::testing::Test {
    void SetUp() override { ASSERT_TRUE(Localization::SetLanguage("English")); }
    void TearDown() override { Localization::SetLanguage("English"); }
};

// Runs one frame with the key down and one with it up, so that a second call counts as a new press
// and not as a key still held.
void PressToggle(Runtime& rt) {
    Input::State().SetKey(FrameTimeReadout::kToggleKey, true);
    rt.Frame();
    Input::State().SetKey(FrameTimeReadout::kToggleKey, false);
    rt.Frame();
}

TEST_F(FrameTimeReadoutTest, TheKeyShowsAndHidesItAndItCountsTheFrames) {
    test::UiTestScene s;  // synthetic clock: 60 frames per second
    FrameTimeReadout* readout = FrameTimeReadout::Create();
    ASSERT_NE(readout, nullptr);
    EXPECT_EQ(FrameTimeReadout::Create(), readout);
    EXPECT_EQ(readout->gameObject()->scene(), &s.runtime->PersistentScene());
    EXPECT_FALSE(readout->IsShown());
    s.runtime->Frames(30);
    EXPECT_EQ(readout->shownText(), "");  // nothing is measured while hidden

    PressToggle(*s.runtime);
    EXPECT_TRUE(readout->IsShown());
    s.runtime->Frames(20);  // a quarter second and more
    const std::regex line(R"(\d+\.\d ms   60 FPS)");
    EXPECT_TRUE(std::regex_match(readout->shownText(), line)) << readout->shownText();

    PressToggle(*s.runtime);
    EXPECT_FALSE(readout->IsShown());
}

TEST_F(FrameTimeReadoutTest, TheLineComesFromTheLocalisedPattern) {
    struct Case {
        const char* pattern;
        double ms, fps;
        const char* expected;
    };
    // Figures are rounded to the pattern's precision: 8.26 becomes 8.3 and 59.6 becomes 60, while
    // the tie 1.25 ends at 1.2. A placeholder may occur twice or not at all.
    const Case cases[] = {
        {"{ms} ms   {fps} FPS", 8.26, 59.6, "8.3 ms   60 FPS"},
        {"{fps} images/s, {ms} ms", 16.0, 30.0, "30 images/s, 16.0 ms"},  // a language may reorder them
        {"{ms}/{ms}", 1.25, 0, "1.2/1.2"},
        {"no figures", 3, 4, "no figures"},
    };
    for (const Case& c : cases) {
        // The pattern is pasted into the JSON unescaped, so a new case must not contain a bare
        // quote or backslash.
        const std::string table =
            std::string(R"({"language": "Test", "terms": {"FRAME_TIME_READOUT": ")") + c.pattern + "\"}}";
        ASSERT_TRUE(Localization::LoadFromString(table));
        EXPECT_EQ(FrameTimeReadout::Format(c.ms, c.fps), c.expected) << c.pattern;
    }
}

}  // namespace
}  // namespace eng
