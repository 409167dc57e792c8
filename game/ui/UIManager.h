#pragma once
/// The screen controller of a level scene: the main menu with the level list, settings, the win
/// and lose screens, the unlock offer for the next shop item, the HUD (countdown, delivered-props
/// counter, coin counter) and every button handler on them. It decides what follows the end of
/// a level: which screen, when an interstitial is shown, which rewarded video a button starts,
/// and when the next level, the same level or the main menu is loaded. The level controller
/// tells it when the level is won or lost; it counts nothing itself.
///
/// Time: menus slow the game to a time scale of 0.01 (not 0, so routines still advance) and
/// play sets it back to 1; screen animations run on real time.
///
/// Ownership: one per level scene, living and dying with it (a restart builds a fresh one, so
/// all flags start cleared). The screen objects are the scene's; the fields only point at them.
/// The first live one is the instance; a later copy destroys its object.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/audio/Sound.h"
#include "game/level/LevelScreens.h"
#include "game/progress/ProgressHooks.h"
#include "game/progress/Unlockable.h"
#include "game/ui/MenuScreens.h"

namespace eng {
class AdMediationSdk;
}

namespace game {

enum class InterstitialAdType : int32_t;
class ItemLayoutController;
class PlayerCoinsHUD;
class ProgressBar;
class VibrationManager;

class UIManager : public eng::Component, public LevelScreens, public MenuScreens, public OfferPriceDisplay {
public:
    // ---- authored: the HUD ----
    eng::Handle<eng::GameObject> Timer;                  ///< countdown display
    eng::Handle<eng::GameObject> Boxes;                  ///< delivered-props counter
    eng::Handle<game::PlayerCoinsHUD> PlayerCoinsHUD;    ///< coin counter; hidden while settings are open over the main menu
    eng::Handle<eng::Text> LevelLabel;                   ///< the HUD's "LEVEL n" (term HUD_LEVEL); optional

    // ---- authored: menu roots ----
    eng::Handle<eng::GameObject> Menu;          ///< root under which every menu screen sits
    eng::Handle<eng::GameObject> backgroundGO;  ///< full-screen backdrop behind the menu screens
    eng::Handle<eng::GameObject> Home;          ///< home button (win without offer, lose, offer)

    // ---- authored: main menu ----
    eng::Handle<eng::GameObject> MainMenu;
    eng::Handle<game::ItemLayoutController> LevelLayoutController;  ///< the level list
    /// The main menu's message that every level is done (shown once after the last level was
    /// won, before it is played again); optional.
    eng::Handle<eng::GameObject> AllLevelsDone;

    // ---- authored: win screen ----
    eng::Handle<eng::GameObject> WinUI;
    eng::Handle<eng::GameObject> PercentageFilled;  ///< rich text: unlock percentage of the next item
    eng::Handle<eng::GameObject> ClaimButton;       ///< button: extra-coins rewarded video
    eng::Handle<eng::GameObject> CoinsRewarded;     ///< rich text: coins earned by the level
    /// Text of the win panel's damage line: the damage score of what broke in the level,
    /// shown only when it is not 0 (may be none).
    eng::Handle<eng::GameObject> DamageScoreLine;
    /// The win panel's three stars, left to right: the ones earned (LevelStars) lit, the others
    /// dimmed (each may be none).
    std::vector<eng::Handle<eng::Image>> WinStars;
    eng::Handle<eng::GameObject> ProgressBarUI;     ///< carries the ProgressBar of the next item
    eng::Handle<eng::GameObject> SkinReward;        ///< rich text: name of the next item
    eng::Handle<eng::GameObject> NextItemIcon;      ///< image: the next item's shop icon (optional)

    // ---- authored: unlock offer ----
    eng::Handle<eng::GameObject> CharacterUnlockUI;
    eng::Handle<eng::GameObject> CharacterName;     ///< rich text: offered item's name
    eng::Handle<eng::GameObject> CharacterSkin;     ///< image: offered item's shop icon
    eng::Handle<eng::GameObject> SkinCost;          ///< rich text: offered item's price
    eng::Handle<eng::Button> BuyButton;             ///< buy the offered item with coins
    eng::Handle<eng::Button> OfferButton;           ///< rewarded video for a price discount

    // ---- authored: lose screen ----
    eng::Handle<eng::GameObject> LoseUI;
    eng::Handle<eng::GameObject> DefeatMessage;     ///< rich text with a LocalizedText: reason of the loss
    eng::Handle<eng::Button> SkipLevelButton;       ///< rewarded video to skip the level

    // ---- authored: settings ----
    eng::Handle<eng::GameObject> Settings;          ///< the settings panel
    eng::Handle<eng::Button> SettingsButton;        ///< opens the settings panel
    eng::Handle<eng::Toggle> HapticToggle;
    eng::Handle<eng::Toggle> MusicToggle;
    eng::Handle<eng::Toggle> SFXToggle;
    eng::Handle<eng::Slider> MusicVolumeSlider;     ///< 0..100, the stored "musicVolume"
    eng::Handle<eng::Slider> SFXVolumeSlider;       ///< 0..100, the stored "sfxVolume"
    eng::Handle<eng::GameObject> InGameSettingsRestartButton;  ///< shown only when opened during play
    eng::Handle<eng::GameObject> InGameSettingsHomeButton;     ///< shown only when opened during play
    /// Canvas units the settings panel is shorter when opened over the main menu, where the row
    /// of the two in-game buttons is hidden (0 keeps its authored height).
    float SettingsInGameRowHeight = 0.0f;

    // ---- run-time state ----
    std::shared_ptr<Unlockable> NextItemToUnlock;  ///< item this level advances, fetched at start (may be none)
    bool showOffer = false;       ///< decided at start: this level's win completes the next item
    bool levelCompleted = false;  ///< true once the win screen is shown, false once the lose screen is
    bool skipLevel = false;       ///< the skip-level rewarded video was requested
    bool isGamePaused = false;    ///< settings were opened during play
    eng::Handle<game::VibrationManager> vibrationManager;  ///< found in the scene at creation

    // ---- cached components of the objects above ----
    eng::Handle<eng::Text> PercentageFilledText;
    eng::Handle<eng::Text> CoinsRewardedText;
    eng::Handle<eng::Text> SkinRewardText;
    eng::Handle<eng::Text> DefeatMessageText;
    eng::Handle<game::ProgressBar> ProgressBar;

    static constexpr float kMenuTimeScale = 0.01f;  ///< game-time factor behind the menus
    static constexpr float kPlayTimeScale = 1.0f;
    /// Localisation term of the win panel's damage line; "{0}" stands for the score.
    static constexpr const char* kDamageScoreTerm = "WIN_DAMAGE_SCORE";
    /// The HUD's level label; "{0}" stands for the level's number.
    static constexpr const char* kLevelLabelTerm = "HUD_LEVEL";
    static constexpr eng::Color kStarLit{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr eng::Color kStarDim{0.25f, 0.27f, 0.36f, 0.55f};

    /// The level scene's screen controller, or none.
    static UIManager* Instance();

    // ---- called by other parts ----
    void ShowWinUI() override;
    /// Fills and shows the damage line when something broke in the level, else hides it.
    void ShowDamageScore();
    void showLoseUI(const std::string& MessageToShowPlayer) override;
    /// The menu root (every menu screen, the settings panel, the end screens) is shown.
    bool CoversLevel() const override;
    /// Writes the offered item's cost, as a bare number, into the price text (after a rebate).
    void UpdateUnlockableItemDisplayPrice() override;
    void OnLoadLevelButton(int levelNumber) override;

    // ---- bound to buttons and toggles ----
    void OnTapToPlay();
    void OnSettings();
    void OnSettingsClose();
    void OnHapticSettingsSet(bool isHapticOn);
    void OnSFXSettingsSet(bool isSFXOn);
    void OnMusicSettingsSet(bool isMusicOn);
    /// Volume sliders: percent, stored at once and heard at once.
    void OnSFXVolumeSet(float percent);
    void OnMusicVolumeSet(float percent);
    void OnTapToContinue();
    void OnButtonClaim();
    void OnHomeButton();
    void OnBuySkinButton();
    void OnClaimOfferButton();
    void OnLoseOfferButton();
    void OnSkipLevel();
    void OnRestartLevel();
    /// Only the time scale of the menus and the main menu itself.
    void ActivateMainMenu();
    void ShowMainMenu();
    /// The unlock offer for the next item.
    void ShowOffer();
    /// Escape (and a gamepad's Start, which reads as Escape): opens the settings panel, which
    /// pauses a level in play, or closes it when it is open. Nothing happens behind an end
    /// screen or a full-screen ad.
    void OnPauseKey();

    // ---- sounds of the screens' animations ----
    void PlaySoundWinEffect();
    void PlaySoundCoinEffect();
    void PlaySoundScaleEffect();

    /// "<color=#ffff00ff>Good Job !" (kept for screens that want a headline).
    static std::string GenerateLevelCompleteText();
    /// Waits `seconds` of game time, then shows `screenObject`.
    eng::Routine EnableAfterSecond(eng::Handle<eng::GameObject> screenObject, float seconds);

    void Awake() override;
    void Start() override;
    void Update() override;
    /// The application going to the background (the window losing focus, a phone's home
    /// button) pauses a level in play behind the settings panel.
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    void PrepareScreens();
    void PrepareWinScreen();
    void PrepareOfferScreen();
    void FillLevelList();
    /// Scrolls the level list so that the current level is in view.
    void ScrollLevelListToCurrent();
    void ShowLevelLabel();
    void ShowStars();
    void ConnectHud();
    void SubscribeAdEvents();
    void UnsubscribeAdEvents();
    void OnInterstitialDismissed();
    void OnRewardedVideoClosed();
    void OnRewardedVideoLoaded();
    /// Time scale 1, global audio pause on, then the interstitial of `type`.
    void ShowInterstitialRunning(InterstitialAdType type);
    void MarkOfferPresented();
    void CloseSettingsForTheEndOfTheLevel();
    /// The win, lose or offer screen is shown.
    bool EndScreenShown() const;
    void SetTimeScale(float scale);
    static void SetShown(const eng::Handle<eng::GameObject>& g, bool shown);
    static void SetShown(eng::GameObject* g, bool shown);
    template <class T>
    static void SetInteractable(const eng::Handle<T>& control, bool on);
    void Play(Sound sound);

    bool isInstance_ = false;
    bool menuTimeScalePending_ = false;  ///< the start-up main menu re-applies 0.01 after every Start
    bool scrollListPending_ = false;     ///< the level list scrolls to the current level after its own Start
    bool settingsOpen_ = false;
    float settingsHeight_ = -1.0f;       ///< the settings panel's authored height, taken when it first opens          ///< from OnSettings until OnSettingsClose (the panel shrinks after)
    eng::AdMediationSdk* sdk_ = nullptr; ///< the ad SDK subscribed to at start
};

/// Registers UIManager and the small screen components next to it (screen animations, idle
/// pulses, level-button looks, the coin counter's label) with the data layer, and their
/// operations with the event lists. Also registers the widget types they build on. Idempotent.
void RegisterScreensTypes();

}  // namespace game
