/*
 * Makes the ad components and enumerations known to the data layer under fixed names, and hooks a
 * check for configuration files into the validator. The check picks a parser by file path, runs
 * the loaders' own parsing code on the document and turns what it rejects into data problems with
 * a location. Registration does its work on the first call; the check runs later, when the
 * validator calls the function handed to it.
 */
#include "engine/data/DataProblem.h"
#include "engine/data/Reflect.h"
#include "engine/data/Validator.h"
#include "engine/services/offline/LocalAdNetwork.h"
#include "engine/services/offline/RemoteConfig.h"
#include "game/ads/AdImpressionAnalytics.h"
#include "game/ads/AdUnitConfig.h"
#include "game/ads/AdsManager.h"
#include "game/ads/Analytics.h"
#include "game/ads/AppServicesManager.h"

namespace game {

namespace {

/// The configuration files under the assets' config/ folder, checked as their loaders read them.
void CheckConfigFile(const std::string& file, const nlohmann::ordered_json& doc, eng::DataProblems& out) {
    // The loaders parse text, so the document is written out again; problems are therefore located
    // by path, not by line.
    const std::string text = doc.dump();
    if (file == "config/ad_units.json") {
        AdUnitConfig config;
        std::vector<AdUnitConfig::Problem> problems;
        AdUnitConfig::Parse(text, config, problems);
        for (const AdUnitConfig::Problem& p : problems) out.Add(file, p.where, p.message);
    } else if (file == "config/local_ad_network.json") {
        eng::LocalAdNetworkSettings settings;
        std::string where;
        // An empty string from Parse means success, so this file yields at most one problem, while
        // ad_units.json can yield several.
        if (std::string why = eng::LocalAdNetworkSettings::Parse(text, settings, &where); !why.empty())
            out.Add(file, where, why);
    } else if (file == "config/remote_config.json") {
        eng::RemoteConfig::Values values;
        std::string why;
        if (!eng::RemoteConfig::Parse(text, values, why)) {
            out.Add(file, "$", why);
            return;
        }
        // The shipped defaults: every value is one the game reads, with a value it knows.
        for (const auto& [key, value] : values) {
            if (key != AdsManager::kBannerConfigKey) {
                out.Add(
                    file, "$." + key,
                    "unknown configuration value (the game reads " + std::string(AdsManager::kBannerConfigKey) + ")");
            } else if (!doc[key].is_string() || (value != "on" && value != "off")) {
                // The type is tested on the document because value is what Parse made of it: a
                // JSON true is reported whatever text it became.
                out.Add(file, "$." + key, "expected \"on\" or \"off\"");
            }
        }
    } else {
        // A new configuration file needs its own branch above, or it is reported here at the
        // document root.
        out.Add(file, "$", "no part of the game reads this configuration file");
    }
}

}  // namespace

void RegisterAdsTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    eng::AddValidatorCheck("config", CheckConfigFile);
    // Names and numbers are written out by hand, so a change to an enumerator has to be repeated
    // here.
    eng::RegisterEnum<InterstitialAdType>("InterstitialAdType",
                                          {{"InterstitialLevelComplete", 0}, {"InterstitialLevelFail", 1}});
    eng::RegisterEnum<RewardedVideoAdType>("RewardedVideoAdType", {{"RewardedVideoExtraCoins", 0},
                                                                   {"RewardedVideoSkinsDiscount", 1},
                                                                   {"RewardedVideoSkipLevel", 2},
                                                                   {"RewardedVideoShopCoins", 3}});
    // The run-time members rewards and the two isRequesting flags are left out, so they are not
    // part of the authored data.
    eng::RegisterComponent<AdsManager>("AdsManager")
        .Field("RewardedVideoAdUnitsAndroid", &AdsManager::RewardedVideoAdUnitsAndroid)
        .Field("InterstitialAdUnitsAndroid", &AdsManager::InterstitialAdUnitsAndroid)
        .Field("BannerAdUnitsAndroid", &AdsManager::BannerAdUnitsAndroid)
        .Field("RewardedVideoAdUnitsiOS", &AdsManager::RewardedVideoAdUnitsiOS)
        .Field("InterstitialAdUnitsiOS", &AdsManager::InterstitialAdUnitsiOS)
        .Field("BannerAdUnitsiOS", &AdsManager::BannerAdUnitsiOS)
        .Field("rewardedVideoAdUnits", &AdsManager::rewardedVideoAdUnits)
        .Field("interstitialAdUnits", &AdsManager::interstitialAdUnits)
        .Field("bannerAdUnits", &AdsManager::bannerAdUnits)
        .Field("TestMode", &AdsManager::TestMode)
        .Field("shouldShowBannerAds", &AdsManager::shouldShowBannerAds)
        .Field("interstitialRequestDelay", &AdsManager::interstitialRequestDelay)
        .Field("rewardedVideoRequestDelay", &AdsManager::rewardedVideoRequestDelay);
    eng::RegisterComponent<Analytics>("Analytics");
    eng::RegisterComponent<AdImpressionAnalytics>("AdImpressionAnalytics");
    eng::RegisterComponent<AppServicesManager>("AppServicesManager");
}

}  // namespace game
