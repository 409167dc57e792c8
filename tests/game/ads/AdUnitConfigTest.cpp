/*
 * Tests how ad unit lists are read from a JSON file and how the lists in use are chosen from them.
 * Loading has two levels of strictness: a structural mistake discards the whole file with one
 * error, while a malformed identifier drops only itself. The selection is tested apart from any
 * file, with lists built in place.
 */
#include "game/ads/AdUnitConfig.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/services/AdMediationSdk.h"
#include "tests/engine/services/offline/ServiceTestSupport.h"

using game::AdUnitConfig;
using game::AdUnitLists;

namespace {
// Well-formed identifiers of 32 lower-case characters. The same letters in upper case serve below
// as an invalid one.
const std::string A = "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
const std::string B = "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb";
const std::string C = "cccccccccccccccccccccccccccccccc";
const std::string T1 = "11111111111111111111111111111111";
const std::string T2 = "22222222222222222222222222222222";
}  // namespace

TEST(AdUnitConfig, ShippedFileHasValidUnitsForEveryFormatAndGroup) {
    eng::Log::Capture cap;
    AdUnitConfig c = AdUnitConfig::Load(AdUnitConfig::DefaultPath());
    EXPECT_EQ(cap.Count(eng::LogLevel::Error), 0);
    for (const AdUnitLists* lists : {&c.builtIn, &c.test, &c.android, &c.ios}) {
        for (const auto* list : {&lists->interstitial, &lists->rewardedVideo, &lists->banner}) {
            // Four groups with three formats each: all twelve lists must be filled.
            ASSERT_FALSE(list->empty());
            for (const std::string& id : *list) EXPECT_TRUE(eng::IsValidAdUnitId(id)) << id;
        }
    }
    // Identical lists would mean that test mode requests the live units.
    EXPECT_NE(c.test.interstitial, c.builtIn.interstitial);
}

TEST(AdUnitConfig, BrokenFileGivesOneErrorNamingItAndNoUnits) {
    svctest::TempDataDir dir;
    const auto file = dir / "ad_units.json";
    // The second field is the part of the error message that tells the cases apart.
    struct Case {
        std::string text;
        const char* why;
    } cases[] = {
        {R"({"builtIn": {"interstitial": [")" + A + R"("]})", "not valid JSON"},
        {"[]", "expected an object"},
        {R"({"builtin": {}})", "unknown group \"builtin\""},
        {R"({"test": ["x"]})", "\"test\" must be an object"},
        {R"({"android": {"video": []}})", "unknown format \"android\".video"},
        {R"({"builtIn": {"banner": ")" + A + R"("}})", "must be a list"},
        {R"({"builtIn": {"interstitial": [")" + A + R"(", 7]}})", "must hold only strings"},
    };
    // The first text lacks its last closing brace. The third differs from a known group only in
    // the case of one letter, so names must match exactly. The last has a valid identifier ahead
    // of the number, and even that one must not be kept.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        svctest::WriteText(file, c.text);
        // Created inside the loop so that each case counts its own errors from zero.
        eng::Log::Capture cap;
        AdUnitConfig config = AdUnitConfig::Load(file);
        EXPECT_EQ(cap.Count(eng::LogLevel::Error), 1);
        EXPECT_TRUE(cap.ContainsPart(file.string()));
        EXPECT_TRUE(cap.ContainsPart(c.why));
        EXPECT_TRUE(config.builtIn.interstitial.empty());  // never half used
    }
}

TEST(AdUnitConfig, InvalidIdentifiersAreRefusedAndTheRestIsUsed) {
    svctest::TempDataDir dir;
    const auto file = dir / "ad_units.json";
    svctest::WriteText(file, R"({"builtIn": {"interstitial": ["AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", ")" + A +
                                 R"("], "banner": ["abc"]}, "test": {"rewardedVideo": [")" + T1 + R"("]}})");
    eng::Log::Capture cap;
    AdUnitConfig c = AdUnitConfig::Load(file);
    // One error per refused identifier, each quoting it. The valid neighbour in the same list
    // survives, and a list left with nothing is simply empty.
    EXPECT_EQ(cap.Count(eng::LogLevel::Error), 2);
    EXPECT_TRUE(cap.ContainsPart("\"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\""));
    EXPECT_TRUE(cap.ContainsPart("\"abc\""));
    EXPECT_EQ(c.builtIn.interstitial, std::vector<std::string>{A});
    EXPECT_TRUE(c.builtIn.banner.empty());
    EXPECT_EQ(c.test.rewardedVideo, std::vector<std::string>{T1});
    EXPECT_TRUE(c.android.interstitial.empty());
}

// The start-up rules: a non-empty Android list replaces the built-in one; test units only in
// a development build with TestMode, and then whatever the authored lists say.
TEST(SelectAdUnits, AndroidListsReplaceBuiltInAndTestUnitsNeedADevelopmentBuild) {
    const AdUnitLists builtIn{{A}, {A}, {A}};
    // Two units in the first list show that only the first is taken; the empty third list shows
    // that test mode does not fall back to another group.
    const AdUnitLists test{{T1, T2}, {T1}, {}};
    // Each format is decided on its own: Android lists {B, C}, {} and {C} over a built-in A give
    // {B, C}, {A} and {C}. With test mode in a development build the result is {T1}, {T1} and {},
    // although every Android list holds B.
    struct Case {
        const char* name;
        AdUnitLists android;
        bool testMode;
        bool developmentBuild;
        AdUnitLists expected;
    } cases[] = {
        {"built-in only", {}, false, false, builtIn},
        {"android replaces per format", {{B, C}, {}, {C}}, false, false, {{B, C}, {A}, {C}}},
        {"release build ignores TestMode", {{B}, {B}, {B}}, true, false, {{B}, {B}, {B}}},
        {"development build without TestMode", {{B}, {}, {}}, false, true, {{B}, {A}, {A}}},
        {"development build with TestMode: one test unit each", {{B}, {B}, {B}}, true, true, {{T1}, {T1}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(game::SelectAdUnits(builtIn, c.android, test, c.testMode, c.developmentBuild), c.expected);
    }
}
