#pragma once
/// What the local ad network puts on screen: its full-screen interstitial or rewarded-video
/// overlay and its banner strip, drawn with the screen canvas above every other canvas. The
/// network itself draws nothing (LocalAdNetwork.h); this view reads Overlay() and Banner()
/// each frame and presses Close() when the player taps the close button.
///
/// Elements, by name (a script or the player bot taps them like any screen element):
///     "Ad Overlay"            the root canvas (sorting order kSortingOrder)
///       "Ad Banner"           the banner strip where the banner position puts it
///         "Ad Banner Text"
///       "Ad Screen"           dimmed full screen; active while an ad is showing; takes every touch
///         "Ad Card"           the ad: "Ad Header" ("Advertisement"), "Ad Creative" with its
///                             playback bar "Ad Progress", "Ad Call To Action"
///           "Ad Countdown Pill"/"Ad Countdown"  seconds left, or the reward's state
///           "Ad Close Button" interactable once the network allows closing
/// The tree exists headless too; a headless network closes its overlay by itself at the end
/// of the countdown (LocalAdNetworkSettings::autoClose).
///
/// Ownership: the view's object lives in the persistent scene and is destroyed with it. It
/// reads whichever network LocalAdNetwork::Active() answers; with another ad backend it shows
/// nothing.
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"

namespace eng {

class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
class LocalAdNetwork;
struct AdOverlayState;
struct BannerState;

class LocalAdView : public Component {
public:
    static constexpr int kSortingOrder = 30000;  ///< above every screen of the game

    /// Builds the view in the persistent scene of the current runtime; returns the one that
    /// exists already when called again.
    static LocalAdView* Create();
    /// The live view, or nullptr.
    static LocalAdView* Instance();

    /// Shows what the network shows now (both calls run it: before the event system routes
    /// this frame's touches, and after every update for the drawing).
    void Sync();

    /// Before the event system, so a tap meets the close button in its current state.
    int ExecutionOrder() const override { return -2000; }
    void Update() override { Sync(); }
    void LateUpdate() override { Sync(); }

    // ---- parts, for tests and tools ----
    GameObject* screen() const;
    GameObject* banner() const;
    Button* closeButton() const;
    Text* countdown() const;

private:
    void Build();
    void SyncOverlay(const AdOverlayState& overlay);
    void SyncBanner(const BannerState& banner);
    void FitCard();
    static void SetText(Text* t, const std::string& value);

    Handle<GameObject> screen_;
    Handle<RectTransform> card_;
    Handle<Text> headline_;
    Handle<Text> countdown_;
    Handle<Image> countdownPill_;
    Handle<Image> progress_;
    Handle<Button> close_;
    Handle<Text> closeLabel_;
    Handle<GameObject> banner_;
    Handle<Text> bannerText_;
    Vector2 cardFor_;  ///< canvas size the card was last fitted to
};

}  // namespace eng
