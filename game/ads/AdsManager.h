#pragma once
/// The single owner of the game's ad placements, served by the ad mediation SDK
/// (eng::Services::Ads()): registers the units, loads ads once the SDK is initialised, reloads
/// them after every show, failure or expiry, tells the screens what is ready, shows ads on
/// request and turns a completed rewarded video into its reward through GameManager. It also
/// runs the banner test on the analytics SDK's remote configuration and forwards certain
/// impressions to the attribution SDK.
///
/// Lifetime: the first one becomes the instance and survives scene loads; a later copy that
/// arrives with a scene destroys its object. Only the first unit of each list is ever shown.
/// Threads: everything runs on the main thread except the impression handler, which runs on
/// the ad SDK's background thread and touches nothing but the log and the attribution SDK.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "game/progress/RewardedVideoAdType.h"

namespace eng {
class AdMediationSdk;
class AnalyticsSdk;
struct ImpressionData;
}  // namespace eng

namespace game {

/// Interstitial placements; every type shows the first interstitial unit.
enum class InterstitialAdType : int32_t {
    InterstitialLevelComplete = 0,  ///< win screen continue, offer purchase, home button
    InterstitialLevelFail = 1,      ///< declining the unlock offer
};

/// "InterstitialLevelComplete", "InterstitialLevelFail" (the log uses these names).
const char* InterstitialAdTypeName(InterstitialAdType type);
/// "RewardedVideoExtraCoins" and so on; "" for a value outside the enumeration.
const char* RewardedVideoAdTypeName(RewardedVideoAdType type);

/// Pending-reward flags per rewarded type, iterated in the order the types were added.
class RewardFlags {
public:
    /// Adds `type` at the end (no change when present).
    void Add(RewardedVideoAdType type, bool pending);
    void Set(RewardedVideoAdType type, bool pending);
    /// False for a type that was never added.
    bool IsPending(RewardedVideoAdType type) const;
    /// The first type, in order, whose flag is set.
    std::optional<RewardedVideoAdType> FirstPending() const;
    const std::vector<std::pair<RewardedVideoAdType, bool>>& entries() const { return entries_; }
    void Clear() { entries_.clear(); }

private:
    std::vector<std::pair<RewardedVideoAdType, bool>> entries_;
};

class AdsManager : public eng::Component {
public:
    // ---- authored; an empty list means "from the ad configuration file" (AdUnitConfig) ----
    std::vector<std::string> RewardedVideoAdUnitsAndroid;  ///< Android units
    std::vector<std::string> InterstitialAdUnitsAndroid;
    std::vector<std::string> BannerAdUnitsAndroid;
    std::vector<std::string> RewardedVideoAdUnitsiOS;      ///< iOS units; not read by this build
    std::vector<std::string> InterstitialAdUnitsiOS;
    std::vector<std::string> BannerAdUnitsiOS;
    std::vector<std::string> rewardedVideoAdUnits;         ///< units in use (built-in by default)
    std::vector<std::string> interstitialAdUnits;
    std::vector<std::string> bannerAdUnits;
    bool TestMode = false;                  ///< in a development build, use the test units
    bool shouldShowBannerAds = true;        ///< banner allowed by the banner test
    float interstitialRequestDelay = 10.0f;  ///< seconds of game time before reloading after a failure
    float rewardedVideoRequestDelay = 10.0f; ///< seconds of game time before reloading after a failure

    // ---- run-time state ----
    RewardFlags rewards;                     ///< pending-reward flag per rewarded type, filled at start
    bool isRequestingInterstitialDelayed = false;
    bool isRequestingRewardedVideoDelayed = false;

    static constexpr const char* kBannerConfigKey = "Banner_Ads";
    static constexpr float kBannerHeight = 50.0f;  ///< pixels

    /// The single instance, or none.
    static AdsManager* Instance();

    /// An interstitial has loaded and has not been shown since.
    bool InterstitialAdIsReady() const { return interstitialAdIsReady_; }
    void ShowInterstitialAd(InterstitialAdType type);
    /// Shows the first rewarded unit's video if the SDK has one and marks `type` pending.
    void ShowRewardedVideo(RewardedVideoAdType type);
    /// Asks the SDK whether the first rewarded unit has a video (never cached).
    bool IsRewardedVideoAdReady(RewardedVideoAdType type) const;
    /// Requests the bottom banner when the banner test allows it (each level scene calls this).
    void RequestBannerAd();
    void ShowBannerAd(bool shouldShowBannerAd);
    void DestroyBannerAd();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void FillUnitsFromConfiguration();
    void RunBannerTest();
    void OnSdkInitialized();
    void OnInterstitialLoaded();
    void OnInterstitialFailed(const std::string& adUnitId, const std::string& error);
    void OnInterstitialDismissedOrExpired(const std::string& adUnitId);
    void OnRewardedVideoFailed(const std::string& adUnitId, const std::string& error);
    void OnRewardedVideoAgain(const std::string& adUnitId, const std::string& logLine);
    void OnRewardedVideoReceivedReward();
    static void OnImpressionTracked(const eng::ImpressionData& impression);
    eng::Routine RequestInterstitialDelayed(std::string adUnitId);
    eng::Routine RequestRewardedVideoDelayed(std::string adUnitId);
    void RequestRewardedVideo(const std::string& adUnitId);
    void Unsubscribe();

    bool interstitialAdIsReady_ = false;
    bool isInstance_ = false;
    eng::AdMediationSdk* sdk_ = nullptr;        ///< the SDK subscribed to at start
    eng::AnalyticsSdk* analytics_ = nullptr;    ///< the analytics SDK subscribed to at start
};

/// Registers the components and enumerations of game/ads with the data layer (once).
void RegisterAdsTypes();

}  // namespace game
