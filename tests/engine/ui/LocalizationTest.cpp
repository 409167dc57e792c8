/*
 * Covers term lookup with its fallbacks, the label component that follows the table, the mapping
 * from locale to language, and the choice of language at start. The current language is static
 * state that outlives a test, so tests that change it rely on a fixture or a last step to bring
 * English back. Log captures sit beside many of the checks, because a fallback has to be reported
 * as well as give the right text. The start tests also change environment variables and the stored
 * setting, and put the variables back afterwards.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "engine/core/Application.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/ui/Font.h"
#include "engine/ui/RichText.h"

#include "engine/core/Log.h"
#include "engine/ui/Localization.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"
#include "tests/engine/core/TempDataDir.h"

namespace eng {
namespace {

// Loads English before each test, so a test may end with another table in place without affecting
// the next one here.
struct LocalizationTest : ::testing::Test {
    void SetUp() override { ASSERT_TRUE(Localization::SetLanguage("English")); }
};

TEST_F(LocalizationTest, EnglishHasEveryTermTheGameUses) {
    for (const char* term : {"TIME'S UP !", "FAILED TO DELIVER PACKAGE", "TUTORIAL_TEXT_1", "TUTORIAL_TEXT_2",
                             "TUTORIAL_TEXT_3", "TUTORIAL_TEXT_4", "FRAME_TIME_READOUT"}) {
        // Get hands back the term itself when it finds nothing, so the text alone would not show a
        // missing entry; the flag does.
        bool found = false;
        std::string text = Localization::Get(term, &found);
        EXPECT_TRUE(found) << term;
        EXPECT_FALSE(text.empty()) << term;
    }
    EXPECT_EQ(Localization::CurrentLanguage(), "English");
}

// The term is looked up twice but logged once, so a label that asks again and again does not flood
// the log.
TEST_F(LocalizationTest, UnknownTermShowsItselfAfterOneErrorLine) {
    Log::Capture cap;
    EXPECT_EQ(Localization::Get("NO_SUCH_TERM"), "NO_SUCH_TERM");
    EXPECT_EQ(Localization::Get("NO_SUCH_TERM"), "NO_SUCH_TERM");
    EXPECT_EQ(cap.Count("Localisation term not found: \"NO_SUCH_TERM\""), 1);
}

// A refused name must leave the loaded table in use, so English and its terms are checked after
// both failures.
TEST_F(LocalizationTest, RefusesLanguageNamesThatAreNotPlainWords) {
    Log::Capture cap;
    EXPECT_FALSE(Localization::SetLanguage("../scenes/Level 1"));
    EXPECT_FALSE(Localization::SetLanguage("Klingon"));  // no such table
    EXPECT_EQ(cap.Count(LogLevel::Error), 2);
    EXPECT_EQ(Localization::CurrentLanguage(), "English");
    EXPECT_TRUE(Localization::Has("TIME'S UP !"));
}

// A label is updated in three ways: at once by SetTerm, on the next frame after a direct write to
// term, and at once when a new table is loaded.
TEST_F(LocalizationTest, ComponentShowsTheTermAndFollowsChanges) {
    test::UiTestScene s;
    Text* t = UiFactory::CreateText("Defeat", s.root(), "", 60, Color::White(), {800, 200});
    auto* loc = t->gameObject()->AddComponent<LocalizedText>();
    loc->SetTerm("TIME'S UP !");
    EXPECT_EQ(t->text, Localization::Get("TIME'S UP !"));
    loc->term = "FAILED TO DELIVER PACKAGE";  // written directly, as a copy or a scene would
    s.runtime->Frame();
    EXPECT_EQ(t->text, Localization::Get("FAILED TO DELIVER PACKAGE"));
    // No frame runs between this load and the next check, so the load itself has to refresh the
    // label.
    ASSERT_TRUE(Localization::LoadFromString(R"({"language": "Test", "terms": {"FAILED TO DELIVER PACKAGE": "X"}})"));
    EXPECT_EQ(t->text, "X");
    std::string error;
    // The value is a number where a text is required, and the error gives the path to it inside
    // the table.
    EXPECT_FALSE(Localization::LoadFromString(R"({"terms": {"A": 3}})", &error));
    EXPECT_EQ(error, "terms/A: expected a string");
}

TEST_F(LocalizationTest, MissingTranslationShowsTheEnglishTextNeverTheTerm) {
    // Taken while English is still loaded, to compare with what the German table falls back to.
    const std::string english = Localization::Get("THROW_BUTTON");
    // Get returns an unknown term unchanged, so this proves that THROW_BUTTON has an English text
    // and that the fallback below can be told from the bare term.
    ASSERT_NE(english, "THROW_BUTTON");
    ASSERT_TRUE(Localization::LoadFromString(R"({"language": "German", "terms": {"UNLOCK_BUY": "KAUFEN"}})"));
    Log::Capture cap;
    bool found = false;
    EXPECT_EQ(Localization::Get("THROW_BUTTON", &found), english);
    EXPECT_TRUE(found);
    EXPECT_EQ(Localization::Get("THROW_BUTTON"), english);
    // Two lookups, one line: the missing translation is reported the first time.
    EXPECT_EQ(cap.Count("Localisation: \"THROW_BUTTON\" has no German text; showing the English"), 1);
    EXPECT_EQ(Localization::Get("UNLOCK_BUY"), "KAUFEN");
    EXPECT_TRUE(Localization::Has("THROW_BUTTON"));
}

TEST(LocaleTest, TheLanguagePartOfALocaleChoosesTheTable) {
    struct Case {
        const char* locale;
        const char* language;  // "" = none of the shipped ones
    };
    // The part before the first "_", "." or "@" decides, in either letter case: DE_CH.utf8 gives
    // de and so German. A path such as ../de matches nothing.
    const Case cases[] = {
        {"de_DE.UTF-8", "German"},
        {"de_AT", "German"},
        {"de@euro", "German"},
        {"DE_CH.utf8", "German"},
        {"es_ES.UTF-8", "Spanish"},
        {"es_MX", "Spanish"},
        {"es", "Spanish"},
        {"en_US.UTF-8", "English"},
        {"fr_FR.UTF-8", ""},
        {"pt_BR", ""},
        {"C", ""},
        {"POSIX", ""},
        {"C.UTF-8", ""},
        {"", ""},
        {"../de", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Localization::LanguageForLocale(c.locale), c.language) << c.locale;
}

TEST(LocaleTest, ShippedLanguagesComeEnglishFirstThenByName) {
    std::vector<std::string> names;
    for (const Localization::Language& l : Localization::Languages()) names.push_back(l.name + "/" + l.code);
    EXPECT_EQ(names, (std::vector<std::string>{"English/en", "German/de", "Spanish/es"}));
}

// Every accented letter of the shipped tables has a real glyph in the labels' font.
TEST(LocaleTest, TheFontDrawsEveryLetterOfEveryLanguage) {
    std::shared_ptr<Font> font = Font::Default();
    ASSERT_TRUE(font);
    for (const Localization::Language& l : Localization::Languages()) {
        ASSERT_TRUE(Localization::SetLanguage(l.name));
        for (const char* term : {"LANGUAGE_NAME", "MENU_TAGLINE", "LOSE_SKIP_LEVEL", "UNLOCK_TITLE", "TIME'S UP !",
                                 "TUTORIAL_TEXT_3", "SETTINGS_MUSIC", "SETTINGS_MENU"}) {
            // Tags are stripped first because markup is not drawn, and the rest is decoded to code
            // points so that an accented letter is checked as one character.
            for (uint32_t cp : RichText::DecodeUtf8(RichText::StripTags(Localization::Get(term)))) {
                // A space has no ink, so it would fail the check for an empty glyph.
                if (cp == ' ') continue;
                EXPECT_TRUE(font->HasGlyph(cp)) << l.name << " " << term << " U+" << std::hex << cp;
                EXPECT_FALSE(font->Glyph(cp).empty) << l.name << " " << term << " U+" << std::hex << cp;
            }
        }
    }
    // This suite has no fixture to restore the language after the loop.
    ASSERT_TRUE(Localization::SetLanguage("English"));
}

// The language at start: the stored choice, else LC_ALL / LC_MESSAGES / LANG; anything unknown
// ends in English with a line that says so.
class StartLanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* old = std::getenv(v);
            // An unset variable is kept as nullopt, apart from one set to an empty string, so that
            // TearDown can restore either state exactly.
            saved.emplace_back(v, old ? std::optional<std::string>(old) : std::nullopt);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        Localization::SetLanguage("English");
    }
    eng::testing::TempDataDir data{"lang"};
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST_F(StartLanguageTest, StoredChoiceThenSystemLocaleThenEnglish) {
    struct Case {
        const char* name;
        const char* stored;  // "" = no choice stored
        const char* lcAll;
        const char* lang;
        const char* expected;
        const char* line;  // a log line part that must appear ("" = no fallback line at all)
    };
    // A stored name that is unknown leads straight to English and not on to the system locale:
    // Klingon with LANG de_DE.UTF-8 gives English, not German. The C locale and an absent one end
    // in English without a log line, while fr_FR.UTF-8 is named in one.
    const Case cases[] = {
        {"system German", "", "", "de_DE.UTF-8", "German", ""},
        {"system Spanish", "", "", "es_ES.UTF-8", "Spanish", ""},
        {"LC_ALL wins over LANG", "", "es_AR.UTF-8", "de_DE.UTF-8", "Spanish", ""},
        {"no locale at all", "", "", "", "English", ""},
        {"the C locale", "", "", "C.UTF-8", "English", ""},
        {"unknown system language", "", "", "fr_FR.UTF-8", "English",
         "no table for the system language \"fr_FR.UTF-8\"; using English"},
        {"stored choice wins", "Spanish", "", "de_DE.UTF-8", "Spanish", ""},
        {"unknown stored language", "Klingon", "", "de_DE.UTF-8", "English",
         "the stored language \"Klingon\" is not one of the game's; using English"},
        {"stored path", "../English", "", "", "English", "the stored language \"../English\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty entry removes the key, so the case runs with no stored choice and not with an
        // empty one.
        if (*c.stored)
            PlayerPrefs::SetString(Localization::kSettingKey, c.stored);
        else
            PlayerPrefs::DeleteKey(Localization::kSettingKey);
        ::unsetenv("LC_MESSAGES");
        if (*c.lcAll)
            ::setenv("LC_ALL", c.lcAll, 1);
        else
            ::unsetenv("LC_ALL");
        if (*c.lang)
            ::setenv("LANG", c.lang, 1);
        else
            ::unsetenv("LANG");
        Localization::SetLanguage("German");  // something else first, so the choice is seen
        Log::Capture cap;
        EXPECT_EQ(Localization::ApplyStartLanguage(), c.expected);
        EXPECT_EQ(Localization::CurrentLanguage(), c.expected);
        // With no line expected, the log must not mention a fallback at all, even where English is
        // the result.
        if (*c.line)
            EXPECT_TRUE(cap.ContainsPart(c.line)) << cap.Count(LogLevel::Error);
        else
            EXPECT_FALSE(cap.ContainsPart("using English"));
    }
}

TEST_F(StartLanguageTest, AChoiceIsStoredAndTheNextLanguageWrapsRound) {
    ASSERT_TRUE(Localization::SetLanguage("English"));
    std::vector<std::string> seen;
    // Four steps over three languages pass the end of the list once, from Spanish back to English.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(Localization::ChooseLanguage(Localization::NextLanguage()));
        seen.push_back(Localization::CurrentLanguage());
        // Reloading first makes the check read what was really stored and not a value still held
        // in memory.
        PlayerPrefs::Reload();
        EXPECT_EQ(PlayerPrefs::GetString(Localization::kSettingKey), seen.back());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"German", "Spanish", "English", "German"}));
    Log::Capture cap;
    EXPECT_FALSE(Localization::ChooseLanguage("Klingon"));
    EXPECT_EQ(PlayerPrefs::GetString(Localization::kSettingKey), "German");  // a failed choice stores nothing
}

}  // namespace
}  // namespace eng
