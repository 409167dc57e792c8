#pragma once
/// The advertising mediation SDK as the game sees it: ad units per format (interstitial,
/// rewarded video, banner), requests, readiness, shows, and the SDK's events. The game reaches
/// the installed backend through eng::Services::Ads(); a real SDK adapter implements this
/// interface and nothing in game/ changes.
///
/// Threads: every event is raised on the main thread during the frame loop, except
/// OnImpressionTrackedEventBg, which the SDK raises on its own background thread.
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/ServiceEvent.h"

namespace eng {

/// An ad unit identifier is issued by the ad network as 32 lowercase hexadecimal characters.
inline bool IsValidAdUnitId(std::string_view id) {
    if (id.size() != 32) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

enum class AdFormat { Interstitial, RewardedVideo, Banner };

/// The format names the SDK reports in impression data ("Interstitial", "Rewarded Video", "Banner").
inline const char* AdFormatName(AdFormat f) {
    switch (f) {
        case AdFormat::Interstitial: return "Interstitial";
        case AdFormat::RewardedVideo: return "Rewarded Video";
        case AdFormat::Banner: return "Banner";
    }
    return "";
}

enum class BannerPosition { TopLeft, TopCenter, TopRight, Centered, BottomLeft, BottomCenter, BottomRight };

/// What the SDK reports about one shown ad.
struct ImpressionData {
    std::string adUnitId;
    std::string adUnitFormat;    ///< AdFormatName of the unit's format
    std::string networkName;     ///< the mediated network that served it; may be empty
    std::string impressionId;
    double publisherRevenue = 0.0;  ///< in `currency`
    std::string currency = "USD";
};

/// Extra targeting of a rewarded-video request; the game sends the neutral values below.
struct RewardedVideoRequest {
    std::string keywords;
    std::string userDataKeywords;
    double latitude = 99999.0;   ///< 99999 means unknown
    double longitude = 99999.0;  ///< 99999 means unknown
    std::string customerId;
};

class AdMediationSdk {
public:
    virtual ~AdMediationSdk() = default;

    /// True once the SDK has finished initialising (OnSdkInitializedEvent has been raised).
    virtual bool IsSdkInitialized() const = 0;

    /// Registers units of one format; identifiers that are not valid are refused with an error line.
    virtual void RegisterInterstitialAdUnits(const std::vector<std::string>& adUnitIds) = 0;
    virtual void RegisterRewardedVideoAdUnits(const std::vector<std::string>& adUnitIds) = 0;
    virtual void RegisterBannerAdUnits(const std::vector<std::string>& adUnitIds) = 0;

    virtual void RequestInterstitialAd(const std::string& adUnitId, const std::string& keywords = "",
                                       const std::string& userDataKeywords = "") = 0;
    virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
    virtual void ShowInterstitialAd(const std::string& adUnitId) = 0;

    virtual void RequestRewardedVideo(const std::string& adUnitId, const RewardedVideoRequest& request = {}) = 0;
    virtual bool HasRewardedVideo(const std::string& adUnitId) const = 0;
    virtual void ShowRewardedVideo(const std::string& adUnitId, const std::string& customData = "") = 0;

    /// Requests a banner of at most `maxWidth` x `maxHeight` pixels at `position`; it shows when loaded.
    virtual void RequestBanner(const std::string& adUnitId, BannerPosition position, float maxWidth,
                               float maxHeight, const std::string& keywords = "",
                               const std::string& userDataKeywords = "") = 0;
    virtual void ShowBanner(const std::string& adUnitId, bool shouldShow) = 0;
    virtual void DestroyBanner(const std::string& adUnitId) = 0;

    /// True while an interstitial or a rewarded video covers the screen (from its show until it
    /// is dismissed or closed); the game holds its clocks meanwhile.
    virtual bool IsFullScreenAdShowing() const = 0;

    // ---- events; every one carries the ad unit identifier first ----
    ServiceEvent<const std::string&> OnSdkInitializedEvent;
    ServiceEvent<const std::string&> OnInterstitialLoadedEvent;
    ServiceEvent<const std::string&, const std::string&> OnInterstitialFailedEvent;  ///< unit, error text
    ServiceEvent<const std::string&> OnInterstitialShownEvent;
    ServiceEvent<const std::string&> OnInterstitialDismissedEvent;
    ServiceEvent<const std::string&> OnInterstitialExpiredEvent;
    ServiceEvent<const std::string&> OnRewardedVideoLoadedEvent;
    ServiceEvent<const std::string&, const std::string&> OnRewardedVideoFailedEvent;  ///< unit, error text
    ServiceEvent<const std::string&> OnRewardedVideoExpiredEvent;
    ServiceEvent<const std::string&> OnRewardedVideoShownEvent;
    ServiceEvent<const std::string&, const std::string&> OnRewardedVideoFailedToPlayEvent;  ///< unit, error
    ServiceEvent<const std::string&> OnRewardedVideoClosedEvent;
    /// unit, reward label, reward amount
    ServiceEvent<const std::string&, const std::string&, float> OnRewardedVideoReceivedRewardEvent;
    ServiceEvent<const std::string&> OnAdLoadedEvent;  ///< a banner loaded
    ServiceEvent<const std::string&, const std::string&> OnAdFailedEvent;  ///< a banner failed: unit, error
    /// An impression was counted; raised on the SDK's background thread.
    ServiceEvent<const std::string&, const ImpressionData&> OnImpressionTrackedEventBg;
};

}  // namespace eng
