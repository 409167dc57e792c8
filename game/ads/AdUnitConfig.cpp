/*
 * Reads the ad unit file into lists per group and format, and picks the lists a run will use. Load
 * reads the text and logs what Parse reports; Parse checks the whole shape first and copies
 * identifiers second; Shipped keeps one loaded result for the process. Two tables tie JSON keys to
 * struct members, and checking, copying and selection all go through them. SelectAdUnits works on
 * plain lists and reads no file.
 */
#include "game/ads/AdUnitConfig.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "engine/services/AdMediationSdk.h"

namespace game {

namespace {

// Pairs a JSON key with a pointer to member, so one loop can serve the same format in any
// AdUnitLists.
struct FormatKey {
    const char* key;
    std::vector<std::string> AdUnitLists::*list;
};
constexpr FormatKey kFormats[] = {
    {"interstitial", &AdUnitLists::interstitial},
    {"rewardedVideo", &AdUnitLists::rewardedVideo},
    {"banner", &AdUnitLists::banner},
};

struct GroupKey {
    const char* key;
    AdUnitLists AdUnitConfig::*lists;
};
// A group added here is accepted and copied by Parse without further code, but the error text in
// Parse that names the groups is written by hand.
constexpr GroupKey kGroups[] = {
    {"builtIn", &AdUnitConfig::builtIn},
    {"test", &AdUnitConfig::test},
    {"android", &AdUnitConfig::android},
    {"ios", &AdUnitConfig::ios},
};

template <class Table>
bool Known(const Table& table, const std::string& key) {
    for (const auto& entry : table)
        if (key == entry.key) return true;
    return false;
}

}  // namespace

std::filesystem::path AdUnitConfig::DefaultPath() { return eng::Application::assetsPath() / "config" / "ad_units.json"; }

// The static is initialised on the first call, so later changes to the file are not seen until the
// process restarts.
const AdUnitConfig& AdUnitConfig::Shipped() {
    static const AdUnitConfig config = Load(DefaultPath());
    return config;
}

bool AdUnitConfig::Parse(std::string_view text, AdUnitConfig& out, std::vector<Problem>& problems) {
    // Returns false so that a shape error can be recorded and returned in one statement.
    auto fail = [&](std::string where, std::string why) {
        problems.push_back({std::move(where), std::move(why)});
        return false;
    };
    std::string limitAt;
    // Runs on the raw text, so input over the limits is turned away before the parser builds a
    // document from it.
    if (std::string limit = eng::JsonLimits::Check(text, &limitAt); !limit.empty()) return fail(limitAt, limit);
    // With exceptions switched off, the parser reports bad syntax through a discarded value.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) return fail("$", "not valid JSON");
    if (!doc.is_object()) return fail("$", "expected an object with the groups builtIn, test, android, ios");

    // The whole shape is checked before anything is taken, so a broken file is never half used.
    for (const auto& [groupKey, group] : doc.items()) {
        const std::string at = "$." + groupKey;
        if (!Known(kGroups, groupKey)) return fail(at, "unknown group \"" + groupKey + "\"");
        if (!group.is_object()) return fail(at, "\"" + groupKey + "\" must be an object of formats");
        for (const auto& [formatKey, list] : group.items()) {
            const std::string named = "\"" + groupKey + "\"." + formatKey;
            if (!Known(kFormats, formatKey)) return fail(at + "." + formatKey, "unknown format " + named);
            if (!list.is_array()) return fail(at + "." + formatKey, named + " must be a list of ad unit identifiers");
            for (size_t i = 0; i < list.size(); ++i)
                if (!list[i].is_string())
                    return fail(at + "." + formatKey + "[" + std::to_string(i) + "]", named + " must hold only strings");
        }
    }

    AdUnitConfig config;
    for (const GroupKey& g : kGroups) {
        // operator[] on a non-const document would insert a null for a missing key, so presence is
        // tested first, here and for the formats.
        if (!doc.contains(g.key)) continue;
        for (const FormatKey& f : kFormats) {
            if (!doc[g.key].contains(f.key)) continue;
            auto& list = config.*(g.lists).*(f.list);
            const nlohmann::json& ids = doc[g.key][f.key];
            for (size_t i = 0; i < ids.size(); ++i) {
                // Cannot throw a type error, because the first pass has refused lists holding
                // anything but strings.
                std::string id = ids[i].get<std::string>();
                if (!eng::IsValidAdUnitId(id)) {
                    // The index is the position in the file, not in the result: if the second of
                    // three banner identifiers under "test" is bad, the report says
                    // $.test.banner[1] and the list keeps the other two in order.
                    problems.push_back({fmt::format("$.{}.{}[{}]", g.key, f.key, i),
                                        "refused ad unit \"" + id +
                                            "\": an ad unit identifier is 32 lowercase hexadecimal characters"});
                    continue;
                }
                list.push_back(std::move(id));
            }
        }
    }
    // Reached only with a valid shape; refused identifiers have been reported but do not make the
    // result false.
    out = std::move(config);
    return true;
}

AdUnitConfig AdUnitConfig::Load(const std::filesystem::path& path) {
    const std::string file = path.string();
    std::string text, error;
    if (!eng::ReadWholeFile(path, text, &error)) {
        eng::Log::Errorf("{}: {}; no ad units are configured", file, error);
        return {};
    }
    AdUnitConfig config;
    std::vector<Problem> problems;
    // After a shape error `config` is still empty, since Parse has not touched it, and that is
    // what gets returned.
    const bool ok = Parse(text, config, problems);
    for (const Problem& p : problems)
        eng::Log::Errorf("{}: {}: {}{}", file, p.where, p.message, ok ? "" : "; no ad units are configured");
    return config;
}

AdUnitLists SelectAdUnits(const AdUnitLists& builtIn, const AdUnitLists& android, const AdUnitLists& test,
                          bool testMode, bool developmentBuild) {
    // Each format is decided separately: with built-in banners [A] and no Android banners, A
    // stays, even if Android replaces the interstitials.
    AdUnitLists inUse = builtIn;
    for (const FormatKey& f : kFormats)
        if (!(android.*(f.list)).empty()) inUse.*(f.list) = android.*(f.list);
    // Test units never reach a release build, whatever the scene says.
    if (developmentBuild && testMode) {
        for (const FormatKey& f : kFormats) {
            const auto& testList = test.*(f.list);
            // An empty test list empties the format instead of leaving real units in a test run; a
            // list [T1, T2] gives just T1.
            inUse.*(f.list) = testList.empty() ? std::vector<std::string>{} : std::vector<std::string>{testList.front()};
        }
    }
    return inUse;
}

}  // namespace game
