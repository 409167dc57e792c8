/*
 * Checks term look-up, language switching and the component that shows a term in a label. The
 * current language and its table are static state shared by all tests, so the fixture loads
 * English before each one. That matters because one test replaces the table.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/Localization.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"

namespace eng {
namespace {

struct LocalizationTest : ::testing::Test {
    void SetUp() override { ASSERT_TRUE(Localization::SetLanguage("English")); }
};

TEST_F(LocalizationTest, EnglishHasEveryTermTheGameUses) {
    for (const char* term : {"TIME'S UP !", "FAILED TO DELIVER PACKAGE", "TUTORIAL_TEXT_1", "TUTORIAL_TEXT_2",
                             "TUTORIAL_TEXT_3", "TUTORIAL_TEXT_4"}) {
        bool found = false;
        std::string text = Localization::Get(term, &found);
        EXPECT_TRUE(found) << term;
        EXPECT_FALSE(text.empty()) << term;
    }
    EXPECT_EQ(Localization::CurrentLanguage(), "English");
}

TEST_F(LocalizationTest, UnknownTermShowsItselfAfterOneErrorLine) {
    Log::Capture cap;
    EXPECT_EQ(Localization::Get("NO_SUCH_TERM"), "NO_SUCH_TERM");
    // The second look-up must return the same text without logging again, or a label asking every
    // frame would flood the log.
    EXPECT_EQ(Localization::Get("NO_SUCH_TERM"), "NO_SUCH_TERM");
    EXPECT_EQ(cap.Count("Localisation term not found: \"NO_SUCH_TERM\""), 1);
}

TEST_F(LocalizationTest, RefusesLanguageNamesThatAreNotPlainWords) {
    Log::Capture cap;
    EXPECT_FALSE(Localization::SetLanguage("../scenes/Level 1"));
    EXPECT_FALSE(Localization::SetLanguage("Klingon"));  // no such table
    EXPECT_EQ(cap.Count(LogLevel::Error), 2);
    // A refused switch leaves the previous language and its terms in use.
    EXPECT_EQ(Localization::CurrentLanguage(), "English");
    EXPECT_TRUE(Localization::Has("TIME'S UP !"));
}

TEST_F(LocalizationTest, ComponentShowsTheTermAndFollowsChanges) {
    test::UiTestScene s;
    Text* t = UiFactory::CreateText("Defeat", s.root(), "", 60, Color::White(), {800, 200});
    auto* loc = t->gameObject()->AddComponent<LocalizedText>();
    loc->SetTerm("TIME'S UP !");
    EXPECT_EQ(t->text, Localization::Get("TIME'S UP !"));
    loc->term = "FAILED TO DELIVER PACKAGE";  // written directly, as a copy or a scene would
    // Writing the field bypasses SetTerm, so the label catches up only when a frame runs.
    s.runtime->Frame();
    EXPECT_EQ(t->text, Localization::Get("FAILED TO DELIVER PACKAGE"));
    ASSERT_TRUE(Localization::LoadFromString(R"({"language": "Test", "terms": {"FAILED TO DELIVER PACKAGE": "X"}})"));
    // No frame runs in between: loading a table refreshes existing labels at once.
    EXPECT_EQ(t->text, "X");
    std::string error;
    EXPECT_FALSE(Localization::LoadFromString(R"({"terms": {"A": 3}})", &error));
    // The message gives the path to the bad entry.
    EXPECT_EQ(error, "terms/A: expected a string");
}

}  // namespace
}  // namespace eng
