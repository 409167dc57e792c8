#pragma once
/// The ad unit identifiers supplied with the build: the built-in units, the test units and the
/// per-platform units of each format, read from "config/ad_units.json" under the assets:
///
///     { "builtIn": { "interstitial": ["…"], "rewardedVideo": ["…"], "banner": ["…"] },
///       "test":    { … }, "android": { … }, "ios": { … } }
///
/// Every group and format is optional (missing means empty). No identifier lives in code.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace game {

/// One list of ad unit identifiers per format.
struct AdUnitLists {
    std::vector<std::string> interstitial;
    std::vector<std::string> rewardedVideo;
    std::vector<std::string> banner;
    bool operator==(const AdUnitLists&) const = default;
};

struct AdUnitConfig {
    AdUnitLists builtIn;
    AdUnitLists test;
    AdUnitLists android;
    AdUnitLists ios;

    /// Reads `path`. A file that cannot be read or does not have the shape above gives one
    /// error line naming the file and an empty configuration (no ads); an identifier that is
    /// not 32 lowercase hexadecimal characters is refused with an error line naming the file
    /// and left out, the rest of the file is used.
    static AdUnitConfig Load(const std::filesystem::path& path);
    /// A fault of the file: the JSON path of the value and what is wrong with it.
    struct Problem {
        std::string where;
        std::string message;
    };
    /// Reads the file's text into `out`, by the rules of Load, adding every fault to `problems`.
    /// False (and `out` untouched) when the shape is wrong; refused identifiers leave the rest
    /// in use. `tumble validate` applies the same checks.
    static bool Parse(std::string_view text, AdUnitConfig& out, std::vector<Problem>& problems);
    /// assets/config/ad_units.json
    static std::filesystem::path DefaultPath();
    /// The shipped file, read once per process.
    static const AdUnitConfig& Shipped();
};

/// The units in use, by the start-up rules of the ads manager: a non-empty Android list of a
/// format replaces the built-in list; then, only in a development build with `testMode`, each
/// format uses its single test unit (the first of the test list).
AdUnitLists SelectAdUnits(const AdUnitLists& builtIn, const AdUnitLists& android, const AdUnitLists& test,
                          bool testMode, bool developmentBuild);

}  // namespace game
