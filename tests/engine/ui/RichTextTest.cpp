/*
 * Feeds markup strings to the rich text parser and compares the styled runs it returns, field by
 * field. A run is a stretch of text or one sprite, together with the size, colour and monospacing
 * in force at that point. Tags that parse change the style and vanish from the text, while
 * malformed or unknown ones stay in it as typed. Size resolution, tag stripping and UTF-8 decoding
 * have their own tests.
 */
#include "engine/ui/RichText.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

// A run as the tests write it: text (or sprite index), size, colour hex (empty for none), mspace.
struct Expect {
    std::string text;
    // -1 marks a text run. A sprite run has an index here and empty text.
    int sprite = -1;
    float percent = 100;
    // An absolute size in units, where 0 means none was given and the percentage applies.
    float units = 0;
    std::string color;
    float mspace = 0;
    bool em = false;
};

struct Case {
    // Also used as the test's name, so it has to be unique and made of letters and digits.
    const char* name;
    const char* markup;
    std::vector<Expect> runs;
};

std::string Hex(const std::optional<Color>& c) {
    if (!c) return "";
    // Adding 0.5 rounds to the nearest byte, so a channel that comes out just under a whole step
    // does not drop to the one below.
    auto b = [](float f) { return static_cast<int>(f * 255.0f + 0.5f); };
    char s[16];
    std::snprintf(s, sizeof s, "#%02x%02x%02x%02x", b(c->r), b(c->g), b(c->b), b(c->a));
    return s;
}

class RichTextParse : public ::testing::TestWithParam<Case> {};

TEST_P(RichTextParse, GivesStyledRuns) {
    const Case& c = GetParam();
    std::vector<RichRun> runs = RichText::Parse(c.markup);
    // Stops the test on a mismatch, because the loop indexes both lists by the same i.
    ASSERT_EQ(runs.size(), c.runs.size()) << c.markup;
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE("run " + std::to_string(i));
        EXPECT_EQ(runs[i].text, c.runs[i].text);
        EXPECT_EQ(runs[i].sprite, c.runs[i].sprite);
        EXPECT_FLOAT_EQ(runs[i].sizePercent, c.runs[i].percent);
        EXPECT_FLOAT_EQ(runs[i].sizeUnits, c.runs[i].units);
        EXPECT_EQ(Hex(runs[i].color), c.runs[i].color);
        EXPECT_FLOAT_EQ(runs[i].mspace, c.runs[i].mspace);
        EXPECT_EQ(runs[i].mspaceEm, c.runs[i].em);
    }
}

// Closing a tag brings back the enclosing value and not the default: in NestedColoursPop the last
// r is red again. A stray bracket joins the text around it, so "a < b " stays one run up to the
// next valid tag.
INSTANTIATE_TEST_SUITE_P(
    Tags, RichTextParse,
    ::testing::Values(
        Case{"Plain", "Good Job !", {{"Good Job !"}}},
        Case{"RelativeSize", "40 <size=80%>%", {{"40 "}, {"%", -1, 80}}},
        Case{"SizeBackTo100", "<size=90%>+<size=100%>250", {{"+", -1, 90}, {"250", -1, 100}}},
        Case{"AbsoluteSize", "<size=40>big</size> small", {{"big", -1, 100, 40}, {" small"}}},
        Case{"Colour", "<color=#ffff00ff>Good Job !", {{"Good Job !", -1, 100, 0, "#ffff00ff"}}},
        Case{"ShortColourAndName", "<color=#f00>a</color><color=white>b", {{"a", -1, 100, 0, "#ff0000ff"}, {"b", -1, 100, 0, "#ffffffff"}}},
        Case{"SpriteAttribute", "1500 <sprite index=2>", {{"1500 "}, {"", 2}}},
        Case{"SpriteShortForm", "<sprite=2>1500", {{"", 2}, {"1500"}}},
        Case{"MonospaceEm", "<mspace=0.7em>+12</mspace>3", {{"+12", -1, 100, 0, "", 0.7f, true}, {"3"}}},
        Case{"CoinsRewarded", "<size=90%><mspace=0.7em>+<size=100%>75",
             {{"+", -1, 90, 0, "", 0.7f, true}, {"75", -1, 100, 0, "", 0.7f, true}}},
        Case{"NestedColourInsideSize", "<size=80%>a<color=#00ff00>b</color>c</size>d",
             {{"a", -1, 80}, {"b", -1, 80, 0, "#00ff00ff"}, {"c", -1, 80}, {"d"}}},
        Case{"NestedColoursPop", "<color=red>r<color=blue>b</color>r</color>",
             {{"r", -1, 100, 0, "#ff0000ff"}, {"b", -1, 100, 0, "#0000ffff"}, {"r", -1, 100, 0, "#ff0000ff"}}},
        Case{"SpriteTakesEnclosingSize", "<size=50%><sprite=2>", {{"", 2, 50}}},
        Case{"UnmatchedCloseIsDropped", "a</color>b", {{"ab"}}},
        Case{"UnknownTagIsText", "<b>bold</b>", {{"<b>bold</b>"}}},
        Case{"BadSizeIsText", "<size=abc>x", {{"<size=abc>x"}}},
        Case{"BadColourIsText", "<color=#12345>x", {{"<color=#12345>x"}}},
        Case{"BadSpriteIsText", "<sprite index=coin>", {{"<sprite index=coin>"}}},
        Case{"NegativeSpriteIsText", "<sprite=-1>", {{"<sprite=-1>"}}},
        Case{"UnclosedBracketIsText", "a < b <size=80%>c", {{"a < b "}, {"c", -1, 80}}},
        Case{"BracketNeverClosed", "<size=80%", {{"<size=80%"}}},
        Case{"EmptyTagIsText", "<>", {{"<>"}}}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

TEST(RichText, DisabledMarkupIsOnePlainRun) {
    auto runs = RichText::Parse("<size=80%>x", false);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, "<size=80%>x");
    EXPECT_FLOAT_EQ(runs[0].sizePercent, 100);
}

TEST(RichText, ResolvesSizesAgainstTheLabel) {
    auto runs = RichText::Parse("<size=80%>a</size><size=30>b");
    ASSERT_EQ(runs.size(), 2u);
    // 80% of the label's 50 is 40, while the absolute 30 below ignores the label's size.
    EXPECT_FLOAT_EQ(runs[0].ResolveSize(50), 40);
    EXPECT_FLOAT_EQ(runs[1].ResolveSize(50), 30);
}

TEST(RichText, StripTagsKeepsTextAndMalformedTags) {
    EXPECT_EQ(RichText::StripTags("<sprite index=2>1500 <color=#ffff00ff>coins <oops>"), "1500 coins <oops>");
}

TEST(RichText, DecodesUtf8AndReplacesBrokenBytes) {
    // C3 A9 decodes to E9 and E2 82 AC to 20AC. FF can never occur in UTF-8, so it becomes the
    // replacement character FFFD.
    auto cps = RichText::DecodeUtf8("a\xC3\xA9\xE2\x82\xAC\xFF");
    EXPECT_EQ(cps, (std::vector<uint32_t>{'a', 0xE9, 0x20AC, 0xFFFD}));
}

}  // namespace
}  // namespace eng
