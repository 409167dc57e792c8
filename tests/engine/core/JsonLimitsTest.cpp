// The limits every JSON reader checks before parsing: depth with the path of the value too
// deep, size, and brackets inside strings left alone.
#include "engine/core/JsonLimits.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using eng::JsonLimits;

namespace {

// Nested(2) gives "[[]]". With an object opening the innermost key has no value, which does not
// matter because the limit is met before any parser sees the text.
std::string Nested(size_t depth, const std::string& open = "[", const std::string& close = "]") {
    std::string s;
    for (size_t i = 0; i < depth; ++i) s += open;
    for (size_t i = 0; i < depth; ++i) s += close;
    return s;
}

// Path("$", "[0]", 2) gives "$[0][0]".
std::string Path(std::string head, const char* step, int times) {
    for (int i = 0; i < times; ++i) head.append(step);
    return head;
}

TEST(JsonLimits, RefusesWhatGoesTooDeepOrTooLargeAndNamesWhere) {
    struct Case {
        const char* name;
        std::string text;
        const char* message;  ///< empty: within the limits
        std::string where;
    };
    const std::string deepArray = Nested(100000);
    // The path names the first value at level 257. Under Banner_Ads the outer object is level 1
    // and the array level 2, so 255 more steps reach it; $.b[2] is already level 3, which leaves
    // 254.
    const Case cases[] = {
        {"AtTheLimit", Nested(JsonLimits::kMaxDepth), "", ""},
        {"OneBeyond", Nested(JsonLimits::kMaxDepth + 1), "values are nested deeper than 256 levels",
         Path("$", "[0]", 256)},
        {"RemoteConfigBanner", "{\"Banner_Ads\":" + std::string(100000, '['), "nested deeper than 256",
         Path("$.Banner_Ads", "[0]", 255)},
        {"ObjectsNameTheirKeys", "{\"a\": 1, \"b\": [0, 1, " + Nested(300, "{\"k\":", "}") + "]}", "nested deeper",
         Path("$.b[2]", ".k", 254)},
        {"BracketsInStringsDoNotCount", "{\"s\": \"" + std::string(1000, '[') + "\\\"[[\"}", "", ""},
        {"EscapedQuoteInAKey", "{\"a\\\"[\": " + Nested(10) + "}", "", ""},
        {"DeepArray", deepArray, "nested deeper than 256", ""},
        {"TooLarge", std::string(JsonLimits::kMaxBytes + 1, ' '), "more than the", "$"},
        {"TornTextIsTheParsersBusiness", "{\"a\": [1, 2", "", ""},
    };
    for (const Case& c : cases) {
        std::string where;
        const std::string message = JsonLimits::Check(c.text, &where);
        // An expected empty message is compared exactly, because searching for an empty string
        // would succeed in any message.
        if (*c.message == 0) {
            EXPECT_EQ(message, "") << c.name;
            continue;
        }
        EXPECT_NE(message.find(c.message), std::string::npos) << c.name << ": " << message;
        // An empty path in a failing case means that only the message is checked.
        if (!c.where.empty()) {
            EXPECT_EQ(where, c.where) << c.name;
        }
    }
}

// What passes the check parses and walks (dump recurses per level) without trouble.
TEST(JsonLimits, WhatPassesCanBeWalked) {
    // Exactly 256 objects inside one another; the number at the centre adds no level. Path serves
    // here merely to repeat the opening text.
    const std::string text = Path("", "{\"k\":", JsonLimits::kMaxDepth) + "1" + std::string(JsonLimits::kMaxDepth, '}');
    ASSERT_EQ(JsonLimits::Check(text), "");
    nlohmann::json j = nlohmann::json::parse(text);
    // The text has no spaces and one key per object, so the compact dump must return it unchanged.
    EXPECT_EQ(j.dump(), text);
}

}  // namespace
