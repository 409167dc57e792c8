// The level scene's screen flow on the shipped screens template: every transition of the
// screens, with the screens shown, the time scale, the global audio pause, the level loaded and
// the coins, driven through the buttons as a player presses them and through the offline ad
// network's overlay.
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/data/Validator.h"
#include "engine/audio/Audio.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/progress/LevelStars.h"
#include "game/level/Timer.h"
#include "game/ui/ItemLayoutController.h"
#include "game/ui/Level.h"
#include "game/ui/ProgressBar.h"
#include "tests/game/ui/LevelScreensWorld.h"

namespace game {
namespace {

using screenstest::LevelScreensWorld;
using Names = std::vector<std::string>;

// The time scale while a screen covers the level. It is small but not zero, so scaled time still
// creeps on; tests that wait for a panel or an ad therefore run real time.
constexpr float kMenu = 0.01f;
// Expected during play, and also while an interstitial opened by Continue, Buy or Home is on
// screen.
constexpr float kPlay = 1.0f;

// Paths below the screens root.
const std::string kMenuRoot = "Menu";
const std::string kMainMenu = "Menu/Main Menu";
const std::string kWin = "Menu/Win";
const std::string kLose = "Menu/Lose";
const std::string kOffer = "Menu/Character Unlock";
const std::string kSettings = "Menu/Settings";
const std::string kBackground = "Menu/Background";
const std::string kHome = "Menu/Home";
const std::string kTimer = "HUD/Timer";
const std::string kBoxes = "HUD/Boxes";
const std::string kCoins = "Top Bar/Coins";
const std::string kSettingsButton = "Top Bar/Settings Button";
const std::string kPlayButton = "Menu/Main Menu/Play/Play Button";
const std::string kContinue = "Menu/Win/Panel/Continue/Continue Button";
const std::string kClaim = "Menu/Win/Panel/Claim/Claim Button";
const std::string kBuy = "Menu/Character Unlock/Panel/Buy/Buy Button";
const std::string kDiscount = "Menu/Character Unlock/Panel/Discount/Offer Button";
const std::string kDecline = "Menu/Character Unlock/Panel/Decline";
const std::string kSkip = "Menu/Lose/Panel/Skip/Skip Level Button";
const std::string kRestart = "Menu/Lose/Panel/Retry/Restart Button";
const std::string kSettingsClose = "Menu/Settings/Close";
const std::string kPrice = "Menu/Character Unlock/Panel/Buy/Buy Button/Skin Cost";

// The first item being unlocked in the small catalogues: the cap, 50 points a level, 150 coins.
const char* kCap = "cap";

// Holds one world for tests that follow a single path. Tests that loop over cases build a local
// world for each case, so coins, screens and recorded loads start afresh, and leave this one
// unopened.
class ScreenFlow : public ::testing::Test {
protected:
    /// Boots and opens level 1 with the cap at `capPercent` (50 makes this level's win
    /// complete it, so the offer follows the win) and `coins` in the save.
    void Open(bool adsLoad, float capPercent = 0.0f, int coins = 0) {
        // The save has to be edited before Boot and the level opened after it, because the offer
        // is already decided once the level is open.
        w.PrepareSave([&](PlayerData& save) {
            save.coins = coins;
            for (auto& a : save.accessories)
                if (a->uniqueID == kCap) a->percentageUnlocked = capPercent;
        });
        w.Boot(adsLoad);
        w.OpenLevel();
    }
    // Checks just the paths it is given; a path in neither list may be shown or hidden without
    // failing.
    void ExpectOnly(const Names& shown, const Names& hidden) {
        for (const auto& p : shown) EXPECT_TRUE(w.Shown(p)) << p << " should be shown";
        for (const auto& p : hidden) EXPECT_FALSE(w.Shown(p)) << p << " should be hidden";
    }
    // The scene names in the order they were loaded. It is empty for as long as an ad holds the
    // next level back.
    Names Loads() const { return w.scenes.loads; }

    LevelScreensWorld w;
};

// ---- start-up ------------------------------------------------------------------------------

class StartOrder : public ScreenFlow, public ::testing::WithParamInterface<bool> {};

// Runs once with the level controller starting first and once with the screens first. Both set the
// time scale in their start, so the result must not depend on which of them comes last.
TEST_P(StartOrder, AMainMenuLevelRunsAtMenuTimeScaleWhicheverStartsFirst) {
    w.Boot();
    // Set after Boot, which creates the game manager, and before the level opens, since the
    // screens read it as they start.
    w.gm->ShouldShowMainMenu = true;
    w.OpenLevel(/*controllerFirst=*/GetParam());
    // The level controller set 1 in its Start; the menu's 0.01 is the one that stays.
    EXPECT_FLOAT_EQ(w.TimeScale(), kMenu);
    // Further frames catch a late write that would put the play time scale back.
    w.runtime.Frames(5);
    EXPECT_FLOAT_EQ(w.TimeScale(), kMenu);
    EXPECT_TRUE(w.ui->CoversLevel());
    ExpectOnly({kMenuRoot, kBackground, kMainMenu, kCoins, kSettingsButton}, {kWin, kLose, kOffer, kSettings, kTimer, kBoxes, kHome});
    // Opening the menu uses the flag up, so the next level load starts in play unless something
    // sets it again.
    EXPECT_FALSE(w.gm->ShouldShowMainMenu);

    // The level list holds every level in order and shows them.
    auto* list = w.ui->LevelLayoutController.Get();
    ASSERT_TRUE(list);
    // A wrong count stops the test here, before the loop and the lookups below index into the
    // list.
    ASSERT_EQ(list->Data.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(list->Data[static_cast<size_t>(i)].LevelNumber, i + 1);
    ASSERT_EQ(list->ActiveElements.size(), 3u);
    const Level* first = list->ActiveElements[0]->GetComponent<Level>();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->LevelNumber->text, "1");
    EXPECT_EQ(list->ActiveElements[1]->GetComponent<Level>()->LevelNumber->text, "");  // locked
}

// Bool() supplies false and true, which gives the two start orders.
INSTANTIATE_TEST_SUITE_P(ControllerBeforeAndAfterScreens, StartOrder, ::testing::Bool());

TEST_F(ScreenFlow, WithoutTheMenuFlagTheLevelStartsInPlay) {
    Open(true);
    EXPECT_FLOAT_EQ(w.TimeScale(), kPlay);
    ExpectOnly({kTimer, kBoxes, kCoins, kSettingsButton}, {kMenuRoot, kMainMenu, kWin, kLose, kOffer, kHome});
    EXPECT_FALSE(w.ui->showOffer);
}

TEST_F(ScreenFlow, TheHudShowsTheLevelsCountdownAndPropsCounter) {
    w.Boot();
    // The two tagged objects must exist before the level opens: the total of 2 is a count of the
    // objects tagged Prop.
    for (const char* name : {"Box A", "Box B"}) eng::GameObject::Create(name)->SetTag("Prop");
    eng::GameObject* props = eng::GameObject::Create("Props");
    auto* counter = props->AddComponent<PropsManager>();
    auto* timer = props->AddComponent<game::Timer>();
    // 75 seconds is 1:15. A few frames have run by the time the label is read, so it shows 1:14: a
    // second that has begun to run off no longer counts.
    timer->startingTime = 75.0f;
    w.OpenLevel();
    w.runtime.Frames(3);
    EXPECT_EQ(w.TextAt("HUD/Timer/Time"), "1:14");
    EXPECT_EQ(w.TextAt("HUD/Boxes/Delivered"), "0/");
    EXPECT_EQ(w.TextAt("HUD/Boxes/Total"), "2");
    EXPECT_TRUE(counter->propsDepositedText);
    // The shop and the HUD refer to the same coin label, so they cannot show different amounts.
    EXPECT_EQ(w.shop->PlayerCoins.Get(), w.ui->PlayerCoinsHUD.Get());
}

TEST_F(ScreenFlow, TapToPlayStartsTheLevel) {
    w.Boot();
    w.gm->ShouldShowMainMenu = true;
    w.OpenLevel();
    // Sounds are compared with a count taken just before the press, so plays from start-up do not
    // matter.
    const int taps = w.Plays(Sound::UITap);
    w.Press(kPlayButton);
    EXPECT_FLOAT_EQ(w.TimeScale(), kPlay);
    EXPECT_EQ(w.Plays(Sound::UITap), taps + 1);
    ExpectOnly({kTimer, kBoxes, kCoins, kSettingsButton}, {kMenuRoot, kMainMenu});
    // The play time scale must hold over the next frames too, with nothing left of the menu to
    // lower it again.
    w.runtime.Frames(3);
    EXPECT_FLOAT_EQ(w.TimeScale(), kPlay);
}

TEST_F(ScreenFlow, ALevelButtonLoadsThatLevel) {
    // The list counts from zero, so index 1 is level 2. Without the unlock its entry would be a
    // locked one.
    w.PrepareSave([](PlayerData& save) { save.levels[1]->IsUnlocked = true; });
    w.Boot();
    w.gm->ShouldShowMainMenu = true;
    w.OpenLevel();
    auto* list = w.ui->LevelLayoutController.Get();
    ASSERT_TRUE(list);
    eng::GameObject* second = nullptr;
    // Searches by level number, so the test does not depend on where the element stands in the
    // list.
    for (auto* e : list->ActiveElements)
        if (e->GetComponent<Level>()->Data.LevelNumber == 2) second = e->gameObject();
    ASSERT_TRUE(second);
    second->GetComponent<eng::Button>()->Press();
    EXPECT_TRUE(w.log.Contains("LOADING 2"));
    EXPECT_EQ(Loads(), Names{"Level 2"});
    // The current level has to change along with the load, because the loaded scene is opened for
    // whichever level is current.
    EXPECT_EQ(w.gm->CurrentLevel()->LevelNumber, 2);
}

// ---- settings ------------------------------------------------------------------------------

TEST_F(ScreenFlow, SettingsOverTheMainMenuNeverTouchTheTimeScale) {
    w.Boot();
    w.gm->ShouldShowMainMenu = true;
    w.OpenLevel();
    w.Press(kSettingsButton);
    EXPECT_FLOAT_EQ(w.TimeScale(), kMenu);
    // Opening settings over the menu is not a pause. If it were counted as one, closing would
    // resume play speed behind the menu.
    EXPECT_FALSE(w.ui->isGamePaused);
    ExpectOnly({kSettings, kMenuRoot, kBackground}, {kMainMenu, kCoins, kSettingsButton, "Menu/Settings/Restart", "Menu/Settings/Home"});
    w.Press(kSettingsClose);
    EXPECT_FLOAT_EQ(w.TimeScale(), kMenu);
    // The menu's own parts come back at once. The panel is left out of this check because it is
    // still shrinking.
    ExpectOnly({kMainMenu, kCoins, kSettingsButton, kMenuRoot}, {});
    w.RunReal(0.6);  // the panel shrinks on real time, then hides
    EXPECT_FALSE(w.Shown(kSettings));
}

// Over the main menu the panel has no Restart and Home row and closes up over it; during play
// it has its authored height again.
TEST_F(ScreenFlow, TheSettingsPanelClosesUpOverTheMainMenuWithoutTheInGameRow) {
    w.Boot();
    w.gm->ShouldShowMainMenu = true;
    w.OpenLevel();
    auto* panel = w.Find(kSettings)->GetComponent<eng::RectTransform>();
    auto* footer = w.Find(kSettings + "/Footer")->GetComponent<eng::RectTransform>();
    auto* language = w.Find(kSettings + "/Language")->GetComponent<eng::RectTransform>();
    ASSERT_TRUE(panel && footer && language);
    // Read before the panel is first opened, since opening it over the menu changes the height.
    const float authored = panel->sizeDelta.y;
    // With a row height of zero the shortened and the authored panel would be the same, and the
    // checks below would prove nothing.
    ASSERT_GT(w.ui->SettingsInGameRowHeight, 0.0f);

    w.Press(kSettingsButton);
    w.RunReal(0.6);
    EXPECT_FLOAT_EQ(panel->sizeDelta.y, authored - w.ui->SettingsInGameRowHeight);
    // Screen y grows upwards, so the footer is below the language row when its top edge is lower
    // than that row's bottom edge.
    EXPECT_LT(eng::Canvas::ScreenRect(footer).yMax(), eng::Canvas::ScreenRect(language).yMin())
        << "the footer stays below the last row";
    w.Press(kSettingsClose);
    w.RunReal(0.6);

    // Starts play in the same scene, so the panel that was just shortened has to get its height
    // back, not merely start out with it.
    w.Press(kPlayButton);
    w.Press(kSettingsButton);
    w.RunReal(0.6);
    EXPECT_FLOAT_EQ(panel->sizeDelta.y, authored) << "during play the row is there";
}

TEST_F(ScreenFlow, SettingsDuringPlayPauseAndResume) {
    Open(true);
    EXPECT_FALSE(w.ui->CoversLevel());
    w.Press(kSettingsButton);
    EXPECT_FLOAT_EQ(w.TimeScale(), kMenu);
    EXPECT_TRUE(w.ui->isGamePaused);
    EXPECT_TRUE(w.ui->CoversLevel()) << "the countdown holds behind the panel";
    // The coins stay visible behind the pause panel, unlike over the main menu, and the Restart
    // and Home buttons are there.
    ExpectOnly({kSettings, kMenuRoot, kBackground, kCoins, "Menu/Settings/Restart", "Menu/Settings/Home"}, {kMainMenu, kSettingsButton});
    w.Press(kSettingsClose);
    EXPECT_FLOAT_EQ(w.TimeScale(), kPlay);
    EXPECT_FALSE(w.ui->isGamePaused);
    EXPECT_FALSE(w.ui->CoversLevel());
    ExpectOnly({kSettingsButton, kCoins, kTimer}, {kMenuRoot, kSettings});
}

// Escape (a gamepad's Start reads as Escape) toggles the pause panel wherever the player can
// reach the settings button, and does nothing behind an end screen.
TEST_F(ScreenFlow, EscapeOpensAndClosesThePausePanel) {
    // One row for each place Escape can be pressed: opens tells whether the panel should appear,
    // and pausedTimeScale what the scale should be after that first press.
    struct Case {
        const char* name;
        bool fromMainMenu;
        bool lose;
        bool opens;
        float pausedTimeScale;
    };
    for (const Case& c : {Case{"in play", false, false, true, kMenu}, Case{"on the main menu", true, false, true, kMenu},
                          Case{"behind the lose screen", false, true, false, kMenu}}) {
        SCOPED_TRACE(c.name);
        LevelScreensWorld world;
        world.Boot(true);
        world.gm->ShouldShowMainMenu = c.fromMainMenu;
        world.OpenLevel();
        // The lose screen has to be up before the first press, as it is what must block the panel.
        if (c.lose) world.TimeUp();
        // Holds the key for one frame and releases it for another, so a second call is read as a
        // new press and not as the key still being held.
        auto escape = [&] {
            world.runtime.input().SetKey("escape", true);
            world.runtime.Frame();
            world.runtime.input().SetKey("escape", false);
            world.runtime.Frame();
        };
        escape();
        EXPECT_EQ(world.Shown(kSettings), c.opens);
        // The paused flag belongs to play alone; over the main menu the panel opens without
        // setting it.
        EXPECT_EQ(world.ui->isGamePaused, c.opens && !c.fromMainMenu);
        EXPECT_FLOAT_EQ(world.TimeScale(), c.pausedTimeScale);
        escape();
        world.RunReal(0.6);  // the panel shrinks on real time, then hides
        EXPECT_FALSE(world.Shown(kSettings));
        // The condition groups as (fromMainMenu or lose), then the choice. Closing returns to play
        // speed in the first case alone; the menu and the lose screen both keep the slow scale.
        EXPECT_FLOAT_EQ(world.TimeScale(), c.fromMainMenu || c.lose ? kMenu : kPlay);
        if (c.fromMainMenu) {
            EXPECT_TRUE(world.Shown(kMainMenu));
        }
    }
}

TEST_F(ScreenFlow, GoingToTheBackgroundPausesAPlayingLevelAndSaves) {
    Open(true);
    // Cleared so that the save message found below can come only from this pause.
    w.log.Clear();
    w.runtime.SendApplicationPause(true);
    EXPECT_TRUE(w.Shown(kSettings));
    EXPECT_TRUE(w.ui->isGamePaused);
    EXPECT_FLOAT_EQ(w.TimeScale(), kMenu);
    EXPECT_TRUE(w.log.Contains("SAVING AFTER COMING BACK FROM PAUSE"));
    w.runtime.SendApplicationPause(false);
    EXPECT_TRUE(w.Shown(kSettings)) << "coming back leaves the game paused until the player resumes";
    w.runtime.SendApplicationPause(true);  // a second loss of focus changes nothing
    // A single close resumes play after two losses of focus, so pauses do not add up.
    w.Press(kSettingsClose);
    EXPECT_FLOAT_EQ(w.TimeScale(), kPlay);
}

TEST_F(ScreenFlow, GoingToTheBackgroundBehindTheLoseScreenLeavesIt) {
    Open(true);
    w.TimeUp();
    // The pause panel must not open over an end screen, where closing it would set the level
    // running again.
    w.runtime.SendApplicationPause(true);
    EXPECT_FALSE(w.Shown(kSettings));
    EXPECT_TRUE(w.Shown(kLose));
}

TEST_F(ScreenFlow, ALevelEndingBehindOpenSettingsClosesThem) {
    Open(true);
    w.Press(kSettingsButton);
    // The level can still end while the panel is open, because the slow time scale does not stop
    // it.
    w.TimeUp();
    ExpectOnly({kLose, kMenuRoot}, {kSettings, kSettingsButton});
    // The pause is dropped without a resume: the flag is cleared, but the time scale stays low for
    // the lose screen.
    EXPECT_FALSE(w.ui->isGamePaused);
    EXPECT_FLOAT_EQ(w.TimeScale(), kMenu);
}

TEST_F(ScreenFlow, InGameSettingsButtonsRestartOrReturnToTheMenu) {
    struct Case {
        std::string button;
        bool menuNext;
        Names loads;
    };
    // Both buttons load the same level; what differs is whether it opens on the main menu. Neither
    // waits for an interstitial, although one is ready in this world.
    for (const Case& c : {Case{"Menu/Settings/Restart", false, {"Level 1"}}, Case{"Menu/Settings/Home", true, {"Level 1"}}}) {
        SCOPED_TRACE(c.button);
        LevelScreensWorld world;
        world.Boot();
        world.OpenLevel();
        world.Press(kSettingsButton);
        world.Press(c.button);
        EXPECT_EQ(world.scenes.loads, c.loads);
        EXPECT_EQ(world.gm->ShouldShowMainMenu, c.menuNext);
    }
}

TEST_F(ScreenFlow, TheSwitchesShowAndStoreTheSettings) {
    // Stored before the level opens, so the switch has to show a saved value. The other two have
    // nothing stored here and are expected to start switched on.
    eng::PlayerPrefs::SetInt("isMusicOn", 0);
    Open(true);
    w.Press(kSettingsButton);
    auto* haptic = w.ui->HapticToggle.Get();
    auto* musicToggle = w.ui->MusicToggle.Get();
    auto* sfx = w.ui->SFXToggle.Get();
    ASSERT_TRUE(haptic && musicToggle && sfx);
    EXPECT_TRUE(haptic->isOn);
    EXPECT_FALSE(musicToggle->isOn);
    EXPECT_TRUE(sfx->isOn);

    struct Case {
        eng::Toggle* toggle;
        const char* key;
    };
    for (const Case& c : {Case{haptic, "isHapticOn"}, Case{musicToggle, "isMusicOn"}, Case{sfx, "isSFXOn"}}) {
        SCOPED_TRACE(c.key);
        const bool was = c.toggle->isOn;
        c.toggle->OnPointerClick({});
        // Each switch is flipped from what it showed: music goes from 0 to 1, the other two from 1
        // to 0. The default of -1 tells a key that was never written from a stored 0.
        EXPECT_EQ(eng::PlayerPrefs::GetInt(c.key, -1), was ? 0 : 1);
    }
    // Storing is not enough: the new values must also reach the vibration, the game manager, the
    // sound manager and the music source itself.
    EXPECT_FALSE(w.vibration->onOff);
    EXPECT_FALSE(w.gm->isHapticOn());
    EXPECT_TRUE(w.sounds->isMusicOn());
    EXPECT_FALSE(w.sounds->isSFXOn());
    EXPECT_TRUE(w.log.Contains("SETTING MUSIC TO True"));
    EXPECT_FALSE(w.music->mute);
}

TEST_F(ScreenFlow, TheVolumeSlidersShowStoreAndApplyTheVolumes) {
    // Volumes are stored as whole percentages, while the audio groups take a fraction from 0 to 1.
    eng::PlayerPrefs::SetInt("sfxVolume", 30);
    eng::PlayerPrefs::SetInt("musicVolume", 70);
    Open(true);
    w.Press(kSettingsButton);
    eng::Slider* sfx = w.ui->SFXVolumeSlider.Get();
    eng::Slider* music = w.ui->MusicVolumeSlider.Get();
    ASSERT_TRUE(sfx && music);
    // The panel opens on the stored volumes, with their labels.
    EXPECT_FLOAT_EQ(sfx->value, 30);
    EXPECT_FLOAT_EQ(music->value, 70);
    ASSERT_TRUE(sfx->valueLabel && music->valueLabel);
    EXPECT_EQ(sfx->valueLabel->text, "30%");
    EXPECT_EQ(music->valueLabel->text, "70%");

    struct Case {
        eng::Slider* slider;
        float to;
        const char* key;
        eng::AudioGroup group;
        int stored;
    };
    // The rows run in order on one world, so the music slider goes to 0 first and then to 45.6,
    // which is stored as 46 and applied as 0.46. Rounding comes before both, so the saved and the
    // heard volume agree.
    const Case cases[] = {{sfx, 80, "sfxVolume", eng::AudioGroup::Effects, 80},
                          {music, 0, "musicVolume", eng::AudioGroup::Music, 0},
                          {music, 45.6f, "musicVolume", eng::AudioGroup::Music, 46}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        c.slider->SetValue(c.to);
        EXPECT_EQ(eng::PlayerPrefs::GetInt(c.key, -1), c.stored);
        EXPECT_FLOAT_EQ(eng::Audio::GroupVolume(c.group), static_cast<float>(c.stored) / 100.0f);
    }
    EXPECT_EQ(w.sounds->sfxVolume(), 80);
    EXPECT_EQ(w.sounds->musicVolume(), 46);
    // The switch still means silence whatever the slider says.
    w.ui->SFXToggle->OnPointerClick({});
    // Switching effects off silences the group but leaves the stored 80 alone, so the player's
    // volume is there when the switch goes back on.
    EXPECT_FLOAT_EQ(eng::Audio::GroupVolume(eng::AudioGroup::Effects), 0.0f);
    EXPECT_EQ(eng::PlayerPrefs::GetInt("sfxVolume", -1), 80);
}

// ---- win screen ----------------------------------------------------------------------------

TEST_F(ScreenFlow, TheWinScreenShowsProgressCoinsAndClaimReadiness) {
    // Separates the two things that change this screen: a loaded video enables Claim, and an item
    // that the win completes makes the offer due.
    struct Case {
        bool adsLoad;
        float capPercent;
        bool offer;
    };
    for (const Case& c : {Case{true, 0, false}, Case{false, 0, false}, Case{true, 50, true}}) {
        SCOPED_TRACE(::testing::Message() << "ads " << c.adsLoad << " cap " << c.capPercent);
        LevelScreensWorld world;
        world.PrepareSave([&](PlayerData& save) {
            for (auto& a : save.accessories)
                if (a->uniqueID == kCap) a->percentageUnlocked = c.capPercent;
        });
        world.Boot(c.adsLoad);
        world.OpenLevel();
        // Whether the offer is due is already known when the level opens, by counting this win's
        // 50 points in advance: 50 + 50 reaches 100, 0 + 50 does not.
        EXPECT_EQ(world.ui->showOffer, c.offer);
        world.Win();
        EXPECT_FLOAT_EQ(world.TimeScale(), kMenu);
        EXPECT_TRUE(world.ui->levelCompleted);
        EXPECT_TRUE(world.Shown(kWin));
        EXPECT_TRUE(world.Shown(kBackground));
        // Home is left out when an offer is due; in that case it appears on the offer screen
        // instead.
        EXPECT_EQ(world.Shown(kHome), !c.offer);
        EXPECT_FALSE(world.Shown(kTimer));
        EXPECT_FALSE(world.Shown(kBoxes));
        EXPECT_FALSE(world.Shown(kSettingsButton));
        EXPECT_EQ(world.Interactable(kClaim), c.adsLoad);
        EXPECT_TRUE(world.log.Contains(std::string("CHECKING FOR REWARDED VIDEO EXTRA COINS IS READY? ") + (c.adsLoad ? "True" : "False")));
        // The bar shows the progress with this win included, so an item at 0 reads 50% and one at
        // 50 reads 100%.
        const std::string percent = c.offer ? "100%" : "50%";
        EXPECT_EQ(world.TextAt("Menu/Win/Panel/Progress Bar/Percentage Filled"), percent);
        EXPECT_EQ(world.TextAt("Menu/Win/Panel/Skin Reward"), "Name of cap");
        EXPECT_EQ(world.TextAt("Menu/Win/Panel/Reward/Coins Rewarded"), "<size=90%><mspace=0.7em>+<size=100%>100");
        EXPECT_FLOAT_EQ(world.ui->ProgressBar->BarValue(), c.offer ? 100.0f : 50.0f);
        EXPECT_EQ(world.Coins(), 0);  // the level's coins come with tap to continue
    }
}

// The win screen shows the next item's own icon beside its name, and no empty frame without one.
TEST_F(ScreenFlow, TheWinScreenShowsTheNextItemsIcon) {
    for (bool withIcon : {true, false}) {
        SCOPED_TRACE(withIcon ? "with an icon" : "without one");
        LevelScreensWorld world;
        world.Boot();
        // No texture is needed, as the test compares only which sprite the image holds.
        auto icon = eng::Sprite::FromTexture(nullptr);
        if (withIcon) world.Item(kCap)->setShopIcon(icon);  // the screens are made ready at level start
        world.OpenLevel();
        world.Win();
        eng::GameObject* image = world.Find("Menu/Win/Panel/Next Item Icon");
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->activeSelf(), withIcon);
        if (withIcon) {
            EXPECT_EQ(image->GetComponent<eng::Image>()->sprite, icon);
        }
    }
}

// The win screen lights as many stars as the time left earned; the HUD names the level.
TEST_F(ScreenFlow, TheWinScreenLightsTheStarsEarnedByTheTimeLeft) {
    // With 60 seconds to start from, 50 left earns three stars, 20 left two and 5 left one.
    struct Case {
        float left;
        int stars;
    };
    for (const Case& c : {Case{50.0f, 3}, Case{20.0f, 2}, Case{5.0f, 1}}) {
        SCOPED_TRACE(c.stars);
        LevelScreensWorld world;
        world.Boot(true);
        // Created before the level opens, so that it is in the scene when the level starts looking
        // for its timer.
        auto* timer = eng::GameObject::Create("Timer")->AddComponent<game::Timer>();
        timer->startingTime = 60.0f;
        world.OpenLevel();
        EXPECT_EQ(world.TextAt("HUD/Level"), "LEVEL 1");
        // Sets the time left directly, without playing the seconds out, just before the win reads
        // it.
        timer->currentTime = c.left;
        world.Win();
        EXPECT_EQ(world.level->starsEarned, c.stars);
        ASSERT_EQ(world.ui->WinStars.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(world.ui->WinStars[static_cast<size_t>(i)]);
            const eng::Color shown = world.ui->WinStars[static_cast<size_t>(i)]->color;
            // Compares whether a star has the lit colour with whether its index is below the
            // number earned. With two stars, 0 and 1 must be lit and 2 must not.
            EXPECT_EQ(shown.a == UIManager::kStarLit.a && shown.r == UIManager::kStarLit.r, i < c.stars) << "star " << i;
        }
        EXPECT_EQ(LevelStars::Best(1), c.stars);
        // The best result is stored per level and every case plays level 1. Without this, the
        // three stars of the first case would still be the best when the second expects two.
        eng::PlayerPrefs::DeleteAll();
    }
}

TEST_F(ScreenFlow, AfterTheLastLevelTheMenuSaysEveryLevelIsDoneOnce) {
    w.Boot();
    w.gm->ShouldShowMainMenu = true;
    // Needs the menu flag as well, since the message is part of the main menu.
    w.gm->ShouldShowAllLevelsDone = true;
    w.OpenLevel();
    EXPECT_TRUE(w.Shown("Menu/Main Menu/All Done"));
    // Used up on showing, so the message does not return each time the menu opens.
    EXPECT_FALSE(w.gm->ShouldShowAllLevelsDone);
    // The last level asks for the next one: there is none, so the flag is set for the replay.
    w.gm->SetCurrentLevel(w.gm->Levels().back());
    w.gm->Levels().back()->IsUnlocked = true;
    w.gm->LoadNextLevel();
    EXPECT_TRUE(w.gm->ShouldShowAllLevelsDone);
    EXPECT_TRUE(w.log.Contains("EVERY LEVEL IS DONE: PLAYING THE LAST ONE AGAIN"));
}

TEST_F(ScreenFlow, TapToContinueWithTheOfferDueOpensTheOffer) {
    Open(true, 50);
    w.Win();
    w.Press(kContinue);
    // The level's 100 coins are paid on this press, not on the win itself, and before the offer
    // opens, so they count towards the price.
    EXPECT_EQ(w.Coins(), 100);
    ExpectOnly({kOffer, kHome, kMenuRoot}, {kWin, kSettingsButton});
    EXPECT_FALSE(w.AdOnScreen());
    EXPECT_TRUE(Loads().empty());
    EXPECT_FLOAT_EQ(w.TimeScale(), kMenu);
    auto cap = w.Item(kCap);
    // Showing the offer marks the item as presented and unlocked, whatever the player then does;
    // buying is a separate step.
    EXPECT_TRUE(cap->hasBeenPresentedInOffer);
    EXPECT_TRUE(cap->isUnlocked);
    EXPECT_FALSE(cap->isPurchased);
    EXPECT_EQ(w.TextAt("Menu/Character Unlock/Panel/Character Name"), "Name of cap");
    EXPECT_EQ(w.TextAt(kPrice), "<sprite index=2>150");
    EXPECT_FALSE(w.Interactable(kBuy));  // 100 coins for a 150 item
    EXPECT_TRUE(w.Interactable(kDiscount));
}

TEST_F(ScreenFlow, TapToContinueWithoutOfferShowsTheReadyInterstitialThenTheNextLevel) {
    Open(true);
    w.Win();
    const int taps = w.Plays(Sound::UITap);
    w.Press(kContinue);
    EXPECT_TRUE(w.log.Contains("PRESSED ON TAP TO CONTINUE"));
    EXPECT_EQ(w.Plays(Sound::UITap), taps + 1);
    EXPECT_EQ(w.Coins(), 100);
    ASSERT_TRUE(w.AdOnScreen());
    EXPECT_EQ(w.AdFormatShown(), eng::AdFormat::Interstitial);
    // While the interstitial is up, time runs at play speed and all audio is paused. Closing it
    // must lift the audio pause, or the next level would start silent.
    EXPECT_FLOAT_EQ(w.TimeScale(), kPlay);
    EXPECT_TRUE(w.AudioPaused());
    // The next level waits for the ad to close; loading now would happen underneath it.
    EXPECT_TRUE(Loads().empty());

    w.CloseAd();
    EXPECT_FALSE(w.AudioPaused());
    EXPECT_TRUE(w.log.Contains("INTERSTITIAL DISMISSED LOADING NEXT LEVEL NEXTITEM IS PURCHASED False NEXT ITEM IS EQUIPPED False"));
    EXPECT_EQ(Loads(), Names{"Level 2"});
    // Paid once on the press; dismissing the ad does not pay again.
    EXPECT_EQ(w.Coins(), 100);
}

TEST_F(ScreenFlow, TapToContinueWithoutOfferOrInterstitialLoadsTheNextLevelAtOnce) {
    Open(false);
    w.Win();
    w.Press(kContinue);
    EXPECT_EQ(w.Coins(), 100);
    EXPECT_FALSE(w.AdOnScreen());
    EXPECT_EQ(Loads(), Names{"Level 2"});
    // With no interstitial to show, the step that raises the time scale and pauses the audio is
    // skipped as well.
    EXPECT_FLOAT_EQ(w.TimeScale(), kMenu);
    EXPECT_FALSE(w.AudioPaused());
}

TEST_F(ScreenFlow, ClaimGivesTheVideosCoinsThenTheOfferOrTheNextLevel) {
    struct Case {
        float capPercent;
        // The item's progress alone decides where the player goes after the video: the offer if it
        // is due, otherwise the next level.
        bool offerAfter;
    };
    for (const Case& c : {Case{0, false}, Case{50, true}}) {
        SCOPED_TRACE(c.capPercent);
        LevelScreensWorld world;
        world.PrepareSave([&](PlayerData& save) {
            for (auto& a : save.accessories)
                if (a->uniqueID == kCap) a->percentageUnlocked = c.capPercent;
        });
        world.Boot();
        world.OpenLevel();
        world.Win();
        const int taps = world.Plays(Sound::UITap);
        world.Press(kClaim);
        EXPECT_EQ(world.Plays(Sound::UITap), taps);  // no sound
        ASSERT_TRUE(world.AdOnScreen());
        EXPECT_EQ(world.AdFormatShown(), eng::AdFormat::RewardedVideo);
        // Unlike an interstitial, the claim video changes neither the time scale nor the audio.
        EXPECT_FLOAT_EQ(world.TimeScale(), kMenu);
        EXPECT_FALSE(world.AudioPaused());
        // The coins depend on the video running to its end, so it is played through here and not
        // just closed.
        world.WatchToTheEnd();
        EXPECT_EQ(world.Coins(), 500);  // the video's coins; the level's own are not added
        if (c.offerAfter) {
            EXPECT_TRUE(world.log.Contains("UI MANAGER WILL NOW SHOW OFFER"));
            EXPECT_TRUE(world.Shown(kOffer));
            EXPECT_TRUE(world.scenes.loads.empty());
            EXPECT_TRUE(world.Interactable(kBuy));  // 500 coins for the 150 cap
        } else {
            EXPECT_EQ(world.scenes.loads, Names{"Level 2"});
        }
    }
}

// ---- offer screen --------------------------------------------------------------------------

TEST_F(ScreenFlow, BuyingTheOfferedItemShowsTheInterstitialOrLoadsTheNextLevel) {
    // Both ways out of a purchase: through an interstitial when one has loaded, and straight to
    // the next level when none has.
    for (bool adsLoad : {true, false}) {
        SCOPED_TRACE(adsLoad);
        LevelScreensWorld world;
        world.PrepareSave([](PlayerData& save) {
            save.coins = 200;
            for (auto& a : save.accessories)
                if (a->uniqueID == kCap) a->percentageUnlocked = 50;
        });
        world.Boot(adsLoad);
        world.OpenLevel();
        world.Win();
        world.Press(kContinue);
        ASSERT_TRUE(world.Shown(kOffer));
        const int taps = world.Plays(Sound::UITap);
        world.Press(kBuy);
        EXPECT_EQ(world.Plays(Sound::UITap), taps);  // no sound
        auto cap = world.Item(kCap);
        EXPECT_TRUE(cap->isPurchased);
        EXPECT_TRUE(cap->isEquipped);
        // The 200 saved coins plus 100 for the level, less 150 for the cap, leave 150.
        EXPECT_EQ(world.Coins(), 200 + 100 - 150);
        if (adsLoad) {
            EXPECT_TRUE(world.AdOnScreen());
            EXPECT_FLOAT_EQ(world.TimeScale(), kPlay);
            EXPECT_TRUE(world.AudioPaused());
            EXPECT_TRUE(world.scenes.loads.empty());
            world.CloseAd();
            // The purchase is complete before the ad is dismissed, so this message already reports
            // the item as bought and equipped.
            EXPECT_TRUE(world.log.Contains("INTERSTITIAL DISMISSED LOADING NEXT LEVEL NEXTITEM IS PURCHASED True NEXT ITEM IS EQUIPPED True"));
            EXPECT_FALSE(world.AudioPaused());
        } else {
            EXPECT_FALSE(world.AdOnScreen());
            EXPECT_FLOAT_EQ(world.TimeScale(), kMenu);
        }
        // Both ways end in exactly one load.
        EXPECT_EQ(world.scenes.loads, Names{"Level 2"});
    }
}

TEST_F(ScreenFlow, AnItemThePlayerCannotAffordIsNotBought) {
    Open(true, 50);
    w.Win();
    w.Press(kContinue);
    ASSERT_FALSE(w.Interactable(kBuy));
    w.Find(kBuy)->GetComponent<eng::Button>()->Press();  // a disabled button ignores the tap
    w.ui->OnBuySkinButton();                               // and the handler itself buys nothing
    // Gives anything put off to the next frame a chance to happen before the checks that nothing
    // did.
    w.runtime.Frame();
    EXPECT_FALSE(w.Item(kCap)->isPurchased);
    EXPECT_EQ(w.Coins(), 100);
    EXPECT_TRUE(w.Shown(kOffer));
    EXPECT_FALSE(w.AdOnScreen());
    EXPECT_TRUE(Loads().empty());
}

TEST_F(ScreenFlow, TheDiscountVideoHalvesThePriceAndOpensTheOfferAgain) {
    Open(true, 50, 0);
    w.Win();
    w.Press(kContinue);  // 100 coins now; the cap costs 150
    ASSERT_FALSE(w.Interactable(kBuy));
    const int taps = w.Plays(Sound::UITap);
    w.Press(kDiscount);
    EXPECT_EQ(w.Plays(Sound::UITap), taps + 1);
    ASSERT_TRUE(w.AdOnScreen());
    EXPECT_EQ(w.AdFormatShown(), eng::AdFormat::RewardedVideo);
    // This video does pause the audio, unlike the claim video, but it also leaves the time scale
    // low.
    EXPECT_TRUE(w.AudioPaused());
    EXPECT_FLOAT_EQ(w.TimeScale(), kMenu);
    w.WatchToTheEnd();
    // Half of 150. The price changes on the item itself, so the purchase below is charged the same
    // amount that the button shows.
    EXPECT_EQ(w.Item(kCap)->cost, 75);
    EXPECT_EQ(w.TextAt(kPrice), "75");  // the bare number after the rebate
    EXPECT_TRUE(w.log.Contains("UI MANAGER WILL NOW SHOW OFFER"));
    EXPECT_TRUE(w.Shown(kOffer));
    EXPECT_TRUE(w.Interactable(kBuy));  // 100 coins now cover it
    EXPECT_TRUE(Loads().empty());
    // The offer again: buying now works at the lowered price.
    w.Press(kBuy);
    // The 100 coins less the lowered price of 75.
    EXPECT_EQ(w.Coins(), 25);
    EXPECT_TRUE(w.Item(kCap)->isPurchased);
}

TEST_F(ScreenFlow, DecliningTheOfferShowsTheInterstitialWithoutPauseOrLoadsTheNextLevel) {
    for (bool adsLoad : {true, false}) {
        SCOPED_TRACE(adsLoad);
        LevelScreensWorld world;
        world.PrepareSave([](PlayerData& save) {
            for (auto& a : save.accessories)
                if (a->uniqueID == kCap) a->percentageUnlocked = 50;
        });
        world.Boot(adsLoad);
        world.OpenLevel();
        world.Win();
        world.Press(kContinue);
        const int taps = world.Plays(Sound::UITap);
        world.Press(kDecline);
        EXPECT_EQ(world.Plays(Sound::UITap), taps + 1);
        auto cap = world.Item(kCap);
        // Declining keeps the item unlocked and marked as presented; it is just not bought.
        EXPECT_TRUE(cap->hasBeenPresentedInOffer);
        EXPECT_TRUE(cap->isUnlocked);
        EXPECT_FALSE(cap->isPurchased);
        // Holds with and without an ad: the interstitial after a refusal leaves the time scale and
        // the audio as they were, where the one after a purchase changes both.
        EXPECT_FLOAT_EQ(world.TimeScale(), kMenu);
        EXPECT_FALSE(world.AudioPaused());
        if (adsLoad) {
            EXPECT_TRUE(world.AdOnScreen());
            // Refusing asks for its ad under this name, and Home under InterstitialLevelComplete,
            // so the log shows which of the two paths ran.
            EXPECT_TRUE(world.log.Contains("CHECKING IF AD FOR InterstitialLevelFail IS READY"));
            EXPECT_TRUE(world.scenes.loads.empty());
            world.CloseAd();
        }
        // Reached either directly or by closing the ad; the expected load is the same.
        EXPECT_EQ(world.scenes.loads, Names{"Level 2"});
        EXPECT_EQ(world.Coins(), 100);
    }
}

// ---- home ----------------------------------------------------------------------------------

TEST_F(ScreenFlow, HomeGoesThroughTheInterstitialElseToTheNextOrSameLevelAndOpensOnTheMenu) {
    enum class From { Win, Lose, Offer };
    struct Case {
        From from;
        bool adsLoad;
        std::string load;
    };
    // The ad changes only when the load happens. The level depends on the screen: a loss repeats
    // level 1, while a win, with or without the offer, goes on to level 2.
    const Case cases[] = {
        {From::Win, true, "Level 2"},  {From::Win, false, "Level 2"},   {From::Lose, true, "Level 1"},
        {From::Lose, false, "Level 1"}, {From::Offer, true, "Level 2"}, {From::Offer, false, "Level 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "from " << static_cast<int>(c.from) << " ads " << c.adsLoad);
        LevelScreensWorld world;
        world.PrepareSave([&](PlayerData& save) {
            for (auto& a : save.accessories)
                if (a->uniqueID == kCap) a->percentageUnlocked = c.from == From::Offer ? 50.0f : 0.0f;
        });
        world.Boot(c.adsLoad);
        world.OpenLevel();
        if (c.from == From::Lose) {
            world.TimeUp();
        } else {
            world.Win();
            // The offer can only be reached through Continue, which also pays the level's coins.
            if (c.from == From::Offer) world.Press(kContinue);
        }
        // Taken after any Continue press, so the check at the end is about Home alone. Leaving the
        // win screen by Home pays none of the level's coins.
        const int coins = world.Coins();
        const int taps = world.Plays(Sound::UITap);
        ASSERT_TRUE(world.Shown(kHome));
        world.Press(kHome);
        EXPECT_EQ(world.Plays(Sound::UITap), taps);  // no sound
        // Checked before the ad closes: the flag is set on the press, so it is in place whenever
        // the level gets loaded.
        EXPECT_TRUE(world.gm->ShouldShowMainMenu);
        if (c.adsLoad) {
            EXPECT_TRUE(world.AdOnScreen());
            EXPECT_TRUE(world.log.Contains("CHECKING IF AD FOR InterstitialLevelComplete IS READY"));
            EXPECT_FLOAT_EQ(world.TimeScale(), kPlay);
            EXPECT_TRUE(world.AudioPaused());
            EXPECT_TRUE(world.scenes.loads.empty());
            world.CloseAd();
            EXPECT_FALSE(world.AudioPaused());
        } else {
            EXPECT_FALSE(world.AdOnScreen());
            EXPECT_FLOAT_EQ(world.TimeScale(), kMenu);
        }
        EXPECT_EQ(world.scenes.loads, Names{c.load});
        EXPECT_EQ(world.Coins(), coins);
    }
}

// ---- lose screen ---------------------------------------------------------------------------

TEST_F(ScreenFlow, TheLoseScreenStopsTheMusicAndShowsTheLocalisedReason) {
    struct Case {
        bool timeUp;
        bool adsLoad;
        std::string shown;
    };
    // The reason and the ad state change together, as they do not affect each other: the first row
    // decides the message, the second whether Skip can be pressed.
    for (const Case& c : {Case{true, true, "TIME'S UP!"}, Case{false, false, "FAILED TO DELIVER THE PACKAGE"}}) {
        SCOPED_TRACE(c.shown);
        LevelScreensWorld world;
        world.Boot(c.adsLoad);
        world.OpenLevel();
        // Makes sure the music was running, so that finding it stopped later means the loss
        // stopped it.
        ASSERT_TRUE(world.music->IsPlaying());
        const int loses = world.Plays(Sound::LevelLose);
        if (c.timeUp) {
            world.TimeUp();
        } else {
            world.level->PlayerDied();
            // The death is reported directly to the level, and this frame lets the screens follow.
            world.runtime.Frame();
        }
        EXPECT_FLOAT_EQ(world.TimeScale(), kMenu);
        EXPECT_FALSE(world.ui->levelCompleted);
        EXPECT_FALSE(world.music->IsPlaying());
        EXPECT_EQ(world.Plays(Sound::LevelLose), loses + 1);
        for (const auto& p : {kLose, kBackground, kHome, kMenuRoot}) EXPECT_TRUE(world.Shown(p)) << p;
        for (const auto& p : {kWin, kOffer, kTimer, kBoxes, kSettingsButton}) EXPECT_FALSE(world.Shown(p)) << p;
        EXPECT_EQ(world.TextAt("Menu/Lose/Panel/Defeat Message"), c.shown);
        EXPECT_EQ(world.Interactable(kSkip), c.adsLoad);
    }
}

TEST_F(ScreenFlow, SkipLevelWatchedToTheEndLoadsTheNextLevelOnce) {
    // Level 3 open as well: a second load after the video closes would show as "Level 3".
    w.PrepareSave([](PlayerData& save) { save.levels[2]->IsUnlocked = true; });
    w.Boot();
    w.OpenLevel();
    w.TimeUp();
    w.Press(kSkip);
    EXPECT_TRUE(w.ui->skipLevel);
    ASSERT_TRUE(w.AdOnScreen());
    // The skip video leaves time and audio alone, like the claim video and unlike the
    // interstitials.
    EXPECT_FLOAT_EQ(w.TimeScale(), kMenu);
    EXPECT_FALSE(w.AudioPaused());
    w.WatchToTheEnd();
    EXPECT_EQ(Loads(), Names{"Level 2"});
    // Index 1 is level 2, which was locked until now: watching the video unlocks it as well as
    // loading it.
    EXPECT_TRUE(w.gm->Levels()[1]->IsUnlocked);
    // Skipping pays no coins, neither the level's nor the video's.
    EXPECT_EQ(w.Coins(), 0);
}

TEST_F(ScreenFlow, SkipLevelClosedEarlyLeavesTheLoseScreen) {
    Open(true);
    w.TimeUp();
    w.Press(kSkip);
    // Lets the video run for a moment and then closes it before its end, so the reward must not be
    // given.
    w.RunReal(0.2);
    w.CloseAd();
    EXPECT_TRUE(Loads().empty());
    EXPECT_TRUE(w.Shown(kLose));
    // Unlocking goes with the reward; pressing Skip alone must not open the next level.
    EXPECT_FALSE(w.gm->Levels()[1]->IsUnlocked);
}

TEST_F(ScreenFlow, RestartReloadsTheSameLevel) {
    Open(true);
    w.TimeUp();
    const int taps = w.Plays(Sound::UITap);
    w.Press(kRestart);
    EXPECT_EQ(w.Plays(Sound::UITap), taps + 1);
    EXPECT_EQ(Loads(), Names{"Level 1"});
    // An interstitial is ready in this world, yet Restart goes straight to the load without
    // showing it.
    EXPECT_FALSE(w.AdOnScreen());
    EXPECT_FALSE(w.gm->ShouldShowMainMenu);
}

TEST_F(ScreenFlow, ADismissedInterstitialContinuesAfterAWinAndRestartsAfterALoss) {
    for (bool won : {true, false}) {
        SCOPED_TRACE(won);
        LevelScreensWorld world;
        world.Boot();
        world.OpenLevel();
        if (won)
            world.Win();
        else
            world.TimeUp();
        // Home brings up the same interstitial after a win and after a loss, so what follows its
        // dismissal has to come from how the level ended.
        world.Press(kHome);
        ASSERT_TRUE(world.AdOnScreen());
        world.CloseAd();
        EXPECT_EQ(world.scenes.loads, Names{won ? "Level 2" : "Level 1"});
        EXPECT_FALSE(world.AudioPaused());
    }
}

// ---- the ad SDK's loaded event and the offer price ------------------------------------------

TEST_F(ScreenFlow, ALoadedRewardedVideoEnablesTheVideoButtons) {
    // Opened with failing ad loads, so the video buttons start disabled and only a later load can
    // enable them.
    Open(false);
    w.TimeUp();
    ASSERT_FALSE(w.Interactable(kSkip));
    w.services->ads().settings().failLoads = false;
    // Asks the network directly for the first rewarded unit, so the buttons must react to the
    // loaded event itself and not to a screen being opened.
    w.services->ads().RequestRewardedVideo(w.ads->rewardedVideoAdUnits.front());
    // The load takes a little real time, which the low time scale does not slow down.
    w.RunReal(0.3);
    EXPECT_TRUE(w.Interactable(kSkip));
    // The hidden screens' video buttons follow the same event.
    EXPECT_TRUE(w.Find(kClaim)->GetComponent<eng::Button>()->interactable);
    EXPECT_TRUE(w.ui->OfferButton->interactable);
}

TEST_F(ScreenFlow, WithNothingLeftToUnlockTheWinScreenLeavesOutTheItem) {
    // A priority beyond the items of the small catalogue, so the search for the next one finds
    // nothing and NextItemToUnlock stays null.
    w.PrepareSave([](PlayerData& save) { save.priorityOfItemBeingUnlocked = 99; });
    w.Boot();
    w.OpenLevel();
    EXPECT_EQ(w.ui->NextItemToUnlock, nullptr);
    EXPECT_TRUE(w.log.Contains("NO NEW CHARACTER TO SHOW"));
    w.Win();
    // The name and the bar describe the next item, so without one they must be hidden, not left
    // showing their template text.
    EXPECT_FALSE(w.Shown("Menu/Win/Panel/Skin Reward"));
    EXPECT_FALSE(w.Shown("Menu/Win/Panel/Progress Bar"));
    EXPECT_TRUE(w.Shown(kHome));
    w.Press(kContinue);
    w.CloseAd();
    // Only the start of the message is matched. The path has to get this far without an item to
    // report on.
    EXPECT_TRUE(w.log.Contains("INTERSTITIAL DISMISSED LOADING NEXT LEVEL"));
    EXPECT_EQ(Loads(), Names{"Level 2"});
}

TEST_F(ScreenFlow, ASecondScreenControllerRemovesItself) {
    Open(true);
    auto prefab = eng::Resources::Load<eng::Prefab>("UI/LevelScreens");
    ASSERT_TRUE(prefab);
    // A handle and not a plain pointer: it turns false once the object is destroyed, so it can
    // still be tested afterwards.
    eng::Handle<eng::GameObject> copy(eng::InstantiatePrefab(*prefab));
    w.runtime.Frame();
    EXPECT_FALSE(copy);
    // The first controller stays the instance; the copy must not take its place before removing
    // itself.
    EXPECT_EQ(UIManager::Instance(), w.ui);
}

TEST(ScreensTemplate, ValidatesWithoutProblems) {
    LevelScreensWorld w;  // registers every type the template uses
    eng::DataProblems problems = eng::ValidateAssets(eng::Application::assetsPath());
    std::string mine;
    // Validation covers the whole assets folder, so this keeps only the problems of the screens
    // template. Collected as text, they all appear in the failure message at once.
    for (const auto& p : problems.all())
        if (p.file.find("UI/LevelScreens") != std::string::npos) mine += p.ToString() + "\n";
    EXPECT_EQ(mine, "");
}

TEST(UIManagerText, SpareOperations) {
    EXPECT_EQ(UIManager::GenerateLevelCompleteText(), "<color=#ffff00ff>Good Job !");
}

}  // namespace
}  // namespace game
