// The local ad network's overlay and banner as the player sees them: the view follows the
// network's state, and taps reach its close button through the event system as a finger's do.
#include "engine/services/offline/view/LocalAdView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/services/offline/OfflineServices.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "tests/engine/services/offline/ServiceTestSupport.h"

using namespace eng;

namespace {

const std::string kInter = "0123456789abcdef0123456789abcdef";
const std::string kReward = "fedcba9876543210fedcba9876543210";
const std::string kBanner = "00000000000000000000000000000001";
constexpr Vector2 kScreen{720, 1280};

LocalAdNetworkSettings Network() {
    LocalAdNetworkSettings s;
    s.initializeSeconds = 0.0f;
    s.loadSeconds = 0.5f;
    s.interstitialSeconds = 2.0f;
    s.interstitialCloseAfterSeconds = 2.0f;
    s.rewardedVideoSeconds = 3.0f;
    s.rewardedVideoCloseAfterSeconds = 0.0f;
    s.autoClose = false;
    return s;
}

class LocalAdViewTest : public ::testing::Test {
public:
    // A fixed screen size makes the pixel positions expected of the banner exact.
    LocalAdViewTest() { Canvas::SetScreenSizeOverride(kScreen); }
    ~LocalAdViewTest() override {
        // Scenes are unloaded while the services still exist. Left to member destruction, which
        // runs in reverse order of declaration, the services would go first and the scenes only
        // with the runtime.
        runtime.UnloadAll();
        services.reset();
    }

    /// The network with one unit of each format loaded, and the view over it.
    void Boot(LocalAdNetworkSettings s = Network()) {
        OfflineServicesOptions o;
        o.adNetwork = s;
        o.deterministic = true;
        services = std::make_unique<OfflineServices>(runtime, o);
        // Borrowed from `services`, so it is valid only until services is reset.
        net = &services->ads();
        net->RegisterInterstitialAdUnits({kInter});
        net->RegisterRewardedVideoAdUnits({kReward});
        net->RegisterBannerAdUnits({kBanner});
        net->OnRewardedVideoReceivedRewardEvent.Subscribe(
            [this](const std::string&, const std::string&, float) { ++rewards; });
        // Closes of both formats go into one counter, so a test that shows one ad of each format
        // expects 2.
        net->OnRewardedVideoClosedEvent.Subscribe([this](const std::string&) { ++closes; });
        net->OnInterstitialDismissedEvent.Subscribe([this](const std::string&) { ++closes; });
        view = LocalAdView::Create();
        // A failed ASSERT in a helper marks the test as failed but returns from the helper alone;
        // the calling test continues.
        ASSERT_TRUE(view);
        runtime.Frame();  // initialised
        net->RequestInterstitialAd(kInter);
        net->RequestRewardedVideo(kReward);
        // Longer than the 0.5 s load time, so both ads are ready afterwards. A test that passes
        // its own settings with a slower load needs a longer run here.
        runtime.RunFor(0.6);
        ASSERT_TRUE(net->IsInterstitialReady(kInter));
        ASSERT_TRUE(net->HasRewardedVideo(kReward));
    }
    /// Shows an ad of `format` and lets the view draw it.
    void Show(AdFormat format) {
        // Every format other than Interstitial takes the rewarded video branch.
        if (format == AdFormat::Interstitial)
            net->ShowInterstitialAd(kInter);
        else
            net->ShowRewardedVideo(kReward);
        runtime.Frame();
    }
    /// A finger down and up on the centre of the named element, one frame each.
    void Tap(const std::string& name) {
        GameObject* g = GameObject::Find(name);
        // Being active is enough to pass here. A disabled or covered element is still tapped at
        // its centre, which is how the tests check that such a tap does nothing.
        ASSERT_TRUE(g && g->activeInHierarchy()) << name << " is not on screen";
        UiRect r = Canvas::ScreenRect(g->GetComponent<RectTransform>());
        Vector2 at{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        // Begin and end carry the same finger id, which makes them one touch. The frame between
        // them lets the press be handled before the release arrives.
        runtime.input().TouchBegin(7, at);
        runtime.Frame();
        runtime.input().TouchEnd(7, at);
        runtime.Frame();
        runtime.Frame();  // the network's close event arrives with the next tick
    }
    // Asks the view, not the network. Tests compare it with net->Overlay().isShowing to see that
    // the two agree.
    bool OverlayShown() const { return view->screen()->activeInHierarchy(); }
    bool CloseTappable() const { return view->closeButton()->IsInteractable(); }
    std::string Countdown() const { return view->countdown()->text; }
    UiRect BannerRect() const { return Canvas::ScreenRect(view->banner()->GetComponent<RectTransform>()); }

    // Declared before the runtime and the services, so the directory is created first and removed
    // after both are gone.
    svctest::TempDataDir dir;
    Runtime runtime;
    std::unique_ptr<OfflineServices> services;
    LocalAdNetwork* net = nullptr;
    LocalAdView* view = nullptr;
    int rewards = 0;
    int closes = 0;
};

}  // namespace

// Both formats pass through the same view in turn, so the second pass also shows that the overlay
// can come back after it was closed.
TEST_F(LocalAdViewTest, OverlayAppearsWithTheAdAndGoesWhenItCloses) {
    Boot();
    EXPECT_FALSE(OverlayShown());
    struct Case {
        AdFormat format;
        bool closableAtOnce;
        const char* firstCountdown;
    };
    for (const Case& c : {Case{AdFormat::Interstitial, false, "Ad ends in 2 s"},
                          Case{AdFormat::RewardedVideo, true, "Reward in 3 s"}}) {
        SCOPED_TRACE(AdFormatName(c.format));
        Show(c.format);
        ASSERT_TRUE(OverlayShown());
        EXPECT_EQ(Countdown(), c.firstCountdown);
        EXPECT_EQ(CloseTappable(), c.closableAtOnce);
        EXPECT_EQ(LocalAdView::Instance(), view);
        // Passes the end of both ads, 2 s and 3 s, so either one may be closed by now.
        runtime.RunFor(3.1);
        EXPECT_TRUE(OverlayShown()) << "nobody closed it and it does not close itself here";
        EXPECT_TRUE(CloseTappable());
        Tap("Ad Close Button");
        EXPECT_FALSE(OverlayShown());
        EXPECT_FALSE(net->Overlay().isShowing);
        // Loads ads for the next pass; 0.6 s again covers the 0.5 s load.
        net->RequestInterstitialAd(kInter);
        net->RequestRewardedVideo(kReward);
        runtime.RunFor(0.6);
    }
    EXPECT_EQ(closes, 2);
}

TEST_F(LocalAdViewTest, InterstitialCloseButtonIsInertUntilTheNetworkAllowsClosing) {
    Boot();
    Show(AdFormat::Interstitial);
    runtime.RunFor(1.0);
    EXPECT_EQ(Countdown(), "Ad ends in 1 s");
    EXPECT_FALSE(CloseTappable());
    // The button is on screen though not interactable, so Tap finds it and really presses it.
    Tap("Ad Close Button");
    EXPECT_TRUE(net->Overlay().isShowing) << "a tap before the close button is allowed closed the ad";
    EXPECT_TRUE(OverlayShown());
    // Two runs of 1.0 s, plus the frames spent in Show and Tap, bring the ad past its 2 s limit.
    runtime.RunFor(1.0);
    EXPECT_EQ(Countdown(), "Ad ended");
    ASSERT_TRUE(CloseTappable());
    Tap("Ad Close Button");
    EXPECT_FALSE(OverlayShown());
    EXPECT_EQ(closes, 1);
}

TEST_F(LocalAdViewTest, ClosingARewardedVideoEarlyGivesNoReward) {
    Boot();
    Show(AdFormat::RewardedVideo);
    runtime.RunFor(1.0);
    EXPECT_EQ(Countdown(), "Reward in 2 s");
    Tap("Ad Close Button");
    EXPECT_FALSE(OverlayShown());
    EXPECT_EQ(closes, 1);
    // Runs on past the 3 s mark at which the reward would have been due, so a reward given late,
    // after the close, would be counted too.
    runtime.RunFor(3.0);
    EXPECT_EQ(rewards, 0);
}

TEST_F(LocalAdViewTest, ClosingARewardedVideoAfterItsCountdownKeepsTheReward) {
    Boot();
    Show(AdFormat::RewardedVideo);
    runtime.RunFor(3.1);
    // The reward comes when the countdown ends, with the overlay still up. The count is checked
    // again after the close, which must not add a second one.
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(Countdown(), "Reward earned");
    EXPECT_TRUE(OverlayShown());
    Tap("Ad Close Button");
    EXPECT_FALSE(OverlayShown());
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(closes, 1);
}

TEST_F(LocalAdViewTest, OverlayTakesTheTouchesMeantForTheScreensUnderIt) {
    Boot();
    GameObject* game = UiFactory::CreateCanvas("Game Screens");
    Button* play = UiFactory::CreateButton("Play", game->transform(), "PLAY", {600, 600});
    int plays = 0;
    play->onClick.AddListener([&] { ++plays; });
    runtime.Frame();
    // Proves that the button works uncovered, so the unchanged count later can only come from the
    // overlay.
    Tap("Play");
    ASSERT_EQ(plays, 1);
    Show(AdFormat::Interstitial);
    // Play stays active under the ad, so Tap still finds it and presses at the same point as
    // before.
    Tap("Play");
    EXPECT_EQ(plays, 1) << "a tap went through the ad to the screen below";
    EXPECT_TRUE(net->Overlay().isShowing);
}

TEST_F(LocalAdViewTest, HeadlessOverlayClosesItselfAndTheViewFollows) {
    LocalAdNetworkSettings s = Network();
    s.autoClose = true;
    Boot(s);
    Show(AdFormat::RewardedVideo);
    EXPECT_TRUE(OverlayShown());
    // Long enough for the 3 s video to end. No tap is sent, so the close comes from autoClose, and
    // the reward is still counted.
    runtime.RunFor(3.2);
    EXPECT_FALSE(OverlayShown());
    EXPECT_EQ(rewards, 1);
}

TEST_F(LocalAdViewTest, BannerStripFollowsTheBannerAndItsPosition) {
    Boot();
    EXPECT_FALSE(view->banner()->activeInHierarchy());
    net->RequestBanner(kBanner, BannerPosition::BottomCenter, kScreen.x, 50.0f);
    runtime.RunFor(0.6);
    ASSERT_TRUE(view->banner()->activeInHierarchy());
    UiRect r = BannerRect();
    // Screen rectangles count y upwards from the lower edge, so a banner at the bottom has y 0 and
    // a 50 pixel one at the top has y 1280 - 50 = 1230.
    EXPECT_NEAR(r.y, 0.0f, 0.5f);
    EXPECT_NEAR(r.height, 50.0f, 0.5f);
    EXPECT_NEAR(r.width, kScreen.x, 0.5f);

    // Hiding keeps the banner: showing it again takes one frame and no new request.
    net->ShowBanner(kBanner, false);
    runtime.Frame();
    EXPECT_FALSE(view->banner()->activeInHierarchy());
    net->ShowBanner(kBanner, true);
    runtime.Frame();
    EXPECT_TRUE(view->banner()->activeInHierarchy());

    // A new request moves the running banner; a narrower one keeps to its side.
    struct Case {
        BannerPosition position;
        float width;
        float x;  ///< expected left edge, pixels
        float y;  ///< expected lower edge, pixels
    };
    // On the 720 pixel wide screen, a 320 pixel banner at the right starts at x = 720 - 320 = 400.
    // One asked to be 2000 wide is cut to 720 and starts at 0.
    for (const Case& c :
         {Case{BannerPosition::TopCenter, kScreen.x, 0, kScreen.y - 50},
          Case{BannerPosition::TopLeft, 320, 0, kScreen.y - 50},
          Case{BannerPosition::BottomRight, 320, kScreen.x - 320, 0}, Case{BannerPosition::BottomCenter, 2000, 0, 0}}) {
        SCOPED_TRACE(static_cast<int>(c.position));
        // One frame is enough here, without the 0.6 s of the first request, because the banner is
        // already running.
        net->RequestBanner(kBanner, c.position, c.width, 50.0f);
        runtime.Frame();
        UiRect b = BannerRect();
        EXPECT_NEAR(b.x, c.x, 0.5f);
        EXPECT_NEAR(b.y, c.y, 0.5f);
        EXPECT_NEAR(b.width, std::min(c.width, kScreen.x), 0.5f);
    }

    net->DestroyBanner(kBanner);
    runtime.Frame();
    EXPECT_FALSE(view->banner()->activeInHierarchy());
}

// Boot is not called, so there are no services and the fixture's `view` stays null; the test works
// on its own pointer.
TEST_F(LocalAdViewTest, OneViewSurvivesSceneChangesAndShowsNothingWithoutTheLocalNetwork) {
    LocalAdView* first = LocalAdView::Create();
    ASSERT_TRUE(first);
    // A second Create returns the existing view, so callers need not check for one first.
    EXPECT_EQ(LocalAdView::Create(), first);
    EXPECT_EQ(first->gameObject()->scene(), &runtime.PersistentScene());
    EXPECT_EQ(first->GetComponent<Canvas>()->sortingOrder, LocalAdView::kSortingOrder);
    // The active scene is replaced by none. The view stays because it belongs to the persistent
    // scene, as checked above.
    runtime.ReplaceActiveScene(nullptr);
    runtime.Frames(2);
    EXPECT_EQ(LocalAdView::Instance(), first);
    // The silent backend of a run without services: nothing to draw, and nothing breaks.
    EXPECT_FALSE(first->screen()->activeInHierarchy());
    EXPECT_FALSE(first->banner()->activeInHierarchy());
}
