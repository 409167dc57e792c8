/*
 * Switches the game's screens (main menu, settings, win, lose, unlock offer) and carries the
 * player from one level to the next. Awake claims the single instance and wires the level's
 * counters to the HUD; Start then prepares the screens and listens to the ad SDK. Buttons either
 * load a level through GameManager or show an ad, whose closing event continues the flow. The
 * flags levelCompleted, showOffer and skipLevel decide where that flow goes, while settingsOpen_
 * and isGamePaused record the state of the settings panel. Menus slow the time scale, and
 * returning to play restores it.
 */
#include "game/ui/UIManager.h"

#include <cmath>
#include <string>

#include "engine/core/SingleInstance.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/services/Services.h"
#include "engine/ui/Image.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/Localization.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsManager.h"
#include "game/audio/SoundManager.h"
#include "game/audio/VibrationManager.h"
#include "game/level/LevelManager.h"
#include "game/level/PropsManager.h"
#include "game/level/Timer.h"
#include "game/progress/GameManager.h"
#include "game/progress/LevelStars.h"
#include "game/progress/PlayerData.h"
#include "game/shop/PlayerCoinsHUD.h"
#include "game/shop/ShopManager.h"
#include "game/ui/ItemLayoutController.h"
#include "game/ui/ItemNames.h"
#include "game/ui/NumberFormat.h"
#include "game/ui/ProgressBar.h"
#include "game/ui/TutorialManager.h"
#include "game/ui/UIHelper.h"
#include "game/world/DamageScore.h"

namespace game {

using eng::Log;

namespace {

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

eng::Text* TextOf(const eng::Handle<eng::GameObject>& g) {
    eng::GameObject* o = g.Get();
    return o ? o->GetComponent<eng::Text>() : nullptr;
}

void SetText(const eng::Handle<eng::Text>& t, std::string value) {
    if (eng::Text* text = t.Get()) text->SetText(std::move(value));
}

int32_t LevelCoins() {
    LevelManager* level = LevelManager::Instance();
    return level ? level->CoinsForCompletingLevel : 0;
}

// The plus sign is drawn at 90% size and the digits at full size, with mspace giving the
// characters an equal width of 0.7em; 50 coins become a small plus followed by 50. The tags stay
// open because nothing follows them in the text.
std::string CoinsRewardedMarkup(int32_t coins) {
    return "<size=90%><mspace=0.7em>+<size=100%>" + std::to_string(coins);
}

AdsManager* Ads() { return AdsManager::Instance(); }

// No AdsManager counts as not ready, so callers fall through to loading the level directly.
bool InterstitialReady() {
    AdsManager* ads = Ads();
    return ads && ads->InterstitialAdIsReady();
}

bool RewardedReady(RewardedVideoAdType type) {
    AdsManager* ads = Ads();
    return ads && ads->IsRewardedVideoAdReady(type);
}

void ShowRewarded(RewardedVideoAdType type) {
    if (AdsManager* ads = Ads())
        ads->ShowRewardedVideo(type);
    else
        Log::Error("No AdsManager: the rewarded video cannot be shown");
}

}  // namespace

UIManager* UIManager::Instance() { return eng::SingleInstance<UIManager>::Get(); }

void UIManager::SetShown(eng::GameObject* g, bool shown) {
    if (g) g->SetActive(shown);
}

void UIManager::SetShown(const eng::Handle<eng::GameObject>& g, bool shown) { SetShown(g.Get(), shown); }

template <class T>
void UIManager::SetInteractable(const eng::Handle<T>& control, bool on) {
    if (T* c = control.Get()) c->SetInteractable(on);
}

void UIManager::Play(Sound sound) {
    if (SoundManager* sounds = SoundManager::Instance.Get()) sounds->PlaySound(sound);
}

void UIManager::SetTimeScale(float scale) {
    // Any explicit change wins over the start-up menu's late re-application.
    menuTimeScalePending_ = false;
    eng::Time::SetTimeScale(scale);
}

// ---- life cycle -------------------------------------------------------------------------------

void UIManager::Awake() {
    // A second instance destroys its object and leaves before isInstance_ is set; Start and Update
    // test that flag, so a duplicate that still gets those calls subscribes to nothing and opens
    // no screen.
    if (!eng::SingleInstance<UIManager>::Claim(this)) {
        eng::Object::Destroy(gameObject());
        return;
    }
    isInstance_ = true;
    OfferPriceDisplay::SetCurrent(this);
    vibrationManager = eng::FindObjectOfType<VibrationManager>();
    ConnectHud();
}

void UIManager::ConnectHud() {
    // Every component of the scene exists and has its authored fields by now, while none has
    // started: the level's countdown, props counter and coin economy are pointed at this HUD
    // where the scene left their references empty, so a level scene only has to include the
    // screens. References the scene did set are kept.
    if (game::Timer* timer = eng::FindObjectOfType<game::Timer>(true); timer && !timer->countdownText)
        if (eng::GameObject* display = Timer.Get()) timer->countdownText = display->GetComponentInChildren<eng::Text>(true);
    if (PropsManager* props = eng::FindObjectOfType<PropsManager>(true); props && Boxes) {
        eng::Transform* boxes = Boxes->transform();
        // The counters are found by the child names Delivered and Total under Boxes; renaming
        // either child leaves that reference empty unless the scene set it.
        auto text = [boxes](const char* name) -> eng::Text* {
            eng::Transform* t = boxes->Find(name);
            return t ? t->gameObject()->GetComponent<eng::Text>() : nullptr;
        };
        if (!props->propsDepositedText) props->propsDepositedText = text("Delivered");
        if (!props->totalPropsToDepositText) props->totalPropsToDepositText = text("Total");
    }
    if (ShopManager* shop = eng::FindObjectOfType<ShopManager>(true); shop && !shop->PlayerCoins)
        shop->PlayerCoins = PlayerCoinsHUD;
}

void UIManager::Start() {
    if (!isInstance_) return;
    GameManager* gm = GameManager::Instance();
    // Fetched before PrepareScreens, because the win and offer screens are filled from it; null
    // makes the win screen hide its unlock parts.
    NextItemToUnlock = gm ? gm->NextItemToUnlock() : nullptr;
    SubscribeAdEvents();
    PrepareScreens();
    if (AdsManager* ads = Ads()) ads->RequestBannerAd();
}

void UIManager::Update() {
    if (!isInstance_) return;
    // The level controller sets the time scale to 1 in its own Start, which may come after
    // ours; every Start of the frame has run by the first Update, so the menu opened at start
    // takes its time scale again here.
    if (menuTimeScalePending_) {
        menuTimeScalePending_ = false;
        if (MainMenu && MainMenu->activeInHierarchy()) eng::Time::SetTimeScale(kMenuTimeScale);
    }
    if (scrollListPending_) {
        // The list went back to its start in its own Start, which may come after ours.
        scrollListPending_ = false;
        ScrollLevelListToCurrent();
    }
    if (eng::Input::GetKeyDown("escape")) OnPauseKey();
}

bool UIManager::EndScreenShown() const {
    for (const eng::Handle<eng::GameObject>* screen : {&WinUI, &LoseUI, &CharacterUnlockUI})
        if (const eng::GameObject* g = screen->Get(); g && g->activeInHierarchy()) return true;
    return false;
}

// One key has four outcomes, tried in order: a full-screen ad swallows it, open settings close, an
// end screen ignores it, and otherwise the settings open, in the main menu as well as in a level.
void UIManager::OnPauseKey() {
    if (eng::Services::Ads().IsFullScreenAdShowing()) return;
    if (settingsOpen_) {
        OnSettingsClose();
        return;
    }
    if (EndScreenShown()) return;
    OnSettings();
}

void UIManager::OnApplicationPause(bool paused) {
    // Acts on leaving the game but not on returning, so the level stays paused behind the settings
    // until the player closes them. With Menu already up, CoversLevel is true and nothing more is
    // opened.
    if (!paused || !isInstance_ || settingsOpen_ || CoversLevel() || EndScreenShown()) return;
    Log::Info("PAUSED: the game went to the background");
    OnSettings();
}

void UIManager::OnDestroy() {
    UnsubscribeAdEvents();
    // Only the instance that holds the claim releases it; a destroyed duplicate would otherwise
    // free it under the live one.
    if (isInstance_) eng::SingleInstance<UIManager>::Release(this);
}

void UIManager::SubscribeAdEvents() {
    // The backend's address is kept so that UnsubscribeAdEvents can tell whether the same one is
    // still installed.
    sdk_ = &eng::Services::Ads();
    sdk_->OnInterstitialDismissedEvent.Subscribe([this](const std::string&) { OnInterstitialDismissed(); }, this);
    sdk_->OnRewardedVideoClosedEvent.Subscribe([this](const std::string&) { OnRewardedVideoClosed(); }, this);
    sdk_->OnRewardedVideoLoadedEvent.Subscribe([this](const std::string&) { OnRewardedVideoLoaded(); }, this);
}

void UIManager::UnsubscribeAdEvents() {
    // A backend that has been uninstalled may be gone: only the installed one is touched.
    if (sdk_ && &eng::Services::Ads() == sdk_) {
        sdk_->OnInterstitialDismissedEvent.UnsubscribeOwner(this);
        sdk_->OnRewardedVideoClosedEvent.UnsubscribeOwner(this);
        sdk_->OnRewardedVideoLoadedEvent.UnsubscribeOwner(this);
    }
    sdk_ = nullptr;
}

// ---- preparation ------------------------------------------------------------------------------

void UIManager::PrepareScreens() {
    SetShown(backgroundGO, false);
    GameManager* gm = GameManager::Instance();
    // A one-shot request kept in GameManager: OnHomeButton raises it before a level is loaded, and
    // it is cleared here so that the load after that starts in the level.
    if (gm && gm->ShouldShowMainMenu) {
        // The list needs its data before ShowMainMenu, which initializes it when it is active.
        FillLevelList();
        ShowMainMenu();
        gm->ShouldShowMainMenu = false;
        // This has to follow ShowMainMenu: the SetTimeScale call in there clears the flag, and
        // Update would then not re-apply the menu's scale.
        menuTimeScalePending_ = true;
        scrollListPending_ = true;
    }
    // After the last level: the menu says every level is done, once, before it is played again.
    SetShown(AllLevelsDone, gm && gm->ShouldShowAllLevelsDone && MainMenu && MainMenu->activeSelf());
    if (gm) gm->ShouldShowAllLevelsDone = false;
    ShowLevelLabel();
    ShopManager* shop = ShopManager::Instance();
    // Decided once while the screens are prepared; the win screen's Home button, OnTapToContinue
    // and OnRewardedVideoClosed later follow this answer instead of asking the shop again.
    showOffer = shop && shop->ShouldShowOffer();
    PrepareWinScreen();
    DefeatMessageText = TextOf(DefeatMessage);
    SetShown(LoseUI, false);
    if (showOffer) PrepareOfferScreen();
}

void UIManager::FillLevelList() {
    ItemLayoutController* list = LevelLayoutController.Get();
    GameManager* gm = GameManager::Instance();
    if (!list || !gm) return;
    // Null entries are skipped, so a position in Data need not match the one in Levels(). Records
    // are appended, so a second call would list the levels twice.
    for (const auto& level : gm->Levels())
        if (level) list->Data.push_back(*level);
}

void UIManager::ScrollLevelListToCurrent() {
    ItemLayoutController* list = LevelLayoutController.Get();
    GameManager* gm = GameManager::Instance();
    if (!list || !gm || !gm->CurrentLevel()) return;
    // The record is searched by level number, not computed from it: with levels 1, 2 and 4 in the
    // list, current level 4 gives record 2. Without a match the list stays where it is.
    for (size_t i = 0; i < list->Data.size(); ++i)
        if (list->Data[i].LevelNumber == gm->CurrentLevel()->LevelNumber) {
            list->ScrollToRecord(static_cast<int>(i));
            return;
        }
}

void UIManager::ShowLevelLabel() {
    eng::Text* label = LevelLabel.Get();
    GameManager* gm = GameManager::Instance();
    if (!label || !gm || !gm->CurrentLevel()) return;
    // Replaces the first {0} of the translated text, 3 being the length of that mark: "Level {0}"
    // with level 12 gives "Level 12". A translation without the mark is shown unchanged.
    std::string text = eng::Localization::Get(kLevelLabelTerm);
    if (size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(gm->CurrentLevel()->LevelNumber));
    label->SetText(text);
}

void UIManager::ShowStars() {
    const LevelManager* level = LevelManager::Instance();
    // Without a LevelManager the row shows full marks. With 2 stars earned, images 0 and 1 are lit
    // and a third one is dimmed.
    const int stars = level ? level->starsEarned : LevelStars::kMaxStars;
    for (size_t i = 0; i < WinStars.size(); ++i)
        if (eng::Image* star = WinStars[i].Get()) star->color = static_cast<int>(i) < stars ? kStarLit : kStarDim;
}

void UIManager::PrepareWinScreen() {
    PercentageFilledText = TextOf(PercentageFilled);
    CoinsRewardedText = TextOf(CoinsRewarded);
    SkinRewardText = TextOf(SkinReward);
    if (eng::GameObject* bar = ProgressBarUI.Get()) ProgressBar = bar->GetComponent<game::ProgressBar>();
    if (NextItemToUnlock) {
        SetText(PercentageFilledText, GeneralNumber(NextItemToUnlock->percentageUnlocked) + " <size=80%>%");
        if (game::ProgressBar* bar = ProgressBar.Get()) bar->SetBarValue(0.0f);
        SetText(SkinRewardText, LocalizedItemName(*NextItemToUnlock));
        // The item's own picture beside its name; without an icon the image is hidden.
        auto icon = NextItemToUnlock->shopIcon<eng::Sprite>();
        if (eng::GameObject* g = NextItemIcon.Get())
            if (auto* image = g->GetComponent<eng::Image>()) image->SetSprite(icon);
        SetShown(NextItemIcon, icon != nullptr);
    } else {
        Log::Info("NO NEW CHARACTER TO SHOW");
        SetShown(PercentageFilled, false);
        SetShown(SkinReward, false);
        SetShown(NextItemIcon, false);
    }
    SetText(CoinsRewardedText, CoinsRewardedMarkup(LevelCoins()));
    SetShown(WinUI, false);
}

void UIManager::PrepareOfferScreen() {
    if (NextItemToUnlock) {
        if (eng::Text* name = TextOf(CharacterName)) name->SetText(LocalizedItemName(*NextItemToUnlock));
        // Without a shop icon for the item the authored picture stays, rather than a blank box.
        if (eng::GameObject* skin = CharacterSkin.Get())
            if (auto* image = skin->GetComponent<eng::Image>())
                if (auto icon = NextItemToUnlock->shopIcon<eng::Sprite>()) image->SetSprite(icon);
        if (eng::Text* cost = TextOf(SkinCost)) cost->SetText("<sprite index=2>" + std::to_string(NextItemToUnlock->cost));
    }
    SetShown(CharacterUnlockUI, false);
}

// ---- main menu --------------------------------------------------------------------------------

void UIManager::ShowMainMenu() {
    SetShown(backgroundGO, true);
    SetShown(Menu, true);
    SetShown(MainMenu, true);
    SetShown(WinUI, false);
    SetShown(LoseUI, false);
    SetShown(CharacterUnlockUI, false);
    SetShown(Timer, false);
    SetShown(Boxes, false);
    SetShown(Home, false);
    SetTimeScale(kMenuTimeScale);
    // The list fills before its first frame; it may have woken just now with the menu.
    if (ItemLayoutController* list = LevelLayoutController.Get(); list && list->IsActiveAndEnabled()) list->Initialize();
}

void UIManager::ActivateMainMenu() {
    SetTimeScale(kMenuTimeScale);
    SetShown(MainMenu, true);
}

void UIManager::OnTapToPlay() {
    SetTimeScale(kPlayTimeScale);
    Play(Sound::UITap);
    SetShown(MainMenu, false);
    SetShown(WinUI, false);
    SetShown(LoseUI, false);
    SetShown(CharacterUnlockUI, false);
    SetShown(Menu, false);
    SetShown(Timer, true);
    SetShown(Boxes, true);
}

void UIManager::OnLoadLevelButton(int levelNumber) {
    Log::Info("LOADING " + std::to_string(levelNumber));
    Play(Sound::UITap);
    if (GameManager* gm = GameManager::Instance())
        gm->LoadLevel(levelNumber);
    else
        Log::Error("No GameManager: the level cannot be loaded");
}

// ---- settings ---------------------------------------------------------------------------------

void UIManager::OnSettings() {
    // This flag, not the panel's active state, tells OnPauseKey whether to close or open; the
    // panel stays active for a while as it shrinks.
    settingsOpen_ = true;
    SetShown(Menu, true);
    SetShown(backgroundGO, true);
    // Read before the next line hides the main menu; afterwards both cases would look like an open
    // level.
    const bool fromMainMenu = MainMenu && MainMenu->activeInHierarchy();
    SetShown(MainMenu, false);
    if (fromMainMenu) {
        SetShown(InGameSettingsRestartButton, false);
        SetShown(InGameSettingsHomeButton, false);
        if (game::PlayerCoinsHUD* coins = PlayerCoinsHUD.Get()) coins->gameObject()->SetActive(false);
    } else {
        SetShown(InGameSettingsRestartButton, true);
        SetShown(InGameSettingsHomeButton, true);
        SetTimeScale(kMenuTimeScale);
        // Remembers that a running level was interrupted, so OnSettingsClose resumes play instead
        // of bringing the main menu back.
        isGamePaused = true;
    }
    // Without the in-game row the panel closes up over it instead of keeping an empty band.
    if (eng::RectTransform* panel = Settings ? Settings->GetComponent<eng::RectTransform>() : nullptr) {
        // The first opening stores the authored height, a negative value meaning that none is
        // stored yet. With a height of 900 and a row of 150, the main menu shows 750 and a level
        // 900 again; subtracting from the current height would shrink the panel further with
        // repeated openings.
        if (settingsHeight_ < 0.0f) settingsHeight_ = panel->sizeDelta.y;
        const float height = settingsHeight_ - (fromMainMenu ? SettingsInGameRowHeight : 0.0f);
        if (panel->sizeDelta.y != height) panel->SetSizeDelta({panel->sizeDelta.x, height});
    }
    SetShown(Settings, true);
    if (eng::Button* b = SettingsButton.Get()) b->gameObject()->SetActive(false);
    GameManager* gm = GameManager::Instance();
    SoundManager* sounds = SoundManager::Instance.Get();
    // The switches show the stored settings; syncing them must not write the settings back.
    if (eng::Toggle* t = HapticToggle.Get(); t && gm) t->SetIsOnWithoutNotify(gm->isHapticOn());
    if (eng::Toggle* t = MusicToggle.Get(); t && sounds) t->SetIsOnWithoutNotify(sounds->isMusicOn());
    if (eng::Toggle* t = SFXToggle.Get(); t && sounds) t->SetIsOnWithoutNotify(sounds->isSFXOn());
    if (eng::Slider* s = MusicVolumeSlider.Get(); s && sounds) s->SetValueWithoutNotify(static_cast<float>(sounds->musicVolume()));
    if (eng::Slider* s = SFXVolumeSlider.Get(); s && sounds) s->SetValueWithoutNotify(static_cast<float>(sounds->sfxVolume()));
    UIHelper::PlayScaleUpEffect(Settings.Get());
}

void UIManager::OnSettingsClose() {
    // Cleared at once although the panel shrinks for half a second, so a key press in that time
    // opens the settings again; the scale-up then cancels the pending hide.
    settingsOpen_ = false;
    UIHelper::ScaleDownAndCloseAsync(Settings.Get());
    if (eng::Button* b = SettingsButton.Get()) b->gameObject()->SetActive(true);
    if (game::PlayerCoinsHUD* coins = PlayerCoinsHUD.Get()) coins->gameObject()->SetActive(true);
    // Not paused means the panel came from the main menu, which returns with its slow time scale
    // untouched; otherwise Menu goes and the level runs on.
    if (!isGamePaused) {
        SetShown(MainMenu, true);
    } else {
        SetShown(Menu, false);
        SetTimeScale(kPlayTimeScale);
        isGamePaused = false;
    }
}

void UIManager::OnHapticSettingsSet(bool isHapticOn) {
    // The value goes both to VibrationManager's onOff and to GameManager, whose copy is the one
    // OnSettings reads back into the switch.
    if (VibrationManager* v = vibrationManager.Get()) v->onOff = isHapticOn;
    if (GameManager* gm = GameManager::Instance()) gm->SetIsHapticOn(isHapticOn);
}

void UIManager::OnSFXSettingsSet(bool isSFXOn) {
    if (SoundManager* sounds = SoundManager::Instance.Get()) sounds->SetSFXOn(isSFXOn);
}

void UIManager::OnSFXVolumeSet(float percent) {
    // The slider's float becomes a whole percentage by rounding, so 49.6 is passed on as 50 where
    // a plain cast would give 49.
    if (SoundManager* sounds = SoundManager::Instance.Get()) sounds->SetSFXVolume(static_cast<int>(std::lround(percent)));
}

void UIManager::OnMusicVolumeSet(float percent) {
    if (SoundManager* sounds = SoundManager::Instance.Get()) sounds->SetMusicVolume(static_cast<int>(std::lround(percent)));
}

void UIManager::OnMusicSettingsSet(bool isMusicOn) {
    Log::Info(std::string("SETTING MUSIC TO ") + TrueFalse(isMusicOn));
    if (SoundManager* sounds = SoundManager::Instance.Get()) sounds->SetMusicOn(isMusicOn);
}

// ---- end of the level -------------------------------------------------------------------------

void UIManager::CloseSettingsForTheEndOfTheLevel() {
    // The level can end behind an open settings panel (the countdown still runs, a hundredfold
    // slower): the end screen replaces the panel rather than sharing the screen with it.
    if (!Settings || !Settings->activeSelf()) return;
    // No shrinking tween and no SetTimeScale here: the end screen takes over in the same call and
    // sets the menu scale itself. The active-state test above also catches a panel that is still
    // shrinking after OnSettingsClose.
    SetShown(Settings, false);
    isGamePaused = false;
    settingsOpen_ = false;
}

void UIManager::ShowDamageScore() {
    eng::GameObject* line = DamageScoreLine.Get();
    if (!line) return;
    // A total of zero hides the line rather than showing a zero; other totals replace the {0} mark
    // as in ShowLevelLabel.
    const int64_t damage = game::DamageScore::ChargedInScene();
    line->SetActive(damage != 0);
    if (damage == 0) return;
    std::string text = eng::Localization::Get(kDamageScoreTerm);
    if (size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(damage));
    if (auto* label = line->GetComponent<eng::Text>()) label->SetText(text);
}

void UIManager::ShowWinUI() {
    CloseSettingsForTheEndOfTheLevel();
    SetShown(backgroundGO, true);
    if (eng::Button* b = SettingsButton.Get()) b->gameObject()->SetActive(false);
    // With an offer to come, Home stays hidden on the win screen, so the way on leads through the
    // offer; ShowOffer shows the button.
    SetShown(Home, !showOffer);
    // OnHomeButton and OnInterstitialDismissed read this to choose between the next level and a
    // restart.
    levelCompleted = true;
    if (NextItemToUnlock) {
        const float percent = NextItemToUnlock->percentageUnlocked;
        SetText(PercentageFilledText, GeneralNumber(percent) + "%");
        if (game::ProgressBar* bar = ProgressBar.Get()) bar->SetBarValue(percent);
    } else {
        SetShown(ProgressBarUI, false);
    }
    // The level controller may have started after the screens were prepared; by now it holds
    // the level's coins for certain.
    SetText(CoinsRewardedText, CoinsRewardedMarkup(LevelCoins()));
    ShowDamageScore();
    ShowStars();
    SetShown(Menu, true);
    SetShown(backgroundGO, true);
    SetShown(WinUI, true);
    const bool claimReady = RewardedReady(RewardedVideoAdType::RewardedVideoExtraCoins);
    Log::Info(std::string("CHECKING FOR REWARDED VIDEO EXTRA COINS IS READY? ") + TrueFalse(claimReady));
    if (eng::GameObject* claim = ClaimButton.Get())
        if (auto* button = claim->GetComponent<eng::Button>()) button->SetInteractable(claimReady);
    SetShown(Timer, false);
    SetShown(Boxes, false);
    SetTimeScale(kMenuTimeScale);
}

void UIManager::showLoseUI(const std::string& MessageToShowPlayer) {
    CloseSettingsForTheEndOfTheLevel();
    // The tutorial's hint would stay on screen behind the ribbon.
    if (TutorialManager* tutorial = eng::FindObjectOfType<TutorialManager>()) tutorial->HideForTheEndOfTheLevel();
    if (eng::Button* b = SettingsButton.Get()) b->gameObject()->SetActive(false);
    SetShown(backgroundGO, true);
    SetShown(Home, true);
    levelCompleted = false;
    if (eng::AudioSource* music = eng::Audio::MainCameraSource()) music->Stop();
    Play(Sound::LevelLose);
    SetTimeScale(kMenuTimeScale);
    SetShown(Timer, false);
    SetShown(Boxes, false);
    SetShown(Menu, true);
    SetShown(backgroundGO, true);
    SetShown(LoseUI, true);
    SetShown(WinUI, false);
    SetShown(CharacterUnlockUI, false);
    SetInteractable(SkipLevelButton, RewardedReady(RewardedVideoAdType::RewardedVideoSkipLevel));
    if (eng::GameObject* message = DefeatMessage.Get()) {
        // With a LocalizedText the message is taken as a term to translate; without one the same
        // string is shown literally, so callers have to pass a term where the scene localizes the
        // line.
        if (auto* localized = message->GetComponent<eng::LocalizedText>())
            localized->SetTerm(MessageToShowPlayer);
        else if (eng::Text* text = DefeatMessageText.Get())
            text->SetText(MessageToShowPlayer);
    }
}

// Menu is the object that the main menu, settings, win and lose screens all switch on, so its
// state alone tells whether something lies over the level.
bool UIManager::CoversLevel() const {
    const eng::GameObject* menu = Menu.Get();
    return menu && menu->activeInHierarchy();
}

// Showing the offer is enough to set both marks, whether or not the item is bought; isPurchased is
// a separate field. Repeated calls change nothing.
void UIManager::MarkOfferPresented() {
    if (!NextItemToUnlock) return;
    NextItemToUnlock->hasBeenPresentedInOffer = true;
    NextItemToUnlock->isUnlocked = true;
}

void UIManager::ShowOffer() {
    if (eng::Button* b = SettingsButton.Get()) b->gameObject()->SetActive(false);
    SetShown(Home, true);
    SetShown(WinUI, false);
    SetShown(CharacterUnlockUI, true);
    if (NextItemToUnlock) {
        PlayerData* save = PlayerData::Instance();
        // Coins equal to the price suffice: 500 coins enable the button for a cost of 500, 499 do
        // not. Without save data it stays disabled.
        SetInteractable(BuyButton, save && save->coins >= NextItemToUnlock->cost);
    } else {
        SetInteractable(BuyButton, false);
    }
    SetInteractable(OfferButton, RewardedReady(RewardedVideoAdType::RewardedVideoSkinsDiscount));
    MarkOfferPresented();
}

void UIManager::UpdateUnlockableItemDisplayPrice() {
    if (!NextItemToUnlock) return;
    if (eng::Text* cost = TextOf(SkinCost)) cost->SetText(std::to_string(NextItemToUnlock->cost));
}

// Callers check InterstitialReady first, because nothing here loads a level: the flow goes on from
// OnInterstitialDismissed, which also lifts the audio pause.
void UIManager::ShowInterstitialRunning(InterstitialAdType type) {
    SetTimeScale(kPlayTimeScale);
    eng::Audio::SetPaused(true);
    if (AdsManager* ads = Ads()) ads->ShowInterstitialAd(type);
}

void UIManager::OnTapToContinue() {
    Log::Info("PRESSED ON TAP TO CONTINUE");
    Play(Sound::UITap);
    // The coins are awarded before ShowOffer compares the player's balance with the price, and
    // before an ad or a load can end the scene.
    if (ShopManager* shop = ShopManager::Instance())
        shop->AwardCoins(LevelCoins());
    else
        Log::Error("No ShopManager in the scene: the level's coins were not awarded");
    if (showOffer) {
        ShowOffer();
        return;
    }
    if (InterstitialReady()) {
        ShowInterstitialRunning(InterstitialAdType::InterstitialLevelComplete);
    } else if (GameManager* gm = GameManager::Instance()) {
        gm->LoadNextLevel();
    }
}

void UIManager::OnButtonClaim() { ShowRewarded(RewardedVideoAdType::RewardedVideoExtraCoins); }

void UIManager::OnHomeButton() {
    GameManager* gm = GameManager::Instance();
    // Raised before the branch, because the load may happen here or later in
    // OnInterstitialDismissed; PrepareScreens reads it after either.
    if (gm) gm->ShouldShowMainMenu = true;
    if (InterstitialReady()) {
        // The same type on the lose screen too; the dismissal continues the flow.
        ShowInterstitialRunning(InterstitialAdType::InterstitialLevelComplete);
        return;
    }
    if (!gm) return;
    if (levelCompleted)
        gm->LoadNextLevel();
    else
        gm->RestartLevel();
}

void UIManager::OnBuySkinButton() {
    ShopManager* shop = ShopManager::Instance();
    // The test order matters: Purchase runs last, once the item and the shop are known to exist,
    // and a refusal leaves the offer on screen.
    if (!NextItemToUnlock || !shop || !shop->Purchase(NextItemToUnlock)) return;
    // Visible while an interstitial covers the screen; a direct load ends the scene at once.
    if (eng::GameObject* skin = CharacterSkin.Get()) UIHelper::PlaySuccesfulPurchaseAnimation(skin);
    if (InterstitialReady())
        ShowInterstitialRunning(InterstitialAdType::InterstitialLevelComplete);
    else if (GameManager* gm = GameManager::Instance())
        gm->LoadNextLevel();
}

void UIManager::OnClaimOfferButton() {
    Play(Sound::UITap);
    eng::Audio::SetPaused(true);
    ShowRewarded(RewardedVideoAdType::RewardedVideoSkinsDiscount);
}

void UIManager::OnLoseOfferButton() {
    Play(Sound::UITap);
    MarkOfferPresented();
    if (InterstitialReady()) {
        if (AdsManager* ads = Ads()) ads->ShowInterstitialAd(InterstitialAdType::InterstitialLevelFail);
    } else if (GameManager* gm = GameManager::Instance()) {
        gm->LoadNextLevel();
    }
}

void UIManager::OnSkipLevel() {
    Play(Sound::UITap);
    ShowRewarded(RewardedVideoAdType::RewardedVideoSkipLevel);
    // Makes OnRewardedVideoClosed leave at once, so closing the video does not load a level a
    // second time beside the reward.
    skipLevel = true;
}

void UIManager::OnRestartLevel() {
    Play(Sound::UITap);
    if (GameManager* gm = GameManager::Instance()) gm->RestartLevel();
}

// ---- ad SDK events ----------------------------------------------------------------------------

void UIManager::OnInterstitialDismissed() {
    eng::Audio::SetPaused(false);
    GameManager* gm = GameManager::Instance();
    // A lost level starts over after the ad. Coming from OnHomeButton it does so with the menu
    // request raised, so PrepareScreens then opens the main menu.
    if (!levelCompleted) {
        if (gm) gm->RestartLevel();
        return;
    }
    if (NextItemToUnlock)
        Log::Info(std::string("INTERSTITIAL DISMISSED LOADING NEXT LEVEL NEXTITEM IS PURCHASED ") +
                  TrueFalse(NextItemToUnlock->isPurchased) + " NEXT ITEM IS EQUIPPED " +
                  TrueFalse(NextItemToUnlock->isEquipped));
    else
        Log::Info("INTERSTITIAL DISMISSED LOADING NEXT LEVEL");
    if (gm) gm->LoadNextLevel();
}

void UIManager::OnRewardedVideoClosed() {
    if (skipLevel) return;  // the reward itself loads the next level
    // With an offer pending, the closed video leads to it instead of the next level. After the
    // discount video this shows the offer again, and ShowOffer compares the coins with the item's
    // cost afresh.
    if (!showOffer) {
        if (GameManager* gm = GameManager::Instance()) gm->LoadNextLevel();
        return;
    }
    Log::Info("UI MANAGER WILL NOW SHOW OFFER");
    ShowOffer();
}

// A video may arrive while the win, lose or offer screen is up, so the buttons disabled at opening
// become usable without reopening the screen.
void UIManager::OnRewardedVideoLoaded() {
    if (eng::GameObject* claim = ClaimButton.Get())
        if (auto* button = claim->GetComponent<eng::Button>()) button->SetInteractable(true);
    SetInteractable(SkipLevelButton, true);
    SetInteractable(OfferButton, true);
}

// ---- animation sounds and spare operations ----------------------------------------------------

void UIManager::PlaySoundWinEffect() { Play(Sound::UIWin); }
void UIManager::PlaySoundCoinEffect() { Play(Sound::UICoin); }
void UIManager::PlaySoundScaleEffect() { Play(Sound::UIScale); }

std::string UIManager::GenerateLevelCompleteText() { return "<color=#ffff00ff>Good Job !"; }

eng::Routine UIManager::EnableAfterSecond(eng::Handle<eng::GameObject> screenObject, float seconds) {
    // The handle is a by-value parameter, so it lives in the coroutine across the wait, and it is
    // resolved afterwards: an object destroyed meanwhile is skipped.
    co_await eng::WaitForSeconds(seconds);
    if (eng::GameObject* g = screenObject.Get()) g->SetActive(true);
}

}  // namespace game
