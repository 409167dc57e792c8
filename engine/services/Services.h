#pragma once
/// Which backend serves each outside SDK. The program installs its backends at start-up (the
/// offline ones: engine/services/offline/OfflineServices.h); game code only asks for the
/// interface. Until something is installed, each getter returns a silent backend that accepts
/// every call, reports nothing ready and raises no event, so a test or tool without services
/// runs unchanged.
///
/// Ownership: the registry does not own backends; whoever installs one uninstalls it (Install
/// with nullptr) before destroying it. Getters are safe from any thread.
#include <atomic>

#include "engine/services/AdMediationSdk.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/AppServicesSdk.h"
#include "engine/services/AttributionSdk.h"

namespace eng {

namespace detail {

class SilentAdMediation final : public AdMediationSdk {
public:
    bool IsSdkInitialized() const override { return false; }
    void RegisterInterstitialAdUnits(const std::vector<std::string>&) override {}
    void RegisterRewardedVideoAdUnits(const std::vector<std::string>&) override {}
    void RegisterBannerAdUnits(const std::vector<std::string>&) override {}
    void RequestInterstitialAd(const std::string&, const std::string&, const std::string&) override {}
    bool IsInterstitialReady(const std::string&) const override { return false; }
    void ShowInterstitialAd(const std::string&) override {}
    void RequestRewardedVideo(const std::string&, const RewardedVideoRequest&) override {}
    bool HasRewardedVideo(const std::string&) const override { return false; }
    void ShowRewardedVideo(const std::string&, const std::string&) override {}
    void RequestBanner(const std::string&, BannerPosition, float, float, const std::string&,
                       const std::string&) override {}
    void ShowBanner(const std::string&, bool) override {}
    void DestroyBanner(const std::string&) override {}
    bool IsFullScreenAdShowing() const override { return false; }
};

class SilentAnalytics final : public AnalyticsSdk {
public:
    void SetCustomId(const std::string&) override {}
    void Initialize() override {}
    void AddProgressionEvent(ProgressionStatus, const std::string&) override {}
    void AddResourceEvent(ResourceFlow, const std::string&, float, const std::string&, const std::string&) override {}
    void SubscribeAdImpressions() override {}
    std::string GetRemoteConfigsValueAsString(const std::string&, const std::string& defaultValue) override {
        return defaultValue;
    }
};

class SilentAttribution final : public AttributionSdk {
public:
    void SendEvent(const std::string&, const AttributionParams&) override {}
};

class SilentAppServices final : public AppServicesSdk {
public:
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)>) override {}
};

template <class Sdk, class Silent>
class ServiceSlot {
public:
    static Sdk& Get() {
        Sdk* s = slot().load(std::memory_order_acquire);
        return s ? *s : silent();
    }
    static bool IsInstalled() { return slot().load(std::memory_order_acquire) != nullptr; }
    static void Install(Sdk* sdk) { slot().store(sdk, std::memory_order_release); }

private:
    static std::atomic<Sdk*>& slot() {
        static std::atomic<Sdk*> s{nullptr};
        return s;
    }
    static Sdk& silent() {
        static Silent s;
        return s;
    }
};

using AdsSlot = ServiceSlot<AdMediationSdk, SilentAdMediation>;
using AnalyticsSlot = ServiceSlot<AnalyticsSdk, SilentAnalytics>;
using AttributionSlot = ServiceSlot<AttributionSdk, SilentAttribution>;
using AppServicesSlot = ServiceSlot<AppServicesSdk, SilentAppServices>;

}  // namespace detail

class Services {
public:
    static AdMediationSdk& Ads() { return detail::AdsSlot::Get(); }
    static AnalyticsSdk& Analytics() { return detail::AnalyticsSlot::Get(); }
    static AttributionSdk& Attribution() { return detail::AttributionSlot::Get(); }
    static AppServicesSdk& App() { return detail::AppServicesSlot::Get(); }

    /// Installs a backend (not owned); nullptr goes back to the silent one.
    static void InstallAds(AdMediationSdk* sdk) { detail::AdsSlot::Install(sdk); }
    static void InstallAnalytics(AnalyticsSdk* sdk) { detail::AnalyticsSlot::Install(sdk); }
    static void InstallAttribution(AttributionSdk* sdk) { detail::AttributionSlot::Install(sdk); }
    static void InstallApp(AppServicesSdk* sdk) { detail::AppServicesSlot::Install(sdk); }

    static bool HasAds() { return detail::AdsSlot::IsInstalled(); }
};

}  // namespace eng
