#pragma once
/// The offline ad network behind the mediation interface. It serves test creatives of its own:
/// ads load after a delay, may be set to fail to load, fail to play or expire, and are shown as
/// a full-screen overlay with a countdown and a close button. Impressions are reported on the
/// network's background thread.
///
/// Everything is timed on the ServiceClock (real seconds of the frame loop), so a headless run
/// repeats exactly; the network advances in Tick(), once per frame before the updates, and all
/// events but the impression report are raised there, on the main thread.
///
/// Drawing: the network draws nothing. A screen layer draws Overlay() and Banner() each frame
/// and calls Close() when the player presses the overlay's close button; when autoClose is set
/// (headless runs) the overlay closes itself at the end of its countdown.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/AdMediationSdk.h"
#include "engine/services/offline/BackgroundWorker.h"
#include "engine/services/offline/ServiceClock.h"

namespace eng {

/// How the local network behaves; read from "config/local_ad_network.json" under the assets.
struct LocalAdNetworkSettings {
    bool autoInitialize = true;           ///< initialise by itself after initializeSeconds
    float initializeSeconds = 0.5f;       ///< seconds from start-up to the initialised event
    float loadSeconds = 2.0f;             ///< seconds from a request to loaded (or failed)
    bool failLoads = false;               ///< every load fails with loadError
    std::string loadError = "NO_FILL";
    bool failPlays = false;               ///< every show fails with playError
    std::string playError = "VIDEO_PLAYBACK_ERROR";
    float expireSeconds = 0.0f;           ///< a loaded ad expires after this many seconds; 0 never
    float interstitialSeconds = 5.0f;     ///< countdown of an interstitial, seconds
    float interstitialCloseAfterSeconds = 5.0f;  ///< the close button appears after this, seconds
    float rewardedVideoSeconds = 15.0f;   ///< countdown of a rewarded video; the reward comes at its end
    float rewardedVideoCloseAfterSeconds = 0.0f;  ///< closing before the end forfeits the reward
    bool autoClose = false;               ///< close the overlay at the end of its countdown (headless)
    std::string impressionNetworkName = "undisclosed";  ///< network name in impression reports
    float impressionRevenue = 0.01f;      ///< publisher revenue per impression, USD
    std::string rewardLabel = "Coins";
    float rewardAmount = 1.0f;

    /// Reads `path`; on any problem (missing file, bad JSON, a wrong type, an unknown key)
    /// writes one error line naming the file and returns the built-in defaults.
    static LocalAdNetworkSettings Load(const std::filesystem::path& path);
    /// Reads the settings file's text into `out`; on a problem leaves `out` alone and returns
    /// what is wrong, with the JSON path of the value in `where` ("$" for the whole file).
    /// `tumble validate` applies the same checks.
    static std::string Parse(std::string_view text, LocalAdNetworkSettings& out, std::string* where);
    /// The shipped file: assets/config/local_ad_network.json.
    static std::filesystem::path DefaultPath();
};

/// What the full-screen overlay shows now.
struct AdOverlayState {
    bool isShowing = false;
    AdFormat format = AdFormat::Interstitial;
    std::string adUnitId;
    float durationSeconds = 0.0f;
    float secondsLeft = 0.0f;        ///< countdown, real seconds
    bool isCloseAvailable = false;   ///< the close button may be pressed
    bool isRewardEarned = false;     ///< a rewarded video has played to its end
};

/// The banner as it should appear.
struct BannerState {
    bool isVisible = false;
    std::string adUnitId;
    BannerPosition position = BannerPosition::BottomCenter;
    float width = 0.0f;   ///< pixels
    float height = 0.0f;  ///< pixels
};

class LocalAdNetwork final : public AdMediationSdk {
public:
    /// Uses `clock` for all timing (not owned; outlives the network).
    LocalAdNetwork(const ServiceClock& clock, LocalAdNetworkSettings settings, bool synchronousBackground);
    ~LocalAdNetwork() override;

    /// The installed ad backend if it is this network, else none (for the overlay drawer).
    static LocalAdNetwork* Active();

    // ---- AdMediationSdk ----
    bool IsSdkInitialized() const override { return initialized_; }
    void RegisterInterstitialAdUnits(const std::vector<std::string>& adUnitIds) override;
    void RegisterRewardedVideoAdUnits(const std::vector<std::string>& adUnitIds) override;
    void RegisterBannerAdUnits(const std::vector<std::string>& adUnitIds) override;
    void RequestInterstitialAd(const std::string& adUnitId, const std::string& keywords = "",
                               const std::string& userDataKeywords = "") override;
    bool IsInterstitialReady(const std::string& adUnitId) const override;
    void ShowInterstitialAd(const std::string& adUnitId) override;
    void RequestRewardedVideo(const std::string& adUnitId, const RewardedVideoRequest& request = {}) override;
    bool HasRewardedVideo(const std::string& adUnitId) const override;
    void ShowRewardedVideo(const std::string& adUnitId, const std::string& customData = "") override;
    void RequestBanner(const std::string& adUnitId, BannerPosition position, float maxWidth, float maxHeight,
                       const std::string& keywords = "", const std::string& userDataKeywords = "") override;
    void ShowBanner(const std::string& adUnitId, bool shouldShow) override;
    void DestroyBanner(const std::string& adUnitId) override;
    bool IsFullScreenAdShowing() const override { return overlay_.isShowing; }

    // ---- the local network's own controls ----
    /// Starts initialisation now (autoInitialize does this at construction); the initialised
    /// event follows after initializeSeconds, carrying `adUnitId` (or the first registered unit).
    void InitializeSdk(const std::string& adUnitId = "");
    /// Advances loads, expiries and the overlay countdown; raises the due events. Main thread.
    void Tick();
    /// Presses the overlay's close button; false when there is no overlay or it cannot close yet.
    bool Close();
    /// Expires every loaded ad now (the expired events follow on the next Tick).
    void ExpireLoadedAds();
    const AdOverlayState& Overlay() const { return overlay_; }
    BannerState Banner() const;
    LocalAdNetworkSettings& settings() { return settings_; }
    const LocalAdNetworkSettings& settings() const { return settings_; }
    /// Waits until every impression report posted so far has been delivered.
    void FlushBackground() { worker_.WaitIdle(); }
    int64_t impressionCount() const { return impressions_; }

private:
    enum class UnitState { Idle, Loading, Ready, Showing };
    struct Unit {
        AdFormat format = AdFormat::Interstitial;
        UnitState state = UnitState::Idle;
        uint64_t loadSerial = 0;   ///< identifies the load in flight; stale completions are ignored
        double expiresAt = 0.0;    ///< 0: never
    };
    struct BannerSlot {
        bool loaded = false;
        bool shouldShow = true;
        bool impressionSent = false;
        BannerPosition position = BannerPosition::BottomCenter;
        float width = 0.0f;
        float height = 0.0f;
        uint64_t loadSerial = 0;
    };
    struct Pending {
        double due = 0.0;
        uint64_t sequence = 0;
        std::function<void()> action;
    };

    void Register(AdFormat format, const std::vector<std::string>& ids);
    Unit* FindUnit(const std::string& id, AdFormat format, const char* operation);
    const Unit* FindUnitQuiet(const std::string& id, AdFormat format) const;
    void RequestFullScreen(const std::string& id, AdFormat format);
    void ShowFullScreen(const std::string& id, AdFormat format);
    void FinishOverlay();
    void Schedule(double delay, std::function<void()> action);
    void ReportImpression(const std::string& id, AdFormat format);
    void UpdateBannerImpression(const std::string& id);

    const ServiceClock& clock_;
    LocalAdNetworkSettings settings_;
    BackgroundWorker worker_;
    std::map<std::string, Unit> units_;
    std::vector<std::string> registrationOrder_;
    std::map<std::string, BannerSlot> banners_;
    std::vector<Pending> pending_;
    std::vector<std::function<void()>> waitingForInit_;  ///< requests made before initialisation
    uint64_t nextSequence_ = 1;
    uint64_t nextLoad_ = 1;
    bool initialized_ = false;
    bool initializing_ = false;
    AdOverlayState overlay_;
    double overlayStart_ = 0.0;
    int64_t impressions_ = 0;
};

}  // namespace eng
