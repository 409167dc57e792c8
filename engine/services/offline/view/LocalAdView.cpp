/*
 * Draws the local ad network's state as a banner strip and a full-screen ad card on one canvas.
 * Create builds both object trees once, hidden, and keeps handles to the parts that change; Sync
 * then reads the active network's overlay and banner states and copies them into those parts.
 * State flows one way, from network to view, and the sync steps mostly write only what differs.
 * The one path back is the close button, which asks the active network to close the ad.
 */
#include "engine/services/offline/view/LocalAdView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SingleInstance.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/services/offline/LocalAdNetwork.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/Localization.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"

namespace eng {

namespace {

const Color kInk = Color::FromBytes(27, 33, 72);
const Color kGreyText = Color::FromBytes(122, 127, 149);
const Color kGreen = Color::FromBytes(63, 207, 94);
// The countdown pill's usual colour; SyncOverlay swaps it for kGreen once a reward is earned.
const Color kPillDark = Color(0.08f, 0.10f, 0.23f, 0.85f);
constexpr float kHeaderHeight = 150.0f;  ///< canvas units at the top of the card
constexpr float kFooterHeight = 250.0f;  ///< canvas units under the creative


// The creative's backdrop: a vertical gradient in a 1x256 texture, stretched over the frame.
// Sampling from half a texel in keeps the ends from bleeding into each other.
AssetPtr<Sprite> Gradient(Color top, Color bottom) {
    // The sprite is built once and shared: later calls return it whatever colours they pass, so a
    // second colour pair would need its own cache.
    static AssetPtr<Sprite> cached;
    if (cached) return cached;
    auto tex = std::make_shared<UiTexture>(1, 256, 4);
    for (int y = 0; y < 256; ++y) {
        // Dividing by 255, not 256, makes row 0 exactly `top` and row 255 exactly `bottom`.
        Color c = Color::Lerp(top, bottom, static_cast<float>(y) / 255.0f);
        uint8_t* p = &tex->pixels[static_cast<size_t>(y) * 4];
        p[0] = static_cast<uint8_t>(c.r * 255.0f);
        p[1] = static_cast<uint8_t>(c.g * 255.0f);
        p[2] = static_cast<uint8_t>(c.b * 255.0f);
        p[3] = 255;
    }
    cached = Sprite::FromTexture(tex, {0, 0.5f, 1, 255});
    return cached;
}

// The 100 by 100 size is only a start: callers place or stretch the label afterwards. With
// wrapping off the text stays on one line, so callers also turn on auto sizing to fit longer
// translations.
Text* Label(const char* name, Transform* parent, std::string text, float size, Color color, TextAnchor align) {
    Text* t = UiFactory::CreateText(name, parent, std::move(text), size, color, {100, 100});
    t->alignment = align;
    t->wrap = false;
    return t;
}

// A label showing a localisation term, following language changes.
Text* TermLabel(const char* name, Transform* parent, const char* term, float size, Color color, TextAnchor align) {
    Text* t = Label(name, parent, "", size, color, align);
    t->gameObject()->AddComponent<LocalizedText>()->SetTerm(term);
    return t;
}

// The text of a term with "{0}" replaced by `value`.
std::string TermWith(const char* term, int value) {
    std::string text = Localization::Get(term);
    // Only the first "{0}" is replaced, 3 being its length: "Ends in {0}" with 4 gives "Ends in
    // 4". A text without the marker is returned unchanged.
    if (size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(value));
    return text;
}

// Images made here ignore touches, so decoration cannot block what lies under it; a caller that
// wants touches turns raycastTarget back on, as the ad screen does.
Image* Plain(const char* name, Transform* parent, AssetPtr<Sprite> sprite, Color color) {
    Image* img = UiFactory::CreateImage(name, parent, std::move(sprite), color, {100, 100});
    img->raycastTarget = false;
    return img;
}

// Where a banner position puts the strip: anchor and pivot on the screen's edge.
Vector2 BannerAnchor(BannerPosition p) {
    // x runs from 0 at the left to 1 at the right, y from 0 at the bottom to 1 at the top. Using
    // the same point as anchor and pivot keeps the strip inside the edge it touches.
    switch (p) {
        case BannerPosition::TopLeft: return {0, 1};
        case BannerPosition::TopCenter: return {0.5f, 1};
        case BannerPosition::TopRight: return {1, 1};
        case BannerPosition::Centered: return {0.5f, 0.5f};
        case BannerPosition::BottomLeft: return {0, 0};
        case BannerPosition::BottomCenter: return {0.5f, 0};
        case BannerPosition::BottomRight: return {1, 0};
    }
    // Reached only by a value outside the listed positions, which is treated as bottom centre.
    return {0.5f, 0};
}

}  // namespace

LocalAdView* LocalAdView::Instance() { return SingleInstance<LocalAdView>::Get(); }

// Returns the existing view if there is one, so repeated calls do not stack overlays, and null
// when no runtime is current. Callers must handle the null.
LocalAdView* LocalAdView::Create() {
    if (LocalAdView* v = Instance()) return v;
    Runtime* rt = Runtime::Current();
    if (!rt) return nullptr;
    GameObject* root = GameObject::Create("Ad Overlay", &rt->PersistentScene());
    root->AddComponent<RectTransform>();
    Canvas* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = kSortingOrder;
    canvas->referenceResolution = {1080, 1920};
    canvas->screenMatchMode = ScreenMatchMode::Expand;
    LocalAdView* view = root->AddComponent<LocalAdView>();
    // Build comes before Sync because Sync works through the handles Build stores; with those
    // empty it would return without showing an ad already in progress.
    view->Build();
    SingleInstance<LocalAdView>::Claim(view);
    view->Sync();
    return view;
}

// Runs once per view. Positions are in canvas units, and UiFactory::Place takes minimum anchor,
// maximum anchor, pivot, offset and size. Where the two anchors differ on an axis, the size is
// added to the span between them, so negative values shrink it.
void LocalAdView::Build() {
    Transform* root = transform();

    // ---- the banner: a light strip with the "Ad" badge, a line of copy and a call to action.
    // It takes no touches, so the game's own controls under it keep working.
    Image* banner = Plain("Ad Banner", root, nullptr, Color::FromBytes(250, 250, 252));
    banner_ = banner->gameObject();
    Image* rule = Plain("Ad Banner Rule", banner->transform(), nullptr, Color::FromBytes(210, 214, 226));
    UiFactory::Place(rule->rectTransform(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 2});
    Image* badge = Plain("Ad Banner Badge", banner->transform(), UiFactory::SpriteAt(UiFactory::kRoundedButton),
                         Color::FromBytes(255, 196, 0));
    badge->pixelsPerUnitMultiplier = 3.0f;
    // The anchors at 0.2 and 0.8 give the badge 60% of the strip's height, whatever that is; it
    // covers 16 to 86 units from the left edge.
    UiFactory::Place(badge->rectTransform(), {0, 0.2f}, {0, 0.8f}, {0, 0.5f}, {16, 0}, {70, 0});
    Text* badgeText = TermLabel("Text", badge->transform(), "AD_BADGE", 30, kInk, TextAnchor::MiddleCenter);
    badgeText->rectTransform()->Stretch();
    badgeText->enableAutoSizing = true;
    badgeText->fontSizeMin = 8;
    badgeText->fontSizeMax = 40;
    Text* copy = TermLabel("Ad Banner Text", banner->transform(), "AD_BANNER_TEXT", 30, kInk, TextAnchor::MiddleLeft);
    // The insets are left, bottom, right, top. 110 clears the badge, which ends at 86, and 220
    // clears the action button, which takes 16 + 190 = 206 units from the right edge.
    copy->rectTransform()->Stretch(110, 4, 220, 4);
    copy->enableAutoSizing = true;
    copy->fontSizeMin = 8;
    copy->fontSizeMax = 40;
    bannerText_ = copy;
    Image* cta = Plain("Ad Banner Action", banner->transform(), UiFactory::SpriteAt(UiFactory::kRoundedButton),
                       Color::FromBytes(58, 141, 255));
    cta->pixelsPerUnitMultiplier = 3.0f;
    UiFactory::Place(cta->rectTransform(), {1, 0.16f}, {1, 0.84f}, {1, 0.5f}, {-16, 0}, {190, 0});
    Text* ctaText = TermLabel("Text", cta->transform(), "AD_OPEN", 30, Color::White(), TextAnchor::MiddleCenter);
    ctaText->rectTransform()->Stretch(6, 2, 6, 2);
    ctaText->enableAutoSizing = true;
    ctaText->fontSizeMin = 8;
    ctaText->fontSizeMax = 40;
    banner_->SetActive(false);

    // ---- the full-screen ad: a dimmed screen that takes every touch, and the card on it.
    Image* dim = Plain("Ad Screen", root, nullptr, Color(0.02f, 0.03f, 0.08f, 0.82f));
    dim->raycastTarget = true;
    dim->rectTransform()->Stretch();
    screen_ = dim->gameObject();

    // This size lasts only until FitCard fits the card to the canvas when an ad is shown.
    Image* card = UiFactory::CreateImage("Ad Card", dim->transform(), UiFactory::SpriteAt(UiFactory::kRoundedPanel),
                                         Color::White(), {940, 1560});
    card->raycastTarget = false;
    Shadow* shadow = card->gameObject()->AddComponent<Shadow>();
    shadow->effectDistance = {0, -12};
    card_ = card->rectTransform();

    Text* header = TermLabel("Ad Header", card->transform(), "AD_HEADER", 44, kGreyText, TextAnchor::MiddleLeft);
    // The width is the card's less 520, so 440 units on a 960-wide card; the height is 150 - 36 =
    // 114.
    UiFactory::Place(header->rectTransform(), {0, 1}, {1, 1}, {0, 1}, {48, -18}, {-520, kHeaderHeight - 36});
    header->enableAutoSizing = true;
    header->fontSizeMin = 20;
    header->fontSizeMax = 44;

    // Countdown pill beside the close button: seconds left, or the reward's state.
    Image* pill = Plain("Ad Countdown Pill", card->transform(), UiFactory::SpriteAt(UiFactory::kRoundedButton), kPillDark);
    // The pill's right edge is 176 units in from the card's. The close button covers 40 to 150
    // units from that edge, which leaves a gap of 26 between them.
    UiFactory::Place(pill->rectTransform(), {1, 1}, {1, 1}, {1, 1}, {-176, -30}, {330, 92});
    countdownPill_ = pill;
    Text* countdown = Label("Ad Countdown", pill->transform(), "", 40, Color::White(), TextAnchor::MiddleCenter);
    countdown->rectTransform()->Stretch(14, 4, 14, 4);
    countdown->enableAutoSizing = true;
    countdown->fontSizeMin = 12;
    countdown->fontSizeMax = 40;
    countdown_ = countdown;

    // The close button: a dark disc with a cross; greyed and inert until the network allows it.
    Button* close = UiFactory::CreateButton("Ad Close Button", card->transform(), "", {110, 110}, kInk);
    close->GetComponent<Image>()->SetSprite(UiFactory::SpriteAt(UiFactory::kCircle));
    close->GetComponent<Image>()->type = ImageType::Simple;
    UiFactory::Place(close->rectTransform(), {1, 1}, {1, 1}, {1, 1}, {-40, -22}, {110, 110});
    // Two bars make the cross: no font needs the glyph and it stays centred at every size.
    for (float angle : {45.0f, -45.0f}) {
        Image* bar = Plain("Cross", close->transform(), nullptr, Color::White());
        UiFactory::Place(bar->rectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {60, 11});
        bar->transform()->SetLocalEulerAngles({0, 0, angle});
    }
    close->backInput = BackInput::GamepadAndEscape;  // B and Escape close it too, once it may close
    close->focusFirst = true;
    // The network is looked up at the moment of the click rather than captured, so the button
    // holds no pointer to it, and a click with no active network does nothing.
    close->onClick.AddListener([] {
        if (LocalAdNetwork* net = LocalAdNetwork::Active()) net->Close();
    });
    close_ = close;

    // The placeholder creative: gradient, an icon tile, a headline and a line of copy, with the
    // playback bar along its foot.
    Image* creative = Plain("Ad Creative", card->transform(),
                            Gradient(Color::FromBytes(124, 77, 255), Color::FromBytes(38, 166, 255)), Color::White());
    // The creative takes what the header and footer leave: on a 960 by 1600 card it is 960 - 72 =
    // 888 wide and 1600 - 250 - 150 = 1200 high.
    creative->rectTransform()->Stretch(36, kFooterHeight, 36, kHeaderHeight);
    Image* tile = Plain("Ad Icon", creative->transform(), UiFactory::SpriteAt(UiFactory::kRoundedPanel),
                        Color(1, 1, 1, 0.95f));
    UiFactory::Place(tile->rectTransform(), {0.5f, 0.62f}, {0.5f, 0.62f}, {0.5f, 0.5f}, {0, 0}, {300, 300});
    tile->gameObject()->AddComponent<Shadow>()->effectDistance = {0, -10};
    Image* star = Plain("Ad Icon Star", tile->transform(), UiFactory::SpriteAt("UI/Star"), Color::FromBytes(255, 196, 0));
    star->preserveAspect = true;
    star->rectTransform()->Stretch(40, 40, 40, 40);
    // A plain label rather than a term label, because SyncOverlay switches it between two terms.
    // Looking the term up there on each sync also makes it follow language changes.
    Text* headline = Label("Ad Headline", creative->transform(), Localization::Get("AD_TEST_AD"), 110, Color::White(),
                           TextAnchor::MiddleCenter);
    UiFactory::Place(headline->rectTransform(), {0, 0.3f}, {1, 0.3f}, {0.5f, 0.5f}, {0, 0}, {-60, 140});
    headline->enableAutoSizing = true;
    headline->fontSizeMin = 40;
    headline->fontSizeMax = 110;
    headline->outlineWidth = 0.12f;
    headline->outlineColor = Color(0.1f, 0.08f, 0.3f, 0.7f);
    headline_ = headline;
    Text* tagline =
        TermLabel("Ad Tagline", creative->transform(), "AD_TAGLINE", 44, Color(1, 1, 1, 0.9f), TextAnchor::MiddleCenter);
    // Shares the headline's anchor height. The headline is 140 high and centred on it, so it
    // reaches 70 units below; starting at 86 leaves a gap of 16.
    UiFactory::Place(tagline->rectTransform(), {0, 0.3f}, {1, 0.3f}, {0.5f, 1}, {0, -86}, {-80, 70});
    tagline->enableAutoSizing = true;
    tagline->fontSizeMin = 20;
    tagline->fontSizeMax = 44;

    Image* track = Plain("Ad Progress Track", creative->transform(), nullptr, Color(0, 0, 0, 0.3f));
    UiFactory::Place(track->rectTransform(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 16});
    Image* fill = Plain("Ad Progress", track->transform(), nullptr, Color::White());
    // The bar covers the whole track, and fillAmount decides how much of it is drawn, so progress
    // never changes the layout.
    fill->rectTransform()->Stretch();
    fill->type = ImageType::Filled;
    fill->fillMethod = FillMethod::Horizontal;
    fill->fillAmount = 0.0f;
    progress_ = fill;

    // The call to action under the creative; part of the picture, not a control.
    Image* action = Plain("Ad Call To Action", card->transform(), UiFactory::SpriteAt(UiFactory::kRoundedButton), kGreen);
    // Centred in the footer: the middle is 125 units above the card's bottom edge, so the 130-high
    // button spans 60 to 190 of the 250 available.
    UiFactory::Place(action->rectTransform(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, kFooterHeight * 0.5f}, {520, 130});
    action->gameObject()->AddComponent<Shadow>()->effectDistance = {0, -8};
    Text* actionText = TermLabel("Text", action->transform(), "AD_INSTALL", 56, Color::White(), TextAnchor::MiddleCenter);
    actionText->rectTransform()->Stretch(10, 6, 10, 6);
    actionText->enableAutoSizing = true;
    actionText->fontSizeMin = 24;
    actionText->fontSizeMax = 56;
    actionText->outlineWidth = 0.12f;
    actionText->outlineColor = Color(0, 0, 0, 0.3f);

    screen_->SetActive(false);
}

GameObject* LocalAdView::screen() const { return screen_.Get(); }
GameObject* LocalAdView::banner() const { return banner_.Get(); }
Button* LocalAdView::closeButton() const { return close_.Get(); }
Text* LocalAdView::countdown() const { return countdown_.Get(); }

// Accepts a null label, and skips equal text so that a repeated sync does not set the same string
// again.
void LocalAdView::SetText(Text* t, const std::string& value) {
    if (t && t->text != value) t->SetText(value);
}

// With no active network, default-constructed states stand in for both, so the two halves need no
// null check of their own.
void LocalAdView::Sync() {
    static const AdOverlayState kNoOverlay;
    LocalAdNetwork* net = LocalAdNetwork::Active();
    SyncOverlay(net ? net->Overlay() : kNoOverlay);
    SyncBanner(net ? net->Banner() : BannerState{});
}

// Sizes the card for the current canvas. The size last fitted is kept in cardFor_, so the work is
// repeated only when the canvas changes, for example after a rotation.
void LocalAdView::FitCard() {
    Canvas* canvas = GetComponent<Canvas>();
    RectTransform* card = card_.Get();
    if (!canvas || !card) return;
    const Vector2 size = canvas->CanvasSize();
    if (size == cardFor_) return;
    cardFor_ = size;
    // Portrait: a tall card nearly as wide as the screen. Landscape: as tall as fits, and wider
    // than tall, as landscape creatives are.
    const float h = std::clamp(size.y - 220.0f, 900.0f, 1600.0f);
    const float w = size.x > size.y ? std::min(size.x - 240.0f, h * 1.5f) : std::min(size.x - 90.0f, 960.0f);
    card->SetSizeDelta({w, h});
}

// Visibility is settled first, and a hidden overlay stops there: its texts, bar and button keep
// their old contents until the next showing, when this same call refreshes them all.
void LocalAdView::SyncOverlay(const AdOverlayState& overlay) {
    GameObject* screenObject = screen_.Get();
    if (!screenObject) return;
    if (screenObject->activeSelf() != overlay.isShowing) screenObject->SetActive(overlay.isShowing);
    if (!overlay.isShowing) return;
    FitCard();

    const bool rewarded = overlay.format == AdFormat::RewardedVideo;
    // Rounds up, so 4.3 seconds left reads 5 and the count reaches 0 only at the end. Taking off
    // 1e-4 first absorbs float error: 2.00005 reads 2, not 3. Negative time counts as 0.
    const int seconds = static_cast<int>(std::ceil(std::max(0.0f, overlay.secondsLeft) - 1e-4f));
    std::string count;
    Color pill = kPillDark;
    // An earned reward replaces the count even while time remains. Until it is earned, a rewarded
    // ad shows the reward countdown, even at 0; the "ended" text belongs to the other formats.
    if (rewarded && overlay.isRewardEarned) {
        count = Localization::Get("AD_REWARD_EARNED");
        pill = kGreen;
    } else if (rewarded) {
        count = TermWith("AD_REWARD_IN", seconds);
    } else {
        count = seconds > 0 ? TermWith("AD_ENDS_IN", seconds) : Localization::Get("AD_ENDED");
    }
    SetText(countdown_.Get(), count);
    if (Image* p = countdownPill_.Get()) p->color = pill;
    SetText(headline_.Get(), Localization::Get(rewarded ? "AD_TEST_VIDEO" : "AD_TEST_AD"));
    if (Image* bar = progress_.Get()) {
        // The share already played: 12 of 30 seconds left gives 1 - 0.4 = 0.6. A duration of zero
        // or less would make the division meaningless, so the bar is shown full.
        const float played = overlay.durationSeconds > 0.0f ? 1.0f - overlay.secondsLeft / overlay.durationSeconds : 1.0f;
        bar->SetFillAmount(played);
    }
    // The network alone decides when closing is allowed; the button only mirrors that, and is
    // touched only when its state differs.
    if (Button* b = close_.Get(); b && b->interactable != overlay.isCloseAvailable) b->SetInteractable(overlay.isCloseAvailable);
}

// Shows or hides the strip, then converts the requested pixel size to canvas units. Nothing is
// measured while the banner is hidden.
void LocalAdView::SyncBanner(const BannerState& state) {
    GameObject* strip = banner_.Get();
    if (!strip) return;
    if (strip->activeSelf() != state.isVisible) strip->SetActive(state.isVisible);
    if (!state.isVisible) return;
    Canvas* canvas = GetComponent<Canvas>();
    RectTransform* rt = strip->GetComponent<RectTransform>();
    if (!canvas || !rt) return;
    // The banner's size is in screen pixels; a banner asked for before a rotation keeps its
    // size but never overhangs the screen.
    const float k = canvas->ScaleFactor();
    const Vector2 screenPx = canvas->ScreenSize();
    // A width of zero or less means the full screen width, and a height of zero or less means 50
    // pixels. Larger requests are cut to the screen: 728 on a 540-pixel-wide screen becomes 540.
    const float widthPx = state.width > 0.0f ? std::min(state.width, screenPx.x) : screenPx.x;
    const float heightPx = state.height > 0.0f ? std::min(state.height, screenPx.y) : 50.0f;
    const Vector2 anchor = BannerAnchor(state.position);
    // Dividing by the scale factor turns pixels into canvas units: 540 pixels at a factor of 0.5
    // are 1080 units.
    const Vector2 size{widthPx / k, heightPx / k};
    // The strip is placed again only when something differs. Both the screen size and the scale
    // factor feed into `size`, so a rotation that alters the result is picked up here without a
    // new banner request.
    if (rt->anchorMin != anchor || rt->pivot != anchor || rt->sizeDelta != size)
        UiFactory::Place(rt, anchor, anchor, anchor, {0, 0}, size);
}

}  // namespace eng
