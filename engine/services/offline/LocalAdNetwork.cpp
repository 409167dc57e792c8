/*
 * Simulates an ad SDK on a clock: requests, loads, shows, expiries and banner slots change state
 * here, and their events are raised to listeners later. Work with a delay goes through Schedule
 * into pending_, and Tick runs what has fallen due, so nothing advances unless Tick is called. A
 * full-screen unit goes from Idle to Loading, Ready, Showing and back to Idle, and the single
 * overlay_ tracks the ad on screen. Requests made before initialisation queue in waitingForInit_
 * and are replayed once it completes. Impression reports take another route: they are posted to
 * worker_ and reach their listeners on its thread. The behaviour is tuned by settings parsed
 * strictly from JSON.
 */
#include "engine/services/offline/LocalAdNetwork.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "engine/services/Services.h"

namespace eng {

namespace {

// Wording for log messages; the impression reports take their format name from AdFormatName
// instead.
const char* FormatWord(AdFormat f) {
    switch (f) {
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::RewardedVideo: return "rewarded video";
        case AdFormat::Banner: return "banner";
    }
    // Reached only by a value outside the enumerators; it gives every path a return value.
    return "";
}

// One table of the settings file's keys keeps the loader and its checks in step.
struct SettingsField {
    const char* key;
    // Exactly one of the three member pointers is set in a row, and it decides which JSON type the
    // key accepts. Parse takes `text` when the other two are null, so a row with none set would
    // make it use a null member pointer.
    bool LocalAdNetworkSettings::*flag = nullptr;
    float LocalAdNetworkSettings::*number = nullptr;
    std::string LocalAdNetworkSettings::*text = nullptr;
};

const std::vector<SettingsField>& SettingsFields() {
    using S = LocalAdNetworkSettings;
    // Built once on first use. A setting missing from this table is refused by Parse as an unknown
    // key, so a new member of LocalAdNetworkSettings needs a row here before a file can set it.
    static const std::vector<SettingsField> fields = {
        {"autoInitialize", &S::autoInitialize, nullptr, nullptr},
        {"initializeSeconds", nullptr, &S::initializeSeconds, nullptr},
        {"loadSeconds", nullptr, &S::loadSeconds, nullptr},
        {"failLoads", &S::failLoads, nullptr, nullptr},
        {"loadError", nullptr, nullptr, &S::loadError},
        {"failPlays", &S::failPlays, nullptr, nullptr},
        {"playError", nullptr, nullptr, &S::playError},
        {"expireSeconds", nullptr, &S::expireSeconds, nullptr},
        {"interstitialSeconds", nullptr, &S::interstitialSeconds, nullptr},
        {"interstitialCloseAfterSeconds", nullptr, &S::interstitialCloseAfterSeconds, nullptr},
        {"rewardedVideoSeconds", nullptr, &S::rewardedVideoSeconds, nullptr},
        {"rewardedVideoCloseAfterSeconds", nullptr, &S::rewardedVideoCloseAfterSeconds, nullptr},
        {"autoClose", &S::autoClose, nullptr, nullptr},
        {"impressionNetworkName", nullptr, nullptr, &S::impressionNetworkName},
        {"impressionRevenue", nullptr, &S::impressionRevenue, nullptr},
        {"rewardLabel", nullptr, nullptr, &S::rewardLabel},
        {"rewardAmount", nullptr, &S::rewardAmount, nullptr},
    };
    return fields;
}

}  // namespace

std::filesystem::path LocalAdNetworkSettings::DefaultPath() {
    return Application::assetsPath() / "config" / "local_ad_network.json";
}

// Fills a local copy that starts from the built-in defaults and moves it to `out` only after the
// last key has passed. A key the file leaves out therefore keeps its default, and an error
// half-way leaves `out` untouched. An empty return value means success.
std::string LocalAdNetworkSettings::Parse(std::string_view text, LocalAdNetworkSettings& out, std::string* where) {
    auto fail = [&](const std::string& at, const std::string& why) {
        if (where) *where = at;
        return why;
    };
    std::string limitAt;
    // The limits are checked on the raw text, before the parser builds a document from it.
    if (std::string limit = JsonLimits::Check(text, &limitAt); !limit.empty()) return fail(limitAt, limit);
    // With exceptions switched off, malformed text yields a discarded value, which the next line
    // turns into an ordinary error.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) return fail("$", "not valid JSON");
    if (!doc.is_object()) return fail("$", "expected an object at the top level");

    LocalAdNetworkSettings s;
    for (const auto& [key, value] : doc.items()) {
        const auto& fields = SettingsFields();
        const std::string& name = key;  // clang before 16 cannot capture a structured binding (clang-tidy reads this)
        auto it = std::find_if(fields.begin(), fields.end(), [&](const SettingsField& f) { return name == f.key; });
        const std::string at = "$." + key;
        // Unknown keys are errors, so a misspelt "failLoad" is reported instead of silently
        // leaving failLoads at its default.
        if (it == fields.end()) return fail(at, "unknown key \"" + key + "\"");
        if (it->flag) {
            if (!value.is_boolean()) return fail(at, "\"" + key + "\" must be true or false");
            s.*(it->flag) = value.get<bool>();
        } else if (it->number) {
            // The range is tested as a double and finiteness as a float, because the field is a
            // float: 1e39 is a valid JSON number but becomes infinite when narrowed. 0 is
            // accepted, -0.5 is not.
            if (!value.is_number() || !(value.get<double>() >= 0.0) || !std::isfinite(value.get<float>()))
                return fail(at, "\"" + key + "\" must be a number of 0 or more");
            s.*(it->number) = value.get<float>();
        } else {
            if (!value.is_string()) return fail(at, "\"" + key + "\" must be a string");
            s.*(it->text) = value.get<std::string>();
        }
    }
    out = std::move(s);
    return {};
}

// A read failure and a parse failure share the error line below. `where` stays empty when the file
// could not be read, so the message then carries no JSON path.
LocalAdNetworkSettings LocalAdNetworkSettings::Load(const std::filesystem::path& path) {
    std::string text, why, where;
    if (ReadWholeFile(path, text, &why)) {
        LocalAdNetworkSettings s;
        why = Parse(text, s, &where);
        if (why.empty()) return s;
    }
    Log::Errorf("{}: {}{}; using the built-in ad network settings", path.string(), where.empty() ? "" : where + ": ", why);
    return {};
}

// Automatic initialisation only schedules work here. Its event is raised from a later Tick, which
// leaves the owner time to add listeners and register ad units first.
LocalAdNetwork::LocalAdNetwork(const ServiceClock& clock, LocalAdNetworkSettings settings, bool synchronousBackground)
    : clock_(clock), settings_(std::move(settings)), worker_("LocalAdNetwork", synchronousBackground) {
    if (settings_.autoInitialize) InitializeSdk();
}

LocalAdNetwork::~LocalAdNetwork() {
    // Impression reports already posted still reach their listeners before the network goes.
    worker_.WaitIdle();
}

// The pointer form of dynamic_cast gives null when another backend is installed, so callers must
// test the result.
LocalAdNetwork* LocalAdNetwork::Active() { return dynamic_cast<LocalAdNetwork*>(&Services::Ads()); }

// Queues `action` for Tick and never runs it inside the call, so a caller finishes its own state
// changes before a listener hears of them. A negative delay counts as 0. At time 10.0 a delay of
// 0.5 falls due at 10.5; nextSequence_ settles ties between equal times.
void LocalAdNetwork::Schedule(double delay, std::function<void()> action) {
    pending_.push_back({clock_.Now() + std::max(0.0, delay), nextSequence_++, std::move(action)});
}

// Does nothing while initialisation is running or once it is done, so the initialised event is
// raised at most once and the `adUnitId` of a repeated call is ignored.
void LocalAdNetwork::InitializeSdk(const std::string& adUnitId) {
    if (initialized_ || initializing_) return;
    initializing_ = true;
    Schedule(settings_.initializeSeconds, [this, adUnitId] {
        // Must be set before the waiting requests are replayed; otherwise each would find the SDK
        // not ready and queue itself again.
        initialized_ = true;
        initializing_ = false;
        std::string unit = adUnitId;
        // The fallback unit is looked up when the event fires, not when initialisation was asked
        // for, so units registered during the delay count.
        if (unit.empty() && !registrationOrder_.empty()) unit = registrationOrder_.front();
        Log::Info("LocalAdNetwork: SDK initialised");
        OnSdkInitializedEvent.Raise(unit);
        // Requests made while initialising are served now, in the order they were made.
        std::vector<std::function<void()>> waiting = std::move(waitingForInit_);
        waitingForInit_.clear();
        for (auto& request : waiting) request();
    });
}

// Handles each id on its own: a refused one is logged and skipped, and the rest are still
// registered. The first registration of an id fixes its format; repeating it with the same format
// is silently ignored.
void LocalAdNetwork::Register(AdFormat format, const std::vector<std::string>& ids) {
    for (const std::string& id : ids) {
        if (!IsValidAdUnitId(id)) {
            Log::Errorf("LocalAdNetwork: refused {} ad unit \"{}\": an ad unit identifier is 32 lowercase "
                        "hexadecimal characters",
                        FormatWord(format), id);
            continue;
        }
        auto it = units_.find(id);
        if (it != units_.end()) {
            if (it->second.format != format)
                Log::Errorf("LocalAdNetwork: refused {} ad unit {}: already registered for {} ads",
                            FormatWord(format), id, FormatWord(it->second.format));
            continue;
        }
        Unit u;
        u.format = format;
        units_.emplace(id, u);
        registrationOrder_.push_back(id);
    }
}

void LocalAdNetwork::RegisterInterstitialAdUnits(const std::vector<std::string>& ids) {
    Register(AdFormat::Interstitial, ids);
}
void LocalAdNetwork::RegisterRewardedVideoAdUnits(const std::vector<std::string>& ids) {
    Register(AdFormat::RewardedVideo, ids);
}
void LocalAdNetwork::RegisterBannerAdUnits(const std::vector<std::string>& ids) { Register(AdFormat::Banner, ids); }

// Lookup for the readiness queries, which may be polled and for which an unknown id is simply "not
// ready", so nothing is logged.
const LocalAdNetwork::Unit* LocalAdNetwork::FindUnitQuiet(const std::string& id, AdFormat format) const {
    auto it = units_.find(id);
    return it != units_.end() && it->second.format == format ? &it->second : nullptr;
}

// Lookup for operations where an unknown id, or one registered for another format, is a caller's
// mistake: it logs and returns null. The pointer refers into units_, a std::map, so later
// registrations do not invalidate it.
LocalAdNetwork::Unit* LocalAdNetwork::FindUnit(const std::string& id, AdFormat format, const char* operation) {
    auto it = units_.find(id);
    if (it == units_.end() || it->second.format != format) {
        Log::Errorf("LocalAdNetwork: {} for \"{}\", which is not a registered {} ad unit", operation, id,
                    FormatWord(format));
        return nullptr;
    }
    return &it->second;
}

// Shared path of interstitial and rewarded requests. The unit is checked before initialisation, so
// an unregistered id gets its failure event even while the SDK is starting. A request for a unit
// that is not Idle returns without raising an event.
void LocalAdNetwork::RequestFullScreen(const std::string& id, AdFormat format) {
    auto failLater = [this, id, format](std::string error) {
        Schedule(0.0, [this, id, format, error] {
            if (format == AdFormat::Interstitial)
                OnInterstitialFailedEvent.Raise(id, error);
            else
                OnRewardedVideoFailedEvent.Raise(id, error);
        });
    };
    Unit* u = FindUnit(id, format, "request");
    if (!u) return failLater("ADUNIT_NOT_FOUND");
    if (!initialized_) {
        // A banner or an ad asked for during start-up waits for the initialisation instead of
        // failing: the first level scene may well ask before the SDK is ready.
        waitingForInit_.push_back([this, id, format] { RequestFullScreen(id, format); });
        return;
    }
    // One load at a time per unit; a loaded or showing ad is kept, as a mediation SDK does.
    if (u->state != UnitState::Idle) return;
    u->state = UnitState::Loading;
    // The timer carries this serial and acts only if the unit is still Loading under the same
    // number, so a completion belonging to another load changes nothing.
    const uint64_t serial = nextLoad_++;
    u->loadSerial = serial;
    Schedule(settings_.loadSeconds, [this, id, format, serial] {
        auto it = units_.find(id);
        if (it == units_.end() || it->second.loadSerial != serial || it->second.state != UnitState::Loading) return;
        Unit& unit = it->second;
        // Read when the load completes, not when it was requested, so a change made through
        // settings() during the delay still applies.
        if (settings_.failLoads) {
            // The state changes before the event is raised, so a failure handler can request the
            // same unit again at once. The Ready state below is likewise set first, so a loaded
            // handler can show the ad.
            unit.state = UnitState::Idle;
            if (format == AdFormat::Interstitial)
                OnInterstitialFailedEvent.Raise(id, settings_.loadError);
            else
                OnRewardedVideoFailedEvent.Raise(id, settings_.loadError);
            return;
        }
        unit.state = UnitState::Ready;
        // Counted from the moment of loading: with expireSeconds at 30, an ad ready at 12.0
        // expires at 42.0. A setting of 0 stores 0.0, which Tick reads as no expiry.
        unit.expiresAt = settings_.expireSeconds > 0.0f ? clock_.Now() + settings_.expireSeconds : 0.0;
        if (format == AdFormat::Interstitial)
            OnInterstitialLoadedEvent.Raise(id);
        else
            OnRewardedVideoLoadedEvent.Raise(id);
    });
}

// The keyword arguments are accepted for the interface and have no effect on the test ads.
void LocalAdNetwork::RequestInterstitialAd(const std::string& adUnitId, const std::string&, const std::string&) {
    RequestFullScreen(adUnitId, AdFormat::Interstitial);
}

void LocalAdNetwork::RequestRewardedVideo(const std::string& adUnitId, const RewardedVideoRequest&) {
    RequestFullScreen(adUnitId, AdFormat::RewardedVideo);
}

bool LocalAdNetwork::IsInterstitialReady(const std::string& adUnitId) const {
    const Unit* u = FindUnitQuiet(adUnitId, AdFormat::Interstitial);
    return u && u->state == UnitState::Ready;
}

bool LocalAdNetwork::HasRewardedVideo(const std::string& adUnitId) const {
    const Unit* u = FindUnitQuiet(adUnitId, AdFormat::RewardedVideo);
    return u && u->state == UnitState::Ready;
}

void LocalAdNetwork::ShowInterstitialAd(const std::string& adUnitId) { ShowFullScreen(adUnitId, AdFormat::Interstitial); }

void LocalAdNetwork::ShowRewardedVideo(const std::string& adUnitId, const std::string&) {
    ShowFullScreen(adUnitId, AdFormat::RewardedVideo);
}

// Needs a Ready unit and a free screen. When another overlay is up, the unit stays Ready and can
// be shown later. A refused show is only logged; a failure event is raised just for failPlays.
void LocalAdNetwork::ShowFullScreen(const std::string& id, AdFormat format) {
    Unit* u = FindUnit(id, format, "show");
    if (!u) return;
    if (u->state != UnitState::Ready) {
        Log::Errorf("LocalAdNetwork: no {} ready to show for {}", FormatWord(format), id);
        return;
    }
    if (overlay_.isShowing) {
        Log::Errorf("LocalAdNetwork: cannot show a {} while another ad is on screen", FormatWord(format));
        return;
    }
    if (settings_.failPlays) {
        // The creative is used up by the failed attempt, so the next request loads a fresh one.
        u->state = UnitState::Idle;
        const std::string error = settings_.playError;
        // An interstitial that fails to play raises the same event as one that fails to load,
        // whereas rewarded video has a separate failed-to-play event.
        Schedule(0.0, [this, id, format, error] {
            if (format == AdFormat::Interstitial)
                OnInterstitialFailedEvent.Raise(id, error);
            else
                OnRewardedVideoFailedToPlayEvent.Raise(id, error);
        });
        return;
    }
    u->state = UnitState::Showing;
    const bool interstitial = format == AdFormat::Interstitial;
    // Starting from a fresh state clears isRewardEarned and the close flag left from any earlier
    // ad.
    overlay_ = AdOverlayState{};
    overlay_.isShowing = true;
    overlay_.format = format;
    overlay_.adUnitId = id;
    overlay_.durationSeconds = interstitial ? settings_.interstitialSeconds : settings_.rewardedVideoSeconds;
    overlay_.secondsLeft = overlay_.durationSeconds;
    // With the defaults a rewarded video can be closed at once (0 seconds), while an interstitial
    // (5 seconds) has to wait for Tick to unlock it.
    overlay_.isCloseAvailable =
        (interstitial ? settings_.interstitialCloseAfterSeconds : settings_.rewardedVideoCloseAfterSeconds) <= 0.0f;
    overlayStart_ = clock_.Now();
    Schedule(0.0, [this, id, interstitial] {
        if (interstitial)
            OnInterstitialShownEvent.Raise(id);
        else
            OnRewardedVideoShownEvent.Raise(id);
    });
    // The shown event is only queued at this point, so with a synchronous worker the impression
    // listeners have finished before the shown event is raised.
    ReportImpression(id, format);
}

// Counts the impression before building its id, so the first report is "local-1". Full-screen ads
// and banners share the counter.
void LocalAdNetwork::ReportImpression(const std::string& id, AdFormat format) {
    ++impressions_;
    ImpressionData data;
    data.adUnitId = id;
    data.adUnitFormat = AdFormatName(format);
    data.networkName = settings_.impressionNetworkName;
    data.impressionId = "local-" + std::to_string(impressions_);
    // The setting is a float; rounding keeps 0.01 from reading 0.009999999776 in the reports.
    data.publisherRevenue = std::round(static_cast<double>(settings_.impressionRevenue) * 1e6) / 1e6;
    // The report travels on the network's own thread, as with a real SDK; the listeners see a
    // copy and nothing of the network's state.
    worker_.Post([this, data] { OnImpressionTrackedEventBg.Raise(data.adUnitId, data); });
}

// Closing a rewarded video early forfeits the reward, because only Tick grants it at the end of
// the countdown: a 15-second video closed at 14 seconds raises the closed event and no reward.
bool LocalAdNetwork::Close() {
    if (!overlay_.isShowing || !overlay_.isCloseAvailable) return false;
    FinishOverlay();
    return true;
}

// The id and format are copied out first because the reset clears them. The unit returns to Idle,
// so it needs a new request before it can be shown again.
void LocalAdNetwork::FinishOverlay() {
    const std::string id = overlay_.adUnitId;
    const AdFormat format = overlay_.format;
    overlay_ = AdOverlayState{};
    auto it = units_.find(id);
    if (it != units_.end()) it->second.state = UnitState::Idle;
    // Delivered on the next tick, with the other events, on the main thread.
    Schedule(0.0, [this, id, format] {
        if (format == AdFormat::Interstitial)
            OnInterstitialDismissedEvent.Raise(id);
        else
            OnRewardedVideoClosedEvent.Raise(id);
    });
}

// Only moves the deadline of Ready ads; loading and showing units are untouched. The ads still
// count as ready until Tick processes the deadline.
void LocalAdNetwork::ExpireLoadedAds() {
    const double now = clock_.Now();
    for (auto& [id, u] : units_)
        if (u.state == UnitState::Ready) u.expiresAt = now;
}

// The order matters: first the overlay, then expiries, then due work. Zero-delay events queued by
// the first two steps can go out in this same call if the clock still reads `now`. An ad that
// becomes Ready in the last step is first checked for expiry on a later Tick, so its loaded event
// comes before its expired one.
void LocalAdNetwork::Tick() {
    const double now = clock_.Now();

    if (overlay_.isShowing) {
        const bool interstitial = overlay_.format == AdFormat::Interstitial;
        const double elapsed = now - overlayStart_;
        overlay_.secondsLeft = static_cast<float>(std::max(0.0, overlay_.durationSeconds - elapsed));
        const float closeAfter =
            interstitial ? settings_.interstitialCloseAfterSeconds : settings_.rewardedVideoCloseAfterSeconds;
        // The small tolerance absorbs rounding in the time sums. The second condition unlocks the
        // button at the end of the countdown even if the close delay is longer, such as 10 seconds
        // for a 5-second ad.
        if (elapsed + 1e-9 >= closeAfter || overlay_.secondsLeft <= 0.0f) overlay_.isCloseAvailable = true;
        if (overlay_.secondsLeft <= 0.0f) {
            // Without autoClose the overlay stays at zero over many ticks; the flag, set before
            // the event is raised, keeps the reward to one per showing.
            if (!interstitial && !overlay_.isRewardEarned) {
                overlay_.isRewardEarned = true;
                OnRewardedVideoReceivedRewardEvent.Raise(overlay_.adUnitId, settings_.rewardLabel,
                                                         settings_.rewardAmount);
            }
            // isShowing is tested again because a reward handler may already have called Close().
            if (settings_.autoClose && overlay_.isShowing) FinishOverlay();
        }
    }

    for (auto& [id, u] : units_) {
        if (u.state == UnitState::Ready && u.expiresAt > 0.0 && u.expiresAt <= now + 1e-9) {
            u.state = UnitState::Idle;
            u.expiresAt = 0.0;
            const std::string unitId = id;
            const AdFormat format = u.format;
            // Scheduled, not raised here, so no listener runs while units_ is being iterated.
            Schedule(0.0, [this, unitId, format] {
                if (format == AdFormat::Interstitial)
                    OnInterstitialExpiredEvent.Raise(unitId);
                else if (format == AdFormat::RewardedVideo)
                    OnRewardedVideoExpiredEvent.Raise(unitId);
            });
        }
    }

    // Due work in (time, order of scheduling); anything a handler schedules now waits for the
    // next tick, so one tick never runs away.
    std::vector<Pending> due;
    // Due entries are moved out of pending_ before any of them runs, because their handlers may
    // call Schedule and grow that vector.
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->due <= now + 1e-9) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    // After a long frame several times may have passed: an entry due at 1.5 runs before one due at
    // 2.0 even if it was scheduled later.
    std::sort(due.begin(), due.end(),
              [](const Pending& a, const Pending& b) { return a.due != b.due ? a.due < b.due : a.sequence < b.sequence; });
    for (Pending& p : due) p.action();
}

void LocalAdNetwork::RequestBanner(const std::string& adUnitId, BannerPosition position, float maxWidth,
                                   float maxHeight, const std::string&, const std::string&) {
    // Unlike a full-screen unit, a banner keeps its load state in banners_; units_ serves here
    // only to confirm the registration.
    if (!FindUnit(adUnitId, AdFormat::Banner, "banner request")) {
        Schedule(0.0, [this, adUnitId] { OnAdFailedEvent.Raise(adUnitId, "ADUNIT_NOT_FOUND"); });
        return;
    }
    if (!initialized_) {
        waitingForInit_.push_back([=, this] { RequestBanner(adUnitId, position, maxWidth, maxHeight, "", ""); });
        return;
    }
    auto [it, created] = banners_.try_emplace(adUnitId);
    BannerSlot& b = it->second;
    b.position = position;
    b.width = maxWidth;
    b.height = maxHeight;
    // A banner that exists already keeps running; only its placement follows the new request.
    if (!created) return;
    // Tells apart two banners that used the same id in turn. If load 3 is pending when the banner
    // is destroyed and requested again as load 4, the timer of load 3 finds serial 4 and gives up.
    const uint64_t serial = nextLoad_++;
    b.loadSerial = serial;
    Schedule(settings_.loadSeconds, [this, adUnitId, serial] {
        auto bit = banners_.find(adUnitId);
        if (bit == banners_.end() || bit->second.loadSerial != serial) return;
        if (settings_.failLoads) {
            // Removing the slot lets the next request start a new load; had it stayed, that
            // request would only have updated the placement.
            banners_.erase(bit);
            OnAdFailedEvent.Raise(adUnitId, settings_.loadError);
            return;
        }
        bit->second.loaded = true;
        OnAdLoadedEvent.Raise(adUnitId);
        // Looks the slot up again by id, since a loaded handler may have hidden or destroyed the
        // banner.
        UpdateBannerImpression(adUnitId);
    });
}

// Sends one impression per slot, when it is first both loaded and wanted on screen. Hiding and
// showing the banner again does not count twice. It is called after a load and after a visibility
// change, as either may complete the pair.
void LocalAdNetwork::UpdateBannerImpression(const std::string& id) {
    auto it = banners_.find(id);
    if (it == banners_.end()) return;
    BannerSlot& b = it->second;
    if (b.loaded && b.shouldShow && !b.impressionSent) {
        b.impressionSent = true;
        ReportImpression(id, AdFormat::Banner);
    }
}

// Works as soon as the request has created a slot, even before the load ends. A banner hidden
// while loading sends its impression when it is first shown after that.
void LocalAdNetwork::ShowBanner(const std::string& adUnitId, bool shouldShow) {
    auto it = banners_.find(adUnitId);
    if (it == banners_.end()) {
        Log::Errorf("LocalAdNetwork: no banner to {} for {}", shouldShow ? "show" : "hide", adUnitId);
        return;
    }
    it->second.shouldShow = shouldShow;
    UpdateBannerImpression(adUnitId);
}

// Raises no event, and an unknown id is harmless. A load still pending finds no slot and stops; a
// later request gets a new slot and so a new impression.
void LocalAdNetwork::DestroyBanner(const std::string& adUnitId) { banners_.erase(adUnitId); }

// Reports one banner at most: if several are loaded and shown, the one whose id sorts first in the
// map wins. With none, the default state has isVisible false.
BannerState LocalAdNetwork::Banner() const {
    for (const auto& [id, b] : banners_) {
        if (b.loaded && b.shouldShow) {
            BannerState s;
            s.isVisible = true;
            s.adUnitId = id;
            s.position = b.position;
            s.width = b.width;
            s.height = b.height;
            return s;
        }
    }
    return {};
}

}  // namespace eng
