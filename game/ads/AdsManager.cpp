/*
 * Keeps ads loaded and shows them on request, for one manager that survives scene loads. Start
 * settles which ad units are in use, registers them and subscribes to the SDK's events; once the
 * SDK is initialised, each interstitial and rewarded unit is requested. From then on the events
 * drive reloading: a dismissed, closed or expired ad is requested again at once, a failed load
 * after a delay. Showing a rewarded video marks its purpose as pending, and the reward event later
 * uses that mark to tell GameManager what to grant. Banners are requested, shown and destroyed
 * only through their own calls, and remote configuration can stop new requests.
 */
#include "game/ads/AdsManager.h"

#include <fmt/format.h>

#include "engine/core/SingleInstance.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/services/Services.h"
#include "game/ads/AdUnitConfig.h"
#include "game/progress/GameManager.h"

namespace game {

using eng::Log;

namespace {

constexpr const char* kRequestingRewarded = "REQUESTING A REWARDED VIDEO AD";

// The one network name whose impressions are forwarded to attribution as ad views.
constexpr const char* kForwardedNetwork = "undisclosed";

}  // namespace

const char* InterstitialAdTypeName(InterstitialAdType type) {
    switch (type) {
        case InterstitialAdType::InterstitialLevelComplete: return "InterstitialLevelComplete";
        case InterstitialAdType::InterstitialLevelFail: return "InterstitialLevelFail";
    }
    // Reached only by a value outside the enumerators, for instance one cast from an integer.
    return "";
}

const char* RewardedVideoAdTypeName(RewardedVideoAdType type) {
    switch (type) {
        case RewardedVideoAdType::RewardedVideoExtraCoins: return "RewardedVideoExtraCoins";
        case RewardedVideoAdType::RewardedVideoSkinsDiscount: return "RewardedVideoSkinsDiscount";
        case RewardedVideoAdType::RewardedVideoSkipLevel: return "RewardedVideoSkipLevel";
        case RewardedVideoAdType::RewardedVideoShopCoins: return "RewardedVideoShopCoins";
    }
    return "";
}

// Keeps the state of a type that is already listed, whereas Set overwrites it; both append a type
// that is new.
void RewardFlags::Add(RewardedVideoAdType type, bool pending) {
    for (const auto& e : entries_)
        if (e.first == type) return;
    entries_.emplace_back(type, pending);
}

void RewardFlags::Set(RewardedVideoAdType type, bool pending) {
    for (auto& e : entries_) {
        if (e.first == type) {
            e.second = pending;
            return;
        }
    }
    entries_.emplace_back(type, pending);
}

// A type that was never added counts as not pending.
bool RewardFlags::IsPending(RewardedVideoAdType type) const {
    for (const auto& e : entries_)
        if (e.first == type) return e.second;
    return false;
}

// Searches in the order the types were added, so when two are pending the one added earlier wins,
// not the one set earlier.
std::optional<RewardedVideoAdType> RewardFlags::FirstPending() const {
    for (const auto& e : entries_)
        if (e.second) return e.first;
    return std::nullopt;
}

AdsManager* AdsManager::Instance() { return eng::SingleInstance<AdsManager>::Get(); }

// The first manager to claim the slot stays. A later one, such as a copy in a reloaded scene,
// destroys its object and leaves isInstance_ false, which keeps its Start from registering
// anything and its OnDestroy from releasing the slot.
void AdsManager::Awake() {
    if (!eng::SingleInstance<AdsManager>::Claim(this)) {
        eng::Object::Destroy(gameObject());
        return;
    }
    isInstance_ = true;
}

// Lists already filled on the component win over the file. The choice is made per list: a single
// authored unit keeps out all configured units of that list.
void AdsManager::FillUnitsFromConfiguration() {
    const AdUnitConfig& config = AdUnitConfig::Shipped();
    auto fill = [](std::vector<std::string>& field, const std::vector<std::string>& configured) {
        if (field.empty()) field = configured;
    };
    fill(interstitialAdUnits, config.builtIn.interstitial);
    fill(rewardedVideoAdUnits, config.builtIn.rewardedVideo);
    fill(bannerAdUnits, config.builtIn.banner);
    fill(InterstitialAdUnitsAndroid, config.android.interstitial);
    fill(RewardedVideoAdUnitsAndroid, config.android.rewardedVideo);
    fill(BannerAdUnitsAndroid, config.android.banner);
    fill(InterstitialAdUnitsiOS, config.ios.interstitial);
    fill(RewardedVideoAdUnitsiOS, config.ios.rewardedVideo);
    fill(BannerAdUnitsiOS, config.ios.banner);
}

void AdsManager::Start() {
    if (!isInstance_) return;

    // The order of these calls is the order FirstPending searches: with extra coins and skip level
    // both pending, extra coins is returned.
    rewards.Clear();
    rewards.Add(RewardedVideoAdType::RewardedVideoExtraCoins, false);
    rewards.Add(RewardedVideoAdType::RewardedVideoShopCoins, false);
    rewards.Add(RewardedVideoAdType::RewardedVideoSkinsDiscount, false);
    rewards.Add(RewardedVideoAdType::RewardedVideoSkipLevel, false);

    // Must come before the selection, which reads the fields filled here. The braces below follow
    // the member order of AdUnitLists: interstitial, rewarded video, banner.
    FillUnitsFromConfiguration();
    AdUnitLists inUse = SelectAdUnits({interstitialAdUnits, rewardedVideoAdUnits, bannerAdUnits},
                                      {InterstitialAdUnitsAndroid, RewardedVideoAdUnitsAndroid, BannerAdUnitsAndroid},
                                      AdUnitConfig::Shipped().test, TestMode, eng::Application::IsDevelopmentBuild());
    // From here on these three fields hold the units in use, and the request and show methods read
    // nothing else.
    interstitialAdUnits = inUse.interstitial;
    rewardedVideoAdUnits = inUse.rewardedVideo;
    bannerAdUnits = inUse.banner;

    // Kept so that Unsubscribe can tell whether the backend it subscribed to is still the
    // installed one.
    sdk_ = &eng::Services::Ads();
    sdk_->RegisterInterstitialAdUnits(interstitialAdUnits);
    sdk_->RegisterRewardedVideoAdUnits(rewardedVideoAdUnits);
    sdk_->RegisterBannerAdUnits(bannerAdUnits);

    // Passing `this` as the owner lets Unsubscribe remove the handlers without keeping a token for
    // each. The lambdas capture `this`, so they must be gone before the component is.
    sdk_->OnSdkInitializedEvent.Subscribe([this](const std::string&) { OnSdkInitialized(); }, this);
    sdk_->OnInterstitialLoadedEvent.Subscribe([this](const std::string&) { OnInterstitialLoaded(); }, this);
    sdk_->OnInterstitialFailedEvent.Subscribe(
        [this](const std::string& unit, const std::string& error) { OnInterstitialFailed(unit, error); }, this);
    // Dismissal and expiry share a handler, since either way the unit needs a new ad.
    sdk_->OnInterstitialDismissedEvent.Subscribe(
        [this](const std::string& unit) { OnInterstitialDismissedOrExpired(unit); }, this);
    sdk_->OnInterstitialExpiredEvent.Subscribe(
        [this](const std::string& unit) { OnInterstitialDismissedOrExpired(unit); }, this);
    sdk_->OnRewardedVideoFailedEvent.Subscribe(
        [this](const std::string& unit, const std::string& error) { OnRewardedVideoFailed(unit, error); }, this);
    sdk_->OnRewardedVideoExpiredEvent.Subscribe(
        [this](const std::string& unit) { OnRewardedVideoAgain(unit, "REWARDED VIDEO AD EXPIRED"); }, this);
    sdk_->OnRewardedVideoFailedToPlayEvent.Subscribe(
        [this](const std::string& unit, const std::string& error) {
            OnRewardedVideoAgain(unit, "REWARDED VIDEO FAILED TO PLAY. ERROR MESSAGE " + error);
        },
        this);
    sdk_->OnRewardedVideoClosedEvent.Subscribe(
        [this](const std::string& unit) { OnRewardedVideoAgain(unit, "REWARDED VIDEO AD CLOSED"); }, this);
    sdk_->OnRewardedVideoReceivedRewardEvent.Subscribe(
        [this](const std::string&, const std::string&, float) { OnRewardedVideoReceivedReward(); }, this);
    // Background thread: the handler is static and sees only the impression.
    sdk_->OnImpressionTrackedEventBg.Subscribe(
        [](const std::string&, const eng::ImpressionData& impression) { OnImpressionTracked(impression); }, this);

    analytics_ = &eng::Services::Analytics();
    // Runs the banner check again on every update, as the values may arrive after the call below.
    analytics_->OnRemoteConfigsUpdated.Subscribe([this] { RunBannerTest(); }, this);

    // Applies whatever value can be read now, without waiting for an update.
    RunBannerTest();
    eng::DontDestroyOnLoad(gameObject());

    // The SDK may have finished initialising before this first frame; waiting for an event
    // that has already passed would leave the game without ads for the whole run.
    if (sdk_->IsSdkInitialized()) OnSdkInitialized();
}

// A duplicate that never ran Start has null service pointers, so Unsubscribe does nothing for it.
void AdsManager::OnDestroy() {
    Unsubscribe();
    if (isInstance_) eng::SingleInstance<AdsManager>::Release(this);
}

// Mirrors the subscriptions made in Start: an event added there needs its line here, or its
// handler outlives the component. The stored pointers are compared before use, so a backend that
// has been replaced is not dereferenced.
void AdsManager::Unsubscribe() {
    // Only a backend that is still installed is touched: one that was uninstalled may be gone.
    if (sdk_ && &eng::Services::Ads() == sdk_) {
        sdk_->OnSdkInitializedEvent.UnsubscribeOwner(this);
        sdk_->OnInterstitialLoadedEvent.UnsubscribeOwner(this);
        sdk_->OnInterstitialFailedEvent.UnsubscribeOwner(this);
        sdk_->OnInterstitialDismissedEvent.UnsubscribeOwner(this);
        sdk_->OnInterstitialExpiredEvent.UnsubscribeOwner(this);
        sdk_->OnRewardedVideoFailedEvent.UnsubscribeOwner(this);
        sdk_->OnRewardedVideoExpiredEvent.UnsubscribeOwner(this);
        sdk_->OnRewardedVideoFailedToPlayEvent.UnsubscribeOwner(this);
        sdk_->OnRewardedVideoClosedEvent.UnsubscribeOwner(this);
        sdk_->OnRewardedVideoReceivedRewardEvent.UnsubscribeOwner(this);
        sdk_->OnImpressionTrackedEventBg.UnsubscribeOwner(this);
    }
    // The remote-configuration listener goes too: left behind, the next update would call
    // into a destroyed object.
    if (analytics_ && &eng::Services::Analytics() == analytics_)
        analytics_->OnRemoteConfigsUpdated.UnsubscribeOwner(this);
    // With both pointers null, a second call does nothing.
    sdk_ = nullptr;
    analytics_ = nullptr;
}

// Only the exact text "off" changes anything; other values, including "OFF", leave the flag as it
// is.
void AdsManager::RunBannerTest() {
    const std::string value = eng::Services::Analytics().GetRemoteConfigsValueAsString(kBannerConfigKey, "on");
    if (value == "off") {
        // Checked by RequestBannerAd alone. ShowBannerAd and DestroyBannerAd ignore it, so a
        // banner requested earlier can still be hidden or removed.
        shouldShowBannerAds = false;
        Log::Info("BANNER ADS SHOULD BE TURNED OFF");
    } else {
        // Deliberately one-way: a later "on" does not bring banners back in this process.
        Log::Info("BANNER ADS ARE ON");
    }
}

// Uses the first banner unit only, as do the show and destroy calls, so all three act on the same
// banner.
void AdsManager::RequestBannerAd() {
    if (!shouldShowBannerAds || bannerAdUnits.empty()) return;
    eng::Services::Ads().RequestBanner(bannerAdUnits.front(), eng::BannerPosition::BottomCenter,
                                       static_cast<float>(eng::Screen::width()), kBannerHeight, "", "");
}

void AdsManager::ShowBannerAd(bool shouldShowBannerAd) {
    if (bannerAdUnits.empty()) return;
    eng::Services::Ads().ShowBanner(bannerAdUnits.front(), shouldShowBannerAd);
}

void AdsManager::DestroyBannerAd() {
    if (bannerAdUnits.empty()) return;
    eng::Services::Ads().DestroyBanner(bannerAdUnits.front());
}

// Called from the SDK's event, or straight from Start when initialisation was already over. Every
// unit is requested here, although the show methods play only the first of each list.
void AdsManager::OnSdkInitialized() {
    for (const std::string& unit : interstitialAdUnits) eng::Services::Ads().RequestInterstitialAd(unit, "", "");
    for (const std::string& unit : rewardedVideoAdUnits) RequestRewardedVideo(unit);
}

void AdsManager::RequestRewardedVideo(const std::string& adUnitId) {
    // No mediation settings, keywords or customer id; 99999 marks the location as unknown.
    eng::Services::Ads().RequestRewardedVideo(adUnitId, eng::RewardedVideoRequest{});
}

void AdsManager::OnInterstitialLoaded() {
    Log::Info("INTERSTITIAL AD LOADED");
    interstitialAdIsReady_ = true;
}

// The retry goes through a delayed routine; asking again at once could turn a lasting failure,
// such as no network, into a tight loop of requests.
void AdsManager::OnInterstitialFailed(const std::string& adUnitId, const std::string& error) {
    interstitialAdIsReady_ = false;
    Log::Error("Failed to load interstitial ad: " + error);
    StartCoroutine(RequestInterstitialDelayed(adUnitId));
}

void AdsManager::OnInterstitialDismissedOrExpired(const std::string& adUnitId) {
    // An expiry leaves InterstitialAdIsReady as it was.
    Log::Info("REQUESTING AN INTERSTITIAL AD");
    eng::Services::Ads().RequestInterstitialAd(adUnitId, "", "");
}

// Same pattern as for interstitials, with its own flag and delay, so a wait for one format does
// not block the other.
void AdsManager::OnRewardedVideoFailed(const std::string& adUnitId, const std::string& error) {
    Log::Error("Failed to load rewarded video ad: " + error);
    StartCoroutine(RequestRewardedVideoDelayed(adUnitId));
}

// Shared by expiry, failure to play and closing. In each case the unit is requested again without
// a delay, unlike after a failed load.
void AdsManager::OnRewardedVideoAgain(const std::string& adUnitId, const std::string& logLine) {
    Log::Info(logLine);
    Log::Info(kRequestingRewarded);
    RequestRewardedVideo(adUnitId);
}

// The unit is taken by value because the routine outlives the event call: a reference parameter
// could dangle by the time the wait ends.
eng::Routine AdsManager::RequestInterstitialDelayed(std::string adUnitId) {
    // One delayed reload per format at a time, whatever the unit: a burst of failures gives one.
    if (isRequestingInterstitialDelayed) co_return;
    // Set before the first suspension, so a routine started during the wait sees it and returns.
    // If units A and B fail within the same wait, only A is requested when it ends.
    isRequestingInterstitialDelayed = true;
    co_await eng::WaitForSeconds(interstitialRequestDelay);
    Log::Info(fmt::format("REQUESTING INTERSTITIAL AD AFTER HAVING WAITED FOR SECONDS{}", interstitialRequestDelay));
    eng::Services::Ads().RequestInterstitialAd(adUnitId, "", "");
    // Cleared once the request has been sent, so a later failure can start a new wait.
    isRequestingInterstitialDelayed = false;
}

eng::Routine AdsManager::RequestRewardedVideoDelayed(std::string adUnitId) {
    if (isRequestingRewardedVideoDelayed) co_return;
    isRequestingRewardedVideoDelayed = true;
    co_await eng::WaitForSeconds(rewardedVideoRequestDelay);
    Log::Info(fmt::format("REQUESTING REWARDED VIDEO AD AFTER HAVING WAITED FOR SECONDS{}", rewardedVideoRequestDelay));
    RequestRewardedVideo(adUnitId);
    // As with interstitials, the next failed load may wait again from here on.
    isRequestingRewardedVideoDelayed = false;
}

// Decides by asking the SDK about the first unit, not by interstitialAdIsReady_. When nothing is
// ready the call returns without showing or queueing an ad.
void AdsManager::ShowInterstitialAd(InterstitialAdType type) {
    Log::Info(fmt::format("CHECKING IF AD FOR {} IS READY", InterstitialAdTypeName(type)));
    // front() on an empty vector is undefined, so this test has to come first.
    if (interstitialAdUnits.empty()) return;
    const std::string& unit = interstitialAdUnits.front();
    eng::AdMediationSdk& sdk = eng::Services::Ads();
    if (!sdk.IsInterstitialReady(unit)) return;
    Log::Info("SHOWING INTERSTITIAL AD NOW");
    sdk.ShowInterstitialAd(unit);
    // The loaded ad is used up; OnInterstitialLoaded sets the flag again when the next one
    // arrives.
    interstitialAdIsReady_ = false;
}

// Does nothing when no video is ready, and then leaves the flags alone, so a refused request
// cannot lead to a reward.
void AdsManager::ShowRewardedVideo(RewardedVideoAdType type) {
    if (rewardedVideoAdUnits.empty()) return;
    const std::string& unit = rewardedVideoAdUnits.front();
    eng::AdMediationSdk& sdk = eng::Services::Ads();
    if (!sdk.HasRewardedVideo(unit)) return;
    sdk.ShowRewardedVideo(unit, "");
    // The reward event does not say why the video was watched, so the purpose is noted here until
    // OnRewardedVideoReceivedReward reads it.
    rewards.Set(type, true);
}

// The type makes no difference to the answer, because all purposes draw on the same first unit.
bool AdsManager::IsRewardedVideoAdReady(RewardedVideoAdType) const {
    return !rewardedVideoAdUnits.empty() && eng::Services::Ads().HasRewardedVideo(rewardedVideoAdUnits.front());
}

// Completes what ShowRewardedVideo began: showing for RewardedVideoSkipLevel sets that flag,
// FirstPending returns it here, GameManager grants it and the flag is cleared. With nothing
// pending, the reward counts as extra coins.
void AdsManager::OnRewardedVideoReceivedReward() {
    // The SDK's label and amount are ignored: the pending flags say what was watched.
    const RewardedVideoAdType type = rewards.FirstPending().value_or(RewardedVideoAdType::RewardedVideoExtraCoins);
    Log::Info(std::string("REWARDED VIDEO WATCHED, WILL REWARD PLAYER FOR ") + RewardedVideoAdTypeName(type));
    if (GameManager* gm = GameManager::Instance())
        gm->RewardPlayerForWatchingVideoAd(type);
    else
        Log::Errorf("No GameManager to grant the reward of {}", RewardedVideoAdTypeName(type));
    // Cleared even when there was no GameManager to grant it; a flag left set could be picked up
    // as the purpose of a later video.
    rewards.Set(type, false);
}

// Uses only its argument and the attribution service, no member of the manager, because it is
// called off the main thread. Impressions whose network name does not match exactly are dropped.
void AdsManager::OnImpressionTracked(const eng::ImpressionData& impression) {
    if (impression.networkName != kForwardedNetwork) return;
    Log::Info("Sending Ad Revenue Data about Facebook");
    eng::Services::Attribution().SendEvent("af_ad_view", {{"af_adrev_ad_type", impression.adUnitFormat}});
}

}  // namespace game
