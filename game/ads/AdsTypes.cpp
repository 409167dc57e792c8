/*
 * Tells the data layer the string names of the ad enumerations, the ad components and AdsManager's
 * authored fields. Both enumerations are registered first, then AdsManager with a string and a
 * member pointer for each field, then three components by name alone, with no fields bound.
 */
#include "engine/data/Reflect.h"
#include "game/ads/AdImpressionAnalytics.h"
#include "game/ads/AdsManager.h"
#include "game/ads/Analytics.h"
#include "game/ads/AppServicesManager.h"

namespace game {

void RegisterAdsTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    // The numbers repeat the enumerators' values by hand, so a new or renumbered
    // InterstitialAdType needs the same change here; InterstitialLevelFail is 1 in both places.
    eng::RegisterEnum<InterstitialAdType>("InterstitialAdType",
                                          {{"InterstitialLevelComplete", 0}, {"InterstitialLevelFail", 1}});
    eng::RegisterEnum<RewardedVideoAdType>("RewardedVideoAdType", {{"RewardedVideoExtraCoins", 0},
                                                                   {"RewardedVideoSkinsDiscount", 1},
                                                                   {"RewardedVideoSkipLevel", 2},
                                                                   {"RewardedVideoShopCoins", 3}});
    // The run-time members rewards, isRequestingInterstitialDelayed and
    // isRequestingRewardedVideoDelayed are not bound, so this list covers the authored settings
    // alone. A new authored field needs its own line.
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
